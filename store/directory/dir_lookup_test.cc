/*
 * Checks the lookups against a small directory built by the fixture: two entries named ANNA with
 * different addresses, a two-word name, a private card and a plain entry. The tests vary the
 * current user, the manager's mode and the find switches, then compare the returned ids with those
 * kept when the entries were added. They also check that the lock is given back and that an empty
 * address is filled in. The address comparison is tested on its own, without a directory.
 */
#include "store/directory/dir_lookup.h"

#include <gtest/gtest.h>

#include "tests/directory_support.h"

namespace mrv {
namespace {

using testing::DirectoryTest;

// CARL is added as a private card while user 4 is current, which makes it his; the constructor
// then leaves user 5 current, so tests that set no user see CARL as a stranger's card. Of the two
// ANNA entries the Rome one is added first, and lookups by name alone expect it.
class DirLookup : public DirectoryTest {
 protected:
  DirLookup() {
    anna_rome = add("ANNA", 0, "ANNA+ROME");
    anna_paris = add("ANNA", 0, "Anna + Paris", 0, {false, false, true, false});
    bert = add("BERT JONES");
    session.client.current_user = 4;
    carl = add("CARL", 0, {}, 'P');
    session.client.current_user = 5;
    dora = add("DORA");
  }
  std::uint32_t anna_rome, anna_paris, bert, carl, dora;
};

// "BZ" sorts after BERT JONES and before CARL. User 5 may not see CARL and gets DORA, while user 4
// gets CARL.
TEST_F(DirLookup, ExactAndNearestNamesWithAddressesAndPrivateCards) {
  struct Case {
    const char* what;
    const char* name;
    const char* address;  // none when null
    bool exact;
    int user;
    bool manager;
    std::uint32_t expected;  // 0: nothing found
  };
  const Case cases[] = {
      {"exact name", "ANNA", nullptr, true, 5, false, anna_rome},
      {"exact, address ignoring blanks and case", "ANNA", "anna+paris", true, 5, false, anna_paris},
      {"exact, address must end together", "ANNA", "ANNA+PARI", true, 5, false, 0},
      {"exact, address of no entry", "ANNA", "ANNA+OSLO", true, 5, false, 0},
      {"exact, part of a name", "ANN", nullptr, true, 5, false, 0},
      {"nearest, part of a name", "ANN", nullptr, false, 5, false, anna_rome},
      {"nearest ignores the address", "ANNA", "ANNA+OSLO", false, 5, false, anna_rome},
      {"nearest skips another user's card", "BZ", nullptr, false, 5, false, dora},
      {"nearest finds his own card", "BZ", nullptr, false, 4, false, carl},
      {"exact, another user's card", "CARL", nullptr, true, 5, false, 0},
      {"exact, his own card", "CARL", nullptr, true, 4, false, carl},
      {"exact, the manager sees every card", "CARL", nullptr, true, 5, true, carl},
      {"nearest, past the last name", "ZZZ", nullptr, false, 5, false, 0},
  };
  for (const Case& c : cases) {
    session.client.current_user = c.user;
    session.client.holiday_mode = c.manager;
    // Made afresh for every case, since the lookup takes a pointer it may write through; a null
    // address in the table is passed on as a null pointer.
    std::string address = c.address ? c.address : "";
    DirFindOptions options;
    options.exact_name = c.exact;
    const std::uint32_t got = FIND_DIR_NAME(session, 0, nullptr, c.name, c.address ? &address : nullptr, options);
    EXPECT_EQ(got, c.expected) << c.what;
    // The cases leave the lookup by different returns, found and not found, and the lock must be
    // free after each.
    EXPECT_EQ(session.dirstore.lock_count, 0) << c.what;
  }
}

TEST_F(DirLookup, AnEmptyAddressIsFilledFromTheEntryFound) {
  std::string address;
  EXPECT_EQ(LOOKUP_DIR_NAME_QUIET(session, 0, nullptr, "ANNA", &address), anna_rome);
  EXPECT_EQ(address, "ANNA+ROME");
}

TEST_F(DirLookup, AnEmptyAddressMayCountAsOne) {
  const std::uint32_t bare = add("EMIL", 0, {}, 0, {false, false, true, false});
  add("EMIL", 0, "EMIL+ROME", 0, {false, false, true, false});
  std::string address;
  DirFindOptions options;
  options.exact_name = true;
  // With the switch off, the empty string is compared like any other address and matches the entry
  // added without one.
  options.empty_address_is_none = false;
  EXPECT_EQ(FIND_DIR_NAME(session, 0, nullptr, "EMIL", &address, options), bare);
}

TEST_F(DirLookup, TheGatewayFieldCanBeComparedInsteadOfTheAddress) {
  // Seven bytes are the six letters and the closing null. The header's gateway name is set before
  // FRED is added, and the entry is then expected to carry it in its gateway field.
  std::memcpy(session.directory.header.gateway_name, "HQGATE", 7);
  DirEntry e = testing::named_entry("FRED", kDirLocalUser, "FRED+ELSEWHERE");
  DirHeader h{};
  const std::uint32_t fred = ADD_DIR_ENTRY(session, 0, e, h);
  std::string gateway = "hqgate";
  DirFindOptions options;
  options.exact_name = true;
  options.match_gateway_field = true;
  EXPECT_EQ(FIND_DIR_NAME(session, 0, nullptr, "FRED", &gateway, options), fred);
  // The same text is now compared with the address, FRED+ELSEWHERE, so nothing is found.
  EXPECT_EQ(LOOKUP_DIR_NAME_QUIET(session, 0, nullptr, "FRED", &gateway), 0u);
}

TEST_F(DirLookup, ASearchMatchesTheStartOfTheLastWord) {
  // JONES is the last word of BERT JONES and begins with JON.
  EXPECT_EQ(SEARCH_DIR_NAME(session, 0, nullptr, "..JON"), bert);
  EXPECT_EQ(SEARCH_DIR_NAME(session, 0, nullptr, "..CAR"), 0u);  // another user's card
  EXPECT_EQ(SEARCH_DIR_NAME(session, 0, nullptr, "JON"), 0u);    // no search text without ".."
}

TEST_F(DirLookup, TheFirstEntryOfANameAndAUsersEntry) {
  EXPECT_EQ(FIND_DIR_ID_BY_NAME(session, "ANNA"), anna_rome);
  EXPECT_EQ(FIND_DIR_ID_BY_NAME(session, "CARL"), 0u);
  EXPECT_EQ(FIND_DIR_ID_BY_NAME(session, "NOBODY"), 0u);
  const int n = inst.add("GRETA");
  ASSERT_NE(n, 0);
  const std::uint32_t greta = GET_USER_DIR_ID(session, n);
  EXPECT_NE(greta, 0u);
  EXPECT_EQ(field_text(read(greta).name), "GRETA");
  // User 0 has no record to read; his id comes from looking up the gateway name, here set to an
  // entry that exists.
  session.directory.settings.gateway_name = "DORA";
  EXPECT_EQ(GET_USER_DIR_ID(session, 0), dora);
}

TEST(AddressesMatch, BlanksAndCaseDoNotCountButEveryOtherCharacterDoes) {
  EXPECT_TRUE(addresses_match("ANNA+ROME", " anna + rome "));
  EXPECT_TRUE(addresses_match("", "   "));
  EXPECT_FALSE(addresses_match("ANNA+ROME", "ANNA+ROMA"));
  EXPECT_FALSE(addresses_match("ANNA", "ANNA+"));
  EXPECT_FALSE(addresses_match("\x8E", "\x84"));  // only A to Z have a case here
}

}  // namespace
}  // namespace mrv

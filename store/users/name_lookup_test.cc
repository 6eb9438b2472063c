/*
 * Exercises the name lookups against a data directory filled with one user for each stored form,
 * plus a group. The fixture adds the records first and keeps their numbers, and the tests compare
 * lookup results with those numbers. Some tests add users or damage links in the file or in the
 * session's header copy, to show which of the two a client flavour reads. The last two tests need
 * no users, only strings and the name-order option.
 */
#include "store/users/name_lookup.h"

#include <gtest/gtest.h>

#include "store/base/errors.h"
#include "store/users/groups.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"
#include "tests/installation.h"

namespace mrv {
namespace {

using testing::Installation;
using testing::put_record;
using testing::record_at;

// Each name stands for one case of the lookup, so changing a spelling or a length here can empty a
// test of its meaning.
class NameLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    john = inst.add("JOHN SMITH");
    mary = inst.add("SMITH, MARY");
    jane = inst.add("DOE JANE");
    bob = inst.add("BOB             ");  // padded to 16, as the DOS client's entry fields leave names
    chris = inst.add("JOHNSON CHRISTOP");
    anna = inst.add("ANNA DOBBS");
    // Shares its last word with the user before it and differs by the resource flag, so only the
    // filter can tell the two apart in the search test.
    room = inst.add("ROOM DOBBS", 0, true);
    ten = inst.add("ABCDEFGHIJ       ");  // 17 characters: one blank more than a lookup pads
    everyone = ADD_GROUP(inst.session, 0, "$EVERYONE", kGroupSystemWide, nullptr);
  }

  Installation inst;
  int john, mary, jane, bob, chris, anna, room, ten, everyone;
};

TEST_F(NameLookup, TheTolerantLookupFindsEveryStoredForm) {
  // "CHRISTOPHER JOHNSON" is found only after the swapped form is cut to 16 characters.
  // "ABCDEFGHIJ" gives 0 because padding stops at 16 and the stored name has 17. "john smith"
  // gives 0 because this lookup respects case.
  const std::pair<const char*, int> cases[] = {
      {"JOHN SMITH", john},         {"SMITH, JOHN", john},         {"SMITH,  ,JOHN", john},
      {"  JOHN SMITH  ", john},     {"MARY SMITH", mary},          {"JANE DOE", jane},
      {"BOB", bob},                 {"CHRISTOPHER JOHNSON", chris}, {"$EVERYONE", everyone},
      {"john smith", 0},            {"NOBODY", 0},                 {"ABCDEFGHIJ", 0},
      {"", 0},                      {"$NOBODY", 0},
  };
  for (const auto& [typed, expected] : cases) EXPECT_EQ(FIND_USER_BY_NAME(inst.session, typed), expected) << typed;
}

// A name cut to 16 characters when it was stored in the Last First form is found from the typed First Last form
// only by the last step, which cuts the typed text first.
TEST_F(NameLookup, TheLastStepFindsANameThatWasCutWhenItWasStored) {
  // The name fills exactly 16 characters: 6 for the cut last name, a blank, and 9 for the first
  // names.
  const int cut = inst.add("LONGNA ANN MARIE");
  EXPECT_EQ(FIND_USER_BY_NAME(inst.session, "ANN MARIE LONGNAME"), cut);
  EXPECT_EQ(FIND_USER_BY_NAME(inst.session, "ANNMARIELONGNAME XY"), 0) << "no blank within 16 characters";
}

TEST_F(NameLookup, ExactLookupPadsShortNamesWithBlanksAndTriesLongOnesOnce) {
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "BOB"), bob);
  // Padding goes on from the typed length, so 4 characters reach the same 16 as 3 do.
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "BOB "), bob);
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "JOHNSON CHRISTOP"), chris);
  // A name beyond 16 characters is still looked up once as given, because the length is tested
  // after the walk.
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "ABCDEFGHIJ       "), ten);
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, std::string(100, 'Q')), 0);  // no fixed buffer to overrun
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "SMITH, MARY"), mary);
}

TEST_F(NameLookup, TheWindowsClientSeesAnotherClientsNewUserOnlyAfterALoadTheDosClientAtOnce) {
  auto other = inst.another_client();
  AddUserOptions options;
  options.name = "NEWCOMER";
  options.quiet = true;
  const int newcomer = ADD_USER(other->session, options);
  ASSERT_NE(newcomer, 0);
  // This session still holds the old bucket head, and the chain from there does not pass the
  // record added by the other client.
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "NEWCOMER"), 0);
  inst.session.flavour = ClientFlavour::kDos;
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "NEWCOMER"), newcomer);
  inst.session.flavour = ClientFlavour::kWindows;
  // The lookup as DOS client left the session's header copy alone, so the load is what makes the
  // next lookup succeed.
  LOAD_SYSTEM_HEADER(inst.session);
  EXPECT_EQ(FIND_NAME_NUMBER(inst.session, "NEWCOMER"), newcomer);
}

TEST_F(NameLookup, ACircularBucketIsReportedAsDamagedInsteadOfWalkedForever) {
  const std::string names = inst.path(kNameFile, 0);
  UserRecord r = record_at<UserRecord>(names, user_record_offset(john));
  // A record linked to itself is the smallest circle.
  r.next_in_bucket = static_cast<std::uint16_t>(john);
  put_record(names, user_record_offset(john), r);
  const int bucket = NAME_BUCKET(NAME_HASH("ZZZ"));
  // The head is planted in memory only, which works because the session acts as the Windows client
  // here. The name sought is not this user's, so no match can end the walk before the step limit.
  inst.session.directory.header.bucket_heads[bucket] = static_cast<std::uint16_t>(john);
  SharedFile f = OPEN_DATA_FILE(inst.session, kNameFile, 0, 0x40);
  EXPECT_THROW(FIND_NAME_IN_BUCKET(inst.session, "ZZZ", bucket, nullptr, f.handle()), FatalStoreError);
  EXPECT_EQ(inst.ui.last("message")->text, "ERROR WHILE READING FILE " + names);
  // 1201 is the first number past the users and is refused before its record is read.
  inst.session.directory.header.bucket_heads[bucket] = 1201;  // a link beyond the users
  EXPECT_THROW(FIND_NAME_IN_BUCKET(inst.session, "ZZZ", bucket, nullptr, f.handle()), FatalStoreError);
}

TEST_F(NameLookup, SearchFindsTheFirstUserWhoseLastWordBeginsWithTheText) {
  auto anyone = [](std::uint16_t) { return true; };
  auto people = [](std::uint16_t flags) { return (flags & kUserResource) == 0; };
  auto resources = [](std::uint16_t flags) { return (flags & kUserResource) != 0; };
  // "SMITH, MARY" does not match, since only the word after the last blank counts and that is
  // "MARY".
  EXPECT_EQ(SEARCH_USER_NAMES(inst.session, "..SMI", anyone), john);
  EXPECT_EQ(SEARCH_USER_NAMES(inst.session, " .. DOB", people), anna);
  // A run of 3 instead of the default 8 makes the search cross several reads before it meets the
  // record.
  EXPECT_EQ(SEARCH_USER_NAMES(inst.session, "..DOB", resources, 3), room);
  EXPECT_EQ(SEARCH_USER_NAMES(inst.session, "..dob", anyone), 0);  // case counts
  EXPECT_EQ(SEARCH_USER_NAMES(inst.session, "SMITH", anyone), 0);  // no ".."
  EXPECT_EQ(SEARCH_USER_NAMES(inst.session, "..XYZ", anyone), 0);
}

TEST(SearchPattern, TakesTheTextAfterTwoDots) {
  EXPECT_EQ(GET_SEARCH_PATTERN("..SM"), "SM");
  EXPECT_EQ(GET_SEARCH_PATTERN(" ..  SM"), "SM");
  EXPECT_EQ(GET_SEARCH_PATTERN(".SM"), std::nullopt);
  // One blank before the dots is accepted, two are not.
  EXPECT_EQ(GET_SEARCH_PATTERN("  ..SM"), std::nullopt);
  EXPECT_TRUE(LAST_WORD_MATCHES("SM", "JOHN SMITH"));
  EXPECT_TRUE(LAST_WORD_MATCHES("SM", "SMITH"));
  EXPECT_FALSE(LAST_WORD_MATCHES("JO", "JOHN SMITH"));
  // An empty search text would match any last word, so this result comes from the separate test
  // for an empty name.
  EXPECT_FALSE(LAST_WORD_MATCHES("", ""));
}

TEST(LastFirstOrder, ConvertsBothWaysOnlyWhileTheOptionIsOn) {
  ScriptedUi ui;
  FixedClock clock{{}};
  Session session = make_session({"/srv/MRVDAT", ui, clock});
  // The expected values hold for the option switched on. In "JOHN SMITH," the comma stays with its
  // word, because that direction splits at blanks only. "JOHN A SMITH  " gives a different result
  // each way, since one splits at the last blank and the other at the first.
  const struct {
    const char* name;
    const char* last_first;
    const char* first_last;
  } cases[] = {
      {"JOHN SMITH", "SMITH JOHN", "SMITH JOHN"},
      {"SMITH, JOHN", "JOHN SMITH,", "JOHN SMITH"},
      {"JOHN A SMITH  ", "SMITH JOHN A", "A SMITH JOHN"},
      {"MADONNA", "MADONNA", "MADONNA"},
      {"", "", ""},
  };
  // While the option is off, even the trailing blanks must come back unchanged.
  for (bool on : {false, true}) {
    session.directory.settings.last_first_order = on;
    for (const auto& c : cases) {
      // Both conversions work in place, so each gets its own copy.
      std::string a = c.name;
      std::string b = c.name;
      TO_LAST_FIRST(session, a);
      TO_FIRST_LAST(session, b);
      EXPECT_EQ(a, on ? c.last_first : c.name) << c.name;
      EXPECT_EQ(b, on ? c.first_last : c.name) << c.name;
    }
  }
}

}  // namespace
}  // namespace mrv

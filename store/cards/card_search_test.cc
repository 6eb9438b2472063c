// The card file's keys and its find: which cards a find shows (criteria, type, who may see a personal card,
// manager mode), the first card and the steps along the index, and the phone message's search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/cards/card_fields.h"
#include "store/cards/card_index.h"
#include "store/cards/card_search.h"
#include "store/directory/dir_edit.h"
#include "store/users/access_rights.h"
#include "tests/directory_support.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

// Builds the entry in memory only. The default type is corporate, so visibility plays no part
// unless a test asks for it.
DirEntry card(const std::string& system, const std::string& name, const std::string& company, char type = 'C',
              const std::string& creator = "", const std::string& category = "") {
  DirEntry e = testing::named_entry(system, 0, "", type);
  set_card_text(e, kCardName, name);
  set_card_text(e, kCardCompany, company);
  set_card_text(e, kCardCreator, creator);
  set_card_text(e, kCardCategory, category);
  return e;
}

TEST(CardKeys, NameCompanyAndDepartment) {
  EXPECT_EQ(card_name_key(card("MARA VOSS", "Mara Voss", "")), "MARA VOSS");
  EXPECT_EQ(card_name_key(card("X", "", "Kestrel")), "");
  EXPECT_EQ(card_company_key(card("VOSS", "Voss", "KESTREL   ")), "KESTREL!VOSS");
  // The tab is dropped as a control character, while the blank stays as the fifth byte of "Mara
  // Voss".
  EXPECT_EQ(card_company_key(card("V", "Mara Voss", "Kestrel\t")), "KESTREL!MARA ");
  EXPECT_EQ(card_company_key(card("V", "", "")), "");
  EXPECT_EQ(card_company_key(card("V", "", "Acme")), "ACME!");
  const struct {
    // In turn: an unchanged name, blanks outside and inside, punctuation, the cut to 8 bytes, and
    // quote characters.
    std::string category, file;
  } departments[] = {{"Sales", "Sales"}, {"  R&D  x", "R&D__x"}, {"a.b/c:d*", "a_b_c_d_"}, {"Marketing dept", "Marketin"},
                     {"\"q`%'", "_q___"}};
  for (const auto& d : departments) EXPECT_EQ(department_file_name(d.category), d.file) << d.category;
}

// Runs as kOwner under the viewer name "USER 3", so a personal card created by "USER 3" is the
// viewer's own. The one search object lives through a whole test, and later calls build on what
// earlier ones left in it.
class CardFind : public testing::GuestFixture {
 public:
  CardFind() {
    session.client.current_user = kOwner;
    search.viewer_name = "USER 3";
  }
  // The entry is added first because both index keys need its id. A card whose key text is empty
  // gets no key there, as ADD_CARD_KEY refuses it.
  std::uint32_t add(const DirEntry& c) {
    DirEntry e = c;
    DirHeader header{};
    const std::uint32_t id = ADD_DIR_ENTRY(session, 0, e, header);
    EXPECT_NE(id, 0u);
    ADD_CARD_KEY(session, card_index_path(session, 1), card_name_key(c), id);
    ADD_CARD_KEY(session, card_index_path(session, 2), card_company_key(c), id);
    return id;
  }
  // Resets the criteria and end mark but not `search_mode` or `viewer_name`, which stay as the
  // test last set them.
  bool matches(const DirEntry& c, const std::string& name = "", char type = 'A') {
    search.criteria = {};
    search.criteria.name = name;
    search.criteria.type = type;
    search.end_mark = false;
    return CARD_MATCHES(session, search, c);
  }

  CardSearch search;
};

TEST_F(CardFind, MatchesAsATable) {
  const DirEntry smith_jones = card("SMITH JONES", "Smith Jones", "Kestrel");
  const DirEntry personal_of_ann = card("ANNS CARD", "Ann's card", "", 'P', "USER 4");
  const DirEntry own_personal = card("MINE", "Mine", "", 'P', "USER 3");
  const DirEntry server = card("SRV", "Server", "", 'S');
  // With `search_mode` off and state "F" the prefix SM is not tested; JO and XY alone decide these
  // two results.
  EXPECT_TRUE(matches(smith_jones, "SM..JO"));
  EXPECT_FALSE(matches(smith_jones, "SM..XY"));
  search.search_mode = true;
  EXPECT_FALSE(matches(card("TOM", "Tom", ""), "SM"));
  EXPECT_TRUE(search.end_mark) << "a name past the prefix ends the walk";
  search.search_mode = false;
  EXPECT_TRUE(matches(server, "", 'S'));
  EXPECT_FALSE(matches(server, "", 'C'));
  // "U" asks for the directory-user flag, which this server card lacks.
  EXPECT_FALSE(matches(server, "", 'U'));
  EXPECT_TRUE(matches(own_personal));
  // Grants a different right first, to show that the card-file bit itself is needed and not just
  // any grant.
  SET_ACCESS_RIGHTS(session, kOwner, kAnn, kRightAppointments);
  EXPECT_FALSE(matches(personal_of_ann)) << "not granted";
  SET_ACCESS_RIGHTS(session, kOwner, kAnn, kRightCardFile);
  EXPECT_TRUE(matches(personal_of_ann)) << "Ann grants the card-file right";
  SET_ACCESS_RIGHTS(session, kOwner, kAnn, 0);
  // The grant was withdrawn just before, so only the manager name can let this card through.
  search.viewer_name = "NAMBOX";
  EXPECT_TRUE(matches(personal_of_ann)) << "manager mode";
  // Set by hand, since matches() would clear the category again.
  search.criteria = {};
  search.criteria.category = "sal";
  EXPECT_TRUE(CARD_MATCHES(session, search, card("C", "C", "", 'C', "", "Sales")));
  EXPECT_FALSE(CARD_MATCHES(session, search, card("C", "C", "", 'C', "", "Support")));
}

TEST_F(CardFind, FirstCardAndStepsAlongTheNameIndex) {
  // Holds SM only inside the name and sorts before the prefix, so the find starts behind it.
  add(card("ALAN SMITHERS", "Alan Smithers", "Acme"));
  add(card("SMITH JONES", "Smith Jones", "Kestrel"));
  add(card("SMITTY JOHN", "Smitty John", "Kestrel"));
  add(card("SMYTHE JO", "Smythe Jo", "Kestrel"));
  search.criteria.name = "SM..JO";
  ASSERT_TRUE(FIND_FIRST_CARD(session, search));
  EXPECT_EQ(card_text(search.card, kCardName), "Smith Jones");
  EXPECT_EQ(search.state, 'V');
  ASSERT_TRUE(STEP_CARD(session, search, 1));
  EXPECT_EQ(card_text(search.card, kCardName), "Smitty John");
  ASSERT_TRUE(STEP_CARD(session, search, 1));
  EXPECT_EQ(card_text(search.card, kCardName), "Smythe Jo");
  EXPECT_FALSE(STEP_CARD(session, search, 1));
  EXPECT_EQ(card_text(search.card, kCardName), "Smythe Jo") << "the last card stays";
  // Works because the failed step before it kept Smythe Jo's key as the current one.
  ASSERT_TRUE(STEP_CARD(session, search, -1));
  EXPECT_EQ(card_text(search.card, kCardName), "Smitty John");

  search = CardSearch{};
  search.viewer_name = "USER 3";
  // ZZ sorts after all four names, so there is no key to start from.
  search.criteria.name = "ZZ";
  EXPECT_FALSE(FIND_FIRST_CARD(session, search));
  EXPECT_EQ(search.state, 'F');
}

TEST_F(CardFind, ThePhoneMessagesSearchByNameOrCompany) {
  // The trailing blanks are left out of the key, so the company index runs KESTREL!OLSEN,
  // KESTREL!PETER, KESTREL!VOSS.
  const std::uint32_t voss = add(card("VOSS", "Voss", "KESTREL   "));
  const std::uint32_t olsen = add(card("OLSEN", "Olsen", "Kestrel"));
  add(card("PRIVATE", "Peter", "Kestrel", 'P', "USER 4"));
  // Leaves out the card-file bit, so Peter's card stays hidden from the viewer.
  SET_ACCESS_RIGHTS(session, kOwner, kAnn, kRightAppointments);
  EXPECT_EQ(FIND_CARD_FOR_MESSAGE(session, search, 0, "voss", "", true, 0), voss);
  EXPECT_EQ(FIND_CARD_FOR_MESSAGE(session, search, 0, "", "kestrel", false, 0), olsen);  // KESTREL!OLSEN first
  // Olsen is current from the call before and also the linked card, so this is a step and not a
  // new search. The order of these calls matters.
  EXPECT_EQ(FIND_CARD_FOR_MESSAGE(session, search, 1, "", "kestrel", false, olsen), voss)
      << "Peter's personal card between them is not the viewer's to see";
  EXPECT_EQ(FIND_CARD_FOR_MESSAGE(session, search, 1, "", "kestrel", false, voss), std::nullopt);
  // The failed step left Voss current, so going back passes Peter again and reaches Olsen.
  EXPECT_EQ(FIND_CARD_FOR_MESSAGE(session, search, -1, "", "kestrel", false, voss), olsen);
  // ZED sorts after VOSS, the last name in the index, so nothing follows it.
  EXPECT_EQ(FIND_CARD_FOR_MESSAGE(session, search, 0, "zed", "", true, 0), std::nullopt);
}

}  // namespace
}  // namespace mrv

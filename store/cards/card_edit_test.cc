// Changing cards: the system name a new card gets, saving (keys, rename), adding and deleting, with the card
// indexes' checker after each change, and two processes adding one name at once.
#include <gtest/gtest.h>

#include <chrono>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "store/cards/card_check.h"
#include "store/cards/card_edit.h"
#include "store/cards/card_fields.h"
#include "store/cards/card_index.h"
#include "store/directory/dir_check.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_edit.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/users/access_rights.h"
#include "tests/directory_support.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

// Runs the card routines as user 3 on an installation of its own, with the option set that lets
// everyone edit cards. Both checkers run after each test, so a test has to leave the indexes and
// the directory in agreement, even one that damages them on purpose.
class CardEdit : public testing::GuestFixture {
 public:
  CardEdit() {
    session.client.current_user = kOwner;
    search.viewer_name = "USER 3";
    session.directory.header.options_c = kOptionEveryoneEditsCards;
  }
  // The checks come before the base class's TearDown because they still read the data directory.
  void TearDown() override {
    EXPECT_EQ(check_card_indexes(inst.data), Faults{});
    EXPECT_EQ(check_directory_file(inst.data), Faults{});
    GuestFixture::TearDown();
  }

  // A cleared entry with only name, company and kind filled in. The system name stays empty, as on
  // a new card.
  static DirEntry typed(const std::string& name, const std::string& company, char type = 'C') {
    DirEntry e{};
    set_card_text(e, kCardName, name);
    set_card_text(e, kCardCompany, company);
    e.kind = static_cast<std::uint8_t>(type);
    return e;
  }
  // With no system name given, ADD_CARD makes one from the card's name. The call also makes the
  // new card the current one of the shared search.
  std::uint32_t add(const DirEntry& c, const std::string& system = "") {
    DirEntry e = c;
    put_field_text(e.name, system.c_str());
    std::uint32_t id = 0;
    EXPECT_EQ(ADD_CARD(session, search, e, &id), CardChange::kDone);
    return id;
  }
  DirEntry read(std::uint32_t id) {
    DirEntry e{};
    READ_DIR_ENTRY(session, 0, id, e);
    return e;
  }
  // Comparing the id matters because two cards may have the same key text.
  bool keyed(int index, const std::string& text, std::uint32_t id) {
    return OPEN_CARD_INDEX(session, index, text, false, id) == id;
  }
  // The card of the id as the card file holds it after a find.
  void load(std::uint32_t id, int index = kCardNameIndexNumber) {
    // The card and the index are set before the key, which is worked out from both.
    search.card = read(id);
    search.card_id = id;
    search.index = index;
    search.key = card_key_in_index(search.card, index);
    search.key_record = id;
    search.active = true;
  }

  CardSearch search;
};

TEST_F(CardEdit, SystemNamesAreMadeFromTheNameAndNumberedOn) {
  EXPECT_EQ(MAKE_SYSTEM_NAME(session, "", "Mara Voss", "Kestrel"), "MARA VOSS");
  // A typed name is trimmed and put in capitals, nothing more.
  EXPECT_EQ(MAKE_SYSTEM_NAME(session, " mine ", "Mara Voss", ""), "MINE");
  // "KESTREL AVIATION" is exactly 16 characters, so the cut falls at the end of the second word.
  EXPECT_EQ(MAKE_SYSTEM_NAME(session, "", "", "Kestrel Aviation Services"), "KESTREL AVIATION");
  EXPECT_EQ(MAKE_SYSTEM_NAME(session, "", "", ""), "");
  add(typed("Mara Voss", ""));
  // Nine characters and five blanks fill 14 places, and "01" takes the last two.
  EXPECT_EQ(MAKE_SYSTEM_NAME(session, "", "Mara Voss", ""), "MARA VOSS     01");
  EXPECT_EQ(MAKE_SYSTEM_NAME(session, "", "A very long name of a card", ""), "A VERY LONG NAME");
  // Nothing has been stored under a numbered name so far; MAKE_SYSTEM_NAME only proposes one. The
  // loop takes 01 to 99 through the directory's adder, since the search for a free name looks only
  // in the directory's own name index.
  for (int n = 1; n <= 99; ++n) {
    DirEntry e = testing::named_entry(std::string("MARA VOSS     ").substr(0, 14) +
                                      (n < 10 ? "0" : "") + std::to_string(n));
    DirHeader header{};
    ASSERT_NE(ADD_DIR_ENTRY(session, 0, e, header), 0u);
  }
  // Three digits leave 13 places for the text, so one blank fewer stands before the number.
  EXPECT_EQ(MAKE_SYSTEM_NAME(session, "", "Mara Voss", ""), "MARA VOSS    100");
}

TEST_F(CardEdit, AddSaveRenameDuplicateAndDelete) {
  // The blanks after the company must not reach the key, which is expected as "KESTREL!VOSS".
  const std::uint32_t voss = add(typed("Voss", "KESTREL   "));
  EXPECT_EQ(std::string(dir_name(read(voss))), "VOSS");
  EXPECT_TRUE(keyed(kCardNameIndexNumber, "VOSS", voss));
  EXPECT_TRUE(keyed(kCardCompanyIndexNumber, "KESTREL!VOSS", voss));
  EXPECT_EQ(card_text(read(voss), kCardCreator), "USER 3");
  EXPECT_EQ(read(voss).kind, 'C');

  load(voss);
  DirEntry edited = search.card;
  set_card_text(edited, kCardName, "Mara Voss");
  set_card_text(edited, kCardCompany, "Kestrel Air");
  set_card_text(edited, kCardEmail, "mara@kestrel.example");
  // Small letters on purpose: the save has to store and key the name in capitals.
  put_field_text(edited.name, "mara voss");
  ASSERT_EQ(SAVE_CARD(session, search, edited), CardChange::kDone);
  const DirEntry saved = read(voss);
  EXPECT_EQ(std::string(dir_name(saved)), "MARA VOSS");
  EXPECT_EQ(std::string(field_text(saved.former_name)), "VOSS");
  EXPECT_EQ(std::string(field_text(saved.address)), "mara@kestrel.example") << "the mail address takes the e-mail";
  // The old key must be gone as well as the new one present, otherwise the card would be found
  // under both names.
  EXPECT_FALSE(keyed(kCardNameIndexNumber, "VOSS", voss));
  EXPECT_TRUE(keyed(kCardNameIndexNumber, "MARA VOSS", voss));
  // The key has only the beginning of the name after the company, here "MARA " with its blank. The
  // duplicate below gets the same text, and only the id tells the two apart.
  EXPECT_TRUE(keyed(kCardCompanyIndexNumber, "KESTREL AIR!MARA ", voss));
  EXPECT_EQ(OPEN_CARD_INDEX(session, kCardSystemIndexNumber, "MARA VOSS", true), voss);
  EXPECT_EQ(search.card_id, voss) << "the saved card is shown again";

  // Duplicate: the card kept, its system name cleared; the add numbers the name on.
  DirEntry copy = search.card;
  // An empty system name makes the add start from the card's name, which the first card already
  // holds, so the copy gets "01".
  put_field_text(copy.name, "");
  set_card_text(copy, kCardName, "Mara Voss");
  const std::uint32_t second = add(copy);
  EXPECT_NE(second, voss);
  EXPECT_EQ(std::string(dir_name(read(second))), "MARA VOSS     01");
  EXPECT_TRUE(keyed(kCardCompanyIndexNumber, "KESTREL AIR!MARA ", second));

  load(second);
  ASSERT_EQ(DELETE_CARD(session, search), CardChange::kDone);
  EXPECT_TRUE(read(second).flags.get() & kDirFree);
  EXPECT_FALSE(keyed(kCardCompanyIndexNumber, "KESTREL AIR!MARA ", second));
  // Both cards had the same text in the name index, so looking from the deleted card's key finds
  // the remaining one.
  EXPECT_EQ(search.card_id, voss) << "the card at the same place of the name index";
}

TEST_F(CardEdit, ARenameToATakenNameChangesNothing) {
  const std::uint32_t voss = add(typed("Voss", "Kestrel"));
  add(typed("Olsen", "Kestrel"));
  // The company index is the current one here, so a save that went through would have moved the
  // card in it.
  load(voss, kCardCompanyIndexNumber);
  DirEntry edited = search.card;
  put_field_text(edited.name, "OLSEN");
  // The company changes along with the name, to show that a refused rename does not let the other
  // edits through either.
  set_card_text(edited, kCardCompany, "Elsewhere");
  EXPECT_EQ(SAVE_CARD(session, search, edited), CardChange::kNameTaken);
  EXPECT_EQ(std::string(dir_name(read(voss))), "VOSS");
  EXPECT_TRUE(keyed(kCardCompanyIndexNumber, "KESTREL!VOSS", voss)) << "the old keys stay";
  // The name check covers entries of users as well as cards.
  put_field_text(edited.name, "USER 4");
  EXPECT_EQ(SAVE_CARD(session, search, edited), CardChange::kNameTaken) << "a colleague's entry";
}

TEST_F(CardEdit, UsersEntriesAreNeverDeletedNorWrittenOver) {
  const std::uint32_t own = GET_USER_DIR_ID(session, kOwner);
  ASSERT_NE(own, 0u);
  load(own, kCardSystemIndexNumber);
  // Refused before the directory is opened, because the entry in the search is already a user's.
  EXPECT_EQ(DELETE_CARD(session, search), CardChange::kRefused);
  EXPECT_FALSE(read(own).flags.get() & kDirFree);

  const std::uint32_t ann = GET_USER_DIR_ID(session, kAnn);
  const DirEntry before = read(ann);
  // Asks for the name of another user's entry. The add must make a second entry with a numbered
  // name and leave the first alone.
  const std::uint32_t card = add(typed("Somebody", "Acme"), "USER 4");
  EXPECT_NE(card, ann);
  EXPECT_EQ(std::string(dir_name(read(card))), "USER 4        01");
  EXPECT_EQ(card_text(read(ann), kCardCompany), card_text(before, kCardCompany)) << "Ann's entry untouched";
}

TEST_F(CardEdit, APersonalCardIsEditedOnlyByItsCreatorOrByGrant) {
  const std::uint32_t mine = add(typed("Private", "", 'P'));
  // The card was made by user 3; from here on user 4 is the one working.
  session.client.current_user = kAnn;
  search.viewer_name = "USER 4";
  // A right to appointments is given so that the refusals below show it does not extend to editing
  // a personal card.
  SET_ACCESS_RIGHTS(session, kAnn, kOwner, kRightAppointments);
  load(mine);
  DirEntry edited = search.card;
  set_card_text(edited, kCardCompany, "Changed");
  EXPECT_EQ(SAVE_CARD(session, search, edited), CardChange::kRefused);
  EXPECT_EQ(DELETE_CARD(session, search), CardChange::kRefused);
  EXPECT_EQ(card_text(read(mine), kCardCompany), "");
}

TEST_F(CardEdit, TwoProcessesAddingOneNameKeepTwoCards) {
  // The pipe is a starting gate: both children wait in a read, which returns only when the last
  // write end is closed.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  pid_t children[2];
  for (pid_t& child : children) {
    child = fork();
    if (child == 0) {
      // Each child must close its own copy of the write end, or its read would never see the end
      // of the pipe.
      close(gate[1]);
      char c;
      (void)!::read(gate[0], &c, 1);
      // The other process holds the directory's lock meanwhile: real pauses between the attempts, so that a
      // slow machine (or a sanitizer build) does not run through them before it lets go.
      session.retry.pause = std::chrono::milliseconds(5);
      CardSearch own;
      own.viewer_name = "USER 3";
      DirEntry e = typed("Mara Voss", "Kestrel");
      put_field_text(e.name, "MARA VOSS");
      // Leaves without running the fixture's TearDown in the child. The exit status carries the
      // result to the parent.
      _exit(ADD_CARD(session, own, e) == CardChange::kDone ? 0 : 1);
    }
  }
  close(gate[0]);
  close(gate[1]);  // both go at once
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Either process may come first. The first gets the plain name, and the other finds it taken
  // once it has the lock and gets "01".
  const std::uint32_t first = OPEN_CARD_INDEX(session, kCardSystemIndexNumber, "MARA VOSS", true);
  const std::uint32_t second = OPEN_CARD_INDEX(session, kCardSystemIndexNumber, "MARA VOSS     01", true);
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
}

TEST_F(CardEdit, TheCheckerFindsAKeyWithoutItsCard) {
  const std::uint32_t voss = add(typed("Voss", "Kestrel"));
  // Three kinds of damage: a card without its name key, a key naming an entry that does not exist,
  // and a key whose text is not its card's. The right company key stays, so the last one counts as
  // one fault only.
  REMOVE_CARD_KEY(session, card_index_path(session, kCardNameIndexNumber), "VOSS", voss);
  ADD_CARD_KEY(session, card_index_path(session, kCardNameIndexNumber), "GHOST", 999);
  ADD_CARD_KEY(session, card_index_path(session, kCardCompanyIndexNumber), "ACME!OLSEN", voss);
  const Faults faults = check_card_indexes(inst.data);
  // The repair comes before the expectations because ASSERT_EQ leaves the test at once, and
  // TearDown would then report the damage again.
  ADD_CARD_KEY(session, card_index_path(session, kCardNameIndexNumber), "VOSS", voss);
  REMOVE_CARD_KEY(session, card_index_path(session, kCardNameIndexNumber), "GHOST", 999);
  REMOVE_CARD_KEY(session, card_index_path(session, kCardCompanyIndexNumber), "ACME!OLSEN", voss);
  ASSERT_EQ(faults.size(), 3u);
  // The faults come in the order of the checker's passes: keys of the name index, keys of the
  // company index, then cards lacking a key.
  EXPECT_NE(faults[0].find("\"GHOST\" names entry 999"), std::string::npos) << faults[0];
  EXPECT_NE(faults[1].find("\"ACME!OLSEN\" of entry"), std::string::npos) << faults[1];
  EXPECT_NE(faults[2].find("has no name key"), std::string::npos) << faults[2];
}

// A directory entry whose name has small letters (a peer's person, as a link or an import of postuser.dat
// adds him) is keyed in capitals in the card file's name index, where the card file looks names up.
TEST_F(CardEdit, AnEntryAddedInSmallLettersIsKeyedInCapitalsForTheCardFile) {
  add(typed("Voss", "Kestrel"));
  DirEntry jan = testing::named_entry("Jan Holm", kDirPeerUser, "SOUTH");
  DirHeader header{};
  const std::uint32_t id = ADD_DIR_ENTRY(session, 0, jan, header);
  ASSERT_NE(id, 0u);
  // The directory's adder alone has put in this key. The checker accepts it because the text is
  // the entry's system name in capitals.
  EXPECT_TRUE(keyed(kCardNameIndexNumber, "JAN HOLM", id));
}

}  // namespace
}  // namespace mrv

/*
 * Checks the row tables by themselves first, then the code that fills and uses them through a
 * session. The name walk tests build a merged list by hand and set flags on its entries before
 * stepping, filtering or filling rows. The edit tests load new and stored items into the edit
 * buffer and check how description lines are ordered, packed and unpacked.
 */
#include "store/books/display_ring.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/books/book_reader.h"
#include "store/books/book_writer.h"
#include "store/books/edit_buffer.h"
#include "store/users/groups.h"
#include "store/directory/name_walk.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"

namespace mrv {
namespace {

using testing::set_of;

// Eight scrolls down clear slots 0 to 7 and leave records 8 and 9 as the top two rows. One scroll
// up then brings slot 7 back as row 0, and it must be empty.
TEST(ItemRows, RowsAreSlotsCountedFromTheHead) {
  ItemRows rows;
  rows.set_count(10);
  ItemRecord records[10]{};
  for (int i = 0; i < 10; ++i) rows.SET_ITEM_ROW(&records[i], i);
  for (int i = 0; i < 8; ++i) rows.SCROLL_ITEM_ROWS_DOWN();
  EXPECT_EQ(rows.head(), 8);
  EXPECT_EQ(rows.slot_of_row(3), 1);  // with 10 rows and the head at 8, row 3 is slot 1
  EXPECT_EQ(rows.GET_ITEM_ROW(0), &records[8]);
  EXPECT_EQ(rows.GET_ITEM_ROW(1), &records[9]);
  EXPECT_EQ(rows.GET_ITEM_ROW(2), nullptr);  // slot 0 was cleared when it scrolled out at the top
  EXPECT_EQ(rows.GET_ITEM_ROW(-1), nullptr);
  rows.SCROLL_ITEM_ROWS_UP();
  EXPECT_EQ(rows.head(), 7);
  EXPECT_EQ(rows.GET_ITEM_ROW(0), nullptr);  // the slot that comes in at the top is empty
  rows.CLEAR_ITEM_ROW(4);
  EXPECT_EQ(rows.GET_ITEM_ROW(4), nullptr);
  rows.CLEAR_ITEM_ROWS();
  EXPECT_EQ(rows.head(), 0);
  // A count of 0 is raised to 1, which keeps the modulus in the slot calculation from being zero.
  rows.set_count(0);
  EXPECT_EQ(rows.count(), 1);
}

// The two saves hold different states: entry 5 with position 12, then cleared rows with position
// 40. They come back in reverse order, and a third save is refused without disturbing either.
TEST(NameRows, ScrollingWrapsAndSavesNestTwoDeep) {
  NameRows rows;
  rows.SCROLL_NAME_ROWS_UP();
  EXPECT_EQ(rows.head(), 29);  // up at head 0 wraps to 29
  rows.SET_NAME_ROW(5, 0, kNameRowFilled);
  EXPECT_EQ(rows.slot_of_row(0), 29);
  EXPECT_EQ(rows.GET_NAME_ROW(0).entry, 5);
  rows.SET_NAME_ROW_FLAGS(0, 0x8001);
  EXPECT_EQ(rows.GET_NAME_ROW_FLAGS(0), 0x8001);
  rows.list_position = 12;
  EXPECT_TRUE(rows.SAVE_NAME_ROWS());
  rows.CLEAR_NAME_ROWS();
  rows.list_position = 40;
  EXPECT_TRUE(rows.SAVE_NAME_ROWS());
  EXPECT_FALSE(rows.SAVE_NAME_ROWS());
  EXPECT_TRUE(rows.RESTORE_NAME_ROWS());
  EXPECT_EQ(rows.list_position, 40);
  EXPECT_EQ(rows.GET_NAME_ROW(0).entry, 0);
  EXPECT_TRUE(rows.RESTORE_NAME_ROWS());
  EXPECT_EQ(rows.list_position, 12);
  EXPECT_EQ(rows.head(), 29);
  EXPECT_EQ(rows.GET_NAME_ROW(0).entry, 5);
  EXPECT_FALSE(rows.RESTORE_NAME_ROWS());
}

class NameWalk : public testing::BookFixture {
 public:
  // A long merged list: users 1 to 1200, then groups 1201 to 1346, each with the flags the test gives.
  void long_list() {
    auto& list = session.directory.name_list;
    list.clear();
    for (int n = 1; n <= 1346; ++n) list.push_back(n);
  }
  // User entries are indexed by their number, group entries from zero, so the first group number
  // is taken off.
  void flags(int entry, std::uint16_t f) {
    if (entry <= kLastUserNumber) session.directory.names.entries[entry].flags = f;
    else session.directory.groups.entries[entry - kFirstGroupNumber].flags = f;
  }
};

// Entry 1300 carries the flag that hides it, so steps pass over it in both directions. Stepping
// off either end gives 0.
TEST_F(NameWalk, StepsGoToTheEndOfTheListAndPassHiddenEntries) {
  long_list();
  flags(1300, 0x0400);
  EXPECT_EQ(STEP_NAME_LIST(session, 1250), 1251);  // far beyond place 1198
  EXPECT_EQ(STEP_NAME_LIST(session, 1299), 1301);
  EXPECT_EQ(STEP_NAME_LIST(session, 1301, true), 1299);
  EXPECT_EQ(STEP_NAME_LIST(session, 1346), 0);
  EXPECT_EQ(STEP_NAME_LIST(session, 1, true), 0);
  EXPECT_EQ(STEP_NAME_LIST(session, 0), 1);  // not in the list: the first
  // With the switch off, the hidden entry is reached because it is among the guests of the item
  // being edited.
  session.rings.hide_hidden = false;
  session.edit.item.guests = set_of({1300});
  EXPECT_EQ(STEP_NAME_LIST(session, 1299), 1300);
  EXPECT_EQ(NEXT_LIST_ENTRY(session, 1345), 1346);
  EXPECT_EQ(NEXT_LIST_ENTRY(session, 1346), 0);
}

// Each entry stands for one combination of flag bits, and each case lists the entries its filter
// must accept, in the order of the array. Bit 0x0010 works in opposite senses: among people it is
// set on the pool, among resources on the group.
TEST_F(NameWalk, EachFilterMatchesItsKindOfEntry) {
  const int person = 1, resource = 2, selected = 3, people_group = 1201, resource_pool = 1202,
            resource_group = 1203, mail_list = 1204, people_pool = 1205;
  flags(person, 0);
  flags(resource, 0x0004);
  flags(selected, 0x0002);
  flags(people_group, 0x0008);
  flags(resource_pool, 0x000C);
  flags(resource_group, 0x001C);
  flags(mail_list, 0x8008);
  flags(people_pool, 0x0018);
  const int entries[] = {person, resource, selected, people_group, resource_pool, resource_group, mail_list,
                         people_pool};
  const struct {
    int filter;
    std::vector<int> matches;
  } cases[] = {
      {1, {selected}},
      {2, {resource}},
      {3, {person, selected}},
      {4, {resource, resource_pool, resource_group}},
      {6, {people_group, people_pool}},
      {7, {resource_pool}},
      {8, {resource_group}},  // never a pool
      {9, {mail_list}},
      {10, {people_pool}},
      {99, {person, resource, selected, people_group, resource_pool, resource_group, mail_list, people_pool}},
  };
  // The filter number is printed on failure, as the cases share one assertion.
  for (const auto& c : cases) {
    std::vector<int> matched;
    for (int e : entries)
      if (MATCH_NAME_FILTER(session, e, c.filter)) matched.push_back(e);
    EXPECT_EQ(matched, c.matches) << c.filter;
  }
  // Entry 0 stands for no entry, so even the filter that accepts all eight kinds turns it down.
  EXPECT_FALSE(MATCH_NAME_FILTER(session, 0, 99));
  // Filter 5 is tried apart from the table, after the item kind and the mail-list switch have been
  // set. Here it leaves out the resources, the mail list and the people pool.
  session.client.item_kind = kENotes;
  session.rings.mail_lists_excluded = true;
  std::vector<int> fives;
  for (int e : entries)
    if (MATCH_NAME_FILTER(session, e, 5)) fives.push_back(e);
  EXPECT_EQ(fives, (std::vector<int>{person, selected, people_group}));
}

TEST_F(NameWalk, FillingTheRowsTakesTheMatchingEntriesFromTheFirstOn) {
  long_list();
  // Flags the 30 users 10, 13, up to 97. Filling from 11 skips user 10, so 29 matches take rows 0
  // to 28 and row 29 stays empty.
  for (int n = 10; n < 100; n += 3) flags(n, 0x0004);
  // A head other than 0 shows that filling starts the table afresh.
  session.rings.names.set_head(7);
  FILL_NAME_ROWS(session, 11, 2);
  EXPECT_EQ(session.rings.names.head(), 0);
  EXPECT_EQ(session.rings.names.GET_NAME_ROW(0).entry, 13);
  EXPECT_EQ(session.rings.names.GET_NAME_ROW(0).flags, kNameRowFilled);
  EXPECT_EQ(session.rings.names.GET_NAME_ROW(28).entry, 97);
  EXPECT_EQ(session.rings.names.GET_NAME_ROW(29).entry, 0);
  // The starting entry itself counts as a match. Row 1 reads 0, so nothing is left over from the
  // longer fill before.
  FILL_NAME_ROWS(session, 97, 2);
  EXPECT_EQ(session.rings.names.GET_NAME_ROW(0).entry, 97);
  EXPECT_EQ(session.rings.names.GET_NAME_ROW(1).entry, 0);
}

TEST_F(NameWalk, NumbersAreNamedFromTheGroupTableOrTheUserRecords) {
  add_user(7);
  // The group table is loaded for the user before a group is added to it.
  LOAD_GROUP_TABLE(session, 7);
  const int group = ADD_GROUP(session, 7, "$CREW", kGroupDefined, nullptr, {.personal = true});
  EXPECT_EQ(GET_NUMBER_NAME(session, 7), "USER 7");
  EXPECT_EQ(GET_NUMBER_NAME(session, group), "$CREW");
}

class LoadForEdit : public testing::BookFixture {
 public:
  LoadForEdit() {
    add_user(kOwner);
    add_user(kGuest);
    add_user(kFyi);
  }
  // Takes the place of a line as shown, not its index in storage: the line pointers are followed
  // first.
  std::string line(int i) { return std::string(session.edit.lines[session.edit.line_order[i]].data()); }

  static constexpr int kOwner = 1, kGuest = 2, kFyi = 3;
};

// One session is loaded again and again with a single setting changed between loads, so the order
// of the steps matters. The selected date stays March 20 throughout.
TEST_F(LoadForEdit, ANewItemIsBlankAtTheSelectedDateOrToday) {
  session.client.selected_date = march(20);
  LOAD_ITEM_FOR_EDIT(session, {.new_item = true});
  const ItemRecord& r = session.edit.item.record;
  EXPECT_EQ(r.date, march(20));
  EXPECT_EQ(r.start_hour, 12);
  EXPECT_EQ(r.duration, 2);
  EXPECT_EQ(r.flags, kItemCurrentLayout);
  EXPECT_TRUE(r.has_layout("W1"));
  EXPECT_EQ(session.edit.current_item, nullptr);
  EXPECT_EQ(line(0), std::string(75, ' '));
  session.client.item_kind = kENotes;
  LOAD_ITEM_FOR_EDIT(session, {.new_item = true});
  EXPECT_EQ(session.edit.item.record.date, kToday);  // a new e-note is dated today whatever the view shows
  EXPECT_EQ(session.edit.item.record.second_date, march(20));
  session.client.item_kind = kAppointments;
  // Asking for guests sets the guest flag and brings the duration down to 0, where the plain new
  // item had 2.
  LOAD_ITEM_FOR_EDIT(session, {.new_item = true, .with_guests = true});
  EXPECT_EQ(session.edit.item.record.flags, kItemCurrentLayout | kItemHasGuests);
  EXPECT_EQ(session.edit.item.record.duration, 0);
  // The client flavour alone changes the default here: 1 where the first load gave 2.
  session.flavour = ClientFlavour::kDos;
  LOAD_ITEM_FOR_EDIT(session, {.new_item = true});
  EXPECT_EQ(session.edit.item.record.duration, 1);
}

TEST_F(LoadForEdit, AnExistingItemBringsItsGuestsItsFyiGuestsAndItsLines) {
  // Nine lines, each closed by a zero: "First", an empty one, "Third" and six more empty ones.
  // Packing the loaded lines must give back these same 19 bytes.
  const std::vector<std::uint8_t> text = {'F', 'i', 'r', 's', 't', 0, 0, 'T', 'h', 'i', 'r', 'd', 0, 0, 0, 0, 0, 0, 0};
  // The FYI guest is in both sets, since the FYI set marks some of the guests and does not add to
  // them.
  const UserSet guests = set_of({kOwner, kGuest, kFyi}), fyi = set_of({kFyi});
  ItemRecord item = testing::plain_record(
      session, {.owner = kOwner, .date = kToday, .hour = 14, .quarters = 4, .flags = kItemHasGuests,
                .flags2 = kItem2HasFyiGuests});
  item.fyi_count = 1;
  PutOptions put;
  put.guests = &guests;
  put.fyi = &fyi;
  put.description = text;
  // The owner's copy is put with the text. The other two start from the record this returns and
  // carry no description of their own.
  const ItemRecord copy = PUT_ITEM_IN_DAY(session, kOwner, item, put).written;
  put.description = {};
  PUT_ITEM_IN_DAY(session, kGuest, copy, put);
  PUT_ITEM_IN_DAY(session, kFyi, copy, put);
  ASSERT_EQ(session.day_list.current.size(), 1);
  // Loading finds the item through the current row, so the row must point at the list's record
  // beforehand. It holds a pointer into the day list, not a copy, and the edit buffer ends up with
  // that same pointer.
  session.rings.items.SET_ITEM_ROW(&session.day_list.current[0], 0);
  session.rings.items.current_row = 0;
  LOAD_ITEM_FOR_EDIT(session);
  EXPECT_EQ(session.edit.current_item, &session.day_list.current[0]);
  EXPECT_EQ(session.edit.item.record.start_hour, 14);
  // The guests being edited and the guests as loaded are separate sets that start out equal; the
  // same goes for the FYI sets.
  EXPECT_EQ(std::memcmp(session.edit.item.guests.bits, guests.bits, sizeof guests.bits), 0);
  EXPECT_EQ(std::memcmp(session.edit.loaded_guests.bits, guests.bits, sizeof guests.bits), 0);
  EXPECT_EQ(std::memcmp(session.edit.info_guests.bits, fyi.bits, sizeof fyi.bits), 0);
  EXPECT_EQ(std::memcmp(session.edit.loaded_info_guests.bits, fyi.bits, sizeof fyi.bits), 0);
  EXPECT_EQ(line(0), "First");
  EXPECT_EQ(line(1), "");
  EXPECT_EQ(line(2), "Third");
  EXPECT_EQ(PACK_DESCRIPTION_LINES(session.edit), text);
}

TEST_F(LoadForEdit, ClearingTheLinesEmptiesThemAndTheDescriptionAndPutsThePointersBack) {
  EditBuffer edit;
  edit.lines[3][0] = 'x';
  edit.description = {'o', 'l', 'd', 0};
  INSERT_LINE_POINTER(edit, 8, 0);
  CLEAR_DESCRIPTION_LINES(edit);
  for (const DescriptionLine& l : edit.lines) EXPECT_EQ(l, DescriptionLine{});
  // An empty description is not zero bytes long: it holds one closing zero for each of the nine
  // lines.
  EXPECT_EQ(edit.description, std::vector<std::uint8_t>(kDescriptionLines, 0));
  EXPECT_EQ(edit.line_order, (std::array<int, 9>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(PACK_DESCRIPTION_LINES(edit), edit.description);
}

// Packing follows the line pointers and stores a line of blanks as an empty one; unpacking cuts a stored line
// that is longer than a line holds.
TEST_F(LoadForEdit, PackedLinesFollowTheLinePointersAndBlankLinesPackEmpty) {
  EditBuffer edit;
  CLEAR_DESCRIPTION_LINES(edit);
  const std::string first = "First", blanks = "   ";
  std::copy(first.begin(), first.end(), edit.lines[0].begin());
  std::copy(blanks.begin(), blanks.end(), edit.lines[1].begin());
  edit.lines[2][0] = 'x';
  INSERT_LINE_POINTER(edit, 2, 0);
  // Line 2 now stands first and third; line 8 dropped off.
  std::vector<std::uint8_t> expected = {'x', 0, 'F', 'i', 'r', 's', 't', 0, 0, 'x', 0};
  expected.resize(expected.size() + 5, 0);
  EXPECT_EQ(PACK_DESCRIPTION_LINES(edit), expected);

  // The first line is 100 characters, more than a line holds. What is cut off is dropped and does
  // not run on into the next line, which must read "z".
  std::vector<std::uint8_t> block(100, 'y');
  block.push_back(0);
  block.push_back('z');
  block.push_back(0);
  UNPACK_DESCRIPTION_LINES(block, edit.lines);
  EXPECT_EQ(std::string(edit.lines[0].data()), std::string(kDescriptionLineLength - 1, 'y'));
  EXPECT_EQ(std::string(edit.lines[1].data()), "z");
  EXPECT_EQ(std::string(edit.lines[2].data()), "");
}

TEST_F(LoadForEdit, LinePointersMoveDownAndTheLastDropsOff) {
  EditBuffer edit;
  INSERT_LINE_POINTER(edit, 8, 2);
  EXPECT_EQ(edit.line_order, (std::array<int, 9>{0, 1, 8, 2, 3, 4, 5, 6, 7}));
  // Place 9 is past the last of the nine pointers, so the call must leave the order as it was.
  INSERT_LINE_POINTER(edit, 5, 9);
  EXPECT_EQ(edit.line_order, (std::array<int, 9>{0, 1, 8, 2, 3, 4, 5, 6, 7}));
}

// The mode is one bit added to the item kind, so turning it off must give back the kind that was
// there before.
TEST_F(LoadForEdit, TheNewItemsModeTurnsOnAndOff) {
  EXPECT_TRUE(TOGGLE_NEW_ITEMS_MODE(session));
  EXPECT_EQ(session.client.item_kind, kAppointments | kNewItemsBit);
  EXPECT_FALSE(TOGGLE_NEW_ITEMS_MODE(session));
  EXPECT_EQ(session.client.item_kind, kAppointments);
}

}  // namespace
}  // namespace mrv

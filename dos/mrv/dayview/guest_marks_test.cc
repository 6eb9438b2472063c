// The marks of a name cell and the detail line in words, for each state a guest's copy of the edited entry can
// be in, the scrolling of the three columns, and the lines under the detail line.
#include "dos/mrv/dayview/guest_marks.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/mrv/dayview/name_columns.h"
#include "dos/mrv/dayview/name_details.h"
#include "dos/runtime/screen/screen_write.h"
#include "store/books/book_writer.h"
#include "store/directory/name_list.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "store/users/system_activity.h"

namespace mrv::dos::ui {
namespace {

// Cast to char so that it compares equal to bytes of the screen text; where char is signed the
// byte 250 reads as -6 and would not match the plain number.
constexpr char kDot = static_cast<char>(250);

// What a guest's copy holds before the marks are drawn.
enum class CopyState { kAsSaved, kAccepted, kDeclined, kDone, kFyi, kFyiAccepted, kGone, kNote, kPrivateNote };

// One state of the guest's copy with both texts expected for it. The marks string covers all five
// columns, so a shorter row of marks ends in a blank.
struct MarkCase {
  const char* name;
  int kind;
  CopyState state;
  bool room;              // the room's copy instead of Carl's
  bool fyi_in_use;        // an information set holding the guest
  bool owner_looks;       // Anna is at the keyboard (else Eva)
  const char* marks;      // columns 19 to 23 of the cell (the dot as '.')
  const char* info;       // the entry-information layout's words
};

// Lets the expected strings be written in plain characters; a real full stop on the screen would
// look the same here.
std::string dotted(std::string s) {
  for (char& c : s)
    if (c == kDot) c = '.';
  return s;
}

// The steps build on each other: load stores the entry in the books and puts it into the edit
// buffer, change_copy alters one guest's stored copy, and the test then draws and reads the cell.
class GuestMarks : public testing::DayViewTest, public ::testing::WithParamInterface<MarkCase> {
 protected:
  // Anna's entry with Carl, Eva and the room, loaded as the edit entry.
  ItemRecord load(int kind, std::initializer_list<int> fyi = {}) {
    // Saving with guests gives each of them the copy that the marks look up later; filling only
    // the edit buffer would make them all appear deleted.
    const ItemRecord owners = save(anna, kind, "Planning", kToday, 10, {carl, eva, room}, 4, fyi);
    Session& s = inst.session;
    s.client.item_kind = kind;
    s.edit.item.record = owners;
    s.edit.item.guests = set_of({anna, carl, eva, room});
    // The guests count as stored ones, so a missing copy reads as deleted and not as unanswered.
    s.edit.loaded_guests = s.edit.item.guests;
    return owners;
  }
  // Fetches the guest's copy, changes it in memory and writes it back. The as-saved state returns
  // before the write and leaves the book untouched.
  void change_copy(int user, const ItemRecord& owners, int kind, CopyState state) {
    Session& s = inst.session;
    s.client.item_kind = kind;
    FoundItem f = stored(user, owners, kind);
    ASSERT_TRUE(f.found);
    ItemRecord& c = f.record;
    switch (state) {
      case CopyState::kAsSaved: return;
      // Accepting clears the declined flag and declining clears the accepted one, so a copy does
      // not carry both answers.
      case CopyState::kAccepted: c.flags = static_cast<std::uint16_t>((c.flags & ~kItemDeclined) | kItemAccepted); break;
      case CopyState::kDeclined: c.flags = static_cast<std::uint16_t>((c.flags & ~kItemAccepted) | kItemDeclined); break;
      case CopyState::kDone:
        c.flags |= kItemDone;
        // The done mark counts only when done_by names the same person, so the flag alone would
        // not produce "!".
        c.done_by = static_cast<std::uint16_t>(user);
        break;
      case CopyState::kFyi: c.flags2 |= kItem2Fyi; break;
      case CopyState::kFyiAccepted:
        c.flags2 |= kItem2Fyi;
        c.flags |= kItemAccepted;
        break;
      case CopyState::kGone: c.flags |= kItemDeleted; break;
      // Any length other than 0 makes the mark appear; the drawing does not read the note's text.
      case CopyState::kNote: c.accepted_or_note_length = 12; break;
      case CopyState::kPrivateNote:
        c.accepted_or_note_length = 12;
        c.flags2 |= kItem2Private;
        break;
    }
    // The deletion goes through the rewrite of the whole item, while the other states need only
    // the header written back.
    if (state == CopyState::kGone) {
      RewriteOptions options;
      REWRITE_ITEM(s, user, c, nullptr, options);
    } else {
      ASSERT_TRUE(REWRITE_ITEM_HEADER(s, user, c));
    }
  }
  // For cell 0 this is row 15 from column 20, the position that the later tests read directly.
  std::string marks_of(int cell) { return dotted(cells(GET_NAME_ROW_Y(cell), GET_NAME_COLUMN_X(cell) + 19, 5)); }
};

TEST_P(GuestMarks, TheCellAndTheDetailLineShowTheCopysState) {
  const MarkCase& c = GetParam();
  const int guest = c.room ? room : carl;
  // With an information set in use the guest is named in it already when the entry is saved, not
  // only when the marks are drawn.
  const ItemRecord owners = c.fyi_in_use ? load(c.kind, {guest}) : load(c.kind);
  change_copy(guest, owners, c.kind, c.state);
  // Eva is neither the entry's owner nor the writer of Carl's note, so a private note must stay
  // hidden from her.
  if (!c.owner_looks) inst.session.client.logon_user = eva;
  inst.session.client.item_kind = c.kind;
  NameMarks marks;
  marks.mode = kConflictColumn | kAnswerColumn | kGroupColumn;
  // The marks keep only a pointer to this set, so it has to outlive both the drawing and the
  // detail line.
  UserSet fyi = set_of({guest});
  if (c.fyi_in_use) marks.fyi = &fyi;
  DRAW_GUEST_STATUS_ROW(*client, 0, guest, inst.session.edit.item.guests, marks);
  EXPECT_EQ(marks_of(0), c.marks);
  EXPECT_EQ(entry_info_text(inst.session, guest, marks), c.info);
}

// Appointments fill five columns: selection, group, conflict, note and answer. Tasks and E-notes
// have no conflict column, so "S..! " and "S..R " hold four marks and a blank. The "\r" is
// character 13, the mark of a note.
const MarkCase kMarkCases[] = {
    {"accepted", kAppointments, CopyState::kAccepted, false, false, true, "S...Y", " Selected Person has accepted"},
    {"declined", kAppointments, CopyState::kDeclined, false, false, true, "S...N", " Selected Person has declined"},
    {"no_answer", kAppointments, CopyState::kAsSaved, false, false, true, "S...?",
     " Selected Person hasn't responded"},
    {"done", kTasks, CopyState::kDone, false, false, true, "S..! ", " Selected Person has done it"},
    {"informed", kAppointments, CopyState::kFyi, false, true, true, "S...i", " Selected Person will be informed "},
    {"informed_read", kAppointments, CopyState::kFyiAccepted, false, true, true, "S...I",
     " Selected Person has been Informed (read it) "},
    {"deleted", kAppointments, CopyState::kGone, false, false, true, "S...D", " Selected Person deleted it"},
    {"e_note_read", kENotes, CopyState::kAccepted, false, false, true, "S..R ", " Selected Person has read it"},
    {"resource_unavailable", kAppointments, CopyState::kDeclined, true, false, true, "S...N",
     " Selected Resource is unavailable"},
    {"resource_reserved", kAppointments, CopyState::kAccepted, true, false, true, "S...Y",
     " Selected Resource is reserved for you"},
    {"note_seen_by_the_owner", kAppointments, CopyState::kNote, false, false, true, "S..\r?",
     " Selected Person hasn't responded, Press <Enter> for NOTE"},
    {"private_note_hidden_from_another", kAppointments, CopyState::kPrivateNote, false, false, false, "S...?",
     " Selected Person hasn't responded"},
};

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(States, GuestMarks, ::testing::ValuesIn(kMarkCases),
                         [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

// Gives the tests without a table row a suite of their own while they reuse the helpers. There is
// no parameter here, so GetParam must not be called.
class GuestMarksAlone : public GuestMarks {};

TEST_F(GuestMarksAlone, AVisibleNoteGetsItsMarkAndTheOfferToReadIt) {
  const ItemRecord owners = load(kAppointments);
  change_copy(carl, owners, kAppointments, CopyState::kPrivateNote);
  NameMarks marks;
  marks.mode = kConflictColumn | kAnswerColumn | kGroupColumn;
  DRAW_GUEST_STATUS_ROW(*client, 0, carl, inst.session.edit.item.guests, marks);
  // Column 23 is the note column: the selection stands at 20, the group at 21 and the conflict at
  // 22.
  EXPECT_EQ(cells(15, 23, 1), "\r");
  EXPECT_EQ(entry_info_text(inst.session, carl, marks), " Selected Person hasn't responded, Press <Enter> for NOTE");
  EXPECT_EQ(permissions_text(inst.session, carl, marks),
            " Selected\xFE <Enter> for MESSAGE\xFE hasn't responded\xFE");
}

TEST_F(GuestMarksAlone, TheOwnerIsTheOriginator) {
  load(kAppointments);
  NameMarks marks;
  marks.mode = kConflictColumn | kAnswerColumn;
  DRAW_GUEST_STATUS_ROW(*client, 0, anna, inst.session.edit.item.guests, marks);
  // The "O" needs the conflict column in the mode word; without it the owner would get the same
  // "S" as everybody else.
  EXPECT_EQ(cells(15, 20, 1), "O");
  EXPECT_EQ(entry_info_text(inst.session, anna, marks), " Selected Person is originator");
  EXPECT_EQ(permissions_text(inst.session, anna, marks), " is originator\xFE");
}

TEST_F(GuestMarksAlone, AnUnselectedNameHasNoMarks) {
  load(kAppointments);
  NameMarks marks;
  marks.mode = kConflictColumn | kAnswerColumn;
  // Carl still has his copy in his book; the set handed to the drawing decides, so he gets blanks
  // and not even dots.
  const UserSet only_anna = set_of({anna});
  DRAW_GUEST_STATUS_ROW(*client, 0, carl, only_anna, marks);
  EXPECT_EQ(cells(15, 20, 5), "     ");
  EXPECT_EQ(entry_info_text(inst.session, carl, marks), " Person unselected");
}

TEST_F(GuestMarksAlone, AGroupShowsItsMembersSummary) {
  const ItemRecord owners = load(kAppointments);
  const UserSet members = set_of({carl, eva});
  const int team = ADD_GROUP(inst.session, anna, "$TEAM", 0, &members, AddGroupOptions{.personal = true});
  change_copy(carl, owners, kAppointments, CopyState::kAccepted);
  change_copy(eva, owners, kAppointments, CopyState::kAccepted);
  UserSet set = inst.session.edit.item.guests;
  // Groups are not expanded here, so the group's own bit must be in the set for its cell to get
  // marks. The toggle switches it on, because the set held only people before.
  TOGGLE_BIT(set.bits, team);
  NameMarks marks;
  marks.mode = kConflictColumn | kAnswerColumn | kGroupColumn;
  DRAW_GUEST_STATUS_ROW(*client, 0, team, set, marks);
  // Both members accepted, so the summary is an acceptance: "S", "G", no conflict, no note, "Y".
  EXPECT_EQ(dotted(cells(15, 20, 5)), "SG..Y");
  EXPECT_EQ(entry_info_text(inst.session, team, marks), " Selected LOCAL User Group, Press <Enter> for Details");
}

TEST_F(GuestMarksAlone, AGroupWithoutCopiesShowsDeleted) {
  load(kAppointments);
  const UserSet members = set_of({carl, eva});
  const int team = ADD_GROUP(inst.session, anna, "$LATE", 0, &members, AddGroupOptions{.personal = true});
  // The copies are looked up with the edit record's date, so changing it makes both members'
  // copies impossible to find.
  inst.session.edit.item.record.date = {11, 3, 2025};  // nobody holds a copy on that day
  UserSet set = set_of({team});
  NameMarks marks;
  marks.mode = kAnswerColumn | kGroupColumn;
  DRAW_GUEST_STATUS_ROW(*client, 0, team, set, marks);
  // No information set is in use, so the missing copies read as deleted. Without the conflict
  // column the answer is the fourth character.
  EXPECT_EQ(dotted(cells(15, 20, 4)), "SG.D");
}

TEST_F(GuestMarksAlone, ABusyPersonOfANewEntryHasAConflict) {
  save(eva, kAppointments, "Dentist", kToday, 10);
  Session& s = inst.session;
  s.client.item_kind = kAppointments;
  // An empty buffer drops the state of any loaded entry, and the fields set below are the ones
  // this test relies on.
  s.edit = EditBuffer{};
  s.edit.item.record.owner = static_cast<std::uint16_t>(anna);
  s.edit.item.record.date = kToday;
  // Hour 10 gives slot 10 * 4 = 40, where Eva's dentist appointment begins as well.
  s.edit.item.record.start_hour = 10;
  s.edit.item.record.duration = 2;
  NameMarks marks;
  marks.mode = kConflictColumn | kAnswerColumn;
  marks.new_entry = true;
  EXPECT_TRUE(DRAW_GUEST_STATUS_ROW(*client, 0, eva, set_of({anna, eva}), marks));
  // The "i" appears although no copy exists: a new entry without an information set treats each
  // person as to be informed.
  EXPECT_EQ(dotted(cells(15, 20, 4)), "SC.i");
  // Only the first 35 characters are compared, which is where the words about the conflict end.
  EXPECT_EQ(entry_info_text(s, eva, marks).substr(0, 35), " Selected Person has a conflict and");
  // Carl has nothing at that hour, so the same entry draws him without a conflict.
  EXPECT_FALSE(DRAW_GUEST_STATUS_ROW(*client, 1, carl, set_of({anna, carl}), marks));
}

class NameColumns : public testing::DayViewTest {
 protected:
  // Writes its own number into each cell, so that after a scroll the text tells where a cell came
  // from.
  void write_cells() {
    for (int n = 0; n < kNameCells; ++n) {
      rt_->screen.column = GET_NAME_COLUMN_X(n);
      rt_->screen.row = GET_NAME_ROW_Y(n);
      rt::WRITE_TEXT(*rt_, ("cell " + std::to_string(n)).c_str());
    }
  }
  // Cuts the trailing blanks. For an empty cell the search finds nothing and returns npos; adding
  // 1 wraps to 0, which gives the empty string.
  std::string cell(int n) {
    std::string text = cells(GET_NAME_ROW_Y(n), GET_NAME_COLUMN_X(n), 26);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

TEST_F(NameColumns, ForwardBringsTheNextColumnsTopToTheFoot) {
  write_cells();
  SCROLL_NAME_COLUMNS_FORWARD(*client);
  // Cells count down the columns, nine to each: the feet 8 and 17 take over 9 and 18 from the next
  // column's top, and the last cell, 26, is left empty for a new name.
  EXPECT_EQ(cell(0), "cell 1");
  EXPECT_EQ(cell(8), "cell 9");
  EXPECT_EQ(cell(17), "cell 18");
  EXPECT_EQ(cell(25), "cell 26");
  EXPECT_EQ(cell(26), "");
}

TEST_F(NameColumns, BackBringsTheColumnsFootToTheNextTop) {
  write_cells();
  SCROLL_NAME_COLUMNS_BACK(*client);
  // The other way round the first cell is freed, and the tops 9 and 18 receive the feet 8 and 17.
  EXPECT_EQ(cell(0), "");
  EXPECT_EQ(cell(1), "cell 0");
  EXPECT_EQ(cell(9), "cell 8");
  EXPECT_EQ(cell(18), "cell 17");
  EXPECT_EQ(cell(26), "cell 25");
}

TEST_F(NameColumns, TheHighlightKeepsAColouredNamesForeground) {
  rt_->screen.column = GET_NAME_COLUMN_X(0);
  rt_->screen.row = GET_NAME_ROW_Y(0);
  rt_->screen.attribute = client->colours.list_group;
  rt::WRITE_TEXT(*rt_, "$TEAM");
  // The cell now holds two colours: the name in the group colour up to offset 4, and the "x" at
  // offset 6 in the normal one.
  rt_->screen.attribute = client->colours.list_normal;
  rt::WRITE_TEXT(*rt_, " x");
  // The -1 says that no cell was highlighted before, so there is none to restore.
  MOVE_NAME_HIGHLIGHT(*client, -1, 0);
  // The upper four bits of an attribute are the background and the lower four the foreground; the
  // group's name takes the highlight's background but keeps its own foreground.
  const std::uint8_t ground = client->colours.list_highlight & 0xF0;
  EXPECT_EQ(attribute_at(GET_NAME_COLUMN_X(0), 15), (client->colours.list_group & 0x0F) | ground);
  EXPECT_EQ(attribute_at(GET_NAME_COLUMN_X(0) + 6, 15), client->colours.list_highlight);
  // Moving on to cell 1 must give the text in cell 0 its normal colour back.
  MOVE_NAME_HIGHLIGHT(*client, 0, 1);
  EXPECT_EQ(attribute_at(GET_NAME_COLUMN_X(0) + 6, 15), client->colours.list_normal);
}

class PersonLines : public testing::DayViewTest {};

TEST_F(PersonLines, InOrOutAndAPaddedExtension) {
  // With this bit set Carl's line reads IN; Eva, whose bits the test leaves alone, reads OUT.
  SET_USER_NOTIFY_BITS(inst.session, carl, 0x0800);
  // The 0x4000 does not show in the printed number: only 42 does, padded to "0042". Eva's 0 below
  // prints as "n/a".
  SHOW_PERSON_LINE(*client, carl, 0x4000 | 42, true);
  const std::string line = row_text(14);
  EXPECT_EQ(line.substr(16, 1), "\xB4");
  EXPECT_EQ(line.substr(17, 44), " Local User is IN the Office Phone Ext: 0042");
  // The line is filled up with the rule character, so its last one stands in column 78, counted
  // from 0.
  EXPECT_EQ(line.size(), 79u);
  EXPECT_EQ(line.back(), '\xC4');
  SHOW_PERSON_LINE(*client, eva, 0, true);
  EXPECT_NE(row_text(14).find("is OUT of Office Phone Ext:  n/a "), std::string::npos);
}

TEST_F(PersonLines, ALocationLineStopsAtColumn78) {
  SHOW_NAME_LOCATION(*client, 0, 0);  // nothing found: the line alone
  // With 16 columns before it the rule ends after 16 + 62 = 78 characters, one short of the person
  // line's 79.
  EXPECT_EQ(row_text(14).substr(16), std::string(62, '\xC4'));
}

}  // namespace
}  // namespace mrv::dos::ui

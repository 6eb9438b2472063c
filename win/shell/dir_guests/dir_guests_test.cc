// The directory guests on a fixture directory (SMITH logged on, JONES, BROWN, two peer people, a peer resource, a
// mail address and JONES's private card): what each mode lists, the letters and status texts of the row flags,
// choosing a local user through guest, information only and out, the lock-out, a peer picked for the remote
// schedule, and the dialog's keys over a directory longer than its rows. The checkers run after each scenario.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/base/bitmap.h"
#include "store/directory/dir_indexes.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/group_files.h"
#include "store/exchange/remote_guest_index.h"
#include "store/files/data_file_type.h"
#include "store/users/access_rights.h"
#include "store/users/groups.h"
#include "store/base/slot_map.h"
#include "store/directory/dir_edit.h"
#include "tests/directory_support.h"
#include "tests/published_avail.h"
#include "tests/run_tool.h"
#include "win/shell/dir_guests/dir_guests.h"
#include "win/shell/picker/picker_rows.h"
#include "win/shell/picker/picker_run.h"
#include "win/shell/program/client_state_fixture.h"

namespace mrv::shell {
namespace {

// Builds the directory each test starts from and drives the dialog as a user would, with keys and
// commands. SMITH is the current user throughout, except while the private card is added.
class DirGuestsTest : public ClientStateTest {
 protected:
  DirGuestsTest() {
    peer_ = add("ALAN PEER", kDirPeerUser, "ALAN@FAR");
    no_address_ = add("NOAH PEER", kDirPeerUser);
    room_ = add("ROOM FAR", kDirPeerUser | kDirResource, "ROOM@FAR");
    mail_ = add("MAIL BOX", kDirMailAddress, "BOX@MAIL");
    // The card is added with JONES as the current user, so that it is his and SMITH sees it only
    // by right. SMITH has to be back before the tests begin.
    session_.client.current_user = jones_;
    card_ = add("CARD OF JONES", 0, {}, 'P');
    session_.client.current_user = smith_;
    client_.shell.main_window = CreateWindow("STATIC", "Marovane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                             480, HWND{}, HMENU{}, app_, 0);
    // An item at 10:00 with a duration of 2 quarter hours, so until 10:30.
    session_.edit.item.record.date = DosDate{10, 3, 2025};
    session_.edit.item.record.start_hour = 10;
    session_.edit.item.record.duration = 2;
    session_.edit.item.record.owner = static_cast<std::uint16_t>(smith_);
  }
  void TearDown() override {
    // The checking tool reads the data files from outside, so a test has to leave them complete;
    // the tests that open a guest index drop it before they end.
    auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "check --data " + install_.data);
    EXPECT_EQ(status, 0) << out;
  }

  std::uint32_t add(const std::string& name, std::uint16_t flags, const std::string& address = {}, char kind = 0) {
    DirEntry e = testing::named_entry(name, flags, address, kind);
    DirHeader header{};
    return ADD_DIR_ENTRY(session_, 0, e, header);
  }
  std::vector<std::string> listed(int mode) {
    DirGuestOptions options;
    options.mode = mode;
    DirRows rows;
    // 1 means that the filling ran to its end. Rows are filled from the top without gaps, so the
    // first id of 0 ends the list; a directory of more than 30 listed entries would be cut off
    // here.
    EXPECT_EQ(FILL_DIRECTORY_LIST(session_, options, rows, 0), 1);
    std::vector<std::string> names;
    for (int r = 0; r < DirRows::kRows && GET_DIR_ROW_ID(rows, r); ++r)
      names.push_back(DIR_ROW_NAME(session_, GET_DIR_ROW_ID(rows, r)));
    return names;
  }

  // Starts a routine on the program's thread; the dialog is then open.
  template <class F>
  void open(F routine) {
    desk_.start([this, routine] {
      // Written when the routine returns, so it counts only after the dialog has closed. Until
      // then it keeps its -1, which is no result of the dialog.
      result_ = routine();
      return 0;
    });
    // Found by the title that the dialog sets for itself while it opens.
    dlg_ = FindWindow(nullptr, "Directory");
    ASSERT_TRUE(dlg_);
  }
  std::string row(int r) { return desk_.text(GetDlgItem(dlg_, row_control(r))); }
  std::string status() { return desk_.text(GetDlgItem(dlg_, kStatusLine)); }
  // A typed letter is posted back to the dialog as a second message, so the test has to let the
  // queue run empty before it looks at the rows.
  void key(int k) {
    desk_.key(k);
    desk_.settle();
  }
  void press(int id) {
    desk_.post(dlg_, WM_COMMAND, static_cast<WPARAM>(id), 0);
    desk_.settle();
  }
  // Reads the open message box and closes it with Enter; an empty text means that none was open.
  // Boxes that follow one another are fetched by calling it again.
  std::string message() {
    HWND m = FindWindow(nullptr, "Please Note");
    if (!m) return {};
    std::string text = desk_.text(GetDlgItem(m, 100));
    desk_.key(VK_RETURN);
    desk_.settle();
    return text;
  }

  std::uint32_t peer_ = 0, no_address_ = 0, room_ = 0, mail_ = 0, card_ = 0;
  HWND dlg_{};
  int result_ = -1;
};

TEST_F(DirGuestsTest, WhatEachModeLists) {
  // In the order of the name index. Eight entries fit the 30 rows, so one filling shows the whole
  // directory.
  const std::vector<std::string> all{"ALAN PEER", "BROWN", "CARD OF JONES", "JONES", "MAIL BOX",
                                     "NOAH PEER", "ROOM FAR", "SMITH"};
  EXPECT_EQ(listed(0), all);
  // Remote-schedule mode: the entries of people with a schedule (this server's users among them), no mail
  // address and no card.
  EXPECT_EQ(listed(kDirRemoteSchedule),
            (std::vector<std::string>{"ALAN PEER", "BROWN", "JONES", "NOAH PEER", "ROOM FAR", "SMITH"}));

  // Without his card-file right JONES's private card is gone from filling and from stepping alike.
  ASSERT_EQ(SET_ACCESS_RIGHTS(session_, smith_, jones_, 0x0026), 1);
  std::vector<std::string> without_card = all;
  // Position 2 is CARD OF JONES.
  without_card.erase(without_card.begin() + 2);
  EXPECT_EQ(listed(0), without_card);
  // The card stands between BROWN and JONES in the index, so stepping from one to the other,
  // forward and back, shows that the filter passes over it.
  const std::uint32_t brown = FIND_DIR_ID_BY_NAME(session_, "BROWN");
  EXPECT_EQ(STEP_LISTED_ENTRY(session_, {}, brown, false), FIND_DIR_ID_BY_NAME(session_, "JONES"));
  EXPECT_EQ(STEP_LISTED_ENTRY(session_, {}, FIND_DIR_ID_BY_NAME(session_, "JONES"), true), brown);
  DirGuestOptions manager;
  manager.system_management = true;
  EXPECT_EQ(STEP_LISTED_ENTRY(session_, manager, brown, false), card_) << "the manager sees every card";
}

TEST_F(DirGuestsTest, AKeyWithoutEntryLeavesTheIndex) {
  {
    BTreeIndex index;
    ASSERT_EQ(OPEN_INDEX(session_, install_.data + "\\cname.idx", index, true), 1);
    // Entry id 0 makes a key that leads nowhere.
    ASSERT_EQ(INSERT_KEY(make_dir_key("BAD KEY", 0), index), 1);
    // Closed before the listing, since an open index holds its file and the filling must open it
    // again to remove the key.
    CLOSE_INDEX(index);
  }
  EXPECT_EQ(listed(0).size(), 8u);
  // The file itself is read, to show that the key was deleted and not merely left out of the rows.
  for (const auto& k : testing::index_keys(install_.data + "\\cname.idx")) EXPECT_NE(k.text, "BAD KEY");
}

TEST_F(DirGuestsTest, LettersAndStatusOfTheRowFlags) {
  struct Case {
    std::uint16_t flags;
    bool resource;
    const char* letters;
    const char* status;
  } cases[] = {
      {0, false, "", " Person unselected"},
      {0, true, "", " Resource unselected"},
      {kDirRowSelected, false, "S...?", "Selected  hasn't responded "},
      {kDirRowSelected | kDirRowAccepted, false, "S...Y", "Selected  has accepted "},
      {kDirRowSelected | kDirRowDeclined | kDirRowNote, false, "S..rN",
       "Selected  has declined , Press <Enter> for NOTE"},
      {kDirRowSelected | kDirRowConflict, false, "S.C.?", "Selected  has a conflict  and  hasn't responded "},
      {kDirRowSelected | kKeyInformationOnly, false, "S...I", "Selected  has information only status. "},
      {kDirRowSelected | kDirRowOriginator, false, "O...Y", " Originator  has accepted "},
  };
  session_.client.item_kind = kAppointments;
  for (const Case& c : cases) {
    DirGuestRows rows;
    // The flags are put straight into the row, so each case tests the letters and the text without
    // guest keys of its own.
    SET_DIR_ROW(rows.rows, c.resource ? room_ : peer_, 0, c.flags);
    // The letters come before the status text, as in the dialog, because they settle the flags the
    // text is made from.
    EXPECT_EQ(DIR_ROW_LETTERS(session_, {}, rows, 0), c.letters) << c.flags;
    EXPECT_EQ(DIR_ROW_STATUS(session_, {}, rows, 0), c.status) << c.flags;
  }
  // A WAN list being edited shows no conflicts.
  DirGuestRows rows;
  // The same flags gave "S.C.?" above; only the option differs.
  SET_DIR_ROW(rows.rows, peer_, 0, kDirRowSelected | kDirRowConflict);
  DirGuestOptions editing;
  editing.list_editing = true;
  EXPECT_EQ(DIR_ROW_LETTERS(session_, editing, rows, 0), "S...?");
}

TEST_F(DirGuestsTest, ChoosingLocalUsersPeersAndTheRemoteSchedule) {
  // Choosing a peer writes a key into the selected index, so the guest index must be open and
  // selected first.
  OPEN_GUEST_INDEX(session_);
  SELECT_GROUP_FILE(session_, kTemporaryGroupNumber);
  const std::uint32_t jones = FIND_DIR_ID_BY_NAME(session_, "JONES");
  EditBuffer& e = session_.edit;
  struct Step {
    // The two bits after each choice: guest, guest for information only, and out, where both must
    // be clear.
    bool guest, fyi;
  } cycle[] = {{true, false}, {true, true}, {false, false}};
  for (const Step& s : cycle) {
    EXPECT_EQ(CHOOSE_DIR_ENTRY(session_, {}, jones), DirChoice::kChanged);
    EXPECT_EQ(TEST_BIT(e.item.guests.bits, jones_), s.guest);
    EXPECT_EQ(TEST_BIT(e.info_guests.bits, jones_), s.fyi);
  }
  EXPECT_EQ(CHOOSE_DIR_ENTRY(session_, {}, FIND_DIR_ID_BY_NAME(session_, "SMITH")), DirChoice::kNothing)
      << "his own entry";
  // SMITH's rights towards BROWN, the same pair of users that is asked about when BROWN is chosen.
  ASSERT_EQ(SET_ACCESS_RIGHTS(session_, smith_, brown_, 0x0226 | kRightSelectionLockOut), 1);
  EXPECT_EQ(CHOOSE_DIR_ENTRY(session_, {}, FIND_DIR_ID_BY_NAME(session_, "BROWN")), DirChoice::kLockedOut);

  // A peer cycles through invited, information only and out as keys of the guest index.
  std::uint16_t flags = 0;
  DirEntry entry{};
  // Opens the index anew for each look, since choosing opens and closes it by itself. Gives 1 when
  // the peer has a key, 0 when he has none and -1 when the index cannot be opened.
  auto key_flags_now = [&] {
    DirFile file(session_, 0);
    BTreeIndex record;
    BTreeIndex* index = OPEN_GROUP_INDEX(session_, nullptr, record);
    return index ? GET_KEY_FLAGS(session_, file.handle(), index, peer_, &entry, flags) : -1;
  };
  READ_DIR_ENTRY(session_, 0, peer_, entry);
  EXPECT_EQ(CHOOSE_DIR_ENTRY(session_, {}, peer_), DirChoice::kChanged);
  EXPECT_EQ(key_flags_now(), 1);
  EXPECT_EQ(flags & kKeyInformationOnly, 0);
  EXPECT_EQ(CHOOSE_DIR_ENTRY(session_, {}, peer_), DirChoice::kChanged);
  EXPECT_EQ(key_flags_now(), 1);
  EXPECT_EQ(flags & kKeyInformationOnly, kKeyInformationOnly);
  EXPECT_EQ(CHOOSE_DIR_ENTRY(session_, {}, peer_), DirChoice::kChanged);
  // The third choice deletes the key; it does not just clear its flags.
  EXPECT_EQ(key_flags_now(), 0);

  DirGuestOptions remote;
  // In this mode the address decides: the same call that cycled the peer's key now picks him, and
  // the entry without an address is refused.
  remote.mode = kDirRemoteSchedule;
  EXPECT_EQ(CHOOSE_DIR_ENTRY(session_, remote, peer_), DirChoice::kPicked);
  EXPECT_EQ(CHOOSE_DIR_ENTRY(session_, remote, no_address_), DirChoice::kNoAddress);
  DROP_GUEST_INDEX(session_, true);
}

TEST_F(DirGuestsTest, TheDialogChoosesAndRefusesByKeys) {
  OPEN_GUEST_INDEX(session_);
  SELECT_GROUP_FILE(session_, kTemporaryGroupNumber);
  ASSERT_EQ(SET_ACCESS_RIGHTS(session_, smith_, brown_, 0x0226 | kRightSelectionLockOut), 1);
  open([this] { return RUN_SELECT_DIR_GUESTS(client_); });
  // A shown row begins with a blank before the name.
  EXPECT_EQ(row(0).find(" ALAN PEER"), 0u) << row(0);
  EXPECT_EQ(status(), " Person unselected");
  key(VK_SPACE);
  EXPECT_NE(row(0).find("S...?"), std::string::npos) << row(0);
  EXPECT_EQ(status(), "Selected  hasn't responded ");
  key(VK_DOWN);
  EXPECT_EQ(status(), " Person unselected") << "BROWN";
  // BROWN has locked SMITH out, so the choice is refused and the dialog stays open behind the
  // message.
  key(VK_SPACE);
  EXPECT_EQ(message(), "User/Resource has selection lockout enabled");
  // The typed letter refills the rows from the entry found, so JONES stands on row 0 and not on
  // his old row.
  key('J');
  EXPECT_EQ(row(0).find(" JONES"), 0u) << "typed ahead: " << row(0);
  press(kOkButton);
  EXPECT_FALSE(desk_.running());
  // ALAN PEER's selection counts as a change, and the refusal afterwards does not undo it.
  EXPECT_EQ(result_, 1);
  DROP_GUEST_INDEX(session_, true);
}

TEST_F(DirGuestsTest, RemoteScheduleWithoutAddressSaysSo) {
  OPEN_GUEST_INDEX(session_);
  SELECT_GROUP_FILE(session_, kTemporaryGroupNumber);
  std::uint32_t picked = 0;
  open([this, &picked] { return RUN_SELECT_DIR_GUESTS(client_, kDirRemoteSchedule, &picked); });
  EXPECT_EQ(row(0).find(" ALAN PEER"), 0u) << row(0);
  key('N');
  EXPECT_EQ(row(0).find(" NOAH PEER"), 0u) << row(0);
  // The refusal leaves the dialog running, so another entry can be tried.
  key(VK_SPACE);
  EXPECT_EQ(message(), "Sorry: no address.");
  // Makes sure that the typed text is empty, so the next search is for "A" and not for "NA".
  key(VK_BACK);
  key('A');
  // Picking ends the dialog at once with 1; no OK is pressed.
  key(VK_SPACE);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(picked, peer_);
  DROP_GUEST_INDEX(session_, true);
}

TEST_F(DirGuestsTest, MovingOverALongDirectory) {
  // Names from PEER A0 to PEER D9: 39 gives D and 9. With the fixture's eight that makes 48
  // entries, more than the 30 rows hold.
  for (int i = 0; i < 40; ++i) add("PEER " + std::string(1, static_cast<char>('A' + i / 10)) + std::to_string(i % 10),
                                   kDirPeerUser, "P@FAR");
  open([this] { return RUN_SELECT_DIR_GUESTS(client_); });
  EXPECT_EQ(row(0).find(" ALAN PEER"), 0u) << row(0);
  key(VK_UP);
  EXPECT_EQ(row(0).find(" ALAN PEER"), 0u) << "Up at the first entry stays";
  // 29 steps bring the highlight from row 0 to row 29 without scrolling; the next one shifts the
  // rows.
  for (int i = 0; i < 29; ++i) key(VK_DOWN);
  const std::string last = row(29);
  key(VK_DOWN);
  EXPECT_EQ(row(28), last) << "Down at row 29 scrolls by one";
  // Moves the highlight to row 28 and leaves the rows in place, so row 29 still shows the entry
  // scrolled in.
  key(VK_UP);
  const std::string bottom = row(29);
  key(VK_NEXT);
  EXPECT_EQ(row(0), bottom) << "Page Down starts from row 29's entry";
  const std::string first_after_page = row(0);
  key(VK_PRIOR);  // to row 0
  key(VK_PRIOR);  // 29 back
  // The rows had shifted by one, so Page Down began with the 31st entry, and 29 back from it is
  // the 2nd, BROWN. Going back further can lead no farther than ALAN PEER, so either may stand on
  // top.
  EXPECT_EQ(row(0).find(" ALAN PEER") == 0 || row(0).find(" BROWN") == 0, true) << row(0);
  EXPECT_NE(first_after_page, row(0));
  // The low word of lParam is the position, and 1000 lies far beyond the 48 entries.
  desk_.post(dlg_, WM_VSCROLL, SB_THUMBPOSITION, MAKELONG(1000, 0));
  desk_.settle();
  EXPECT_EQ(row(1), " ") << "the thumb past the end shows the last entry alone: " << row(0);
  press(IDCANCEL);
  EXPECT_EQ(result_, 0);
}

// A WAN list whose members the dialog offers first: the local ones join the item's guests unless out of use or
// locking the current user out, the peer's key goes into the guest index; a list without its file says so.
TEST_F(DirGuestsTest, AListsMembersAreOfferedFirst) {
  CreateGroupInputs inputs;
  inputs.name = "FRIENDS";
  const int list = CREATE_GROUP(session_, inputs);
  // List numbers lie above the user numbers, so the two cannot be confused.
  ASSERT_GT(list, kLastUserNumber);
  {
    // The block ends the work on the list's index and gives the former selection back before the
    // dialog is started.
    GroupSelectionSaver keep(session_);
    SELECT_GROUP_FILE(session_, list);
    BTreeIndex record;
    BTreeIndex* index = OPEN_GROUP_INDEX(session_, nullptr, record);
    ASSERT_TRUE(index);
    DirFile file(session_, 0);
    for (const char* name : {"JONES", "BROWN", "ALAN PEER"})
      ADD_INDEX_MEMBER(session_, file.handle(), *index, FIND_DIR_ID_BY_NAME(session_, name), nullptr, 0);
  }
  ASSERT_EQ(SET_ACCESS_RIGHTS(session_, smith_, brown_, 0x0226 | kRightSelectionLockOut), 1);
  OPEN_GUEST_INDEX(session_);
  SELECT_GROUP_FILE(session_, kTemporaryGroupNumber);
  client_.picker.preload_list = list;
  // Started without open(), because the question box has to be answered before the dialog shows
  // its rows.
  desk_.start([this] { return result_ = RUN_SELECT_DIR_GUESTS(client_); });
  // Reading the message closes it with Enter, which counts as OK, so the members are taken.
  EXPECT_EQ(message(), " Press <Enter> to select all members of FRIENDS");
  dlg_ = FindWindow(nullptr, "Directory");
  ASSERT_TRUE(dlg_);
  EXPECT_TRUE(TEST_BIT(session_.edit.item.guests.bits, jones_));
  EXPECT_FALSE(TEST_BIT(session_.edit.item.guests.bits, brown_)) << "he locks SMITH out";
  // ALAN PEER is no local user, so his S comes from the key written into the guest index.
  EXPECT_NE(row(0).find("S...?"), std::string::npos) << "the peer keyed: " << row(0);
  EXPECT_EQ(client_.picker.preload_list, 0);
  press(kOkButton);
  // Nothing was chosen by hand; taking over the list is change enough for OK to return 1.
  EXPECT_EQ(result_, 1);

  // The list's file gone: its name and text 599, and the dialog cancels itself.
  const std::string groups = BUILD_DATA_PATH(session_, kGroupDirectory, smith_);
  // The file is looked up by a pattern, since the test knows the list's name but not its file's
  // extension; exactly one must match.
  dosfs::FindData found;
  std::vector<std::string> files;
  for (auto r = dosfs::find_first(groups + "FRIENDS.*", 0, found); r.ok(); r = dosfs::find_next(found))
    files.push_back(groups + found.name);
  ASSERT_EQ(files.size(), 1u);
  ASSERT_TRUE(dosfs::remove(files[0]).ok());
  client_.picker.preload_list = list;
  desk_.start([this] { return result_ = RUN_SELECT_DIR_GUESTS(client_); });
  message();  // the question
  EXPECT_EQ(message(), " ERROR: Cannot access file ") << "the opener's own report";
  // The opener reports first, then the dialog names the list. After this third box no dialog may
  // be left.
  EXPECT_EQ(message(), "FRIENDS group is missing, please delete and recreate");
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(result_, 0);
  DROP_GUEST_INDEX(session_, true);
  REMOVE_GROUP(session_, smith_, list);  // as the user is told to
}

// A new appointment's conflict with a peer's published day: the quarter hours from the start for the duration,
// cut at the day's end, so an evening meeting running past midnight conflicts only with what is busy before it.
TEST_F(DirGuestsTest, AnEveningMeetingConflictsOnlyWithWhatIsBusyBeforeMidnight) {
  // The published map below is made for the same zone number, 7, so the busy hours are set and
  // tested under one time zone.
  session_.directory.settings.time_zone_hours = 7;
  DirEntry far = testing::named_entry("PAT FAR", kDirPeerUser, "PAT@FAR");
  put_field_text(far.gateway, "FARSRV");
  DirHeader header{};
  const std::uint32_t pat = ADD_DIR_ENTRY(session_, 0, far, header);
  ItemRecord& item = session_.edit.item.record;
  // 22:00 is quarter hour 88, and 16 more would reach 104. The day ends at 96, so quarters 88 to
  // 95 are tested.
  item.start_hour = 22;
  item.start_minute = 0;
  item.duration = 16;  // until 02:00
  session_.client.item_kind = kAppointments;
  struct Case {
    // Quarter 0 is busy on the same day but far before the start; 95 is the last one tested. 80 to
    // 87 ends just before the meeting, while 84 to 88 overlaps it by one quarter hour.
    int busy_from, busy_count;
    bool conflict;
  } cases[] = {{0, 0, false}, {95, 1, true}, {80, 8, false}, {84, 5, true}};
  for (const Case& c : cases) {
    SlotMap busy{};
    SET_SLOTS(busy.bits, c.busy_from, c.busy_count);
    // Published anew for each case, so the conflict is reckoned from the map just set.
    testing::publish_avail(session_, "FARSRV", {testing::published_day_map(item.date, "PAT FAR", busy, 7)});
    EXPECT_EQ(REMOTE_GUEST_CONFLICTS(session_, pat), c.conflict) << c.busy_from << "+" << c.busy_count;
  }
}

}  // namespace
}  // namespace mrv::shell

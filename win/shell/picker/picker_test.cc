// The member picker on a fixture installation (SMITH logged on, JONES, BROWN, CARL DAHL, ROOM A and the group
// $TEAM of JONES and BROWN): what each mode lists and shows, double clicks through guest, information only and
// out, lock-outs, an acting user's limits, Cancel putting everything back, diving into a group, the keys that
// move and find, the note viewer, and the engine's guest seam. The checkers run over the data directory after
// each scenario.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "store/base/bitmap.h"
#include "store/directory/name_list.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/access_rights.h"
#include "store/users/groups.h"
#include "store/users/name_table.h"
#include "win/shell/picker/picker.h"
#include "win/shell/picker/picker_run.h"
#include "win/shell/picker/picker_rows.h"
#include "store/books/item_lookup.h"
#include "store/books/book_writer.h"
#include "store/books/text_heap.h"
#include "store/directory/dir_keys.h"
#include "store/items/owner_changes.h"
#include "store/items/save_item.h"
#include "tests/new_appointment.h"
#include "tests/run_tool.h"
#include "win/shell/picker/note_viewer.h"
#include "win/shell/program/client_state_fixture.h"

namespace mrv::shell {
namespace {

class PickerTest : public ClientStateTest {
 protected:
  PickerTest() {
    carl_ = install_.add("CARL DAHL");
    room_ = install_.add("ROOM A", 0, true);
    LOAD_SYSTEM_HEADER(session_);
    LOAD_GROUP_TABLE(session_, smith_);
    session_.directory.name_list_stale = true;
    REFRESH_NAME_LIST(session_);
    client_.shell.main_window = CreateWindow("STATIC", "Marovane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                                             480, HWND{}, HMENU{}, app_, 0);
    session_.edit.item.record.date = DosDate{10, 3, 2025};
    session_.edit.item.record.start_hour = 10;
    session_.edit.item.record.duration = 2;
    session_.edit.item.record.owner = static_cast<std::uint16_t>(smith_);
    const UserSet team = set_of({jones_, brown_});
    team_ = ADD_GROUP(session_, smith_, "$TEAM", kGroupSystemWide | kGroupDefined, &team);
    session_.directory.name_list_stale = true;
    REFRESH_NAME_LIST(session_);
  }
  void TearDown() override {
    auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "check --data " + install_.data);
    EXPECT_EQ(status, 0) << out;
  }

  static UserSet set_of(std::initializer_list<int> numbers) {
    UserSet set{};
    for (int n : numbers) TOGGLE_BIT(set.bits, n);
    return set;
  }
  bool in(const UserSet& set, int n) { return TEST_BIT(set.bits, n); }
  int beeps() {
    int n = 0;
    for (const auto& e : desk_.journal()) n += e.effect.kind == OutsideEffect::Kind::kBeep;
    return n;
  }
  // The text of the message box that is up, closed with Enter; empty when none is.
  std::string message() {
    HWND m = FindWindow(nullptr, "Please Note");
    if (!m) return {};
    std::string text = desk_.text(GetDlgItem(m, 100));
    desk_.key(VK_RETURN);
    desk_.settle();
    return text;
  }
  void right_click_row(int r) {
    desk_.click(dlg_, row_point(dlg_, r), HeadlessDesktop::Button::kRight);
    desk_.settle();
  }
  void press(int id) {
    desk_.post(dlg_, WM_COMMAND, static_cast<WPARAM>(id), 0);
    desk_.settle();
  }
  // The owner's appointment at 10:00 saved with the guests, in the edit buffer as the editor holds an existing one.
  void save_item(int owner, const UserSet& guests, const UserSet& fyi = {}) {
    session_.client.current_user = owner;
    testing::put_new_appointment(session_, owner, DosDate{10, 3, 2025}, guests, fyi, "Review");
    ASSERT_TRUE(SAVE_ITEM(session_));
    saved_ = session_.edit.item.record;
    session_.edit.loaded_guests = session_.edit.item.guests;
    session_.edit.current_item = &saved_;
    session_.client.current_user = smith_;
  }
  void reopen_dialog() {
    for (const char* title : {"Local Users", "Select Member or Group", "Local Resources"})
      if (HWND w = FindWindow(nullptr, title)) dlg_ = w;
  }

  // Starts a routine on the program's thread; the picker is then open.
  template <class F>
  void open(F routine) {
    desk_.start([this, routine] {
      result_ = routine();
      return 0;
    });
    dlg_ = FindWindow(nullptr, nullptr);
    for (const char* title : {"Local Users", "Select Member or Group", "Local Resources"})
      if (HWND w = FindWindow(nullptr, title)) dlg_ = w;
  }
  static std::uint16_t kDefaultRights() { return 0x0226; }
  bool shown(int id) { return IsWindowVisible(GetDlgItem(dlg_, id)); }
  std::string row(int r) { return desk_.text(GetDlgItem(dlg_, row_control(r))); }
  std::string status() { return desk_.text(GetDlgItem(dlg_, 54)); }
  void double_click_row(int r) {
    desk_.double_click(dlg_, row_point(dlg_, r));
    desk_.settle();
  }
  int row_of(const std::string& name) {
    for (int r = 0; r < kRowCount; ++r)
      if (row(r).find(name) != std::string::npos) return r;
    return -1;
  }
  void save(const std::string& name) {
    write_png(desk_.picture(dlg_), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/" + name + ".png");
  }

  int carl_ = 0, room_ = 0, team_ = 0;
  ItemRecord saved_{};
  HWND dlg_;
  PickResult result_;
};

TEST_F(PickerTest, UserToViewFoundByTypingAndEnter) {
  open([this] {
    PICK_USER_TO_VIEW(client_);
    return PickResult{};
  });
  ASSERT_TRUE(dlg_);
  EXPECT_EQ(desk_.text(dlg_), "Local Users");
  save("SelectItemsDlg");
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg_, 62));
  desk_.type("CA");
  desk_.settle();
  EXPECT_NE(row(0).find("CARL DAHL"), std::string::npos) << row(0);
  desk_.key(VK_RETURN);
  desk_.settle();
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(client_.pending_user, carl_);
}

TEST_F(PickerTest, GuestsCycleThroughInformedAndOut) {
  open([this] { return SELECT_ITEM_GUESTS(client_); });
  ASSERT_TRUE(dlg_);
  const int r = row_of("JONES");
  ASSERT_GE(r, 0);
  double_click_row(r);
  EXPECT_TRUE(TEST_BIT(session_.edit.item.guests.bits, jones_));
  EXPECT_EQ(status(), "Selected Person hasn't responded");
  double_click_row(r);
  EXPECT_TRUE(TEST_BIT(session_.edit.info_guests.bits, jones_));
  EXPECT_EQ(status(), "Selected Person will be informed ");
  double_click_row(r);
  EXPECT_FALSE(TEST_BIT(session_.edit.item.guests.bits, jones_));
  EXPECT_FALSE(TEST_BIT(session_.edit.info_guests.bits, jones_));
  SendMessage(dlg_, WM_COMMAND, 55, 0);
  desk_.settle();
  EXPECT_EQ(result_.kind, PickResult::Kind::kOk);
  EXPECT_TRUE(TEST_BIT(session_.edit.item.guests.bits, smith_));
}


TEST_F(PickerTest, ModesAndFlagsChooseTheListTitleAndButtons) {
  struct Case {
    const char* name;
    std::function<PickResult(ClientShell&)> run;
    bool people_set;
    const char* title;
    std::vector<const char*> listed, not_listed;
    const char* button56;  // nullptr: hidden
    bool remote, hints;
  } cases[] = {
      {"user to view", [](ClientShell& c) { PICK_USER_TO_VIEW(c); return PickResult{}; }, false, "Local Users",
       {"SMITH", "JONES"}, {"TEAM", "ROOM A"}, "Graph", true, false},
      {"phone recipient", [](ClientShell& c) { return PICK_SINGLE_MEMBER(c, 0x43); }, false, "Local Users",
       {"SMITH"}, {"TEAM", "ROOM A"}, "[&Directory]", true, false},
      {"guests", [](ClientShell& c) { return SELECT_ITEM_GUESTS(c); }, false, "Select Member or Group",
       {"SMITH", "TEAM"}, {"ROOM A"}, "[&Directory]", false, true},
      {"members shown", [](ClientShell& c) { return SELECT_GROUP_MEMBERS(c); }, false, "Select Member or Group",
       {"ROOM A"}, {"SMITH", "TEAM"}, "[&Directory]", false, true},
      {"people set", [](ClientShell& c) { return SELECT_PEOPLE_SET(c); }, true, "Local Users", {"JONES", "TEAM"},
       {"ROOM A"}, nullptr, false, false},
      {"people groups", [](ClientShell& c) { return RUN_SELECT_ITEMS_DLG(c, 5, 0x0C00); }, false,
       "Create/Modify People Groups", {"TEAM"}, {"SMITH", "ROOM A"}, "[&Directory]", true, false},
  };
  for (const Case& c : cases) {
    client_.picker.people_set_mode = c.people_set;
    open([this, &c] { return c.run(client_); });
    dlg_ = GetActiveWindow();
    ASSERT_TRUE(desk_.running()) << c.name;
    EXPECT_EQ(desk_.text(dlg_), c.title) << c.name;
    for (const char* n : c.listed) EXPECT_GE(row_of(n), 0) << c.name << " lists " << n;
    for (const char* n : c.not_listed) EXPECT_LT(row_of(n), 0) << c.name << " does not list " << n;
    EXPECT_EQ(shown(56), c.button56 != nullptr) << c.name;
    if (c.button56) EXPECT_EQ(desk_.text(GetDlgItem(dlg_, 56)), c.button56) << c.name;
    EXPECT_EQ(shown(396), c.remote) << c.name;
    EXPECT_EQ(shown(60), c.hints) << c.name;
    EXPECT_FALSE(shown(62)) << c.name << ": the focus button is hidden";
    if (c.title == std::string("Create/Modify People Groups"))
      EXPECT_EQ(desk_.text(GetDlgItem(dlg_, 61)), "&Delete");
    press(IDCANCEL);
    EXPECT_FALSE(desk_.running()) << c.name;
    client_.picker.people_set_mode = false;
  }
}

TEST_F(PickerTest, EmptyListsEndAtOnce) {
  open([this] { return RUN_SELECT_ITEMS_DLG(client_, 0x10, 0); });  // no pool of resources
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(result_.kind, PickResult::Kind::kCreate);
  EXPECT_EQ(result_.code(), -1);
  open([this] { return RUN_MEMBER_PICKER(client_, 0, nullptr, 0); });  // nothing asked for is listed
  EXPECT_EQ(message(), "Sorry, no entries to examine at this time. ");
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(result_.code(), 0);
}

TEST_F(PickerTest, ALockOutRefusesThePickButNotThePeopleSet) {
  SET_ACCESS_RIGHTS(install_.session, smith_, jones_, kDefaultRights() | 0x0800);
  open([this] { return SELECT_ITEM_GUESTS(client_); });
  double_click_row(row_of("JONES"));
  EXPECT_EQ(message(), "User/Resource has selection lockout enabled");
  EXPECT_FALSE(in(session_.edit.item.guests, jones_));
  desk_.key(VK_SPACE, {VK_CONTROL});
  EXPECT_TRUE(in(session_.edit.item.guests, brown_)) << "Ctrl+Space selects all";
  EXPECT_TRUE(in(session_.edit.item.guests, carl_));
  EXPECT_FALSE(in(session_.edit.item.guests, jones_)) << "but not who locks the user out";
  EXPECT_FALSE(in(session_.edit.item.guests, room_)) << "nor resources";
  desk_.key(VK_SPACE, {VK_CONTROL});
  EXPECT_FALSE(in(session_.edit.item.guests, brown_)) << "a second time none";
  EXPECT_TRUE(in(session_.edit.item.guests, smith_)) << "but the current user";
  press(IDCANCEL);

  open([this] {
    PICK_USER_TO_VIEW(client_);
    return PickResult{};
  });
  reopen_dialog();
  const int r = row_of("JONES");
  double_click_row(r);
  EXPECT_EQ(message(), "User/Resource has selection lockout enabled");
  EXPECT_TRUE(desk_.running()) << "a refusal picks nothing";
  desk_.key(VK_SPACE);
  EXPECT_EQ(message(), "User/Resource has selection lockout enabled");
  press(55);
  EXPECT_EQ(message(), "User/Resource has selection lockout enabled");
  const int before = beeps();
  desk_.key(VK_SPACE, {VK_CONTROL});
  EXPECT_EQ(beeps(), before + 1) << "nothing to select all in mode 1";
  press(IDCANCEL);
  EXPECT_EQ(client_.pending_user, 0);

  client_.picker.people_set_mode = true;
  open([this] { return SELECT_PEOPLE_SET(client_); });
  double_click_row(row_of("JONES"));
  EXPECT_EQ(message(), "") << "no refusal in people-set mode";
  EXPECT_TRUE(in(session_.edit.item.guests, jones_));
  press(IDCANCEL);
  client_.picker.people_set_mode = false;
}

TEST_F(PickerTest, SelectAllOnResourcesOnlyBeeps) {
  open([this] { return SELECT_GROUP_MEMBERS(client_); });
  const int before = beeps();
  desk_.key(VK_SPACE, {VK_CONTROL});
  EXPECT_EQ(beeps(), before + 1);
  EXPECT_FALSE(in(session_.edit.item.guests, jones_));
  press(IDCANCEL);
}

TEST_F(PickerTest, ALockedOutResourceIsInformedUnderTheSystemOption) {
  SET_ACCESS_RIGHTS(install_.session, smith_, room_, kDefaultRights() | 0x0800);
  open([this] { return SELECT_GROUP_MEMBERS(client_); });
  double_click_row(row_of("ROOM A"));
  EXPECT_EQ(message(), "User/Resource has selection lockout enabled");
  EXPECT_FALSE(in(session_.edit.item.guests, room_));
  press(IDCANCEL);
  session_.directory.settings.options_a = 0x0080;
  open([this] { return SELECT_GROUP_MEMBERS(client_); });
  double_click_row(row_of("ROOM A"));
  EXPECT_EQ(message(), "");
  EXPECT_TRUE(in(session_.edit.item.guests, room_));
  EXPECT_TRUE(in(session_.edit.info_guests, room_));
  double_click_row(row_of("ROOM A"));
  EXPECT_FALSE(in(session_.edit.item.guests, room_));
  EXPECT_FALSE(in(session_.edit.info_guests, room_));
  press(IDCANCEL);
}

TEST_F(PickerTest, AnActingUserDropsNobodyHeDidNotInvite) {
  session_.edit.item.guests = set_of({smith_, brown_});
  session_.edit.loaded_guests = session_.edit.item.guests;
  session_.client.acting_user = jones_;
  open([this] { return SELECT_ITEM_GUESTS(client_); });
  double_click_row(row_of("BROWN"));
  EXPECT_EQ(message(), " Sorry, insufficient privileges to deselect. ");
  EXPECT_TRUE(in(session_.edit.item.guests, brown_));
  EXPECT_FALSE(in(session_.edit.info_guests, brown_));
  const int carl = row_of("CARL DAHL");
  for (int i = 0; i < 3; ++i) double_click_row(carl);
  EXPECT_EQ(message(), "") << "whom he added he may take out again";
  EXPECT_FALSE(in(session_.edit.item.guests, carl_));
  desk_.key(VK_SPACE, {VK_CONTROL});
  desk_.key(VK_SPACE, {VK_CONTROL});
  EXPECT_TRUE(in(session_.edit.item.guests, jones_)) << "select none takes nobody out for an acting user";
  press(IDCANCEL);
  session_.client.acting_user = 0;
}

TEST_F(PickerTest, CancelPutsBackEverythingTheRunChanged) {
  session_.edit.item.guests = set_of({smith_, brown_});
  session_.edit.loaded_guests = set_of({smith_, brown_, team_});
  session_.edit.item.record.flags = kItemHasGuests | kItemAccepted;
  open([this] { return SELECT_ITEM_GUESTS(client_); });
  struct Kept {
    UserSet guests, info, loaded;
    std::uint16_t flags, flags2;
  } before{session_.edit.item.guests, session_.edit.info_guests, session_.edit.loaded_guests,
           session_.edit.item.record.flags, session_.edit.item.record.flags2};
  double_click_row(row_of("JONES"));
  double_click_row(row_of("BROWN"));
  double_click_row(row_of("SMITH"));  // the current user becomes information only: his own FYI copy
  EXPECT_TRUE(session_.edit.item.record.flags2 & kItem2Fyi);
  press(IDCANCEL);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(result_.kind, PickResult::Kind::kCancel);
  const EditBuffer& after = session_.edit;
  EXPECT_EQ(std::memcmp(&after.item.guests, &before.guests, sizeof(UserSet)), 0);
  EXPECT_EQ(std::memcmp(&after.info_guests, &before.info, sizeof(UserSet)), 0);
  EXPECT_EQ(std::memcmp(&after.loaded_guests, &before.loaded, sizeof(UserSet)), 0);
  EXPECT_EQ(after.item.record.flags, before.flags);
  EXPECT_EQ(after.item.record.flags2, before.flags2);
  EXPECT_FALSE(session_.directory.names.entries[jones_].flags & 0x0200) << "the selection marks too";
  EXPECT_TRUE(session_.directory.names.entries[brown_].flags & 0x0200);
}

TEST_F(PickerTest, TheCurrentUserCannotTakeHimselfOut) {
  open([this] { return SELECT_ITEM_GUESTS(client_); });
  const int r = row_of("SMITH");
  double_click_row(r);
  EXPECT_TRUE(in(session_.edit.info_guests, smith_));
  double_click_row(r);
  EXPECT_TRUE(in(session_.edit.item.guests, smith_));
  EXPECT_FALSE(in(session_.edit.info_guests, smith_));
  EXPECT_FALSE(session_.edit.item.record.flags2 & kItem2Fyi);
  press(55);
}

TEST_F(PickerTest, ARightClickOnAGroupShowsItsMembersAndAPickReplacesTheGroup) {
  session_.edit.item.guests = set_of({smith_, team_});
  session_.edit.loaded_guests = session_.edit.item.guests;
  open([this] { return SELECT_ITEM_GUESTS(client_); });
  right_click_row(row_of("TEAM"));
  EXPECT_TRUE(desk_.running()) << "the loop opens the members view";
  reopen_dialog();
  EXPECT_GE(row_of("JONES"), 0);
  EXPECT_GE(row_of("BROWN"), 0);
  EXPECT_LT(row_of("CARL DAHL"), 0) << "members only";
  EXPECT_NE(row(row_of("JONES")).find("S"), std::string::npos) << "a member of a guest group shows selected";
  double_click_row(row_of("JONES"));
  const UserSet& guests = session_.edit.item.guests;
  EXPECT_FALSE(in(guests, team_));
  EXPECT_TRUE(in(guests, brown_));
  EXPECT_FALSE(in(guests, jones_));
  EXPECT_FALSE(in(session_.edit.loaded_guests, team_));
  EXPECT_TRUE(in(session_.edit.loaded_guests, jones_));
  press(55);
  EXPECT_TRUE(desk_.running()) << "back to the whole list";
  reopen_dialog();
  press(55);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(result_.code(), 0) << "the first run's result: the dive";
}

TEST_F(PickerTest, TypingMovesTheRowsAndBeepsOnNoMatch) {
  open([this] { return SELECT_ITEM_GUESTS(client_); });
  desk_.type("JO");
  EXPECT_EQ(row(0).find(" JONES"), 0u) << row(0);
  desk_.key(VK_BACK);
  desk_.key(VK_BACK);
  int before = beeps();
  desk_.key(VK_BACK);
  EXPECT_EQ(beeps(), before) << "backspace on an empty text does nothing";
  EXPECT_EQ(run_of(dlg_).typed, "");
  desk_.type("ca");
  EXPECT_EQ(row(0).find(" CARL DAHL"), 0u) << "letters are upper-cased";
  before = beeps();
  desk_.type("Q");
  EXPECT_EQ(beeps(), before + 1) << "no name begins so";
  EXPECT_EQ(run_of(dlg_).typed, "") << "and the typing starts again";
  desk_.type("T");
  EXPECT_EQ(row(0).find(" TEAM"), 0u) << "groups are found by their name";
  press(IDCANCEL);
}

TEST_F(PickerTest, AWaitingKeyStopsARedrawAndTheNextKeyShowsTheRows) {
  open([this] { return SELECT_ITEM_GUESTS(client_); });
  PickerRun& run = run_of(dlg_);
  PostMessage(GetDlgItem(dlg_, 62), WM_KEYDOWN, 'J', 0);
  EXPECT_FALSE(REDRAW_NAME_ROWS(run, true));
  EXPECT_EQ(row(0), " ") << "stopped before the first row";
  desk_.settle();
  EXPECT_EQ(row(0).find(" JONES"), 0u) << "the key that waited found and showed its rows";
  run.highlight = 0;
  PostMessage(GetDlgItem(dlg_, 62), WM_KEYDOWN, VK_HOME, 0);
  EXPECT_FALSE(REDRAW_NAME_ROWS(run, true));
  desk_.settle();
  EXPECT_EQ(row(0).find(" JONES"), 0u) << "a key that does not type shows the stopped rows again";
  press(IDCANCEL);
}

TEST_F(PickerTest, TheNineteenthCharacterStartsTheTextAgain) {
  open([this] { return SELECT_ITEM_GUESTS(client_); });
  SetFocus(GetDlgItem(dlg_, 62));
  PickerRun& run = run_of(dlg_);
  for (char c : std::string("JONESJONESJONESJON")) {
    run.typing = true;
    run.typed.size() < 18 ? run.typed += c : run.typed;
  }
  ASSERT_EQ(run.typed.size(), 18u);
  desk_.type("C");
  EXPECT_EQ(run.typed, "C") << "the 19th character starts the text anew";
  desk_.type("A");
  EXPECT_EQ(row(0).find(" CARL DAHL"), 0u);
  press(IDCANCEL);
}

TEST_F(PickerTest, DownAtTheLastRowScrollsOneRowAndPageAndThumbRefill) {
  for (int i = 1; i <= 40; ++i) install_.add("USER " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  LOAD_SYSTEM_HEADER(session_);
  session_.directory.name_list_stale = true;
  REFRESH_NAME_LIST(session_);
  open([this] { return SELECT_ITEM_GUESTS(client_); });
  const std::string first = row(0), second = row(1), last = row(29);
  for (int i = 0; i < 29; ++i) desk_.key(VK_DOWN);
  EXPECT_EQ(run_of(dlg_).highlight, 29);
  desk_.key(VK_DOWN);
  EXPECT_EQ(run_of(dlg_).highlight, 29);
  EXPECT_EQ(row(0), second) << "the rows moved up by one";
  EXPECT_EQ(row(28).substr(0, 28), last.substr(0, 28));
  EXPECT_NE(row(29).substr(0, 28), last.substr(0, 28)) << "the next entry came into the last row";
  desk_.key(VK_UP);
  for (int i = 0; i < 28; ++i) desk_.key(VK_UP);
  desk_.key(VK_UP);
  EXPECT_EQ(row(0), first) << "Up at the first row brings the entry before it back";
  desk_.key(VK_NEXT);
  EXPECT_EQ(row(0).substr(0, 28), last.substr(0, 28)) << "page down: the last row's entry first";
  SendMessage(dlg_, WM_VSCROLL, SB_THUMBPOSITION, MAKELONG(1, 0));
  desk_.settle();
  EXPECT_EQ(row(0).substr(0, 28), second.substr(0, 28)) << "the thumb at 1: the second entry first";
  EXPECT_EQ(run_of(dlg_).highlight, 0);
  press(IDCANCEL);
}

TEST_F(PickerTest, TheNoteViewerShowsAGuestsNoteAndAReplyEndsThePicker) {
  save_item(smith_, set_of({smith_, jones_, brown_}));
  ItemRecord copy = FIND_ITEM_IN_BOOK(session_, jones_, saved_).record;
  const std::string text = "Running late";
  std::vector<std::uint8_t> note(text.begin(), text.end());
  note.push_back(0);
  ASSERT_TRUE(REPLACE_PERSONAL_NOTE(session_, jones_, copy, note));
  ItemRecord own = FIND_ITEM_IN_BOOK(session_, smith_, saved_).record;
  own.set_answer_requested(1);
  REWRITE_ITEM_HEADER(session_, smith_, own);

  open([this] { return SELECT_ITEM_GUESTS(client_); });
  const int r = row_of("JONES");
  EXPECT_NE(row(r).find("S..r"), std::string::npos) << row(r);
  right_click_row(row_of("SMITH"));
  EXPECT_FALSE(FindWindow(nullptr, " View Attached Note ")) << "the owner's own row has no note";
  right_click_row(r);
  HWND viewer = FindWindow(nullptr, " View Attached Note ");
  ASSERT_TRUE(viewer);
  EXPECT_EQ(desk_.text(GetDlgItem(viewer, 110)), "Running late");
  write_png(desk_.picture(viewer), std::string(MRV_WIN_SHELL_TEST_OUTPUT_DIR) + "/ViewNotesDlg.png");
  EXPECT_TRUE(FIND_ITEM_IN_BOOK(session_, jones_, saved_).record.flags2 & kItem2NoteRead) << "the owner read it";
  EXPECT_EQ(FIND_ITEM_IN_BOOK(session_, smith_, saved_).record.answer_requested(), 0);
  desk_.post(viewer, WM_COMMAND, 111, 0);  // Reply to This Item
  desk_.settle();
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(result_.kind, PickResult::Kind::kReply);
  EXPECT_EQ(result_.code(), 4);
  EXPECT_TRUE(client_.picker.reply.asked);
  EXPECT_EQ(client_.picker.reply.user, jones_);
}

TEST_F(PickerTest, ThePrivateNoteIsReadOnlyByGuestAndOwner) {
  save_item(smith_, set_of({smith_, jones_, brown_}));
  ItemRecord copy = FIND_ITEM_IN_BOOK(session_, jones_, saved_).record;
  copy.flags2 |= kItem2Private;
  const std::vector<std::uint8_t> note{'P', 0};
  ASSERT_TRUE(REPLACE_PERSONAL_NOTE(session_, jones_, copy, note));
  struct Case {
    int current, acting;
    bool read;
  } cases[] = {{smith_, 0, true}, {jones_, 0, true}, {brown_, 0, false}, {smith_, brown_, false},
               {smith_, jones_, true}};
  desk_.start([&] {
    for (const Case& c : cases) {
      session_.client.current_user = c.current;
      session_.client.acting_user = c.acting;
      EXPECT_EQ(READ_GUEST_NOTE(client_, jones_).has_value(), c.read) << c.current << " " << c.acting;
    }
    return 0;
  });
  session_.client.acting_user = 0;
  session_.client.current_user = smith_;
  EXPECT_FALSE(READ_GUEST_NOTE(client_, smith_).has_value()) << "the owner's own row";
}

TEST_F(PickerTest, ARemoteNoteIsBoundedAndATasksMarkPassedOver) {
  std::string long_text(800, 'n');
  long_text.replace(0, 3, "T: ");
  std::vector<std::uint8_t> bytes(long_text.begin(), long_text.end());
  const std::optional<std::uint32_t> offset = STORE_TEXT(session_, smith_, bytes);
  ASSERT_TRUE(offset);
  IndexKey key = make_dir_key("REMOTE GUEST", 77);
  set_key_answer(key, *offset, 800);
  session_.client.item_kind = kAppointments;
  const std::string shown = READ_REMOTE_NOTE(client_, smith_, key);
  EXPECT_LE(shown.size(), kLongestRemoteNote);
  EXPECT_EQ(shown.substr(0, 3), "T: ");
  session_.client.item_kind = kTasks;
  EXPECT_EQ(READ_REMOTE_NOTE(client_, smith_, key).substr(0, 3), "nnn") << "a task's mark passed over";
  set_key_answer(key, *offset, 2);
  EXPECT_EQ(READ_REMOTE_NOTE(client_, smith_, key), "") << "a text shorter than the mark";
  session_.client.item_kind = kAppointments;
}

TEST_F(PickerTest, AnOwnerChangeThroughTheSeamAddsAGuest) {
  SET_ACCESS_RIGHTS(install_.session, smith_, jones_, kDefaultRights() | 0x0040);
  save_item(jones_, set_of({jones_, smith_}));
  const ItemRecord smiths_copy = FIND_ITEM_IN_BOOK(session_, smith_, saved_).record;
  session_.edit = EditBuffer{};
  ui_.guest_picker = [this](const UserSet& guests) { return pick_guests_for_engine(client_, guests); };
  SaveResult saved{};
  desk_.start([&] {
    saved = SAVE_OWNER_ITEM_CHANGE(session_, smiths_copy);
    return 0;
  });
  reopen_dialog();
  ASSERT_TRUE(desk_.running());
  EXPECT_EQ(session_.client.acting_user, smith_) << "the acting user is known while the picker runs";
  EXPECT_EQ(session_.client.current_user, jones_);
  double_click_row(row_of("BROWN"));
  press(55);
  EXPECT_FALSE(desk_.running());
  EXPECT_TRUE(saved);
  EXPECT_EQ(session_.client.acting_user, 0);
  EXPECT_EQ(session_.client.current_user, smith_);
  EXPECT_TRUE(FIND_ITEM_IN_BOOK(session_, brown_, session_.edit.item.record).found) << "Brown has his copy";
}

}  // namespace
}  // namespace mrv::shell

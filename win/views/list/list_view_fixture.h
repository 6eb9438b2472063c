// A list view of Ann's book (a guest of the owner's meeting) under the month navigator in a headless 640 x 480
// frame running its own message loop, with what the client gives it: the engine's numbered texts, M/D dates,
// H:MM times, the due count, the tool-button states the test sets, and item dialogs that record what they are
// asked and end with the results the test queues.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "store/base/kept_value.h"
#include "store/base/texts.h"
#include "store/answers/status_codes.h"
#include "store/books/book_reader.h"
#include "store/books/book_writer.h"
#include "store/books/day_queries.h"
#include "store/dates/day_number.h"
#include "store/items/save_item.h"
#include "store/users/activity_check.h"
#include "tests/guest_fixture.h"
#include "tests/plain_item.h"
#include "store/base/errors.h"
#include "win/kit/shell.h"
#include "win/views/daily/recorded_services.h"
#include "win/views/find/find_text.h"
#include "win/views/list/list_resources.h"
#include "win/views/list/list_view.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/navigator/navigator.h"
#include "win/views/navigator/navigator_resources.h"
#include "win/views/view_item/view_item.h"
#include "win/views/view_item/view_item_resources.h"

namespace mrv::views::testing {

// Stands up a store, a desktop program and the hosts that link them, so that a test can drive the
// view by input and read back what it did. The constructor saves a meeting as its owner, switches
// to Ann and points the hosts' callbacks at this object's members. open then starts the program,
// whose windows and message loop run inside desk, and the helpers below it post or send input and
// call settle before the test looks. Results come back through asked, frame_messages, the ui
// events and s, which is null until open has run.
class ListWindow : public mrv::testing::GuestFixture {
 public:
  ListWindow() {
    session.client.current_user = kOwner;
    edit_new(mrv::testing::set_of({kAnn, kBob}), {}, "Budget meeting");
    EXPECT_TRUE(SAVE_ITEM(session));
    // Taken before the edit buffer is replaced on the next line; ann_copy later uses this record
    // to look the meeting up in Ann's book.
    meeting = session.edit.item.record;
    session.edit = EditBuffer{};
    session.client.current_user = session.client.logon_user = kAnn;
    session.client.item_kind = kAppointments;
    host.session = &session;
    host.today = &today;
    host.text = [](int n) { return std::string(text_by_number(n)); };
    host.date_text = [](const DosDate& d) { return std::to_string(d.month) + "/" + std::to_string(d.day); };
    host.time_text = [](HourMinute t) {
      char b[8];
      // The hour is the high byte and the minute the low one: 3589 is 14 * 256 + 5 and gives
      // "14:05".
      std::snprintf(b, sizeof b, "%d:%02d", t >> 8, t & 0xFF);
      return std::string(b);
    };
    host.days_due = [this](const ItemRecord& item, std::string* out) {
      // Days past the item's date: an item of three days ago gives "Due 3" and 1, one of tomorrow
      // gives "Due -1" and 0. The text is written in both cases, unless out is null.
      const int days = GET_DAY_NUMBER(today) - GET_DAY_NUMBER(item.date);
      if (out) *out = "Due " + std::to_string(days);
      return days >= 0 ? 1 : 0;
    };
    // An id's presence in the map disables its button; the mapped bool is not read, so the entry
    // must be erased to enable the button again.
    host.tool_button_state = [this](int id) { return disabled.count(id) ? 0 : 1; };
    host.look_ahead_checked = [this] { return look_ahead_checked; };
    record_item_dialogs(services, asked, results);
    services.record = [this](const std::string& what) { asked.push_back(what); };
    host.services = &services;
    host.editor = &editor;
    host.view_item_window = &view_item_window;
    host.list_view = &list_view;
    nav.session = &session;
    nav.today = &today;
    // The same handle slot as the host's. The navigator opens before the view exists, so it gets
    // the slot's address and not a handle.
    nav.list_view = &list_view;
    nav.text = host.text;
    nav.format_date = [](const DosDate& d, int) { return std::to_string(d.month) + "/" + std::to_string(d.day); };
    nav.read_today = [this] { today = session.clock.now().date; };
  }
  // Closing the frame ends the message loop through FRAMEPROC, so the program is asked to finish
  // while the members its callbacks use still exist. The navigator's host is cleared because nav
  // dies with this object.
  ~ListWindow() override {
    if (desk.running()) {
      desk.post(frame, win::WM_CLOSE, 0, 0);
      desk.settle();
    }
    set_navigator_host(nullptr);
  }
  // The test framework runs this before the destructor, so a view that was opened has not yet been
  // closed by it when the activity files are checked.
  void TearDown() override {
    GuestFixture::TearDown();
    EXPECT_EQ(check_activity_files(session.data_directory), Faults{});
  }

  void add(int kind, const DosDate& date, int hour, int minute, int quarters, const std::string& text,
           std::uint16_t flags = 0, std::uint16_t flags2 = 0) {
    mrv::testing::put_plain_item(session,
                                 {.kind = kind, .owner = kAnn, .date = date, .hour = hour, .minute = minute,
                                  .quarters = quarters, .flags = flags, .flags2 = flags2, .numbered = true},
                                 text);
    // Left at appointments whatever kind was added; open sets the kind again from its own
    // argument.
    session.client.item_kind = kAppointments;
  }

  static win::LRESULT FRAMEPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    // Recording does not consume the message: it goes on to the default handling below. Command
    // 620 with no lParam is kept as "273 620 0".
    if (running && (message == win::WM_COMMAND || message == kit::MSG_SHOW_HELP || message == 1064))
      running->frame_messages.push_back(std::to_string(message) + " " + std::to_string(wParam) + " " +
                                        std::to_string(lParam));
    if (message == kRunFind && running) {
      running->run_find();
      return 0;
    }
    if (message == win::WM_CLOSE) {
      win::DestroyWindow(hwnd);
      win::PostQuitMessage(0);
      return 0;
    }
    return win::DefWindowProc(hwnd, message, wParam, lParam);
  }

  void open(int kind = kAppointments) {
    session.client.item_kind = kind;
    // Set before the program starts, because FRAMEPROC is static and reaches the fixture through
    // this pointer from the first message of the frame's creation.
    running = this;
    desk.start([this] {
      win::WNDCLASS wc;
      wc.lpfnWndProc = FRAMEPROC;
      wc.lpszClassName = "ListFrame";
      wc.hInstance = module;
      win::RegisterClass(&wc);
      frame = win::CreateWindow("ListFrame", "frame", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 640, 480, win::HWND{},
                                win::HMENU{}, module, 0);
      register_month_grid_classes(module, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)), win::HCURSOR{});
      nav.navigator_window = open_month_navigator(nav, module, frame, 0, 0);
      view = open_list_view(host, module, frame);
      s = list_view_state(view);
      win::ShowWindow(view, win::SW_SHOWNORMAL);
      win::KillTimer(view, kListTimer);  // the clock's steps are stepped by hand
      win::MSG m;
      // Ends when GetMessage takes the quit message posted on the frame's WM_CLOSE, which lets the
      // program return.
      while (win::GetMessage(&m, win::HWND{}, 0, 0)) {
        win::TranslateMessage(&m);
        win::DispatchMessage(&m);
      }
      return 0;
    });
    desk.settle();
    // A failed assertion returns from open alone; the calling test goes on.
    ASSERT_TRUE(view);
    ASSERT_TRUE(s);
  }
  // The window of one item, as the client has it, in the place of the recorded viewer.
  void use_view_window() {
    viewer.session = &session;
    viewer.text = host.text;
    // The callbacks read view and s when called, not now, so this may run before open.
    viewer.list_view = [this] { return view; };
    viewer.active_view = [this] { return view; };
    viewer.current_item = [this]() -> const ItemRecord* { return list_selected_item(*s); };
    viewer.editor = &editor;
    viewer.window = &view_item_window;
    // Replaces the recorded entry but still adds to asked, so tests can check which of the two
    // ways of opening was taken.
    services.open_viewer = [this](win::HWND owner, const ItemRecord& item) {
      asked.push_back("viewer");
      return OPEN_VIEW_ITEM_WINDOW(viewer, module, owner, item);
    };
    services.view_item_modal = [this](win::HWND owner, std::uint32_t p, const ItemRecord& item) {
      asked.push_back("view modal " + hex32(p));
      return RUN_VIEW_ITEM_MODAL(viewer, module, owner, p, item);
    };
  }
  // Find over the days around today, run in the program as the frame's command runs it.
  void find(const std::string& what, int back = 5, int forward = 5) {
    // The arguments travel in members, since the posted message has no room for the text, and must
    // be in place before the post.
    find_text = what;
    find_back = back;
    find_forward = forward;
    desk.post(frame, kRunFind, 0, 0);
    desk.settle();
  }
  void run_find() {
    FindHost h;
    h.session = &session;
    h.editor = &editor;
    h.list_view = view;
    h.active_view = view;
    h.text = host.text;
    try {
      // The range is counted from the session's selected date, which need not be the today member.
      FIND_TEXT_IN_ITEMS(h, find_text, session.client.selected_date, find_back, find_forward);
    } catch (const AbandonOperation&) {
      // Caught here so that an abandoned find does not unwind through the window procedure and the
      // message loop. The flag is not reset by a later find.
      find_abandoned = true;
    }
  }
  int messages_of(int number) const {
    int n = 0;
    // The whole text must match; a message with anything added to the numbered text is not
    // counted.
    for (const auto& e : ui.events) n += e.kind == "message" && e.text == text_by_number(number);
    return n;
  }
  void command(int id, win::LPARAM lParam = 0) {
    desk.post(view, win::WM_COMMAND, static_cast<win::WPARAM>(id), lParam);
    desk.settle();
  }
  void key(win::UINT vk, std::initializer_list<win::UINT> held = {}) {
    // Sent, not posted, so that the view has handled the focus before the key arrives.
    desk.send(view, win::WM_SETFOCUS, 0, 0);
    desk.key(vk, held);
    desk.settle();
  }
  void message(win::UINT m, win::WPARAM w = 0, win::LPARAM l = 0) {
    desk.post(view, m, w, l);
    desk.settle();
  }
  ItemRecord* row_item(int row) { return list_item_of_row(*s, row); }
  // The description of the row's item, as drawn.
  std::string row_text(int row) {
    ItemRecord* item = row_item(row);
    // An empty row and an item with an empty description both give "".
    return item ? list_row_texts(s->texts, *item).cells[2] : "";
  }
  std::string selected_text() { return row_text(s->selected_row); }
  // A place in the day list, not on the screen: with the list scrolled down by 4, row 2 lies 6
  // places after the first item.
  int index_of_selected() { return session.day_list.current.position_of(list_selected_item(*s)); }
  int beeps() const { return ui.count("beep"); }
  // The centre of a row's cell, in the view's client coordinates.
  win::POINT cell_point(int row, int column) {
    win::RECT r = GET_LIST_CELL_RECT(s->geometry, list_cell_id(row, column));
    return win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Ann's own copy of the owner's meeting.
  ItemRecord ann_copy() {
    // The session stays on appointments after the call, unlike in items_of. A failed lookup marks
    // the test failed but still returns the record.
    session.client.item_kind = kAppointments;
    FoundItem f = FIND_ITEM_IN_BOOK(session, kAnn, meeting);
    EXPECT_TRUE(f.found);
    return f.record;
  }
  int items_of(int kind, const DosDate& date) {
    // Puts the session's kind back on return. The items are loaded into a local list, so the day
    // list the view shows is not replaced.
    const KeptValue<int> kept(session.client.item_kind);
    DayList list;
    session.client.item_kind = kind;
    LOAD_ITEM_LIST(session, list, kAnn, date, 96, kind);
    return list.size();
  }

  // 1024 + 99 = 1123, above the view's own message numbers, which end at 1087.
  static constexpr win::UINT kRunFind = win::WM_USER + 99;
  static inline ListWindow* running = nullptr;
  std::string find_text;
  int find_back = 0, find_forward = 0;
  bool find_abandoned = false;
  ViewItemHost viewer;
  DosDate today = kToday;
  std::vector<std::string> texts, asked, frame_messages;
  std::vector<int> results;
  std::map<int, bool> disabled;
  bool look_ahead_checked = true;
  ItemRecord meeting{};
  DailyServices services;
  EditorSwitches editor;
  ListViewHost host;
  NavigatorHost nav;
  win::HWND view_item_window, list_view;
  win::HeadlessDesktop desk;
  win::HINSTANCE module = win::add_program_module("LISTVIEW", {&list_resources(), &navigator_resources(), &view_item_resources()});
  win::HWND frame, view;
  // Borrowed: the state belongs to host.view, which keeps it until another view is opened.
  ListViewState* s = nullptr;
};

}  // namespace mrv::views::testing

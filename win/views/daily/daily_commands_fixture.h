// Ann's day as a guest of the owner's meeting, in a daily view that runs as a program of the headless
// desktop; the client's dialogs are scripted services that record what they are asked.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_paint.h"
#include "platform/win/win16.h"
#include "store/edit/answer_invitation.h"
#include "store/base/texts.h"
#include "store/books/book_reader.h"
#include "store/books/book_writer.h"
#include "store/books/edit_buffer.h"
#include "store/items/save_item.h"
#include "store/users/activity_queue.h"
#include "tests/guest_fixture.h"
#include "tests/plain_item.h"
#include "win/kit/shell.h"
#include "win/views/daily/daily_actions.h"
#include "win/views/daily/daily_keys.h"
#include "win/views/daily/daily_popup_menu.h"
#include "win/views/daily/daily_popup_resources.h"
#include "win/views/daily/daily_resources.h"
#include "win/views/daily/daily_timer.h"
#include "win/views/daily/recorded_services.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/item_text/status_resources.h"
#include "win/views/item_actions/drag_cursors_resources.h"
#include "win/views/trash/trash_resources.h"

namespace mrv::views::testing {

// A guest's day: the owner's meeting with Ann and Bob (an invitation in Ann's book), Ann's own appointment,
// task and e-note, seen by Ann in the daily view.
class DailyCommands : public mrv::testing::GuestFixture {
 public:
  // The owner must be the current user while the meeting is saved, which puts the invitation in
  // Ann's book. Only then do both user fields change to Ann, for whom the remaining items are
  // added.
  DailyCommands() {
    session.client.current_user = kOwner;
    edit_new(mrv::testing::set_of({kAnn, kBob}), {}, "Budget");
    EXPECT_TRUE(SAVE_ITEM(session));
    // Kept as the key by which ann_copy later finds Ann's copy.
    meeting = session.edit.item.record;
    // A fresh buffer, so the meeting's guests and text do not show up in what the commands edit.
    session.edit = EditBuffer{};
    session.client.current_user = session.client.logon_user = kAnn;
    // Four quarters from 8:00 end at 9:00, clear of the meeting at 10:00.
    add(kAppointments, 8, 0, 4, "Breakfast");
    add(kTasks, 0, 0, 0, "Report");
    add(kENotes, 0, 0, 0, "Hello");
    session.client.item_kind = kAppointments;
    host.session = &session;
    host.today = &kToday;
    host.current_hour = [] { return 9; };
    host.top_hour = 7;
    DailyServices& sv = host.services;
    // Each scripted dialog adds a line to asked and takes its return value from results, so a test
    // sets results before the command and compares asked after it.
    record_item_dialogs(sv, asked, results);
    sv.mark_phone_message_read = [this](const ItemRecord&, bool read) { asked.push_back(read ? "read" : "unread"); };
    sv.print_item = [this](win::HWND, const ItemRecord&) { asked.push_back("print"); };
    sv.step_in_or_out = [this] {
      asked.push_back("in/out");
      return step_result;
    };
  }
  // WM_CLOSE makes FRAMEPROC post the quit message, which ends the loop in open(). The program
  // must finish before the members it uses through this are destroyed.
  ~DailyCommands() override {
    if (desk.running()) {
      desk.post(frame, win::WM_CLOSE, 0, 0);
      desk.settle();
    }
  }
  void add(int kind, int hour, int minute, int quarters, const std::string& text) {
    mrv::testing::put_plain_item(session,
                                 {.kind = kind, .owner = kAnn, .date = kToday, .hour = hour, .minute = minute,
                                  .quarters = quarters, .numbered = true},
                                 text);
  }
  // A window procedure has no object of its own, so it reaches the fixture through running.
  // Commands and help requests are noted and then still go to DefWindowProc.
  static win::LRESULT FRAMEPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    if (message == win::WM_COMMAND && running) running->frame_commands.push_back(static_cast<int>(wParam));
    if ((message == kit::MSG_SHOW_HELP || message == MSG_SHOW_HELP_STATUS) && running)
      running->frame_help.push_back(std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
    if (message == win::WM_CLOSE) {
      win::DestroyWindow(hwnd);
      win::PostQuitMessage(0);
      return 0;
    }
    return win::DefWindowProc(hwnd, message, wParam, lParam);
  }
  void open() {
    // Set before any window exists, so that FRAMEPROC finds the fixture from the first message on.
    running = this;
    desk.start([this] {
      win::WNDCLASS wc;
      wc.lpfnWndProc = FRAMEPROC;
      wc.lpszClassName = "DailyFrame";
      wc.hInstance = module;
      win::RegisterClass(&wc);
      frame = win::CreateWindow("DailyFrame", "frame", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 640, 480, win::HWND{},
                                win::HMENU{}, module, 0);
      register_month_grid_classes(module, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)), win::HCURSOR{});
      view = open_daily_view(host, module, frame);
      s = daily_view_state(view);
      STOP_DAILY_TIMER(*s);  // these tests step the view by hand; its clock has tests of its own
      win::MSG m;
      while (win::GetMessage(&m, win::HWND{}, 0, 0)) {
        win::TranslateMessage(&m);
        win::DispatchMessage(&m);
      }
      return 0;
    });
    // view and s are filled in by the program started above, so they can be tested only after it
    // has run as far as its message loop.
    desk.settle();
    ASSERT_TRUE(view);
    ASSERT_TRUE(s);
    // Every e-note, not only the new ones: the tests act on Ann's own.
    const int pane = s->active_pane;
    if (s->active_messages) command(404);
    ASSERT_FALSE(s->active_messages);
    // Puts back the pane that was active before command 404 ran.
    select_pane(pane);
  }
  // Posted through the program's own loop; settling afterwards also lets the follow-up messages
  // run, such as a posted kViewCmdAdd, before the test looks at the result.
  void command(int id, win::LPARAM lParam = 0) {
    desk.post(view, win::WM_COMMAND, static_cast<win::WPARAM>(id), lParam);
    desk.settle();
  }
  void key(win::UINT vk) {
    // Child 59 is where the view's commands leave the focus, so the key arrives as it would after
    // any of them.
    win::SetFocus(win::GetDlgItem(view, 59));
    desk.key(vk);
    desk.settle();
  }
  // The appointment of the grid with that start hour selected.
  void select_appointment(int hour) {
    // With two appointments in the same hour both are selected in turn and the later one stays;
    // with none the selection is unchanged.
    for (int i = 0; i < s->appointments.list.size(); ++i)
      if (s->appointments.list[i].start_hour == hour) desk.send(view, MSG_SELECT_APPOINTMENT, 0, i);
    desk.settle();
  }
  void select_pane(int pane) {
    desk.send(view, MSG_REQUEST_PANE, static_cast<win::WPARAM>(pane), 0);
    desk.settle();
  }
  // Reads the book and not the view's list, so it shows what was really stored. It leaves
  // item_kind at appointments.
  ItemRecord ann_copy() {
    session.client.item_kind = kAppointments;
    FoundItem f = FIND_ITEM_IN_BOOK(session, kAnn, meeting);
    EXPECT_TRUE(f.found);
    return f.record;
  }
  // Ann's news of a kind.
  std::vector<std::uint32_t> news(int kind) {
    // activity_of works on the client's current kind, so that is switched for the call and put
    // back.
    const int kept = session.client.item_kind;
    session.client.item_kind = kind;
    auto offsets = activity_of(kAnn);
    session.client.item_kind = kept;
    return offsets;
  }
  int guest_denials() {
    int n = 0;
    // Text 154 is the refusal a guest is shown. The events pile up over the whole test, so callers
    // compare two counts.
    for (const auto& e : ui.events) n += e.kind == "message" && e.text == text_by_number(154);
    return n;
  }
  int items_of(int kind) {
    DayList list;
    session.client.item_kind = kind;
    // Counts what the book holds for the day, taking a failed load as 0. item_kind stays at the
    // kind asked for.
    return LOAD_ITEM_LIST(session, list, kAnn, kToday, 96, kind) >= 0 ? list.size() : 0;
  }

  static inline DailyCommands* running = nullptr;
  std::vector<std::string> asked;
  std::vector<int> results, frame_commands;
  std::vector<std::string> frame_help;
  bool step_result = true;
  ItemRecord meeting{};
  DailyViewHost host;
  win::HeadlessDesktop desk;
  // The view loads its menus, pictures and cursors through this module, so the resources have to
  // be registered before open() runs.
  win::HINSTANCE module = win::add_program_module(
      "DAILYCMDS", {&daily_resources(), &daily_popup_resources(), &trash_resources(), &status_resources(), &drag_cursors_resources()});
  win::HWND frame, view;
  DailyViewState* s = nullptr;
};

}  // namespace mrv::views::testing

// A weekly view of the book fixture's first user open in a headless frame (640 x 480 unless a test sizes it),
// with what the client gives it: the engine's numbered texts, date and time formats, Today read from the
// clock, the shared services of the views recorded, and the tool pictures as plain faces that tell their button
// by colour.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "store/base/texts.h"
#include "store/users/system_activity.h"
#include "tests/book_fixture.h"
#include "tests/headless_view.h"
#include "tests/plain_item.h"
#include "win/views/daily/daily_popup_resources.h"
#include "win/views/item_actions/drag_cursors_resources.h"
#include "win/views/item_text/status_resources.h"
#include "win/views/trash/trash_resources.h"
#include "win/views/weekly/weekly_resources.h"
#include "win/views/weekly/weekly_view.h"

namespace mrv::views::testing {

class WeeklyWindow : public mrv::testing::BookFixture, public mrv::testing::ViewProbes<WeeklyWindow> {
 public:
  WeeklyWindow() {
    add_user(1);
    host.session = &session;
    host.today = &today;
    host.text = [](int n) { return std::string(text_by_number(n)); };
    host.date_text = [](const DosDate& d) {
      char text[16];
      std::snprintf(text, sizeof text, "%02d/%02d/%02d", d.month, d.day, d.year.get() % 100);
      return std::string(text);
    };
    host.time_text = [](HourMinute t) {
      char text[8];
      std::snprintf(text, sizeof text, "%2d:%02d", t >> 8, t & 0xFF);
      return std::string(text);
    };
    host.user_name = [](int user) { return "USER " + std::to_string(user); };
    // Writes into the member that `host.today` points at, so the view sees the new date without
    // being handed it again.
    host.read_today = [this] { today = session.clock.now().date; };
    // The blue part is the id less 2800, so button 2803 is filled with RGB(0, 128, 3) and a pixel
    // tells which button was painted; a pressed button is black whatever its id.
    host.paint_tool_button = [](win::HDC dc, const win::RECT& r, int id, bool pressed, bool) {
      win::HBRUSH face = win::CreateSolidBrush(pressed ? win::RGB(0, 0, 0) : win::RGB(0, 128, id - 2800));
      win::FillRect(dc, &r, face);
      win::DeleteObject(face);
    };
    host.services = &services;
    host.editor = &editor;
    // Each call becomes one line of name, low word, high word and "item" or "new", such as
    // "GetApptDlg 1045 0 item"; "new" means that the item pointer was null.
    services.edit_item = [this](win::HWND, const std::string& name, std::uint32_t parameter, ItemRecord* item) {
      edits.push_back(name + " " + std::to_string(win::LOWORD(parameter)) + " " +
                      std::to_string(win::HIWORD(parameter)) + (item ? " item" : " new"));
      return edit_result;
    };
    services.pick_date = [this](win::HWND, const DosDate&) { return picked_date; };
    services.record = [this](const std::string& what) { recorded.push_back(what); };
  }
  ~WeeklyWindow() override {
    close();
    running = nullptr;
  }

  // The frame: the commands the view sends or posts to the main window are recorded.
  static inline WeeklyWindow* running = nullptr;
  // A window procedure has no object, so `running` leads it to the fixture; with `running` null a
  // command is passed on unrecorded.
  static win::LRESULT FRAMEPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    if (message == win::WM_COMMAND && running) running->frame_commands.push_back(static_cast<int>(wParam));
    return win::DefWindowProc(hwnd, message, wParam, lParam);
  }

  // `running` is set before the frame is made, so no command is missed. A failed assertion leaves
  // only this function: `s` is then still null from `close`.
  void open(int width = 640, int height = 480) {
    close();
    running = this;
    frame = mrv::testing::make_frame(module, "WeeklyFrame", FRAMEPROC, width, height);
    view = open_weekly_view(host, module, frame);
    ASSERT_TRUE(view);
    desk.settle();
    s = weekly_view_state(view);
  }
  // The view goes before the frame that holds it. Clearing the handles makes a second call
  // harmless, which the destructor relies on after a test has closed the view itself.
  void close() {
    if (view) win::DestroyWindow(view);
    if (frame) win::DestroyWindow(frame);
    view = frame = win::HWND{};
    s = nullptr;
  }
  void add(const DosDate& date, int hour, int minute, int quarters, const std::string& text, int owner = 1,
           std::uint16_t flags = 0) {
    mrv::testing::put_plain_item(session,
                                 {.owner = owner, .date = date, .hour = hour, .minute = minute,
                                  .quarters = quarters, .flags = flags},
                                 text);
  }
  // The item kind is put back to appointments, so a task or e-note added last does not decide the
  // kind the view opens with.
  void add_kind(int kind, const DosDate& date, const std::string& text) {
    mrv::testing::put_plain_item(session, {.kind = kind, .date = date}, text);
    session.client.item_kind = kAppointments;
  }
  // All seven days get the same hours, and only `weekday` can be a day off; index 3 is Wednesday.
  // With `applies` false the record is still written, but marked as not in force.
  void work_hours(int weekday, HourMinute start, HourMinute end, bool day_off, bool applies = true) {
    WorkHours h{};
    h.magic = kWorkHoursMagic;
    h.applies = applies ? 1 : 0;
    for (int d = 0; d < 7; ++d) {
      h.start[d] = start;
      h.end[d] = end;
    }
    h.day_off[weekday] = day_off ? 1 : 0;
    GET_USER_NOTIFY_BITS(session, 1);  // the file of the working hours, made at the first look
    ASSERT_TRUE(WRITE_WORK_HOURS(session, 1, h));
  }
  // The focus is set on control 59 of the view first, and the queue is run empty afterwards, so
  // the state can be read at once.
  void key(win::UINT vk) {
    win::SetFocus(win::GetDlgItem(view, 59));
    desk.key(vk);
    desk.settle();
  }

  DosDate today = kToday;
  WeeklyViewHost host;
  DailyServices services;
  EditorSwitches editor;
  std::vector<std::string> edits, recorded;
  std::vector<int> frame_commands;
  int edit_result = 1;
  // Empty stands for a date dialog that was cancelled.
  std::optional<DosDate> picked_date;
  win::HeadlessDesktop desk;
  // Declared after `desk`, because members are made in order and the desktop should exist before
  // the module's resources are added.
  win::HINSTANCE module = win::add_program_module(
      "WEEKLYVIEW", {&weekly_resources(), &trash_resources(), &status_resources(), &daily_popup_resources(),
                     &drag_cursors_resources()});
  win::HWND frame, view;
  // Points into the state that `host.view` owns; opening again replaces that state, so nothing
  // taken from it may be kept across an `open`.
  WeeklyViewState* s = nullptr;
};

}  // namespace mrv::views::testing

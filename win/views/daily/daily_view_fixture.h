// A daily view of the book fixture's first user open in a headless 640 x 480 frame, with what the client gives
// it: the engine's numbered texts, date and time formats, the navigator's view of the client (the grids' data,
// Today read from the clock, the month's day titles, a typed date answered by the test) and the tool pictures
// as plain faces that tell their button by colour.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "store/base/texts.h"
#include "store/books/day_queries.h"
#include "tests/book_fixture.h"
#include "tests/plain_item.h"
#include "tests/headless_view.h"
#include "win/views/daily/daily_resources.h"
#include "win/views/daily/daily_view.h"
#include "win/views/item_text/status_resources.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/navigator/navigator.h"
#include "win/views/item_actions/drag_cursors_resources.h"
#include "win/views/trash/trash_resources.h"

namespace mrv::views::testing {

inline std::string month_name(int month) {
  static const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A month outside 1 to 12 gives "?" instead of an index outside the table.
  return month >= 1 && month <= 12 ? names[month - 1] : "?";
}

// Flags 6: the month and the year; otherwise the day too.
inline std::string test_date_text(const DosDate& d, int flags) {
  char text[32];
  // Both bits of 6 must be set for the short form, so flags 7 gives "Mar 2025" too, while 2 or 4
  // alone still gives "Mar 6, 2025".
  if ((flags & 6) == 6) std::snprintf(text, sizeof text, "%s %d", month_name(d.month).c_str(), d.year.get());
  else std::snprintf(text, sizeof text, "%s %d, %d", month_name(d.month).c_str(), d.day, d.year.get());
  return text;
}

// A test adds its items, calls open, then reads the view's state through s. The callbacks set in
// the constructor capture this, so they work on the fixture's current members, also after the view
// is opened again.
class DailyWindow : public mrv::testing::BookFixture, public mrv::testing::ViewProbes<DailyWindow> {
 public:
  DailyWindow() {
    add_user(1);
    host.session = &session;
    host.today = &today;
    host.current_hour = [this] { return int(session.clock.now().time.hour); };
    host.text = [](int n) { return std::string(text_by_number(n)); };
    host.format_date = test_date_text;
    host.time_text = [](HourMinute t) {
      char text[8];
      // The hour is the high byte and the minute the low one: 9:30 is 0x091E and gives " 9:30",
      // padded to two places.
      std::snprintf(text, sizeof text, "%2d:%02d", t >> 8, t & 0xFF);
      return std::string(text);
    };
    host.user_name = [](int user) { return "USER " + std::to_string(user); };
    host.paint_tool_button = [this](win::HDC dc, const win::RECT& r, int id, bool pressed, bool grey) {
      painted_tools.push_back(id);
      // Grey wins over pressed, and only the plain face carries the button: 2803 is painted as
      // RGB(0, 128, 3). painted_tools gets the id in all three cases.
      win::HBRUSH face = win::CreateSolidBrush(grey      ? win::RGB(192, 192, 192)
                                               : pressed ? win::RGB(0, 0, 0)
                                                         : win::RGB(0, 128, id - 2800));
      win::FillRect(dc, &r, face);
      win::DeleteObject(face);
    };
    nav.session = &session;
    nav.today = &today;
    // The navigator gets the address of the member, not a handle, so it sees the window of each
    // later open and null after close.
    nav.daily_view = &view;
    nav.text = host.text;
    nav.format_date = test_date_text;
    // This writes the same today that host and nav point to, so both see the new date at once.
    nav.read_today = [this] { today = session.clock.now().date; };
    // The text offered is kept for the test to check. An unset typed_date answers with no date.
    nav.ask_date = [this](win::HWND, const std::string& initial) -> std::optional<std::string> {
      asked_dates.push_back(initial);
      return typed_date;
    };
    nav.load_titles = [this](int user, const DosDate& d) {
      ++title_loads;
      LOAD_MONTH_DAY_TITLES(session, user, d);
    };
  }
  // The windows go here, while host, nav and desk still exist; the members are destroyed only
  // after this body.
  ~DailyWindow() override { close(); }

  void open(int entries = kDailyBothPanes) {
    // A view still open is closed first, so a test may call open again with other entries.
    close();
    register_month_grid_classes(module, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)), win::HCURSOR{});
    // The grid classes and the navigator's host are in place before the view's window is created.
    set_navigator_host(&nav);
    host.entries = entries;
    frame = win::CreateWindow("STATIC", "frame", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 640, 480, win::HWND{},
                              win::HMENU{}, module, 0);
    view = open_daily_view(host, module, frame);
    ASSERT_TRUE(view);
    desk.settle();
    // The host drops the old state when another view opens, so s is fetched anew each time.
    s = daily_view_state(view);
  }
  void close() {
    // The view goes before the frame it lies in, and the navigator's host is cleared only after
    // both. The handles are nulled, so a second close, such as the destructor's, destroys nothing
    // twice.
    if (view) win::DestroyWindow(view);
    if (frame) win::DestroyWindow(frame);
    view = frame = win::HWND{};
    set_navigator_host(nullptr);
  }
  void add(int kind, const DosDate& date, int hour, int minute, int quarters, const std::string& text,
           std::uint16_t flags = 0) {
    mrv::testing::put_plain_item(session,
                                 {.kind = kind, .date = date, .hour = hour, .minute = minute, .quarters = quarters,
                                  .flags = flags},
                                 text);
  }

  DosDate today = kToday;
  DailyViewHost host;
  NavigatorHost nav;
  std::vector<int> painted_tools;
  std::vector<std::string> asked_dates;
  std::optional<std::string> typed_date;
  int title_loads = 0;
  win::HeadlessDesktop desk;
  win::HINSTANCE module =
      win::add_program_module("DAILYVIEW", {&daily_resources(), &trash_resources(), &status_resources(), &drag_cursors_resources()});
  win::HWND frame, view;
  DailyViewState* s = nullptr;
};

}  // namespace mrv::views::testing

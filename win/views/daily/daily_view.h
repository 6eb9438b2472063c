// The daily view "DailyViewDlgTemplate": one day of the current user's calendar, the appointments on a time grid
// of quarter hours on the left, the tasks and the messages (e-notes) on the right above the navigator block, and
// the day's busy bar on the status line. The view owns its three lists, their line caches and the day layout; a
// load fills the panes of the reload mask from the books and keeps ItemKind as it found it. The grid's rows are
// split into working and non-work time by the user's working hours; the first hour is chosen anew on each change
// of date or size. One daily view exists at a time; the client's services reach it through DailyViewHost, which
// keeps the state of the view opened last, and the view's window finds its state from itself (a property).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "store/books/day_list.h"
#include "win/views/daily/daily_actions.h"
#include "win/views/daily/daily_flash.h"
#include "win/views/daily/daily_layout.h"
#include "win/views/daily/daily_press.h"
#include "win/views/daily/daily_review.h"
#include "win/views/daily_services.h"
#include "win/views/daily/daily_timer.h"
#include "win/views/geometry/day_layout.h"
#include "win/views/geometry/view_context.h"
#include "win/views/item_text/item_drawing.h"
#include "win/views/item_text/item_texts.h"
#include "win/views/trash/trash_animation.h"

namespace mrv::views {

inline constexpr win::UINT MSG_DAILY_RELOAD = 1525;
inline constexpr win::UINT MSG_DAILY_RECTS = 1535;

inline constexpr int kPaneAppointments = 1, kPaneTasks = 2, kPaneMessages = 4;

struct DailyViewState;

struct DailyViewHost {
  Session* session = nullptr;  // SelectedDate, CurrentUser, ItemKind, the books
  const DosDate* today = nullptr;
  std::function<int()> current_hour;                              // the clock's hour
  std::function<std::string(int)> text;                           // the numbered texts
  std::function<std::string(const DosDate&, int)> format_date;    // FORMAT_INTL_DATE
  std::function<std::string(HourMinute)> time_text;               // FORMAT_TIME_HM
  std::function<std::string(int)> user_name;                      // the user's name, for the user label
  // PAINT_TOOL_BUTTON of tool button 2801-2809 with its picture (in or out, new activity by the client's state),
  // or with the light grey picture.
  std::function<void(win::HDC, const win::RECT&, int id, bool pressed, bool grey)> paint_tool_button;
  std::function<bool()> new_activity_blink;  // NewActivityBlink
  std::function<bool()> new_activity_flag;   // NewActivityFlag: news waits to be reviewed
  std::function<void()> stop_new_activity_blink;
  // POST_PENDING_VIEW_SWITCH when PendingView names a view other than this one: whether it did.
  std::function<bool()> return_to_pending_view;
  // The news: a notifier runs (it brings the news, the view need not poll); the upgrade marker is there
  // (CHECK_UPGRADE_MARKER); the activity words to the indicators with the chat check (SET_NEW_ACTIVITY_INDICATORS,
  // CHECK_INCOMING_ZAPCHAT with the message).
  std::function<bool()> notifier_running;
  std::function<bool()> upgrade_marker;
  std::function<void(std::uint16_t word, std::uint16_t extra, win::UINT message)> report_activity;
  int delete_movie = 1;                      // DeleteMovieNumber
  int toolbar_height = 64;  // 3 without a tool bar
  int quarters_per_row = 4;
  int entries = kDailyBothPanes;
  int top_hour = 7;
  int cell_height = 20;
  bool show_date = false;
  win::COLORREF background = win::RGB(255, 255, 128);
  DescriptionFont description_font, time_date_font;
  DailyServices services;
  EditorSwitches editor;
  std::unique_ptr<DailyViewState> view;  // the view opened last, kept until the next opens
};

struct DailyListPane {
  DayList list;
  LineCache cache;
  int selected = 0;
  int first_row = 0;
  win::RECT rect{};
};

struct DailyViewState {
  DailyViewHost* host = nullptr;
  win::HWND window{};
  int active_pane = kPaneAppointments;
  int reload_mask = 0xFF, repaint_mask = 0xFF;
  bool first_place = true;
  int first_hour = 7;
  int bar_first_hour = 7;
  int shown_rows = 0;
  SlotMap busy{};
  WorkingSlots working{};
  bool active_messages = true;  // ActiveMessagesSwitch: the message pane lists the new e-notes only
  DailyTicks ticks;
  DailyListPane appointments, tasks, messages;
  DayLayout layout;
  DailyLayout placed;
  ViewContext view;
  ItemTexts texts;
  ViewDrawing drawing{};
  bool drawing_made = false;
  win::HFONT label_font{}, time_font{};
  win::HBRUSH background{}, non_work{}, maroon{};
  DailyActionState actions;
  DailyDrag drag;
  DailyReviewMarks review;
  DailyReview news;
  TrashAnimation trash;
};

// The state of the daily view in that window, or null.
DailyViewState* daily_view_state(win::HWND view);

win::BOOL DAILYVIEWDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Creates the view from "DailyViewDlgTemplate" over the parent's client area.
win::HWND open_daily_view(DailyViewHost& host, win::HINSTANCE instance, win::HWND parent);

// Loads the panes of the mask from the books (the working slots and the first hour first); ItemKind is kept.
void LOAD_DAILY_PANES(DailyViewState& state, int mask);

}  // namespace mrv::views

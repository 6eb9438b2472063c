// The weekly view "WeeklyDlg": five consecutive days of the current user's appointments side by side over one
// time scale, each column with its weekday, date and appointment count above and its task and e-note counts
// below, the busy strip of the selected day on the status line, and the tool bar. The view owns its five lists,
// their line caches and layouts; a reload reads only the columns of the reload mask and a paint reads no book.
// The selected column alone gives SelectedDate: a change asked for during a message takes effect when the
// message ends. One weekly view exists at a time; the client reaches it through WeeklyViewHost, which keeps the
// state of the view opened last, and the view's window finds its state from itself (a property).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "store/books/day_list.h"
#include "store/users/activity_file.h"
#include "win/views/daily/daily_actions.h"
#include "win/views/daily_services.h"
#include "win/views/geometry/day_layout.h"
#include "win/views/geometry/view_context.h"
#include "win/views/item_actions/drag_feedback.h"
#include "win/views/item_actions/item_move.h"
#include "win/views/item_text/item_drawing.h"
#include "win/views/item_text/item_texts.h"
#include "win/views/trash/trash_animation.h"
#include "win/views/weekly/weekly_layout.h"

namespace mrv::views {

inline constexpr win::UINT MSG_WEEKLY_RELOAD = 1525;
inline constexpr win::UINT MSG_WEEKLY_RECTS = 1535;
inline constexpr win::UINT MSG_WEEKLY_SELECT_COLUMN = 1543;
inline constexpr int kAllColumns = 0xFF;
inline constexpr int kCommitColumn = 99;  // the selected column while a move is committed

struct WeeklyViewState;

struct WeeklyViewHost {
  Session* session = nullptr;  // SelectedDate, CurrentUser, ItemKind, the books
  const DosDate* today = nullptr;
  const win::HWND* item_editor = nullptr;  // ItemEditorWindow: nothing reloads or paints while it is open
  std::function<std::string(int)> text;                       // the numbered texts
  std::function<std::string(const DosDate&)> date_text;       // FORMAT_DATE_TEXT
  std::function<std::string(HourMinute)> time_text;           // FORMAT_TIME_HM
  std::function<std::string(int)> user_name;                  // the user's name, for the user button
  std::function<void()> read_today;                           // Today afresh from the clock
  // PAINT_TOOL_BUTTON of tool button 2800-2809 with its picture (in or out, new activity by the client's state).
  std::function<void(win::HDC, const win::RECT&, int id, bool pressed, bool grey)> paint_tool_button;
  std::function<bool()> new_activity_blink;  // NewActivityBlink
  std::function<bool()> notifier_running;
  std::function<bool()> upgrade_marker;
  std::function<void(std::uint16_t word, std::uint16_t extra, win::UINT message)> report_activity;
  int delete_movie = 1;
  int toolbar_height = 3;  // 64 with the tool bar (WeeklyViewButtons)
  int entries = kWeeklyTasksRow | kWeeklyENotesRow;  // WeeklyDisplayEntry
  bool rolling = false;                              // WeeklyRolling
  bool fyi = true;                                   // WeeklyFYI
  int quarters_per_row = 4;                          // DailyTimePeriod
  int top_hour = 7;                                  // TopHourWeekly
  int cell_height = 20;                              // DailyCellHeight
  win::COLORREF background = win::RGB(255, 255, 128);
  win::COLORREF header = win::RGB(128, 128, 128);
  DescriptionFont description_font, time_date_font;
  DailyServices* services = nullptr;  // shared with the daily view
  EditorSwitches* editor = nullptr;
  std::unique_ptr<WeeklyViewState> view;  // the view opened last, kept until the next opens
};

struct WeeklyColumn {
  DayList list;
  LineCache cache;
  int selected = 0;
  int tasks = 0, enotes = 0;  // the day's counts
  DayLayout layout;
};

// Drag modes of the mouse (0 none).
inline constexpr int kDragMove = 1, kDragStart = 2, kDragEnd = 4, kDragMark = 12, kDragBody = 0x10,
                     kDragFixed = 0x20;
// Hit results.
inline constexpr int kWeeklyHitItem = 1, kWeeklyHitDay = 2, kWeeklyHitTop = 0x10, kWeeklyHitMiddle = 0x20,
                     kWeeklyHitBottom = 0x40, kWeeklyHitBody = 0x80;

struct WeeklyDrag {
  int hit = 0;
  int mode = 0;
  HourMinute start = 0, end = 0;
  int duration = 1;  // quarter hours
  int grab = 0;      // slot of the start less the slot under the press
  DosDate new_date{};
  int start_column = 0;
  bool has_guests = false;
  std::string owner_text;
  int start_y = 0;
  win::POINT last{};
  win::RECT box{}, band{};            // the feedback as it should stand
  win::RECT drawn_box{}, drawn_band{};  // as it is drawn (inverted); empty: none
  bool texts_shown = false;
  win::HCURSOR saved_class_cursor{}, cursor{};
  bool captured = false;
};

struct WeeklyViewState {
  WeeklyViewHost* host = nullptr;
  win::HWND window{};
  DosDate first_date{};
  int selected_column = 0;
  int requested_column = -1;  // a change asked for during the current message
  int first_hour = 7;
  int strip_first_hour = 7;
  int shown_rows = 0;
  int reload_mask = kAllColumns, repaint_mask = kAllColumns;
  bool selection_only = false;
  bool vertical_tracking = false, horizontal_tracking = false;
  bool laying_out = false;
  bool list_open = false;  // a pop-up list is tracked
  int message_depth = 0;
  SlotMap strip{};
  WorkHours hours{};
  bool hours_valid = false;
  WeeklyLayout placed;
  std::array<WeeklyColumn, kWeekColumns> columns;
  LineCache list_cache;  // the task and e-note lists of the pop-up
  DayList kind_list;
  int list_kind = kAppointments;  // the kind of the pop-up list last opened
  ViewContext view;
  ItemTexts texts;
  ViewDrawing drawing{};
  bool drawing_made = false;
  win::HFONT status_font{}, time_font{}, small_font{};
  win::HPEN frame_pen{}, navy_pen{}, blue_pen{};
  win::HBRUSH maroon{}, cyan{}, background{}, navy{}, blue{}, hatch{}, non_work{};
  DragCursors cursors;
  win::HMENU create_menu{};
  std::map<std::string, win::HBITMAP> pictures;
  TrashAnimation trash;
  win::HWND viewer{};
  WeeklyDrag drag;
  HourMinute range_start = 0, range_end = 0;  // the range marked for 1020 / 1021
  std::optional<ItemMove> pending_move;  // the move 1548 commits
  MoveResult last_move = MoveResult::kRefused;
  int ticks = 0, idle = 0;
  int tick_poll = 0;
};

// The state of the weekly view in that window, or null.
WeeklyViewState* weekly_view_state(win::HWND view);

win::BOOL WEEKLYDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Creates the view from "WeeklyDlg" over the parent's client area.
win::HWND open_weekly_view(WeeklyViewHost& host, win::HINSTANCE instance, win::HWND parent);

// The first date and selected column the view starts with for SelectedDate: Monday to Friday around a weekday,
// the date itself first on a weekend or when rolling.
void WEEKLY_START_COLUMNS(const DosDate& selected, bool rolling, DosDate& first, int& column);

// The date of column c (first date + c days); nullopt past the installed range.
std::optional<DosDate> weekly_column_date(const WeeklyViewState& s, int column);

// 1525: reloads the columns of the reload mask from the books (nothing while an editor is open).
void RELOAD_WEEKLY_COLUMNS(WeeklyViewState& s);

// The selected column made `column` now: SelectedDate, the scroll position and the strip follow.
void APPLY_WEEKLY_COLUMN(WeeklyViewState& s, int column);

// 1537: the selected item of the selected column, ItemKind appointments; null when the column has none there.
ItemRecord* PICK_WEEKLY_ITEM(WeeklyViewState& s);

}  // namespace mrv::views

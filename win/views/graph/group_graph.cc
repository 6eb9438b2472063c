/*
 * Runs the modal dialog that shows when a set of people and resources is busy, on three levels:
 * seven days for the whole set, one day by member, and one member's items. One GroupGraphState,
 * tied to the window by a property, holds the dialog's state; the date is the session's own
 * selected_date, shared with the other views. Handlers change the level, date, row or hour and
 * post a message; sync, fill_rows, show_date and settle then follow as posted steps, the item
 * level going from sync straight to show_date. Opening keeps the session values it changes, and
 * closing puts them back, except for guests and date once an appointment is made.
 */
#include "win/views/graph/group_graph.h"

#include <algorithm>
#include <optional>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/base/text_format.h"
#include "store/books/day_index.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/dates/day_number.h"
#include "store/directory/name_walk.h"
#include "store/schedule/avail_remote.h"
#include "store/schedule/conflicts.h"
#include "win/kit/shell.h"
#include "win/views/graph/busy_bar.h"
#include "win/views/graph/graph_controls.h"
#include "win/views/graph/graph_rows.h"

namespace mrv::views {

using namespace win;

namespace {

constexpr const char* kGraphProperty = "MrvGroupGraph";
constexpr int kTitleRemoteSchedule = 1097, kTextAppointmentsFor = 202, kTextConflict = 460;
constexpr int kTextAm = 241, kTextPm = 242, kTextSunday = 371;
constexpr std::uint16_t kGraphGuestFlags = 0x8C00, kGraphMemberFlags = 0x0C00;
constexpr std::uint16_t kItemGuestList = 0x0080;
constexpr COLORREF kLightGrey = RGB(192, 192, 192), kNavy = RGB(0, 0, 128), kDarkRed = RGB(128, 0, 0);

// A row's button leads one level down and kGgZoomOut one up. Handlers set the level before they
// post, since the posted steps read it when they run.
enum class Level { kWeek, kMember, kItem };

HWND g_open_graph{};

// Control numbers step by 100 from row to row. row_pressed and draw_row_button turn a number back
// into a row with id / 100 - 1, so 300 is row 2; the dialog template has to keep to this.
constexpr int row_button(int row) { return kGgFirstRow + 100 * row; }
constexpr int row_bar(int row) { return kGgFirstBar + 100 * row; }

struct GroupGraphState {
  GraphHost* host = nullptr;
  HWND dlg{};
  int mode = 0;
  Level level = Level::kWeek;
  bool remote_mode = false, from_editor = false, single_user = false;
  // tracking is on while a thumb is dragged and keeps show_date and settle from moving it. forced
  // lets a step of zero through move_date and move_row until settle clears it. labels_needed asks
  // show_member_rows for the names, and items_stale makes sync load the items again.
  bool tracking = false, forced = false, hour_marks = true, labels_needed = true, items_stale = true;
  bool drag = false, booked = false;
  bool cursor_changed = false;
  HCURSOR saved_cursor{};
  // week_first is the day of row 0 on the week level. last_told is the date the other views last
  // heard of; sync notices a change by comparing with it.
  DosDate week_first{}, last_told{}, settled_date{};
  // The highlighted row: the selected date's distance from week_first on the week level,
  // window.selected - window.first on the member level.
  int week_row = 0;
  MemberWindow window;
  GraphMembers members;
  // Must be filled before forget_set, which builds the busy set from them and does not clear them.
  std::vector<GraphRow> remote_rows;
  BusySet set;
  GraphCaches caches;
  ItemPage page;
  int first_hour = 7;
  HourMinute sel_start = 0, sel_end = 0;
  RECT rows_rect{};
  RECT pressed_range{};  // the usable range of the pressed bar, in screen coordinates
  int pressed_width = 0;  // twenty of its character widths
  HBRUSH selection_brush{};
  // What the graph found and puts back at closing.
  int kept_kind = 0;
  std::uint16_t kept_guest_flags = 0, kept_member_flags = 0;
  bool kept_single_day = false;
  UserSet kept_guests{}, kept_info{};
  DosDate kept_item_date{};
  // Set in the modes that replace the edited guests. From the editor it stays false, so a set
  // changed in the graph is kept at closing.
  bool restore_set = false;
};

GroupGraphState* state_of(HWND dlg) { return GetPropObject<GroupGraphState>(dlg, kGraphProperty); }
Session& session_of(GroupGraphState& g) { return *g.host->session; }
// A reference into the session, so an assignment through it changes the date for the other views
// too; sync then tells them.
DosDate& selected_date(GroupGraphState& g) { return session_of(g).client.selected_date; }

void post(GroupGraphState& g, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  PostMessage(g.dlg, message, wParam, lParam);
}

void show(HWND dlg, int id, bool on) {
  if (HWND w = GetDlgItem(dlg, id)) ShowWindow(w, on ? SW_SHOWNA : SW_HIDE);
}

std::string text_of(GroupGraphState& g, int n) { return g.host->text ? g.host->text(n) : std::string(); }

HourMinute first_shown(const GroupGraphState& g) { return make_hour_minute(g.first_hour, 0); }

// 10:30 is packed as 0x0A1E and gives 10 * 60 + 30 = 630.
int minutes_of(HourMinute t) { return (t >> 8) * 60 + (t & 0xFF); }
// A fresh graph has 0 at both ends and so no selection; an end dragged to before the start counts
// as none too.
bool has_selection(const GroupGraphState& g) { return minutes_of(g.sel_end) > minutes_of(g.sel_start); }

BarSelection selection(const GroupGraphState& g, bool on) { return BarSelection{on, g.sel_start, g.sel_end}; }

int day_index(GroupGraphState& g, const DosDate& d) { return GET_DAY_INDEX(session_of(g).range, d); }

DosDate range_first(Session& s) { return s.range.start; }
// GET_RANGE_END may give a day that IS_VALID_DATE refuses; the day before it is then the last
// usable one.
DosDate range_last(Session& s) {
  DosDate last = GET_RANGE_END(s.range);
  if (!IS_VALID_DATE(s.range, last)) SUBTRACT_DAYS(last, 1);
  return last;
}

void write_time(GroupGraphState& g, int id, HourMinute t) {
  SetDlgItemText(g.dlg, id, g.host->time_text ? g.host->time_text(t).c_str() : "");
}

// Relies on the kept flags, which open reads before set_picker_flags overwrites them. press calls
// this as well as close.
void restore_picker_flags(GroupGraphState& g) {
  if (g.host->guest_picker_flags) *g.host->guest_picker_flags = g.kept_guest_flags;
  if (g.host->member_picker_flags) *g.host->member_picker_flags = g.kept_member_flags;
}

void set_picker_flags(GroupGraphState& g) {
  if (g.host->guest_picker_flags) *g.host->guest_picker_flags = kGraphGuestFlags;
  if (g.host->member_picker_flags) *g.host->member_picker_flags = kGraphMemberFlags;
}

int member_rows(const GroupGraphState& g) { return g.members.total(); }

// The edited set changed (or the graph opened): its rows and maps are read again.
void forget_set(GroupGraphState& g) {
  // Emptying members makes count_members read the rows again, and the window returns to row 0. The
  // set is built at once from the session's guests and remote_rows, so both must be in place
  // before the call.
  g.caches.forget();
  g.window = {};
  g.members = {};
  g.labels_needed = true;
  g.set = graph_busy_set(session_of(g), g.remote_rows);
}

void count_members(GroupGraphState& g) {
  // A total of 0 stands for not counted yet, so an empty set is simply counted again at the next
  // call.
  if (member_rows(g) == 0) g.members = COUNT_GRAPH_MEMBERS(session_of(g), g.remote_rows);
}

// SET_WEEK_ROW_LABELS: the weekday names from the window's first day.
void SET_WEEK_ROW_LABELS(GroupGraphState& g, int weekday) {
  // The names are numbered from Sunday and wrap after seven: with weekday 5 the fourth row takes
  // 371 + (5 + 3) % 7 = 372.
  for (int r = 0; r < kShownRows; ++r)
    SetDlgItemText(g.dlg, row_button(r), text_of(g, kTextSunday + (weekday + r) % 7).c_str());
}

void CLEAR_ROW_LABELS(GroupGraphState& g) {
  for (int r = 0; r < kShownRows; ++r) SetDlgItemText(g.dlg, row_button(r), "");
}

void DRAW_EMPTY_BARS(GroupGraphState& g) {
  for (int r = 0; r < kShownRows; ++r)
    FORMAT_BUSY_BAR_TEXT(g.dlg, row_bar(r), first_shown(g), SlotMap{}, true, BarSelection{});
}

// The buttons are owner-drawn and their colour follows week_row, which can change while the text
// stays the same, so they are invalidated here.
void redraw_rows(GroupGraphState& g) {
  for (int r = 0; r < kShownRows; ++r) InvalidateRect(GetDlgItem(g.dlg, row_button(r)), nullptr, FALSE);
}

void hour_scale(GroupGraphState& g) {
  SET_HOUR_SCALE_TEXT(g.dlg, g.first_hour, g.host->twenty_four_hours && g.host->twenty_four_hours(),
                      text_of(g, kTextAm), text_of(g, kTextPm));
}

// DRAW_WEEK_BARS: the selection shows on the row of the selected date only.
void DRAW_WEEK_BARS(GroupGraphState& g, const std::array<SlotMap, kShownRows>& maps) {
  for (int r = 0; r < kShownRows; ++r)
    FORMAT_BUSY_BAR_TEXT(g.dlg, row_bar(r), first_shown(g), maps[static_cast<std::size_t>(r)], g.hour_marks,
                         selection(g, r == g.week_row && has_selection(g)));
}

// The shown member rows: labels and bars, from the cache.
void show_member_rows(GroupGraphState& g, bool draw) {
  Session& s = session_of(g);
  if (draw) hour_scale(g);
  for (int r = 0; r < kShownRows; ++r) {
    const int row = g.window.first + r;
    // Rows past the last member are blanked, or a shorter set would leave the texts of the one
    // before.
    if (row >= member_rows(g)) {
      if (draw) {
        SetDlgItemText(g.dlg, row_button(r), "");
        SetDlgItemText(g.dlg, row_bar(r), "");
      }
      continue;
    }
    const GraphRow& m = g.members.rows[static_cast<std::size_t>(row)];
    if (draw && g.labels_needed) SetDlgItemText(g.dlg, row_button(r), m.name.c_str());
    const SlotMap& map = g.caches.member(s, g.set, g.members, row, selected_date(g));
    if (draw) FORMAT_BUSY_BAR_TEXT(g.dlg, row_bar(r), first_shown(g), map, g.hour_marks, BarSelection{});
  }
}

// The pointer goes into members.rows and is lost when forget_set replaces them. It is null while
// the rows are not counted, which is why show_level counts them before it writes the item header.
const GraphRow* selected_row(GroupGraphState& g) {
  if (g.window.selected < 0 || g.window.selected >= member_rows(g)) return nullptr;
  return &g.members.rows[static_cast<std::size_t>(g.window.selected)];
}

// SET_ITEM_LEVEL_HEADER: "Appointments for: " and the member, the rows emptied.
void SET_ITEM_LEVEL_HEADER(GroupGraphState& g) {
  const GraphRow* row = selected_row(g);
  SetDlgItemText(g.dlg, kGgLetters, (text_of(g, kTextAppointmentsFor) + (row ? row->name : std::string())).c_str());
  for (int r = 0; r < kShownRows; ++r) {
    SetDlgItemText(g.dlg, row_button(r), "");
    SetDlgItemText(g.dlg, row_bar(r), "");
  }
}

// MSG_GRAPH_SHOW_LEVEL: the controls of the level.
void show_level(GroupGraphState& g) {
  const bool item = g.level == Level::kItem;
  if (item) {
    count_members(g);
    SET_ITEM_LEVEL_HEADER(g);
  } else if (g.level == Level::kMember) {
    DRAW_EMPTY_BARS(g);
  } else {
    SetScrollRange(GetDlgItem(g.dlg, kGgRowScroll), SB_CTL, 1, 1000, FALSE);
  }
  for (int id : {kGgRuler, kGgHours}) show(g.dlg, id, !item);
  for (int id : {kGgTimesHeader, kGgDescriptionsHeader, kGgHeaderLine}) show(g.dlg, id, item);
  // The pickers are offered where the set may change: not over one member's items, nor in a graph
  // bound to one user or to a picked remote schedule.
  const bool choose = !item && !g.single_user && !g.remote_mode;
  for (int id : {kGgPeople, kGgResources}) show(g.dlg, id, choose);
  // The level may come with another member, so sync has to load the items again.
  g.items_stale = true;
  if (g.level == Level::kMember) {
    CLEAR_ROW_LABELS(g);
    g.labels_needed = true;
  }
  show(g.dlg, kGgHourScroll, !item);
  // On the item level sync decides about this bar, once it knows how many items there are.
  if (!item) show(g.dlg, kGgRowScroll, true);
}

// Shows the next page of the item level's list.
void show_item_page(GroupGraphState& g) {
  Session& s = session_of(g);
  ItemLineTexts texts;
  texts.text = [&g](int n) { return text_of(g, n); };
  texts.time_text = [&g](HourMinute t) { return g.host->time_text ? g.host->time_text(t) : std::string(); };
  texts.shown_text = [&g](const ItemRecord& r) { return g.host->shown_text ? g.host->shown_text(r) : std::string(); };
  texts.user_name = [&s](int n) { return GET_NUMBER_NAME(s, n); };
  int shown = 0;
  int index = 0;
  // The page starts at first_shown, which is moved on at the end, so a call pages forward. With 10
  // items the first call shows 0 to 6 and leaves 7, the second shows 7 to 9 and leaves 10. To show
  // a page again, the caller has to set first_shown back.
  const int start = g.page.first_shown;
  for (int i = 0; i < g.page.list.size() && shown < kShownRows; ++i) {
    const ItemRecord& r = g.page.list[i];
    // page.count leaves out the FYI copies, so index must pass over them too, or the pages would
    // not agree with the count.
    if (r.flags2 & kItem2Fyi) continue;
    if (index++ < start) continue;
    const ItemLine line = item_line(s, g.page, r, texts);
    SetDlgItemText(g.dlg, row_button(shown), line.times.c_str());
    SetDlgItemText(g.dlg, row_bar(shown), line.bar.c_str());
    ++shown;
  }
  for (int r = shown; r < kShownRows; ++r) {
    SetDlgItemText(g.dlg, row_button(r), "");
    SetDlgItemText(g.dlg, row_bar(r), "");
  }
  HWND bar = GetDlgItem(g.dlg, kGgRowScroll);
  SetScrollPos(bar, SB_CTL, std::max(start, 1), TRUE);
  g.page.first_shown = start + shown >= g.page.count ? g.page.count : start + shown;
  redraw_rows(g);
}

void first_page(GroupGraphState& g) { g.page.first_shown = 0; }

// MSG_GRAPH_SYNC.
void sync(GroupGraphState& g) {
  Session& s = session_of(g);
  if (!(selected_date(g) == g.last_told)) {
    const DosDate now = selected_date(g);
    // The old date is put back for the time of the call, so tell_views finds the shared date as
    // the views last knew it and gets the new one as its argument.
    selected_date(g) = g.last_told;
    if (g.host->tell_views) g.host->tell_views(now);
    selected_date(g) = now;  // the views set it themselves; without views the graph keeps the date all the same
    g.last_told = now;
    g.items_stale = true;
  }
  if (g.level == Level::kItem) {
    if (g.items_stale) {
      const GraphRow* row = selected_row(g);
      const int kept_kind = s.client.item_kind;
      // The items are loaded with the kind switched to appointments; the session's own kind is put
      // back right after.
      s.client.item_kind = kAppointments;
      if (row) load_member_items(s, *row, selected_date(g), g.page);
      else g.page = ItemPage{};
      s.client.item_kind = kept_kind;
      HWND bar = GetDlgItem(g.dlg, kGgRowScroll);
      ShowWindow(bar, g.page.count < kShownRows ? SW_HIDE : SW_SHOWNA);
      if (g.page.count >= kShownRows) SetScrollRange(bar, SB_CTL, 1, g.page.count, FALSE);
      g.items_stale = false;
    }
    show_item_page(g);
  } else if (g.level == Level::kWeek) {
    const DosDate day = selected_date(g);
    // The window moves by the least that brings the date into it. With the 6th to the 12th shown,
    // the 15th gives a first day of the 9th and row 6, the 4th gives the 4th and row 0. last is
    // worked out before week_first may move, so a date before the window does not meet the second
    // test.
    DosDate last = g.week_first;
    ADD_DAYS(last, kShownRows - 1);
    if (COMPARE_DATES(g.week_first, CompareMode::kAfter, day)) g.week_first = day;
    if (COMPARE_DATES(last, CompareMode::kBefore, day)) {
      g.week_first = day;
      SUBTRACT_DAYS(g.week_first, kShownRows - 1);
    }
    g.week_row = GET_DAY_NUMBER(day) - GET_DAY_NUMBER(g.week_first);
    SET_WEEK_ROW_LABELS(g, GET_WEEKDAY(g.week_first));
  } else {
    CLEAR_ROW_LABELS(g);
    g.labels_needed = true;
  }
  // show_item_page has already written the item level's rows, so that level goes straight to the
  // banner.
  if (g.level != Level::kItem) post(g, MSG_GRAPH_FILL_ROWS);
  else post(g, MSG_GRAPH_SHOW_DATE);
}

// MSG_GRAPH_FILL_ROWS.
void fill_rows(GroupGraphState& g) {
  show(g.dlg, kGgZoomOut, g.level != Level::kWeek);
  if (g.level == Level::kWeek) {
    hour_scale(g);
    count_members(g);
    DRAW_WEEK_BARS(g, g.caches.week(session_of(g), g.set, g.week_first));
  } else if (g.level == Level::kMember) {
    count_members(g);
    // The selection must be brought into the rows and the window first, as the highlight is worked
    // out from both: selected 9 with first 3 highlights row 6.
    keep_selected_shown(g.window, member_rows(g));
    g.week_row = g.window.selected - g.window.first;
    show_member_rows(g, true);
    g.labels_needed = false;
  }
  redraw_rows(g);
  post(g, MSG_GRAPH_SHOW_DATE);
}

// MSG_GRAPH_SHOW_DATE: scroll bar 61 and the banner.
void show_date(GroupGraphState& g) {
  HWND bar = GetDlgItem(g.dlg, kGgRowScroll);
  // A thumb being dragged is left where the user holds it. The member level sets its range here
  // because the rows have been counted by now.
  if (g.level != Level::kItem && !g.tracking) {
    if (g.level == Level::kWeek) {
      SetScrollPos(bar, SB_CTL, day_index(g, selected_date(g)), TRUE);
    } else {
      SetScrollRange(bar, SB_CTL, 0, std::max(member_rows(g) - 1, 0), FALSE);
      SetScrollPos(bar, SB_CTL, g.window.selected, TRUE);
    }
  }
  const DosDate day = selected_date(g);
  const std::string banner = text_of(g, kTextSunday + GET_WEEKDAY(day)) + " - " +
                             FORMAT_DATE_TEXT(session_of(g).intl, day);
  SetDlgItemText(g.dlg, kGgBanner, banner.c_str());
  post(g, MSG_GRAPH_SETTLE);
}

void settle(GroupGraphState& g) {
  g.settled_date = selected_date(g);
  if (!g.tracking) SetScrollPos(GetDlgItem(g.dlg, kGgHourScroll), SB_CTL, g.first_hour, TRUE);
  // The chain of posted steps ends here; forced had to last this long so that steps queued on the
  // way still saw it.
  g.forced = false;
}

// MSG_GRAPH_DAY_STEP, _TRACK, _SET: a new date, kept inside the installed range.
void move_date(GroupGraphState& g, int n, bool posts_level) {
  Session& s = session_of(g);
  DosDate day = selected_date(g);
  // A step past an end of the range stops at that end, so callers may ask for -9999 or 9999 days.
  if (n < 0) {
    STEP_DATE_BACK(day, -n);
    if (!IS_VALID_DATE(s.range, day)) day = range_first(s);
  } else if (n > 0) {
    STEP_DATE_FORWARD(day, n);
    if (!IS_VALID_DATE(s.range, day)) day = range_last(s);
  }
  selected_date(g) = day;
  // A press on the highlighted day's button steps by 0 and must still open the member level, hence
  // forced.
  if (n == 0 && !g.forced) return;
  if (posts_level && g.level != Level::kWeek) post(g, MSG_GRAPH_SHOW_LEVEL);
  else post(g, MSG_GRAPH_SYNC);
}

// The date of a day index (the thumb of scroll bar 61 on the week level).
DosDate date_of_index(GroupGraphState& g, int index) {
  Session& s = session_of(g);
  DosDate day = s.range.start;
  // Indexes are on GET_DAY_INDEX's scale, so the start's own index is taken off: 7 above it is the
  // day one week after the start.
  ADD_DAYS(day, index - day_index(g, s.range.start));
  if (!IS_VALID_DATE(s.range, day)) day = index < 1 ? range_first(s) : range_last(s);
  return day;
}

void move_row(GroupGraphState& g, int row, bool level_too) {
  if (row == g.window.selected && !g.forced) return;
  // The row may lie outside the set; keep_selected_shown brings it back, so row 15 of 10 becomes 9
  // with the window starting at 3.
  g.window.selected = row;
  g.labels_needed = true;
  keep_selected_shown(g.window, member_rows(g));
  post(g, level_too ? MSG_GRAPH_SHOW_LEVEL : MSG_GRAPH_FILL_ROWS);
}

void hour_to(GroupGraphState& g, int hour) {
  // A step of 999 from 7 ends at 12. A step that changes nothing posts nothing.
  hour = std::clamp(hour, 0, 12);
  if (hour == g.first_hour) return;
  g.first_hour = hour;
  post(g, MSG_GRAPH_SYNC);
}

// A row's button: one level down.
void row_pressed(GroupGraphState& g, int id) {
  const int r = id / 100 - 1;
  if (g.level == Level::kItem) return;
  if (g.level == Level::kMember) {
    g.level = Level::kItem;
    g.forced = true;
    first_page(g);
    // The step leads from the selected row to the pressed one: with first 3, row 5 selected and
    // button 4 pressed it is 4 - (5 - 3) = 2, which gives row 7. The 1 forces the step even when
    // it is 0, and has the level's controls set up.
    post(g, MSG_GRAPH_ROW_STEP, 1, r - (g.window.selected - g.window.first));
    return;
  }
  g.level = Level::kMember;
  g.forced = true;
  DRAW_EMPTY_BARS(g);
  post(g, MSG_GRAPH_DAY_STEP, 1, r - g.week_row);
  count_members(g);
  // With a single member, a press on a button other than the first goes on to that member's items
  // through a second, posted press.
  if (member_rows(g) == 1 && id != kGgFirstRow) post(g, WM_COMMAND, kGgFirstRow, 0);
}

void zoom_out(GroupGraphState& g) {
  if (g.level == Level::kItem) {
    g.level = Level::kMember;
    post(g, MSG_GRAPH_SHOW_LEVEL);
    // A single member's items lead back to the week in one go: when the posted press runs, the
    // level is already kMember.
    if (member_rows(g) == 1) post(g, WM_COMMAND, kGgZoomOut, 0);
  } else if (g.level == Level::kMember) {
    g.level = Level::kWeek;
    post(g, MSG_GRAPH_SHOW_LEVEL);
  }
}

// PICK_GRAPH_TIME: the quarter hour under a point (client coordinates) of one of the bars.
bool PICK_GRAPH_TIME(GroupGraphState& g, bool tracking, POINT point, HourMinute& time, int& row) {
  POINT screen = point;
  ClientToScreen(g.dlg, &screen);
  if (!tracking) {
    row = -1;
    for (int r = 0; r < kShownRows; ++r) {
      RECT rect{};
      GetWindowRect(GetDlgItem(g.dlg, row_bar(r)), &rect);
      if (screen.x >= rect.left && screen.x < rect.right && screen.y >= rect.top && screen.y < rect.bottom) row = r;
    }
    if (row < 0) return false;
    RECT rect{};
    GetWindowRect(GetDlgItem(g.dlg, row_bar(row)), &rect);
    // A character stands for a quarter hour, and its width is kept times twenty to lose less in
    // whole-number division. Characters 8 pixels wide give w = 160 and a margin of 3 * 8 = 24 at
    // both ends, as the ruler too has three characters before its first hour mark.
    const int w = (rect.right - rect.left) * 20 / kBarLength;  // twenty character widths
    const int margin = 3 * (w / 20);
    g.pressed_range = RECT{rect.left + margin, rect.top, rect.right - margin, rect.bottom};
    g.pressed_width = w;
  }
  // A drag keeps to the pressed bar's stretch and looks at x alone, so the pointer may stray above
  // or below the row.
  const RECT& range = g.pressed_range;
  if (screen.x < range.left || screen.x >= range.right || g.pressed_width <= 0) return false;
  // With 160 for twenty characters, 40 pixels into the range are 40 * 20 / 160 = 5 quarters; from
  // 7:00 that makes 420 + 75 = 495 minutes, or 8:15. 24:00 is let through, as it can be an end.
  const int q = (screen.x - range.left) * 20 / g.pressed_width;
  const int minutes = g.first_hour * 60 + q * 15;
  if (minutes > 24 * 60) return false;
  time = make_hour_minute(minutes / 60, minutes % 60);
  return true;
}

// The reference points into the caches, so it has to be used before they are forgotten or read for
// something else.
const SlotMap& pressed_map(GroupGraphState& g) {
  if (g.level == Level::kMember)
    return g.caches.member(session_of(g), g.set, g.members, g.window.selected, selected_date(g));
  return g.caches.week(session_of(g), g.set, g.week_first)[static_cast<std::size_t>(std::clamp(g.week_row, 0, 6))];
}

void write_selected_bar(GroupGraphState& g, bool highlight) {
  FORMAT_BUSY_BAR_TEXT(g.dlg, row_bar(g.week_row), first_shown(g), pressed_map(g), g.hour_marks,
                       selection(g, highlight));
}

// The edit record takes the date, the start and the quarter hours to the end.
void fill_edit_record(GroupGraphState& g) {
  ItemRecord& r = session_of(g).edit.item.record;
  r.date = r.second_date = selected_date(g);
  r.start_hour = static_cast<std::uint8_t>(g.sel_start >> 8);
  r.start_minute = static_cast<std::uint8_t>(g.sel_start & 0xFF);
  // The length counts quarter hours: 9:00 to 10:30 is stored as 6.
  r.duration = static_cast<std::uint16_t>(selection_quarters(g.sel_start, g.sel_end));
}

bool selection_allowed(const GroupGraphState& g) {
  return g.level != Level::kItem && !g.single_user && !g.remote_mode;
}

// The tests come before the selection changes: a bar must be hit, and its row must stand for an
// installed day or an existing member. Otherwise there is a beep and no drag begins.
void press(GroupGraphState& g, POINT point) {
  HourMinute time = 0;
  int row = 0;
  if (!selection_allowed(g) || !PICK_GRAPH_TIME(g, false, point, time, row)) {
    MessageBeep(0);
    return;
  }
  if (g.level == Level::kWeek) {
    DosDate day = g.week_first;
    ADD_DAYS(day, row);
    if (!IS_VALID_DATE(session_of(g).range, day)) {
      MessageBeep(0);
      return;
    }
  } else if (g.window.first + row >= member_rows(g)) {
    MessageBeep(0);
    return;
  }
  g.drag = true;
  g.sel_start = time;
  write_time(g, kGgStartField, time);
  if (row != g.week_row) {
    if (g.level == Level::kMember) {
      g.window.selected = g.window.first + row;
      g.week_row = row;
      post(g, MSG_GRAPH_ROW_STEP, 0, 0);
    } else {
      const int n = row - g.week_row;
      // week_row moves at once because drag_to draws on that bar; the posted sync works out the
      // same row from the new date.
      g.week_row = row;
      STEP_DATE_FORWARD(selected_date(g), std::max(n, 0));
      if (n < 0) STEP_DATE_BACK(selected_date(g), -n);
      post(g, MSG_GRAPH_SYNC);
    }
  }
  restore_picker_flags(g);
  // An end left from an earlier drag may still lie after the new start, and the record can then be
  // filled already; otherwise it waits for the drag.
  if (has_selection(g)) fill_edit_record(g);
}

void drag_to(GroupGraphState& g, POINT point) {
  HourMinute time = 0;
  int row = 0;
  if (!PICK_GRAPH_TIME(g, true, point, time, row)) {
    // Leaving the usable stretch ends the drag with the end as it last was, and the button's
    // release is then ignored.
    g.drag = false;
    return;
  }
  if (time == g.sel_end) return;
  g.sel_end = time;
  write_time(g, kGgEndField, time);
  write_selected_bar(g, true);
  if (has_selection(g)) fill_edit_record(g);
}

void release(GroupGraphState& g, POINT point) {
  HourMinute time = 0;
  int row = 0;
  if (PICK_GRAPH_TIME(g, true, point, time, row)) g.sel_end = time;
  g.drag = false;
  // A plain click gives the same time twice and becomes a quarter hour, 10:00 to 10:15. An end
  // before the start leaves the bar unmarked and the record untouched by the release.
  if (g.sel_end == g.sel_start) g.sel_end = ADD_TIMES(g.sel_start, make_hour_minute(0, 15));
  write_time(g, kGgEndField, g.sel_end);
  if (has_selection(g)) {
    write_selected_bar(g, true);
    fill_edit_record(g);
  } else {
    write_selected_bar(g, false);
  }
}

// The drag cursor over the rows outside the item level.
void track_cursor(GroupGraphState& g, POINT point) {
  const bool inside = selection_allowed(g) && point.x >= g.rows_rect.left && point.x <= g.rows_rect.right &&
                      point.y >= g.rows_rect.top && point.y <= g.rows_rect.bottom;
  if (inside && !g.cursor_changed) {
    HCURSOR drag = LoadCursor(HINSTANCE(GetWindowWord(g.dlg, GWW_HINSTANCE)), "DragCUR");
    if (!drag) return;
    // Windows brings back the class cursor as the mouse moves, so SetCursor alone would not last.
    // The change holds for the whole window class, so the old cursor must return when the pointer
    // leaves the rows, and in close if it is still changed then.
    g.saved_cursor = HCURSOR(SetClassWord(g.dlg, GCW_HCURSOR, WORD(drag)));
    g.cursor_changed = true;
    SetCursor(drag);
  } else if (!inside && g.cursor_changed) {
    SetClassWord(g.dlg, GCW_HCURSOR, WORD(g.saved_cursor));
    g.cursor_changed = false;
    SetCursor(g.saved_cursor);
  }
}

std::string field_text(HWND dlg, int id) {
  char text[17] = {};
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

// 55 and 56 left: a time that does not parse gets its old value back with a beep.
void field_left(GroupGraphState& g, int id) {
  HourMinute t = 0;
  const bool parsed = g.host->parse_time && g.host->parse_time(field_text(g.dlg, id), t) &&
                      minutes_of(t) <= 24 * 60;
  if (!parsed) MessageBeep(0);
  if (id == kGgStartField) {
    if (parsed) {
      if (minutes_of(t) >= 24 * 60) t = make_hour_minute(23, 45);
      g.sel_start = t;
      // A start at or after the end pushes the end along: 10:30 typed against an end of 10:00
      // gives 10:45.
      if (minutes_of(g.sel_start) >= minutes_of(g.sel_end)) {
        g.sel_end = ADD_TIMES(g.sel_start, make_hour_minute(0, 15));
        write_time(g, kGgEndField, g.sel_end);
      }
      post(g, MSG_GRAPH_FILL_ROWS);
    }
    write_time(g, kGgStartField, g.sel_start);
  } else {
    // An end has to lie after the start. Whatever was typed, the field is then rewritten from
    // sel_end, which gives an accepted time its usual form as well.
    if (parsed && minutes_of(t) > minutes_of(g.sel_start)) {
      g.sel_end = t;
      post(g, MSG_GRAPH_FILL_ROWS);
    } else if (parsed) {
      MessageBeep(0);
    }
    write_time(g, kGgEndField, g.sel_end);
  }
}

// Make Appointment: the edit record preset, the graph closed, the editor opened (or handed back to).
void make_appointment(GroupGraphState& g) {
  Session& s = session_of(g);
  if (!has_selection(g)) {
    MessageBeep(0);
    return;
  }
  fill_edit_record(g);
  if (g.host->editor) g.host->editor->preset_entry = true;
  CLEAR_USER_SET(s.edit.loaded_guests);
  const GraphRow* row = selected_row(g);
  // On the member level the appointment is made with that row alone: the guests become the current
  // user and the row's number. On the week level, or for a remote row, the set stays as it is.
  if (g.level == Level::kMember && row && !row->remote()) {
    CLEAR_USER_SET(s.edit.item.guests);
    TEST_AND_SET_BIT(s.edit.item.guests, s.client.current_user);
    if (row->number != s.client.current_user) TEST_AND_SET_BIT(s.edit.item.guests, row->number);
    CLEAR_USER_SET(s.edit.info_guests);
  }
  ItemRecord& r = s.edit.item.record;
  // Someone in the set besides the current user turns the guest-list flag on, and that flag starts
  // the availability check. A conflict shows its message and leaves the graph open.
  bool others = false;
  for (int n = 1; n < kTemporaryGroupNumber && !others; ++n)
    others = n != s.client.current_user && TEST_BIT(s.edit.item.guests.bits, n);
  if (others) r.flags = static_cast<std::uint16_t>(r.flags | kItemGuestList);
  if ((r.flags & kItemGuestList) && CHECK_GUEST_AVAILABILITY(s, r, s.edit.item.guests, &s.edit.loaded_guests) != 0) {
    if (g.host->show_message) g.host->show_message(g.dlg, kTextConflict);
    return;
  }
  if (g.host->edit_item_preset) *g.host->edit_item_preset = true;
  // Has to be on before the posted WM_CLOSE runs, or close would put the kept guests and date back
  // over the appointment.
  g.booked = true;
  post(g, WM_CLOSE);
  // Opened from the editor, the graph hands back to it; otherwise a view is asked to go on,
  // list_view being tried before active_view.
  if (g.from_editor) return;
  if (g.host->list_view && IsWindow(g.host->list_view)) PostMessage(g.host->list_view, 1038, 0, 0x10000);
  else if (g.host->active_view && IsWindow(g.host->active_view)) PostMessage(g.host->active_view, WM_COMMAND, 1014, 0x10000);
}

// The remote schedule's entry from the directory: a local user's entry is his row, another server's a remote row.
bool pick_remote_schedule(GroupGraphState& g) {
  Session& s = session_of(g);
  // 0 means that nothing was chosen. The test comes before the set is cleared, and a false result
  // makes the caller close the graph.
  const std::uint32_t id = g.host->pick_directory_entry ? g.host->pick_directory_entry(g.dlg) : 0;
  if (id == 0) return false;
  CLEAR_USER_SET(s.edit.item.guests);
  g.remote_rows.clear();
  const std::optional<DirGuest> guest = READ_DIR_GUEST(s, id);
  if (!guest) return false;
  if (guest->user >= 1 && guest->user <= kLastUserNumber) TEST_AND_SET_BIT(s.edit.item.guests, guest->user);
  else g.remote_rows.push_back(GraphRow{0, id, guest->name});
  return true;
}

void command(GroupGraphState& g, int id, LPARAM lParam) {
  switch (id) {
    case IDOK:
    case IDCANCEL: post(g, WM_CLOSE); return;
    case kGgPreviousDay: post(g, MSG_GRAPH_DAY_STEP, 0, -1); return;
    case kGgNextDay: post(g, MSG_GRAPH_DAY_STEP, 0, 1); return;
    case kGgZoomOut: zoom_out(g); return;
    case kGgPeople:
      if (g.remote_mode) {
        if (!pick_remote_schedule(g)) {
          // Sent, not posted, because open checks right after its own SendMessage whether the
          // graph is still there.
          SendMessage(g.dlg, WM_CLOSE, 0, 0);
          return;
        }
      } else if (g.host->select_guests) {
        g.host->select_guests(g.dlg);
      }
      post(g, MSG_GRAPH_RESET);
      return;
    case kGgResources:
      if (g.host->select_members) g.host->select_members(g.dlg);
      post(g, MSG_GRAPH_RESET);
      return;
    case kGgStartField:
    case kGgEndField:
      // In 16-bit Windows the notification code is the high word of lParam. The entry is read when
      // the field loses the focus, not while it is being typed.
      if (HIWORD(static_cast<DWORD>(lParam)) == EN_KILLFOCUS) field_left(g, id);
      return;
    case kGgMakeAppointment: make_appointment(g); return;
    case kGgHelp: post(g, kit::MSG_SHOW_HELP); return;
    default:
      if (id >= kGgFirstRow && id <= row_button(kShownRows - 1) && id % 100 == 0) row_pressed(g, id);
      return;
  }
}

void vertical_scroll(GroupGraphState& g, WORD code, int pos) {
  // first_shown runs forward, so there is no step back by one page: going up begins again at the
  // first page, and so does going down after the last.
  if (g.level == Level::kItem) {
    switch (code) {
      case SB_LINEUP: case SB_PAGEUP: case SB_BOTTOM: first_page(g); post(g, MSG_GRAPH_SYNC); break;
      case SB_LINEDOWN: case SB_PAGEDOWN: case SB_TOP:
        if (g.page.first_shown >= g.page.count) first_page(g);
        post(g, MSG_GRAPH_SYNC);
        break;
      default: break;
    }
    return;
  }
  const bool week = g.level == Level::kWeek;
  const UINT step = week ? MSG_GRAPH_DAY_STEP : MSG_GRAPH_ROW_STEP;
  switch (code) {
    case SB_LINEUP: post(g, step, 0, -1); break;
    case SB_LINEDOWN: post(g, step, 0, 1); break;
    case SB_PAGEUP: post(g, step, 0, -7); break;
    case SB_PAGEDOWN: post(g, step, 0, 7); break;
    // The large step counts on move_date and move_row to cut it to the ends.
    case SB_TOP: post(g, step, 0, week ? -9999 : -9999); break;
    case SB_BOTTOM: post(g, step, 0, 9999); break;
    case SB_THUMBTRACK:
      g.tracking = true;
      post(g, week ? MSG_GRAPH_DAY_TRACK : MSG_GRAPH_ROW_TRACK, 0, pos);
      break;
    case SB_THUMBPOSITION:
      // With tracking off, show_date may place the thumb again. The _SET message forces the
      // refresh even when the last _TRACK had already reached this row.
      g.tracking = false;
      post(g, week ? MSG_GRAPH_DAY_SET : MSG_GRAPH_ROW_SET, 0, pos);
      break;
    default: break;
  }
}

void horizontal_scroll(GroupGraphState& g, WORD code, int pos) {
  switch (code) {
    case SB_LINELEFT: post(g, MSG_GRAPH_HOUR_STEP, 0, -1); break;
    case SB_LINERIGHT: post(g, MSG_GRAPH_HOUR_STEP, 0, 1); break;
    case SB_PAGELEFT: post(g, MSG_GRAPH_HOUR_STEP, 0, -4); break;
    case SB_PAGERIGHT: post(g, MSG_GRAPH_HOUR_STEP, 0, 4); break;
    case SB_TOP: post(g, MSG_GRAPH_HOUR_STEP, 0, -999); break;
    case SB_BOTTOM: post(g, MSG_GRAPH_HOUR_STEP, 0, 999); break;
    case SB_THUMBTRACK: g.tracking = true; post(g, MSG_GRAPH_HOUR_TRACK, 0, pos); break;
    case SB_THUMBPOSITION: g.tracking = false; post(g, MSG_GRAPH_HOUR_SET, 0, pos); break;
    default: break;
  }
}

void open(GroupGraphState& g) {
  Session& s = session_of(g);
  // Taken before a mode may change the date, so the first sync tells the views if the editor's
  // date is another one.
  g.last_told = selected_date(g);
  g.kept_guest_flags = g.host->guest_picker_flags ? *g.host->guest_picker_flags : 0;
  g.kept_member_flags = g.host->member_picker_flags ? *g.host->member_picker_flags : 0;
  // Fixed-width fonts are needed, as a column stands for a quarter hour and PICK_GRAPH_TIME
  // divides pixels by a character's width. The ruler's codes above 127 depend on the OEM font.
  const HFONT fixed = HFONT(GetStockObject(SYSTEM_FIXED_FONT)), oem = HFONT(GetStockObject(OEM_FIXED_FONT));
  for (int id : {kGgBanner, kGgLetters, kGgHours, kGgDescriptionsHeader})
    SendDlgItemMessage(g.dlg, id, WM_SETFONT, WPARAM(fixed), 0);
  for (int r = 0; r < kShownRows; ++r) {
    SendDlgItemMessage(g.dlg, row_button(r), WM_SETFONT, WPARAM(fixed), 0);
    SendDlgItemMessage(g.dlg, row_bar(r), WM_SETFONT, WPARAM(oem), 0);
  }
  SendDlgItemMessage(g.dlg, kGgRuler, WM_SETFONT, WPARAM(oem), 0);
  std::string ruler = " - ";
  for (int h = 0; h < kBarHours; ++h) ruler += std::string{char(197), char(249), char(249), char(249)};
  ruler += std::string{char(197)} + " + ";
  SetDlgItemText(g.dlg, kGgRuler, ruler.c_str());
  SetDlgItemText(g.dlg, kGgStartField, "");
  SetDlgItemText(g.dlg, kGgEndField, "");
  // Kept before the modes below empty or replace the set.
  g.kept_guests = s.edit.item.guests;
  g.kept_info = s.edit.info_guests;
  g.kept_item_date = s.edit.item.record.date;
  const auto hide_selection = [&g] {
    for (int id : {kGgPeople, kGgResources, kGgMakeAppointment, kGgStartField, kGgEndField, kGgStartsLabel,
                   kGgEndsLabel, kGgSelectionFrame})
      show(g.dlg, id, false);
  };
  if (g.mode == kGraphFromEditor) {
    selected_date(g) = s.edit.item.record.date;
    g.from_editor = true;
    g.remote_rows = remote_guest_rows(s);
  } else if (g.mode == kGraphRemoteSchedule) {
    CLEAR_USER_SET(s.edit.item.guests);
    CLEAR_USER_SET(s.edit.info_guests);
    g.remote_mode = true;
    g.restore_set = true;
    if (g.host->remote_schedule_marker) g.host->remote_schedule_marker(true);
    SetWindowText(g.dlg, text_of(g, kTitleRemoteSchedule).c_str());
    hide_selection();
  } else {
    CLEAR_USER_SET(s.edit.item.guests);
    CLEAR_USER_SET(s.edit.info_guests);
    // Outside the named modes the mode is itself a user's number, and the graph is then bound to
    // that user, with no pickers and no selection.
    TEST_AND_SET_BIT(s.edit.item.guests, g.mode == kGraphMenu ? s.client.current_user : g.mode);
    set_picker_flags(g);
    s.edit.item.record.date = DosDate{};
    g.restore_set = true;
    if (g.mode != kGraphMenu) {
      g.single_user = true;
      hide_selection();
    }
  }
  g.week_first = selected_date(g);
  g.selection_brush = CreateSolidBrush(kDarkRed);
  // The area from the first bar's upper left to the last bar's lower right, turned into client
  // coordinates because track_cursor compares it with mouse points.
  RECT top{}, bottom{};
  GetWindowRect(GetDlgItem(g.dlg, row_bar(0)), &top);
  GetWindowRect(GetDlgItem(g.dlg, row_bar(kShownRows - 1)), &bottom);
  POINT a{top.left, top.top}, b{bottom.right, bottom.bottom};
  ScreenToClient(g.dlg, &a);
  ScreenToClient(g.dlg, &b);
  g.rows_rect = RECT{a.x, a.y, b.x, b.y};
  g.kept_single_day = s.day_list.single_day_load;
  g.kept_kind = s.client.item_kind;
  const int first = s.directory.settings.default_top_hour;
  // 0 counts as no setting and gives 7; a later hour is cut, so 14 becomes 12.
  g.first_hour = std::clamp(first == 0 ? 7 : first, 0, 12);
  // The member rows follow the name list, so it is brought up to date before they are counted.
  if (s.hooks.refresh_name_list) s.hooks.refresh_name_list(s);
  SetScrollRange(GetDlgItem(g.dlg, kGgHourScroll), SB_CTL, 0, 12, FALSE);
  forget_set(g);
  if (g.remote_mode) {
    SendMessage(g.dlg, WM_COMMAND, kGgPeople, 0);
    // A cancelled choice has already run close, which took the state off the window, so nothing
    // more may be done here. Otherwise two posted presses of the first row lead from the week
    // through the member level to the items.
    if (!IsWindow(g.dlg) || !state_of(g.dlg)) return;
    post(g, WM_COMMAND, kGgFirstRow, 0);
    post(g, WM_COMMAND, kGgFirstRow, 0);
  }
  show_level(g);
  sync(g);
}

void close(GroupGraphState& g) {
  Session& s = session_of(g);
  if (g.host->remote_schedule_marker) g.host->remote_schedule_marker(false);
  if (g.cursor_changed) {
    SetClassWord(g.dlg, GCW_HCURSOR, WORD(g.saved_cursor));
    g.cursor_changed = false;
    SetCursor(g.saved_cursor);
  }
  s.client.item_kind = g.kept_kind;
  restore_picker_flags(g);
  s.day_list.single_day_load = g.kept_single_day;
  s.day_list.stale = true;
  // The prepared guests and date must survive for an appointment being made; without one they are
  // put back, in the modes that replaced them.
  if (g.restore_set && !g.booked) {
    s.edit.item.guests = g.kept_guests;
    s.edit.info_guests = g.kept_info;
    s.edit.item.record.date = g.kept_item_date;
  }
  // From here on state_of finds nothing, so messages still queued for the dialog are answered with
  // FALSE.
  RemovePropObject(g.dlg, kGraphProperty);
  g_open_graph = HWND{};
  EndDialog(g.dlg, 0);
}

void draw_row_button(GroupGraphState& g, const DRAWITEMSTRUCT& d) {
  const int r = static_cast<int>(d.CtlID) / 100 - 1;
  const bool selected = g.level != Level::kItem && r == g.week_row;
  char text[31] = {};
  GetWindowText(d.hwndItem, text, sizeof text);
  const std::string shown = std::string(" ") + text;
  HBRUSH fill = selected ? g.selection_brush : HBRUSH(GetStockObject(LTGRAY_BRUSH));
  FillRect(d.hDC, &d.rcItem, fill);
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, selected ? RGB(255, 255, 255) : kNavy);
  RECT rect = d.rcItem;
  // DT_NOPREFIX shows an ampersand in a name as it stands instead of underlining the next letter.
  DrawText(d.hDC, shown.c_str(), -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
}

// Windows paints the control's background with the returned brush, and the SetBkColor colour has
// to match it behind the text. Handles are 16 bits wide here, hence the cast through WORD.
LRESULT control_colour(GroupGraphState& g, HDC dc, HWND control) {
  const int id = GetDlgCtrlID(control);
  const bool bar = id >= kGgFirstBar && id <= row_bar(kShownRows - 1) && id % 100 == 0;
  SetBkColor(dc, kLightGrey);
  SetTextColor(dc, bar && g.level != Level::kItem ? kNavy : RGB(0, 0, 0));
  return static_cast<LRESULT>(static_cast<WORD>(GetStockObject(LTGRAY_BRUSH)));
}

POINT point_of(LPARAM lParam) {
  // Cast to short so that a point left of or above the client area stays negative: 0xFFFF is -1,
  // not 65535.
  return POINT{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
               static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))};
}

}  // namespace

BOOL GROUPGRAPHDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    GroupGraphState* g = ParamPtr<GroupGraphState>(static_cast<DWORD>(lParam));
    if (!g) return TRUE;
    g->dlg = dlg;
    g_open_graph = dlg;
    // The state must be attached before open runs, because open sends messages that come back
    // through this procedure.
    SetPropObject(dlg, kGraphProperty, g);
    open(*g);
    // open may already have ended the dialog. The FALSE returned next tells Windows that the focus
    // was set here.
    if (IsWindow(dlg)) SetFocus(GetDlgItem(dlg, kGgRowScroll));
    return FALSE;
  }
  GroupGraphState* g = state_of(dlg);
  if (!g) return FALSE;
  switch (message) {
    case WM_COMMAND: command(*g, static_cast<int>(wParam), lParam); return TRUE;
    case WM_CLOSE: close(*g); return TRUE;
    case WM_DESTROY:
      if (g->selection_brush) DeleteObject(g->selection_brush);
      g->selection_brush = HBRUSH{};
      return FALSE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = ParamPtr<DRAWITEMSTRUCT>(static_cast<DWORD>(lParam));
      if (d && d->CtlType == ODT_BUTTON) draw_row_button(*g, *d);
      return TRUE;
    }
    // One message serves the different control types in 16-bit Windows: the high word of lParam
    // gives the type, the low word the control's window.
    case WM_CTLCOLOR:
      if (HIWORD(static_cast<DWORD>(lParam)) == CTLCOLOR_DLG)
        return static_cast<BOOL>(static_cast<WORD>(GetStockObject(LTGRAY_BRUSH)));
      if (HIWORD(static_cast<DWORD>(lParam)) == CTLCOLOR_STATIC)
        return static_cast<BOOL>(control_colour(*g, HDC(wParam), HWND(LOWORD(static_cast<DWORD>(lParam)))));
      return FALSE;
    case WM_VSCROLL: vertical_scroll(*g, static_cast<WORD>(wParam), static_cast<short>(LOWORD(static_cast<DWORD>(lParam)))); return TRUE;
    case WM_HSCROLL: horizontal_scroll(*g, static_cast<WORD>(wParam), static_cast<short>(LOWORD(static_cast<DWORD>(lParam)))); return TRUE;
    case WM_KEYDOWN:
      if (wParam == VK_F1) post(*g, kit::MSG_SHOW_HELP);
      else if (wParam == VK_PRIOR || wParam == VK_END || wParam == VK_UP) { first_page(*g); post(*g, MSG_GRAPH_SYNC); }
      else if (wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_DOWN) post(*g, MSG_GRAPH_SYNC);
      return TRUE;
    case WM_LBUTTONDOWN: press(*g, point_of(lParam)); return TRUE;
    case WM_MOUSEMOVE:
      track_cursor(*g, point_of(lParam));
      if (g->drag) drag_to(*g, point_of(lParam));
      return TRUE;
    case WM_LBUTTONUP:
      if (g->drag) release(*g, point_of(lParam));
      return TRUE;
    case MSG_GRAPH_RESET:
      forget_set(*g);
      [[fallthrough]];
    case MSG_GRAPH_SHOW_LEVEL: show_level(*g); sync(*g); return TRUE;
    case MSG_GRAPH_SYNC: sync(*g); return TRUE;
    case MSG_GRAPH_FILL_ROWS: fill_rows(*g); return TRUE;
    case MSG_GRAPH_SHOW_DATE: show_date(*g); return TRUE;
    case MSG_GRAPH_SETTLE: settle(*g); return TRUE;
    case MSG_GRAPH_HOUR_STEP: hour_to(*g, g->first_hour + static_cast<int>(lParam)); return TRUE;
    case MSG_GRAPH_HOUR_TRACK: hour_to(*g, static_cast<int>(lParam)); return TRUE;
    // Posts without comparing, unlike hour_to, so settle places the thumb even when tracking had
    // already reached this hour.
    case MSG_GRAPH_HOUR_SET: g->first_hour = std::clamp(static_cast<int>(lParam), 0, 12); post(*g, MSG_GRAPH_SYNC); return TRUE;
    case MSG_GRAPH_DAY_STEP: move_date(*g, static_cast<int>(lParam), wParam != 0 || g->level != Level::kWeek); return TRUE;
    case MSG_GRAPH_DAY_TRACK:
    case MSG_GRAPH_DAY_SET: {
      if (message == MSG_GRAPH_DAY_SET) g->forced = true;
      selected_date(*g) = date_of_index(*g, static_cast<int>(lParam));
      post(*g, MSG_GRAPH_SYNC);
      return TRUE;
    }
    case MSG_GRAPH_ROW_TRACK: move_row(*g, static_cast<int>(lParam), wParam != 0); return TRUE;
    case MSG_GRAPH_ROW_SET: g->forced = true; move_row(*g, static_cast<int>(lParam), wParam != 0); return TRUE;
    // A nonzero wParam both forces the step and has the level's controls set up again. A forced
    // that is already on is kept, as settle has yet to clear it.
    case MSG_GRAPH_ROW_STEP: g->forced = g->forced || wParam != 0; move_row(*g, g->window.selected + static_cast<int>(lParam), wParam != 0); return TRUE;
    case kit::MSG_SHOW_HELP:
      if (g->host->help) g->host->help();
      return TRUE;
    default: return FALSE;
  }
}

HWND group_graph_window() { return g_open_graph; }

int RUN_GROUP_GRAPH_DLG(GraphHost& host, HINSTANCE instance, HWND owner, int mode) {
  // The state can live on the stack because DialogBoxParam returns after the dialog has ended; ref
  // passes it to WM_INITDIALOG.
  GroupGraphState state;
  state.host = &host;
  state.mode = mode;
  ParamRef<GroupGraphState> ref(&state);
  DialogBoxParam(instance, "GroupGraphDlg", owner, GROUPGRAPHDLG, ref);
  g_open_graph = HWND{};
  return 0;
}

}  // namespace mrv::views

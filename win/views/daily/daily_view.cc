/*
 * Runs the daily view's dialog: places its controls, loads the three panes and draws them. The
 * dialog procedure finds the state in a window property and offers a message to the timer, date,
 * label, press and review handlers before its own switch, and to the command and input handlers
 * after it. A load fills the lists and the day's layout and marks panes in repaint_mask; the paint
 * adds the panes its update rectangle meets, draws them and clears the mask. The controls must be
 * laid out before a load, which takes the pane's height to choose the first hour.
 */
#include "win/views/daily/daily_view.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/win/win16.h"
#include "store/base/kept_value.h"
#include "store/books/book_reader.h"
#include "store/books/busy_map.h"
#include "store/dates/calendar.h"
#include "store/dates/day_number.h"
#include "store/users/access_tests.h"
#include "store/users/system_activity.h"
#include "win/views/daily/daily_commands.h"
#include "win/views/daily/daily_keys.h"
#include "win/views/daily/daily_navigator_block.h"
#include "win/views/daily/daily_pane_labels.h"
#include "win/views/daily/daily_press.h"
#include "win/views/daily/daily_timer.h"
#include "win/views/daily/daily_tool_bar.h"
#include "win/views/geometry/slots.h"
#include "win/views/geometry/view_helpers.h"
#include "win/views/trash/trash_animation.h"

namespace mrv::views {
namespace {

constexpr const char* kStateProperty = "MrvDailyView";

constexpr win::COLORREF kNavy = win::RGB(0, 0, 128);
constexpr win::COLORREF kGrey = win::RGB(128, 128, 128);
constexpr win::COLORREF kMaroon = win::RGB(128, 0, 0);

// A control the dialog lacks is passed over. The move does not repaint, since layout_controls
// invalidates the whole window at its end.
void place(win::HWND dialog, int id, const win::RECT& r, bool shown = true) {
  win::HWND control = win::GetDlgItem(dialog, id);
  if (!control) return;
  win::MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, win::FALSE);
  win::ShowWindow(control, shown ? win::SW_SHOWNA : win::SW_HIDE);
}

// A pane's controls lie at fixed steps from its base: 200 is the pane, 201 its scroll bar, 202 the
// header, 203 the count and 204 the label.
void place_pane(win::HWND dialog, int base, const DailyPaneRects& p) {
  place(dialog, base, p.pane, p.shown);
  place(dialog, base + 4, p.label, p.shown);
  place(dialog, base + 2, p.header, p.shown);
  place(dialog, base + 3, p.count, p.shown);
  place(dialog, base + 1, p.scroll, p.shown);
}

void layout_controls(DailyViewState& s) {
  win::HWND d = s.window;
  win::RECT client{};
  win::GetClientRect(d, &client);
  // The navigator keeps its own size: the rectangle around these two controls gives the width and
  // height the layout has to leave room for.
  win::RECT nav1 = DLG_ITEM_RECT(d, 1600), nav2 = DLG_ITEM_RECT(d, 1601);
  win::RECT nav{std::min(nav1.left, nav2.left), std::min(nav1.top, nav2.top), std::max(nav1.right, nav2.right),
                std::max(nav1.bottom, nav2.bottom)};
  DailyLayoutInput in;
  in.client = client;
  in.navigator_width = nav.right - nav.left;
  in.navigator_height = nav.bottom - nav.top;
  in.toolbar_height = s.host->toolbar_height;
  in.entries = s.host->entries;
  in.cell_height = s.view.cell_height;
  in.time_column_width = s.view.time_column_width;
  s.placed = LAYOUT_DAILY_VIEW(in);
  const DailyLayout& l = s.placed;
  place_pane(d, 200, l.appointments);
  place_pane(d, 300, l.tasks);
  place_pane(d, 400, l.messages);
  place(d, 603, l.status);
  place(d, 602, l.left_arrow);
  place(d, 604, l.busy_bar);
  place(d, 601, l.right_arrow);
  // The drag's three fields get their places here but stay hidden.
  place(d, 611, l.drag_owner, false);
  place(d, 612, l.drag_date, false);
  place(d, 613, l.drag_times, false);
  // The block moves as a whole by the distance from where it stands to where the layout wants it,
  // so a second layout with the same result moves it by 0.
  const int dx = l.navigator.x - nav.left, dy = l.navigator.y - nav.top;
  for (int id : kNavigatorBlock) MOVE_DLG_ITEM_BY(d, id, dx, dy);
  place(d, 150, l.banner);
  place(d, 505, l.today);
  place(d, 67, l.today);
  place(d, 504, l.clock);
  place(d, 58, l.clock);
  place(d, 501, l.user);
  place(d, 503, l.user);
  place(d, 1700, l.toolbar_frame, l.toolbar);
  const std::uint16_t options = s.host->session->directory.header.options_c;
  // A tool needs both the tool bar's room and its own switch: with the bar left out, the accessory
  // options no longer matter.
  for (int i = 0; i < 9; ++i) place(d, 2801 + i, l.tool_buttons[i], l.toolbar && daily_tool_shown(i, options));
  place(d, 2810, l.trash, l.toolbar);
  // The panes' areas inside their frames.
  auto inner = [](win::RECT r) { return win::RECT{r.left + 1, r.top + 1, r.right, r.bottom}; };
  // The frame's left and top lines are left out here; the painting itself stays one pixel off the
  // right edge.
  s.appointments.rect = inner(l.appointments.pane);
  s.tasks.rect = inner(l.tasks.pane);
  s.messages.rect = inner(l.messages.pane);
  win::InvalidateRect(d, nullptr, win::TRUE);
}

void set_count(win::HWND d, int id, int count) { win::SetDlgItemText(d, id, std::to_string(count).c_str()); }

// Leaves the session's kind at the loaded one, so the caller has to put it back. The list is
// emptied before the right is tested: a guest without it gets an empty pane and a count of 0, not
// the former user's items.
void load_list(DailyViewState& s, DailyListPane& pane, int kind, std::uint16_t right, int count_id) {
  Session& session = *s.host->session;
  session.client.item_kind = kind;
  pane.list.reset();
  if (!guest_lacks_right(session, right))
    LOAD_ITEM_LIST(session, pane.list, session.client.current_user, session.client.selected_date, 96, kind);
  // A row that still exists stays selected through a reload. Otherwise, and for an empty list, the
  // selection and the scroll both go back to 0.
  if (pane.selected >= pane.list.size()) pane.selected = pane.first_row = 0;
  // The cached texts are kept by row number, and after a load a row may hold another item.
  pane.cache.clear();
  if (s.window) set_count(s.window, count_id, pane.list.size());
}

std::string time_label(DailyViewState& s, int slot, bool off_the_hour) {
  // The hour is in the high byte and the minute in the low one: slot 42 is 10:30, ten hours and
  // two quarters.
  HourMinute t = SLOT_TO_TIME(slot);
  std::string text;
  if (s.host->time_text) {
    text = s.host->time_text(t);
  } else {
    char b[8];
    std::snprintf(b, sizeof b, "%2d:%02d", t >> 8, t & 0xFF);
    text = b;
  }
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // The time is normalized in place in a buffer of fixed size; a host's text of more than 15
  // characters is cut here.
  char buffer[16] = {};
  std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
  NORMALIZE_TYPED_TIME(off_the_hour, buffer, sizeof buffer, ':');
  return buffer;
}

// Draws the hours first and the item boxes over them. It also stores the first hour, the number of
// rows and the boxes, which other code reads after the paint.
void paint_appointments(DailyViewState& s, win::HDC dc, const win::RECT& update) {
  const win::RECT& pane = s.appointments.rect;
  const int q = std::clamp(s.host->quarters_per_row, 1, 4);
  // A pane grown since the first hour was placed keeps to the scroll range, so no empty rows open below the day.
  const int fit = s.view.cell_height > 0 ? (pane.bottom - pane.top) / s.view.cell_height : 0;
  // The 100 quarters are the day's 96 and one hour more. With 10 rows of four quarters the first
  // hour is at most (100 - 40) / 4 = 15; a pane higher than the whole range gives 0.
  s.first_hour = std::min(s.first_hour, std::max(0, (100 - fit * q) / 4));
  win::SetScrollPos(win::GetDlgItem(s.window, 201), win::SB_CTL, s.first_hour, win::TRUE);
  win::RECT time_cell{};
  GET_GRID_CELL_RECT(s.view, pane, time_cell, kAppointmentCells, 0, kWholeHeightRow);
  win::MoveTo(dc, time_cell.right + 1, pane.top);
  win::LineTo(dc, time_cell.right + 1, pane.bottom);
  int row = 0;
  win::HFONT old_font = win::HFONT(win::SelectObject(dc, s.time_font));
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextColor(dc, win::RGB(0, 0, 0));
  for (;; ++row) {
    const int first_slot = s.first_hour * 4 + row * q;
    win::RECT r{pane.left, pane.top + row * s.view.cell_height, pane.right, pane.top + (row + 1) * s.view.cell_height};
    // A row that would be cut by the pane's lower edge is not drawn, and the boxes end with the
    // last whole row too.
    if (r.bottom > pane.bottom) break;
    win::RECT cells{pane.left, r.top, pane.right - 1, r.bottom};
    FILL_WORK_ROW(dc, cells, first_slot, q, s.view.cell_height, s.working, s.background, s.non_work);
    DRAW_ROW_LINE(s.view, dc, pane, row);
    win::MoveTo(dc, time_cell.right + 1, r.top);
    win::LineTo(dc, time_cell.right + 1, r.bottom);
    if (first_slot >= kEndOfDaySlot) continue;  // rows past midnight stay unlabelled
    std::string label = time_label(s, first_slot, first_slot % 4 != 0);
    // The label is set one character at a time so the digits stand in columns. The third, the
    // colon of a two-digit hour, takes 4 pixels and the others 8: 10:30 is drawn at 0, 8, 16, 20
    // and 28.
    int x = time_cell.right - 47;
    for (std::size_t i = 0; i < label.size(); ++i) {
      win::TextOut(dc, x, r.top + 2, &label[i], 1);
      x += i == 2 ? 4 : 8;
    }
  }
  // The number of whole rows in the pane; the next choice of a first hour takes it in.
  s.shown_rows = row;
  win::SelectObject(dc, old_font);
  win::RECT items{};
  GET_GRID_CELL_RECT(s.view, pane, items, kAppointmentCells, 1, kWholeHeightRow);
  items.bottom = pane.top + row * s.view.cell_height;
  // The boxes are drawn as appointments whichever pane is active (the status icon follows the kind).
  const KeptValue<int> kind_shown(s.host->session->client.item_kind, kAppointments);
  // The layout has room for kLayoutItems, the same limit the load keeps to, so later items of a
  // longer list get no box.
  for (int i = 0; i < s.appointments.list.size() && i < kLayoutItems; ++i) {
    if (s.layout.column[i] == kNotPlaced) continue;
    const ItemRecord& item = s.appointments.list[i];
    win::RECT box{};
    int placed = PLACE_ITEM_BOX(s.view, items, s.first_hour, q, item, s.layout.columns_used, s.layout.column[i],
                                s.layout.column_rows, box);
    // Stored before the update rectangle is tested, so the box is right for its other readers,
    // such as the review's flash, even when it is not drawn this time.
    s.layout.box[i] = box;
    s.layout.flags[i] = static_cast<std::uint16_t>(placed ? kBoxShown : 0);
    win::RECT meet{};
    if (!placed || !win::IntersectRect(&meet, &box, &update)) continue;
    bool selected = i == s.appointments.selected && s.active_pane == kPaneAppointments;
    DRAW_ITEM_BOX(s.view, s.drawing, s.texts, dc, item, box, s.appointments.cache, i, selected, s.layout.flags[i]);
  }
}

void paint_list(DailyViewState& s, win::HDC dc, DailyListPane& pane, int pane_bit, int cell_type, int scroll_id) {
  const win::RECT& r = pane.rect;
  win::HWND bar = win::GetDlgItem(s.window, scroll_id);
  // The bar follows the selected row, not the first one shown: 12 items give the range 0 to 11. An
  // empty list gives 0 to 0.
  win::SetScrollRange(bar, win::SB_CTL, 0, std::max(0, pane.list.size() - 1), win::FALSE);
  win::SetScrollPos(bar, win::SB_CTL, pane.selected, win::TRUE);
  win::SetBkMode(dc, win::TRANSPARENT);
  const int h = s.view.cell_height;
  int y = r.top;
  // Whole rows are drawn down to the pane's end; those past the last item get the background and
  // their line alone.
  for (int i = pane.first_row; y + h <= r.bottom; ++i, y += h) {
    win::RECT row{r.left, y, r.right - 1, y + h};
    const bool item = i < pane.list.size();
    const bool selected = item && i == pane.selected && s.active_pane == pane_bit;
    win::FillRect(dc, &row, selected ? win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH)) : s.background);
    win::MoveTo(dc, r.left, y + h);
    win::LineTo(dc, r.right, y + h);
    if (!item) continue;
    const ItemRecord& rec = pane.list[i];
    int x = r.left + 2;
    if (cell_type == kTaskCells) {
      // A task due today counts as late just as an older one does, until it is done. Without a
      // known today no task is late.
      const bool late = s.host->today && !(rec.flags & kItemDone) && !(GET_DAY_NUMBER(rec.date) > GET_DAY_NUMBER(*s.host->today));
      win::SetTextColor(dc, late ? kMaroon : win::RGB(0, 0, 0));
      win::SelectObject(dc, s.time_font);
      std::string date = s.host->format_date ? s.host->format_date(rec.date, 0x0A) : "";
      win::TextOut(dc, x, y + 2, date.c_str(), int(date.size()));
      // The date takes a quarter of the pane's width but at least 60 pixels: 100 in a pane of 400,
      // 60 in one of 200.
      x += std::max(60, (r.right - r.left) / 4);
    }
    win::SetTextColor(dc, win::RGB(0, 0, 0));
    // The fonts selected here stay in the device context; paint() puts the old one back when the
    // panes are done.
    win::SelectObject(dc, s.drawing.description_font);
    std::string text = GET_ITEM_LINE_TEXT(s.texts, rec, pane.cache, i, false);
    win::TextOut(dc, x, y + (h - s.drawing.description_height) / 2, text.c_str(), int(text.size()));
  }
}

void paint(DailyViewState& s) {
  win::PAINTSTRUCT ps;
  win::HDC dc = win::BeginPaint(s.window, &ps);
  // A flash draws the icon alone. The repaint mask is left as it is, so panes that wait for a
  // paint are still drawn by the next full one.
  if (s.review.flash_mode) {
    PAINT_DAILY_FLASH(s, dc);
    win::EndPaint(s.window, &ps);
    return;
  }
  win::HGDIOBJ old_font = win::SelectObject(dc, s.drawing.description_font);
  win::RECT meet{};
  // During a drag the grid is drawn anew only when the drag asks; its band stands inverted over it.
  if ((!s.drag.mode || s.drag.erased) && win::IntersectRect(&meet, &s.appointments.rect, &ps.rcPaint))
    s.repaint_mask |= kPaneAppointments;
  s.drag.erased = false;
  if (win::IntersectRect(&meet, &s.tasks.rect, &ps.rcPaint)) s.repaint_mask |= kPaneTasks;
  if (win::IntersectRect(&meet, &s.messages.rect, &ps.rcPaint)) s.repaint_mask |= kPaneMessages;
  if (s.repaint_mask & kPaneAppointments) {
    paint_appointments(s, dc, ps.rcPaint);
    // The grid has just covered the band, so it counts as not drawn before the band is painted
    // again. Otherwise the inversion would start from a band that is no longer there.
    s.drag.drawn_band = win::RECT{};
  }
  PAINT_DAILY_DRAG_BAND(s, dc);
  if ((s.repaint_mask & kPaneTasks) && s.placed.tasks.shown) paint_list(s, dc, s.tasks, kPaneTasks, kTaskCells, 301);
  if ((s.repaint_mask & kPaneMessages) && s.placed.messages.shown)
    paint_list(s, dc, s.messages, kPaneMessages, kMessageCells, 401);
  const int line_y = s.placed.status.top - 1;
  win::HGDIOBJ old_pen = win::SelectObject(dc, win::GetStockObject(win::WHITE_PEN));
  win::MoveTo(dc, 0, line_y);
  win::RECT client{};
  win::GetClientRect(s.window, &client);
  win::LineTo(dc, client.right, line_y);
  win::SelectObject(dc, old_pen);
  win::SelectObject(dc, old_font);
  s.repaint_mask = 0;
  win::EndPaint(s.window, &ps);
}

// The line along the left and upper edge gives the relief: white for a raised button, black for a
// held one.
void raised(win::HDC dc, const win::RECT& r, bool pressed) {
  win::FillRect(dc, &r, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)));
  win::HGDIOBJ old = win::SelectObject(dc, win::GetStockObject(pressed ? win::BLACK_PEN : win::WHITE_PEN));
  win::MoveTo(dc, r.left, r.bottom - 1);
  win::LineTo(dc, r.left, r.top);
  win::LineTo(dc, r.right - 1, r.top);
  win::SelectObject(dc, old);
}

void draw_text_centred(win::HDC dc, win::RECT r, const std::string& text, win::COLORREF colour) {
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextColor(dc, colour);
  win::DrawText(dc, text.c_str(), int(text.size()), &r, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE);
}

void draw_item(DailyViewState& s, const win::DRAWITEMSTRUCT& di) {
  win::HDC dc = di.hDC;
  const win::RECT& r = di.rcItem;
  char buffer[128] = {};
  win::GetWindowText(di.hwndItem, buffer, sizeof buffer);
  const std::string text = buffer;
  const bool pressed = (di.itemState & win::ODS_SELECTED) != 0;
  // The tool bar's buttons are tried before the label font is selected, so this return has no font
  // to put back.
  if (draw_daily_tool(s, di)) return;
  win::HGDIOBJ old_font = win::SelectObject(dc, s.label_font);
  auto header = [&](int pane) {
    const bool active = s.active_pane == pane;
    // The brush is made for one fill and deleted at once, since a header is drawn anew on each
    // change and a brush left behind would use up GDI memory.
    win::HBRUSH brush = win::CreateSolidBrush(active ? kNavy : kGrey);
    win::FillRect(dc, &r, brush);
    win::DeleteObject(brush);
    win::FrameRect(dc, &r, win::HBRUSH(win::GetStockObject(win::BLACK_BRUSH)));
    draw_text_centred(dc, r, text, active ? win::RGB(255, 255, 255) : win::RGB(0, 0, 0));
  };
  switch (di.CtlID) {
    case 202: header(kPaneAppointments); break;
    case 302: header(kPaneTasks); break;
    case 402: header(kPaneMessages); break;
    case 150: {
      win::HBRUSH brush = win::CreateSolidBrush(kNavy);
      win::FillRect(dc, &r, brush);
      win::DeleteObject(brush);
      draw_text_centred(dc, r, text, win::RGB(255, 255, 255));
      break;
    }
    case 604: DRAW_BUSY_STRIP(dc, r, s.bar_first_hour, s.busy); break;
    case 602:
    case 601: {
      win::FillRect(dc, &r, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)));
      // The arrow turns maroon when the day has busy time beyond its end of the strip: 602 asks
      // for the hours before the strip, 601 for those after it.
      const bool busy = BUSY_OUTSIDE_STRIP(s.busy, s.bar_first_hour, s.placed.busy_bar.right - s.placed.busy_bar.left, di.CtlID == 602);
      draw_text_centred(dc, r, di.CtlID == 602 ? "<-" : "->", busy ? kMaroon : win::RGB(0, 0, 0));
      break;
    }
    // The user's name stands on maroon in another user's book; in his own it falls through and is
    // drawn like the date.
    case 503:
      if (s.host->session->client.guest_access) {
        win::FillRect(dc, &r, s.maroon);
        draw_text_centred(dc, r, text, win::RGB(255, 255, 255));
        break;
      }
      [[fallthrough]];
    case 67:
      win::FillRect(dc, &r, win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH)));
      draw_text_centred(dc, r, text, win::RGB(0, 0, 0));
      break;
    default: {
      raised(dc, r, pressed);
      win::RECT t = r;
      // The text moves two pixels right and down with the held button.
      if (pressed) win::OffsetRect(&t, 2, 2);
      if (di.CtlID == 204 || di.CtlID == 304 || di.CtlID == 404) win::SelectObject(dc, s.drawing.description_font);
      draw_text_centred(dc, t, text, win::RGB(0, 0, 0));
    }
  }
  win::SelectObject(dc, old_font);
}

void reload_user(DailyViewState& s) {
  Session& session = *s.host->session;
  std::string label = s.host->text ? s.host->text(session.client.guest_access ? 520 : 519) : "User: ";
  if (s.host->user_name) label += s.host->user_name(session.client.current_user);
  win::SetDlgItemText(s.window, 503, label.c_str());
  // With wParam 1 the refresh posts no reload, so a caller that changed the user has to load the
  // panes itself.
  win::PostMessage(s.window, 1076, 1, 0);  // the clock and today's date
}

// Needs the window handle in the state, and runs before the first layout and load, which use the
// sizes, fonts and text reader set up here.
void create(DailyViewState& s) {
  DailyViewHost& h = *s.host;
  s.view.cell_height = h.cell_height;
  s.view.time_column_width = 51;
  s.view.daily_view_open = true;
  s.view.current_user = h.session->client.current_user;
  // The mask drops the kind's high bit, so a kind that carries it still opens its own pane. Kinds
  // other than tasks and e-notes open the appointments.
  s.active_pane = (h.session->client.item_kind & 0x7F) == kTasks    ? kPaneTasks
                  : (h.session->client.item_kind & 0x7F) == kENotes ? kPaneMessages
                                                                     : kPaneAppointments;
  s.first_hour = s.bar_first_hour = h.top_hour;
  s.drawing = make_view_drawing(h.description_font);
  s.drawing_made = true;
  s.texts.session = h.session;
  use_heap_reader(s.texts);
  s.label_font = win::CreateFont(14, 0, 0, 0, 500, 0, 0, 0, 0, 7, 0, 0, 0, "Arial");
  s.time_font = win::CreateFont(h.time_date_font.height, h.time_date_font.width, 0, 0, h.time_date_font.weight, 0, 0,
                                0, 0, 0, 0, 0, 0, "Arial");
  s.background = win::CreateSolidBrush(h.background);
  s.maroon = win::CreateSolidBrush(kMaroon);
  int pattern = 1;
  win::HBITMAP non_work = LOAD_NONWORK_BRUSH(win::HINSTANCE(win::GetWindowWord(s.window, win::GWW_HINSTANCE)), pattern);
  // A pattern brush keeps its own copy of the bitmap, so the bitmap is deleted right after.
  // Without a bitmap a plain grey brush takes its place.
  s.non_work = non_work ? win::CreatePatternBrush(non_work) : win::CreateSolidBrush(win::RGB(192, 192, 192));
  if (non_work) win::DeleteObject(non_work);
  win::SetScrollRange(win::GetDlgItem(s.window, 201), win::SB_CTL, 0, 23, win::FALSE);
  reload_user(s);
  SET_TASK_PANE_LABEL(s);
  // Set before the label is written, which tells the two lists apart; the first load then takes
  // the new e-notes alone.
  s.active_messages = true;
  SET_MESSAGE_PANE_LABEL(s);
  for (int id : {58, 611, 612, 613}) win::SendDlgItemMessage(s.window, id, win::WM_SETFONT, s.label_font, 0);
  LOAD_TRASH_ANIMATION(s.trash, win::HINSTANCE(win::GetWindowWord(s.window, win::GWW_HINSTANCE)), h.delete_movie);
  s.drag.cursors = LOAD_DRAG_CURSORS(win::HINSTANCE(win::GetWindowWord(s.window, win::GWW_HINSTANCE)));
  SHOW_DAILY_NAVIGATOR(s);
  START_DAILY_TIMER(s);
}

// The timer stops first, so no tick asks for a drawing with fonts and brushes that are gone. It
// needs the window handle, which must therefore still be in the state.
void destroy(DailyViewState& s) {
  STOP_DAILY_TIMER(s);
  FREE_TRASH_ANIMATION(s.trash);
  if (s.drawing_made) delete_view_drawing(s.drawing);
  for (win::HGDIOBJ o : {win::HGDIOBJ(s.label_font), win::HGDIOBJ(s.time_font), win::HGDIOBJ(s.background),
                         win::HGDIOBJ(s.maroon), win::HGDIOBJ(s.non_work)})
    if (o) win::DeleteObject(o);
}

}  // namespace

// Null for messages that come before WM_INITDIALOG, such as WM_SETFONT, and after WM_NCDESTROY, so
// callers test it.
DailyViewState* daily_view_state(win::HWND view) { return win::GetPropObject<DailyViewState>(view, kStateProperty); }

// Loads the panes named in the mask and leaves the others' lists alone. The working hours are read
// before the first hour is chosen, since their end is one of the values it is chosen from.
void LOAD_DAILY_PANES(DailyViewState& s, int mask) {
  DailyViewHost& h = *s.host;
  Session& session = *h.session;
  const KeptValue<int> kind(session.client.item_kind);  // however the load ends
  const KeptValue<std::uint16_t> intl(session.intl.intl_flags);
  const DosDate& date = session.client.selected_date;
  if (mask) {
    WorkHours hours{};
    const bool read = READ_WORK_HOURS(session, session.client.current_user, hours) != 0;
    // Hours that could not be read are passed as null, so the slots are still set for the weekday.
    s.working = DAILY_WORKING_SLOTS(read ? &hours : nullptr, GET_WEEKDAY(date));
  }
  // Done once after it is asked for: later loads keep the hour the user scrolled to until
  // MSG_VIEW_RESIZE with wParam 0 asks again.
  if (s.first_place) {
    FirstHourInput in;
    in.today = h.today && *h.today == date;
    in.current_hour = h.current_hour ? h.current_hour() : 0;
    in.end_slot = s.working.end;
    in.pane_height = s.appointments.rect.bottom - s.appointments.rect.top;
    in.cell_height = s.view.cell_height;
    in.quarters_per_row = std::clamp(h.quarters_per_row, 1, 4);
    in.top_hour = h.top_hour;
    in.shown_rows = s.shown_rows;
    s.first_hour = DAILY_FIRST_HOUR(in);
    s.first_place = false;
  }
  // Holds for the loads below; the kept value puts the flags back when the function returns.
  session.intl.intl_flags |= kIntlLookAheadOff;
  if (mask & kPaneTasks) load_list(s, s.tasks, kTasks, 0x0004, 303);
  // The added bit narrows the load to new e-notes, as the pane's label says; without it the day's
  // e-notes are listed.
  if (mask & kPaneMessages) load_list(s, s.messages, s.active_messages ? kENotes | kNewItemsBit : kENotes, 0x0008, 403);
  if (mask & kPaneAppointments) {
    s.busy = GET_DAY_BUSY_MAP(session, session.client.current_user, date, BusyMode::kBookOnly);
    load_list(s, s.appointments, kAppointments, 0x0002, 203);
    // The layout takes a plain run of records, so the items are copied out of the list, up to the
    // number it can hold.
    std::array<ItemRecord, kLayoutItems> items{};
    const int n = std::min(s.appointments.list.size(), kLayoutItems);
    for (int i = 0; i < n; ++i) items[i] = s.appointments.list[i];
    // A fresh layout drops the columns and boxes of the day shown before; rows the new day does
    // not fill must not keep them.
    s.layout = DayLayout{};
    LAYOUT_DAY_ITEMS(s.view, std::span<const ItemRecord>(items.data(), n), s.layout, kMaxColumns);
    if (s.window) {
      // The strip and its two arrows are drawn from the busy map just read, so they are repainted
      // with it.
      for (int id : {602, 604, 601}) REPAINT_DLG_CONTROL(s.window, id, false);
      if (h.show_date && h.text && h.format_date) {
        std::string header = h.text(202) + h.format_date(date, 0x0E);
        win::SetDlgItemText(s.window, 202, header.c_str());
      }
    }
  }
  // Added to the mask, not put in its place: two loads before one paint have both their panes
  // drawn.
  s.repaint_mask |= mask;
  // Cleared so that the next MSG_DAILY_RELOAD without a mask of its own loads the whole view.
  s.reload_mask = 0;
  if (s.window) win::InvalidateRect(s.window, nullptr, win::FALSE);
}

// The property is set before the state is looked up, so WM_INITDIALOG already finds it. On
// WM_NCDESTROY it is removed after the lookup.
win::BOOL DAILYVIEWDLG(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_INITDIALOG)
    win::SetPropObject(hwnd, kStateProperty, win::ParamPtr<DailyViewState>(static_cast<win::DWORD>(lParam)));
  DailyViewState* s = daily_view_state(hwnd);
  if (message == win::WM_NCDESTROY) win::RemovePropObject(hwnd, kStateProperty);
  // The state names its window only from WM_INITDIALOG until WM_DESTROY, so the handlers see no
  // message while the view is half built or gone. The first one that answers true ends the
  // message.
  if (s && s->window == hwnd &&
      (daily_timer_message(*s, message, wParam, lParam) || daily_date_message(*s, message, wParam, lParam) ||
       daily_label_message(*s, message, wParam, lParam) || daily_press_message(*s, message, wParam, lParam) ||
       daily_review_message(*s, message, wParam, lParam)))
    return win::TRUE;
  switch (message) {
    case win::WM_INITDIALOG: {
      if (!s) return win::TRUE;
      s->window = hwnd;
      create(*s);
      open_daily_actions(*s, win::HINSTANCE(win::GetWindowWord(hwnd, win::GWW_HINSTANCE)));
      subclass_daily_input(hwnd);
      win::SetFocus(win::GetDlgItem(hwnd, 59));
      layout_controls(*s);
      LOAD_DAILY_PANES(*s, 0xFF);
      // False tells the dialog manager that the focus was set here, so it does not move it to the
      // first control.
      return win::FALSE;
    }
    case win::WM_SIZE:
      if (s && s->window == hwnd) {
        layout_controls(*s);
        LOAD_DAILY_PANES(*s, 0xFF);
      }
      return win::TRUE;
    case win::WM_SETFOCUS:
      win::SetFocus(win::GetDlgItem(hwnd, 59));
      return win::TRUE;
    case win::WM_ERASEBKGND:  // the dialog's own erase; a drag's paint must then draw the grid anew
      if (s && s->window == hwnd && s->drag.mode) s->drag.erased = true;
      return win::FALSE;
    case win::WM_PAINT:
      if (!s || s->window != hwnd) return win::FALSE;
      paint(*s);
      return win::TRUE;
    case win::WM_DRAWITEM:
      if (!s || s->window != hwnd) return win::FALSE;
      draw_item(*s, *win::ParamPtr<const win::DRAWITEMSTRUCT>(static_cast<win::DWORD>(lParam)));
      return win::TRUE;
    case win::WM_CTLCOLOR: {
      if (!s || s->window != hwnd) return win::FALSE;
      const win::HDC dc = win::HDC(wParam);
      // The high word of lParam tells which sort of window asks. The brush handle itself is the
      // answer; false leaves the default colours.
      const win::WORD kind = win::HIWORD(static_cast<win::DWORD>(lParam));
      if (kind == win::CTLCOLOR_DLG) win::SetBkColor(dc, win::RGB(255, 255, 128));
      if (kind == win::CTLCOLOR_STATIC) win::SetBkMode(dc, win::TRANSPARENT);
      if (kind != win::CTLCOLOR_DLG && kind != win::CTLCOLOR_STATIC) return win::FALSE;
      return static_cast<win::BOOL>(static_cast<win::WORD>(win::GetStockObject(win::LTGRAY_BRUSH)));
    }
    case MSG_VIEW_RESIZE: {
      if (!s) return win::TRUE;
      // Asks for a new first hour. The move below leads to WM_SIZE when the size changes, and its
      // load then chooses the hour from the new height.
      if (wParam == 0) s->first_place = true;
      win::RECT r{};
      win::GetClientRect(win::GetParent(hwnd), &r);
      win::MoveWindow(hwnd, 0, 0, r.right, r.bottom, win::FALSE);
      return win::TRUE;
    }
    case MSG_DAILY_RELOAD:
      // A mask of 0 stands for no choice and loads the three panes.
      if (s) LOAD_DAILY_PANES(*s, s->reload_mask ? s->reload_mask : 0xFF);
      return win::TRUE;
    case MSG_RELOAD_USER:
      if (s) reload_user(*s);
      return win::TRUE;
    case win::WM_DESTROY:
      if (s && s->window == hwnd) {
        // The actions close while the state is still whole, then the drawing objects go. The
        // handle is cleared last, because stopping the timer needs it.
        close_daily_actions(*s);
        destroy(*s);
        s->window = win::HWND{};
      }
      return win::TRUE;
  }
  if (s && s->window == hwnd && daily_command_message(*s, message, wParam, lParam)) return win::TRUE;
  if (s && s->window == hwnd && daily_input_message(*s, message, wParam, lParam)) return win::TRUE;
  return win::FALSE;
}

win::HWND open_daily_view(DailyViewHost& host, win::HINSTANCE instance, win::HWND parent) {
  // This frees the state of a view opened before, so that view's window has to be destroyed first.
  host.view = std::make_unique<DailyViewState>();
  host.view->host = &host;
  // The state travels to the dialog through lParam, and this holder must live until
  // CreateDialogParam returns: WM_INITDIALOG, which takes the state out again, is sent within that
  // call.
  win::ParamRef<DailyViewState> state(host.view.get());
  win::HWND w = win::CreateDialogParam(instance, "DailyViewDlgTemplate", parent, DAILYVIEWDLG, state);
  if (!w) return w;
  win::RECT r{};
  win::GetClientRect(parent, &r);
  // The window takes the parent's size while still unseen, and the WM_SIZE this brings lays out
  // and loads the panes for it before it is shown.
  win::MoveWindow(w, 0, 0, r.right, r.bottom, win::TRUE);
  win::ShowWindow(w, win::SW_SHOWNA);
  return w;
}

}  // namespace mrv::views

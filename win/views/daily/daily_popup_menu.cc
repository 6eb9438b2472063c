/*
 * Finds what lies under the mouse in the daily view and turns it into a menu, a command or a list
 * to choose from. The hit test comes first: it requests the pane and selects the item, and the
 * button handlers then read active_pane and the selection instead of the point. A right click
 * condenses the item into a DailyMenuQuery, from which the entries are chosen without touching the
 * window, and those become a Windows menu. Chosen commands reach the view as WM_COMMAND.
 */
#include "win/views/daily/daily_popup_menu.h"

#include <algorithm>
#include <span>
#include <string>

#include "platform/win/win16.h"
#include "store/dates/dates.h"
#include "win/views/daily/daily_keys.h"
#include "win/views/daily/daily_press.h"
#include "win/views/geometry/slots.h"
#include "win/views/item_text/item_menu.h"

namespace mrv::views {
namespace {

constexpr win::UINT MSG_SELECT_TASK = 1531, MSG_SELECT_PHONE_MESSAGE = 1534;
constexpr int kListMode = 51;
constexpr int kIconZone = 12;  // pixels at a list row's right end that hold its status icon

bool inside(const win::RECT& r, win::POINT p) { return win::PtInRect(&r, p) != 0; }

void select_list_row(DailyViewState& s, int pane, int index) {
  if (s.window) win::SendMessage(s.window, pane == kPaneTasks ? MSG_SELECT_TASK : MSG_SELECT_PHONE_MESSAGE, 0, index);
}

// The pane is requested before the row is looked up. ROW_AT_Y counts rows from the first one
// shown, so first_row is added to get the list index: row 2 with first_row 5 selects item 7. A
// negative row is empty space and still counts as a hit on the pane.
int hit_list(DailyViewState& s, int pane, win::POINT p) {
  DailyListPane& list = daily_pane(s, pane);
  REQUEST_DAILY_PANE(s, pane);
  const int row = ROW_AT_Y(s.view, p, list.rect, list.list.size(), list.first_row);
  if (row < 0) return kHitPane;
  select_list_row(s, pane, row + list.first_row);
  if (s.window) win::UpdateWindow(s.window);
  // With a right edge of 200, x = 189 is 11 pixels away and hits the icon; x = 188 is 12 away and
  // does not.
  return kHitPane | kHitItem | (list.rect.right - p.x < kIconZone ? kHitIcon : 0);
}

int hit_grid(DailyViewState& s, win::POINT p) {
  REQUEST_DAILY_PANE(s, kPaneAppointments);
  // The layout arrays are indexed in step with the list, hence the second bound. Where boxes
  // overlap, the first in list order takes the hit.
  for (int i = 0; i < s.appointments.list.size() && i < kLayoutItems; ++i) {
    if (s.layout.column[i] == kNotPlaced || !(s.layout.flags[i] & kBoxShown)) continue;
    const win::RECT& box = s.layout.box[i];
    if (!inside(box, p)) continue;
    // With a window the selection goes through its message; without one the index is set directly,
    // so the hit test still selects.
    if (s.window) win::SendMessage(s.window, MSG_SELECT_APPOINTMENT, 0, i);
    else s.appointments.selected = i;
    if (s.window) win::UpdateWindow(s.window);
    int hit = kHitPane | kHitItem;
    // A box lower than one grid row reports the item alone, with no marker or icon part.
    if (box.bottom - box.top >= s.view.cell_height) {
      const std::uint16_t flags = s.layout.flags[i];
      // The left 7 pixels are split by height. In a box from 100 to 140, y = 104 gives the top
      // (0x10), y = 134 the bottom (0x40) and y = 120 the middle (0x20). The left button chooses
      // its kind of drag from these bits.
      if (p.x - box.left < 7 && (flags & kBoxMarkerBar))
        hit |= p.y - box.top <= 4 ? 0x10 : box.bottom - p.y <= 6 ? 0x40 : 0x20;
      // The icon is the 16 by 16 pixels at the top right: with a right edge of 200, x from 184 to
      // 199.
      if (box.right - (p.x + 1) < 16 && p.y - box.top < 16 && (flags & kBoxIcon)) hit |= kHitIcon;
    }
    return hit;
  }
  return kHitPane;
}

// The icon class the menu is built from: an appointment's box flags as painted, a list row's status icon (a
// message shows one only when it is not the user's own plain item, or is a phone message).
int icon_class_of(DailyViewState& s, int pane, int index) {
  DailyListPane& list = daily_pane(s, pane);
  const ItemRecord& item = list.list[index];
  // An appointment past the layout's bound, or one painted without an icon, falls through to the
  // computed status icon.
  if (pane == kPaneAppointments && index < kLayoutItems && (s.layout.flags[index] & kBoxIcon))
    return s.layout.flags[index] & kBoxIconClasses;
  if (pane == kPaneMessages) {
    const bool own_plain = item.owner.get() == s.host->session->client.current_user && !(item.flags & kItemHasGuests) &&
                           item.remote_list_offset.get() == 0 && item.originator_offset.get() == 0;
    // Class 0 drops the entries for note, forward, modify and taking part, but keeps the guest
    // list, which needs bit 0x80 clear.
    if (own_plain && !(item.flags2 & kItem2EntryForm)) return 0;
  }
  return GET_ITEM_STATUS_ICON(s.texts, item, list.cache, index, daily_pane_kind(pane)).icon_class;
}

win::HMENU build_menu(DailyViewState& s, const std::vector<DailyMenuEntry>& entries) {
  return BUILD_VIEW_MENU(entries, [&s](int n) { return daily_text(s, n); }, s.drawing);
}

// Takes over the menu and destroys it after use. TrackPopupMenu returns when the menu closes, so
// the tracking flag covers the whole time it is open; a Shift right click meanwhile is ignored.
void track(DailyViewState& s, win::HMENU menu, win::POINT screen, win::UINT align) {
  s.actions.tracking = true;
  win::TrackPopupMenu(menu, align | win::TPM_RIGHTBUTTON, screen.x, screen.y, 0, s.window, nullptr);
  s.actions.tracking = false;
  win::DestroyMenu(menu);
}

int pane_at(const DailyViewState& s, win::POINT p) {
  // The two list panes count only while shown, since a hidden one may keep an old rectangle. 0
  // means no pane.
  if (inside(s.appointments.rect, p)) return kPaneAppointments;
  if (s.placed.tasks.shown && inside(s.tasks.rect, p)) return kPaneTasks;
  if (s.placed.messages.shown && inside(s.messages.rect, p)) return kPaneMessages;
  return 0;
}

}  // namespace

win::HMENU BUILD_VIEW_MENU(const std::vector<DailyMenuEntry>& entries, const std::function<std::string(int)>& text,
                           const ViewDrawing& drawing) {
  // The caller owns the returned menu and must destroy it, as track does.
  win::HMENU menu = win::CreatePopupMenu();
  for (const DailyMenuEntry& e : entries) {
    if (!e.command) {
      win::AppendMenu(menu, win::MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::string label = text(e.text);
    // The review entry loses its first character and gets text 625 appended: "xAB" and "CD" give
    // "ABCD". The min keeps substr in range for an empty text.
    if (e.command == kReviewNext) label = label.substr(std::min<std::size_t>(1, label.size())) + text(625);
    win::AppendMenu(menu, win::MF_STRING, static_cast<win::UINT>(e.command), label.c_str());
    if (drawing.bitmap && e.bitmap) {
      // The name is the entry's letter plus "_ST", as in "D_ST". The same picture serves the
      // checked and unchecked state; if none is found the entry stays plain text.
      win::HBITMAP picture = drawing.bitmap(std::string(1, e.bitmap) + "_ST");
      if (picture) win::SetMenuItemBitmaps(menu, static_cast<win::UINT>(e.command), win::MF_BYCOMMAND, picture, picture);
    }
  }
  return menu;
}

int DAILY_HIT_TEST(DailyViewState& s, win::POINT p) {
  switch (pane_at(s, p)) {
    case kPaneTasks: return hit_list(s, kPaneTasks, p);
    case kPaneMessages: return hit_list(s, kPaneMessages, p);
    case kPaneAppointments: return hit_grid(s, p);
    default: return 0;
  }
}

std::vector<DailyMenuEntry> DAILY_MENU_ENTRIES(const DailyMenuQuery& q) {
  std::vector<DailyMenuEntry> e;
  const int c = q.icon_class;
  auto separator = [&] {
    // Adds nothing at the top or after another separator, so sections can ask for one without
    // knowing what came before. A plain message not under review gets done, active, one separator,
    // open and guest list, although two requests fall between active and open.
    if (!e.empty() && e.back().command != 0) e.push_back({});
  };
  if (q.on_item) {
    if (q.pane == kPaneTasks && !(c & 0x80)) {
      e.push_back({kViewCmdDone, 397, 'D'});
      separator();
    }
    // An appointment is answered by its class bit, a task by whose invitation it is; messages get
    // no answer entries.
    if (q.pane != kPaneMessages &&
        ((q.pane == kPaneAppointments && (c & 0x20)) || (q.pane == kPaneTasks && q.others_invitation))) {
      e.push_back({kViewCmdYes, 380, 'C'});
      e.push_back({kViewCmdNo, 381, 'N'});
    }
    if (q.pane == kPaneMessages) {
      e.push_back({kViewCmdMessageDone, 397, 'D'});
      e.push_back({kViewCmdMessageActive, 621, 'Q'});
      separator();
    }
    if (c & 0x120) {
      e.push_back({kViewCmdAttachNote, 623, 'A'});
      e.push_back({kViewCmdForward, 624, 'F'});
    }
    if (q.reviewed && (c & 0x180)) {
      e.push_back({kReviewNext, 135, 'C'});
      separator();
    }
    if (q.reviewed) e.push_back({kReviewSkip, 625, 'S'});
    separator();
    if (c & 0x40) e.push_back({kViewCmdModify, 26, 'M'});
    e.push_back({kViewCmdOpen, 25, 'E'});
    if (!(c & 0x80)) e.push_back({kViewCmdGuestList, 626, 'G'});
    if (c & 0x100) {
      separator();
      e.push_back({kViewCmdParticipate, 622, 'J'});
    }
    separator();
    e.push_back({kViewCmdDelete, 627, 'N'});
  }
  e.push_back({kViewCmdAdd, 24, 'B'});
  // Can be added unchecked, because the Add entry always stands before it.
  e.push_back({});
  if (q.on_item) e.push_back({kViewCmdPrintItem, 1001, 'H'});
  e.push_back({kViewCmdHelp, 628, 'Q'});
  return e;
}

void DAILY_RIGHT_BUTTON(DailyViewState& s, win::POINT p, bool shift) {
  Session& session = *s.host->session;
  if (shift) {
    // The hit test below would change the selection while a menu for the earlier one is still
    // open.
    if (s.actions.tracking) return;
    const int hit = DAILY_HIT_TEST(s, p);
    if (!(hit & kHitPane)) return;
    // The hit test has just made the pane under the pointer the requested one. The kind is stored
    // before the parent gets the command.
    session.client.item_kind = daily_pane_kind(s.active_pane);
    if (s.window) win::PostMessage(win::GetParent(s.window), win::WM_COMMAND, kListMode, 0);
    return;
  }
  const int hit = DAILY_HIT_TEST(s, p);
  s.actions.hit = hit;
  if (!(hit & kHitPane)) return;
  DailyMenuQuery q;
  q.pane = s.active_pane;
  if (hit & kHitItem) {
    // If no record can be picked, on_item stays false and the menu is the one for empty space.
    if (const ItemRecord* item = PICK_DAILY_ITEM(s)) {
      q.on_item = true;
      q.icon_class = icon_class_of(s, s.active_pane, daily_pane(s, s.active_pane).selected);
      q.others_invitation = (item->owner.get() != session.client.current_user || item->originator_offset.get() != 0) &&
                            !(item->flags2 & kItem2Fyi);
      q.reviewed = s.news.kind == s.active_pane && daily_pane(s, s.active_pane).selected == s.news.reviewed;
      // Shows the item's owner, date and times while the menu is open; the message after track
      // hides them again.
      MARK_DAILY_ITEM(s, *item);
    }
  }
  if (!s.window) return;
  win::POINT at{p.x + 2, p.y + 2};
  win::ClientToScreen(s.window, &at);
  track(s, build_menu(s, DAILY_MENU_ENTRIES(q)), at, win::TPM_LEFTALIGN);
  win::SendMessage(s.window, MSG_HIDE_DRAG_TEXTS, 0, 0);
}

void DAILY_DOUBLE_CLICK(DailyViewState& s, win::POINT p) {
  Session& session = *s.host->session;
  const int hit = DAILY_HIT_TEST(s, p);
  if (!(hit & kHitPane) || !s.window) return;
  if (hit & kHitItem) {
    win::PostMessage(s.window, win::WM_COMMAND, kViewCmdModify, 0);
    return;
  }
  // Guests left from an earlier edit would otherwise carry over into the new item.
  CLEAR_USER_SET(session.edit.loaded_guests);
  CLEAR_USER_SET(session.edit.item.guests);
  CLEAR_USER_SET(session.edit.info_guests);
  if (s.active_pane != kPaneAppointments) {
    win::PostMessage(s.window, win::WM_COMMAND, kViewCmdAdd, 0);
    return;
  }
  const int q = std::clamp(s.host->quarters_per_row, 1, 4);
  // A time holds the hour in its high byte and the minute in its low byte, so 9:15 splits into 9
  // and 15.
  const HourMinute start = SLOT_TO_TIME(SLOT_AT_Y(s.view, p.y, s.appointments.rect, s.first_hour, q));
  ItemRecord& preset = session.edit.item.record;
  preset = ItemRecord{};
  preset.date = session.client.selected_date;
  preset.start_hour = static_cast<std::uint8_t>(start >> 8);
  preset.start_minute = static_cast<std::uint8_t>(start & 0xFF);
  preset.duration = 1;
  // The record and this flag are set before the command is posted, so its handler finds them
  // ready.
  s.host->editor.preset_entry = true;
  win::PostMessage(s.window, win::WM_COMMAND, kViewCmdAdd, 0x10000);
}

void DAILY_POPUP_LIST(DailyViewState& s, int pane) {
  if (!s.window) return;
  // Sent, so the pane has been requested before its list is copied.
  win::SendMessage(s.window, MSG_REQUEST_PANE, static_cast<win::WPARAM>(pane), 0);
  DailyListPane& list = daily_pane(s, pane);
  std::vector<ItemRecord> items;
  for (int i = 0; i < list.list.size(); ++i) items.push_back(list.list[i]);
  ItemMenuTexts texts;
  texts.time_text = [&s](HourMinute t) { return daily_time_text(s, t); };
  texts.date_text = [&s](const DosDate& d) { return s.host->format_date ? s.host->format_date(d, 0x0A) : std::string(); };
  texts.text = [&s](int n) { return daily_text(s, n); };
  const int mode = pane == kPaneAppointments ? kMenuAppointments : pane == kPaneTasks ? 2 : 4;
  win::HMENU menu = BUILD_ITEM_LIST_MENU(s.texts, s.drawing, texts, std::span<const ItemRecord>(items), list.cache,
                                         mode, daily_pane_kind(pane));
  // A list of two columns starts at the grid's left edge; the screen keeps it whole.
  const bool two_columns = items.size() > 17;
  // Up to 17 items make one column, 18 or more two. Two columns start at the grid's left edge, a
  // single column of appointments 47 pixels inside its pane, and a single column of tasks or
  // messages ends 2 pixels before the pane's right edge.
  win::POINT at = pane == kPaneAppointments || two_columns
                      ? win::POINT{(two_columns ? s.appointments.rect.left : list.rect.left + 47), list.rect.top + 2}
                      : win::POINT{list.rect.right - 2, list.rect.top + 2};
  const win::UINT align = pane == kPaneAppointments || two_columns ? win::TPM_LEFTALIGN : win::TPM_RIGHTALIGN;
  win::ClientToScreen(s.window, &at);
  at.x = std::max(0, at.x);
  track(s, menu, at, align);
}

win::HMENU daily_create_popup(const DailyViewState& s) {
  // The sub-menu belongs to create_menu and must not be destroyed by whoever shows it. A null
  // handle means no menu was loaded, and the marked range then goes straight to Add.
  return s.actions.create_menu ? win::GetSubMenu(s.actions.create_menu, 0) : win::HMENU{};
}

}  // namespace mrv::views

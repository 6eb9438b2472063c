// What the daily and the weekly view do alike with their selected item: opening it in the editor, the viewer or
// the phone-message dialog by its kind, state and the guest's rights (a result asking for a follow-up opens a
// new item at once); the guest list; deleting it (asked first unless it was dropped on the trash, whose
// animation runs); deleting every appointment that overlaps a marked range, each tried once; answering it;
// stepping in or out; and taking part in another's item. A guest without the right a change needs is told so
// once and nothing changes. The view lends its selected item, its reloads and what it does after a change.
#pragma once

#include <functional>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "store/books/book_format.h"
#include "win/views/daily_services.h"
#include "win/views/trash/trash_animation.h"

namespace mrv::views {

inline constexpr win::UINT MSG_REFRESH_VIEW = 1542;
inline constexpr win::UINT MSG_REFRESH_ACTIVITY = 1076;
inline constexpr win::UINT MSG_PICK_ITEM = 1537;
inline constexpr win::UINT MSG_REPAINT_ACTIVE = 1538;
inline constexpr win::UINT MSG_RELOAD_ACTIVE = 1539;
inline constexpr win::UINT MSG_REQUEST_PANE = 1543;
inline constexpr win::UINT MSG_ANSWER_SELECTED = 1544;
inline constexpr win::UINT MSG_SELECT_APPOINTMENT = 1536;
inline constexpr win::UINT MSG_SHOW_HELP_STATUS = 1064;
inline constexpr win::UINT MSG_VIEW_RELOAD = 1525;
inline constexpr win::UINT MSG_VIEW_RESIZE = 1083;  // onto the main window's client area
inline constexpr win::UINT MSG_RELOAD_USER = 1547;  // reload what the view's reload mask holds

struct ItemActionView {
  Session* session = nullptr;
  DailyServices* services = nullptr;
  EditorSwitches* editor = nullptr;
  win::HWND window{};
  win::HWND* viewer = nullptr;  // the view's modeless viewer
  TrashAnimation* trash = nullptr;
  std::function<std::string(int)> text;    // the numbered texts (the engine's without)
  std::function<ItemRecord*()> pick;       // 1537: the selected item, ItemKind its kind; null for none
  std::function<void(int kind)> reload;    // the list of the kind read again (posted)
  std::function<void()> reload_all;        // every list read again (posted)
  std::function<void()> dates_changed;     // after a change that may move a day mark
  std::function<void(win::LPARAM)> review_next;  // the new-activity review is done with the item
  HourMinute range_start = 0, range_end = 0;     // the range marked in the grid
};

// kViewCmdModify, kViewCmdOpen, kViewCmdAttachNote, kViewCmdForward, kViewCmdEdit and kViewCmdAdd.
void OPEN_VIEW_ITEM(ItemActionView& v, int command, win::LPARAM lParam);
// A new item at once (an e-note when the editor asked for a reply), as a result with bit 2 asks.
void OPEN_FOLLOW_UP(ItemActionView& v);
void VIEW_GUEST_LIST(ItemActionView& v);
// kViewCmdDelete (confirm) and kViewCmdDropped (dropped on the trash).
void DELETE_VIEW_ITEM(ItemActionView& v, bool confirm);
// kViewCmdDeleteInRange: the appointments of SelectedDate that overlap the marked range.
void RANGE_DELETE_VIEW_ITEMS(ItemActionView& v);
// 1544.
void ANSWER_VIEW_ITEM(ItemActionView& v, bool yes);
// 2806.
bool VIEW_IN_OUT(ItemActionView& v);
// kViewCmdParticipate.
void VIEW_PARTICIPATE(ItemActionView& v);

// The strict overlap of an appointment with a range: it starts before the range ends and ends after it starts.
bool overlaps_range(const ItemRecord& item, HourMinute start, HourMinute end);

}  // namespace mrv::views

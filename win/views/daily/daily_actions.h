// What the daily view does with the selected item of its active pane: opening it in the editor, the viewer or
// the phone-message dialog by its kind, state and the guest's rights; the guest list; deleting it (asked
// first unless it was dropped on the trash, whose animation runs); deleting every appointment that overlaps
// a marked range; answering it; marking a task done; the message pane's Done and Active; and stepping in or
// out. A guest without the right a change needs is told so once and nothing changes. Every action that
// finishes an item tells the new-activity review (kReviewNext) and reloads the pane it changed.
#pragma once

#include <map>
#include <string>

#include "platform/win/core/types.h"
#include "store/books/book_format.h"
#include "store/dates/dos_date.h"
#include "win/views/item_actions/item_actions.h"
#include "win/views/view_commands.h"

namespace mrv::views {

struct DailyViewState;
struct DailyListPane;

// The view's own state for its commands: the marked range (of the range commands and of the menu on an
// item), the last hit test, whether a menu is tracked, and its viewer window.
struct DailyActionState {
  HourMinute range_start = 0, range_end = 0;
  DosDate range_date{};
  std::string owner_text;
  bool drag_texts_shown = false;  // 611-613 stand where the busy bar was
  int hit = 0;
  bool tracking = false;
  win::HWND viewer;  // ViewItemWindow while the view's viewer is open
  win::HMENU create_menu;  // "DLVIEW_Create_Popup"
  std::map<std::string, win::HBITMAP> pictures;  // the status pictures by name, loaded when first asked for
};

// The view's numbered texts.
std::string daily_text(const DailyViewState& s, int number);
// A time as the client writes it (FORMAT_TIME_HM), or H:MM without the client.
std::string daily_time_text(const DailyViewState& s, HourMinute time);

// Loaded when the view opens, freed when it closes: the trash animation, the menu over a range; the viewer
// is closed with the view.
void open_daily_actions(DailyViewState& s, win::HINSTANCE instance);
void close_daily_actions(DailyViewState& s);

int daily_pane_kind(int pane);
DailyListPane& daily_pane(DailyViewState& s, int pane);

// 1537: the selected item of the active pane, ItemKind set to that pane's kind; null when the list is shorter.
ItemRecord* PICK_DAILY_ITEM(DailyViewState& s);

// kViewCmdModify, kViewCmdOpen, kViewCmdAttachNote, kViewCmdForward, kViewCmdEdit and kViewCmdAdd.
void DAILY_OPEN_ITEM(DailyViewState& s, int command, win::LPARAM lParam);
void DAILY_GUEST_LIST(DailyViewState& s);
// kViewCmdDelete (confirm) and kViewCmdDropped (dropped on the trash).
void DAILY_DELETE_ITEM(DailyViewState& s, bool confirm);
// kViewCmdDeleteInRange: the appointments of the selected day that overlap the marked range.
void DAILY_RANGE_DELETE(DailyViewState& s);
// 1544.
void DAILY_ANSWER(DailyViewState& s, bool yes);
// kViewCmdDone.
void DAILY_TOGGLE_DONE(DailyViewState& s);
// kViewCmdMessageActive and kViewCmdMessageDone of the message pane.
void DAILY_MESSAGE_ACTIVE(DailyViewState& s);
void DAILY_MESSAGE_DONE(DailyViewState& s);
// 2806.
void DAILY_IN_OUT(DailyViewState& s);
// kViewCmdParticipate.
void DAILY_PARTICIPATE(DailyViewState& s);

}  // namespace mrv::views

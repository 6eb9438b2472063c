/*
 * Carries out the daily view's commands on the item selected in its active pane. Most of them pack
 * the view's state into an ItemActionView and leave the work to a shared action, which calls back
 * for texts, the selected item, reloads and the next step of a review. Marking a task done and the
 * two message commands are worked out here on the stores. The reloads are mostly posted, so they
 * run once the command has returned. open_daily_actions loads the menu, trash animation and
 * pictures, and close_daily_actions releases them.
 */
#include "win/views/daily/daily_actions.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/win/win16.h"
#include "store/edit/answer_invitation.h"
#include "store/answers/task_done.h"
#include "store/base/guest_access.h"
#include "store/base/store_ui.h"
#include "store/base/texts.h"
#include "store/books/book_reader.h"
#include "store/dates/dates.h"
#include "store/edit/delete_checked.h"
#include "store/items/owner_changes.h"
#include "store/mail/send_plan.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/activity_queue.h"
#include "win/views/daily/daily_navigator_block.h"
#include "win/views/daily/daily_view.h"

namespace mrv::views {
namespace {

Session& session_of(DailyViewState& s) { return *s.host->session; }

void post(DailyViewState& s, win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) {
  // Without a window the message is dropped, so the actions can run on a bare state.
  if (s.window) win::PostMessage(s.window, message, wParam, lParam);
}

void post_command(DailyViewState& s, int command, win::LPARAM lParam = 0) {
  post(s, win::WM_COMMAND, static_cast<win::WPARAM>(command), lParam);
}

void reload_pane_of_kind(DailyViewState& s, int kind) {
  // The top bit is masked off before the kind is compared. A kind that is neither tasks nor notes
  // reloads the appointments.
  const int k = kind & 0x7F;
  // The bits are added to the mask, so several requests made before the posted message is handled
  // are all kept.
  s.reload_mask |= k == kTasks ? kPaneTasks : k == kENotes ? kPaneMessages : kPaneAppointments;
  post(s, MSG_DAILY_RELOAD);
}

}  // namespace

std::string daily_text(const DailyViewState& s, int number) {
  // The host's own text function goes first; the built-in texts serve when it has none.
  return s.host->text ? s.host->text(number) : std::string(text_by_number(number));
}

std::string daily_time_text(const DailyViewState& s, HourMinute time) {
  if (s.host->time_text) return s.host->time_text(time);
  char text[8];
  std::snprintf(text, sizeof text, "%d:%02d", time >> 8, time & 0xFF);
  return text;
}

void open_daily_actions(DailyViewState& s, win::HINSTANCE instance) {
  if (!s.trash.resource) LOAD_TRASH_ANIMATION(s.trash, instance, 1);  // unless the view has loaded it
  s.actions.create_menu = win::LoadMenu(instance, "DLVIEW_Create_Popup");
  // A picture function set beforehand is kept. The one made here holds a pointer to s.actions, so
  // the state must stay at its address for as long as pictures are drawn.
  if (!s.drawing.bitmap) {
    DailyActionState* actions = &s.actions;
    s.drawing.bitmap = [actions, instance](const std::string& name) {
      // Each name is loaded once. A failed load is stored too, as a null handle, and is not tried
      // again.
      auto [at, added] = actions->pictures.try_emplace(name);
      if (added) at->second = win::LoadBitmap(instance, name.c_str());
      return at->second;
    };
  }
}

void close_daily_actions(DailyViewState& s) {
  // The close is sent, not posted, so the viewer has handled it before the resources below are
  // freed. IsWindow covers a viewer that has already gone.
  if (s.actions.viewer && win::IsWindow(s.actions.viewer)) win::SendMessage(s.actions.viewer, win::WM_CLOSE, 0, 0);
  s.actions.viewer = win::HWND{};
  if (s.actions.create_menu) win::DestroyMenu(s.actions.create_menu);
  s.actions.create_menu = win::HMENU{};
  FREE_TRASH_ANIMATION(s.trash);
  for (auto& [name, picture] : s.actions.pictures)
    if (picture) win::DeleteObject(picture);
  s.actions.pictures.clear();
}

int daily_pane_kind(int pane) {
  return pane == kPaneTasks ? kTasks : pane == kPaneMessages ? kENotes : kAppointments;
}

DailyListPane& daily_pane(DailyViewState& s, int pane) {
  return pane == kPaneTasks ? s.tasks : pane == kPaneMessages ? s.messages : s.appointments;
}

// Sets the session's item kind from the active pane even when nothing is selected, and later steps
// such as is_phone_message read it. The result points into the pane's list, so it must be used
// before that list is reloaded.
ItemRecord* PICK_DAILY_ITEM(DailyViewState& s) {
  session_of(s).client.item_kind = daily_pane_kind(s.active_pane);
  DailyListPane& pane = daily_pane(s, s.active_pane);
  if (pane.selected < 0 || pane.selected >= pane.list.size()) return nullptr;
  return &pane.list[pane.selected];
}

namespace {

// Built anew for each command, since it copies the range dates as they are now and its callbacks
// hold s by reference. Viewer and trash go in as pointers, so an action works on the view's own.
ItemActionView action_view(DailyViewState& s) {
  ItemActionView v;
  v.session = s.host->session;
  v.services = &s.host->services;
  v.editor = &s.host->editor;
  v.window = s.window;
  v.viewer = &s.actions.viewer;
  v.trash = &s.trash;
  v.text = [&s](int n) { return daily_text(s, n); };
  v.pick = [&s] { return PICK_DAILY_ITEM(s); };
  v.reload = [&s](int kind) { reload_pane_of_kind(s, kind); };
  v.reload_all = [&s] {
    s.reload_mask = 0xFF;
    post(s, MSG_DAILY_RELOAD);
  };
  v.dates_changed = [&s] { SHOW_DAILY_NAVIGATOR(s); };
  v.review_next = [&s](win::LPARAM deleted) {
    // After a deletion the low word is 1 and the high word the selected row: row 3 gives
    // MAKELONG(1, 3). Otherwise the parameter is 0.
    post_command(s, kReviewNext, deleted ? win::MAKELONG(1, daily_pane(s, s.active_pane).selected) : 0);
  };
  v.range_start = s.actions.range_start;
  v.range_end = s.actions.range_end;
  return v;
}

}  // namespace

void DAILY_OPEN_ITEM(DailyViewState& s, int command, win::LPARAM lParam) {
  ItemActionView v = action_view(s);
  OPEN_VIEW_ITEM(v, command, lParam);
}

void DAILY_GUEST_LIST(DailyViewState& s) {
  ItemActionView v = action_view(s);
  VIEW_GUEST_LIST(v);
}

void DAILY_DELETE_ITEM(DailyViewState& s, bool confirm) {
  ItemActionView v = action_view(s);
  DELETE_VIEW_ITEM(v, confirm);
}

void DAILY_RANGE_DELETE(DailyViewState& s) {
  ItemActionView v = action_view(s);
  RANGE_DELETE_VIEW_ITEMS(v);
}

void DAILY_ANSWER(DailyViewState& s, bool yes) {
  ItemActionView v = action_view(s);
  ANSWER_VIEW_ITEM(v, yes);
}

void DAILY_TOGGLE_DONE(DailyViewState& s) {
  Session& session = session_of(s);
  ItemRecord* item = PICK_DAILY_ITEM(s);
  // A guest without the answer right changes nothing and gets no message.
  if (item && !guest_lacks_right(session, kRightRsvp)) {
    TOGGLE_ITEM_DONE(session, *item);
    post(s, MSG_RELOAD_ACTIVE);
    post(s, MSG_REFRESH_ACTIVITY, 1);
  }
  // Posted even when nothing was toggled, so the command to go on is not held up by an empty
  // selection or a missing right.
  post_command(s, kReviewNext);
}

namespace {

// Both message commands change the owner's files: a guest needs the answer right.
ItemRecord* message_item(DailyViewState& s) {
  Session& session = session_of(s);
  ItemRecord* item = PICK_DAILY_ITEM(s);
  if (!item) return nullptr;
  // Here the refusal is shown, unlike in DAILY_TOGGLE_DONE.
  if (guest_lacks_right(session, kRightRsvp)) {
    SHOW_GUEST_DENIED(session);
    return nullptr;
  }
  return item;
}

bool is_phone_message(const Session& session, const ItemRecord& item) {
  // Relies on the item kind that PICK_DAILY_ITEM has just set, so message_item must run first.
  return (session.client.item_kind & 0x7F) == kENotes && (item.flags2 & kItem2EntryForm);
}

void after_message_command(DailyViewState& s) {
  // Sent, so the pane has handled the reload before the activity refresh is queued. Callers must
  // be finished with their item pointer by then.
  if (s.window) win::SendMessage(s.window, MSG_RELOAD_ACTIVE, 0, 0);
  post(s, MSG_REFRESH_ACTIVITY, 0);  // no review runs
}

}  // namespace

void DAILY_MESSAGE_ACTIVE(DailyViewState& s) {
  Session& session = session_of(s);
  ItemRecord* item = message_item(s);
  if (!item) return;
  // The host may leave this service out, and the rest of the command then runs without it. False
  // is passed here, true by DAILY_MESSAGE_DONE.
  if (is_phone_message(session, *item) && s.host->services.mark_phone_message_read)
    s.host->services.mark_phone_message_read(*item, false);
  POST_ACTIVITY(session, session.client.current_user, *item, 8, 0);
  after_message_command(s);
}

void DAILY_MESSAGE_DONE(DailyViewState& s) {
  Session& session = session_of(s);
  ItemRecord* item = message_item(s);
  if (!item) return;
  ANSWER_INVITATION(session, *item, true);
  // Owner and description offset identify the activity entry. They are read from the item, so this
  // must come before the reload at the end.
  REMOVE_ACTIVITY(session, session.client.current_user, item->description_offset.get(), item->owner.get());
  if (is_phone_message(session, *item) && s.host->services.mark_phone_message_read)
    s.host->services.mark_phone_message_read(*item, true);
  after_message_command(s);
}

void DAILY_IN_OUT(DailyViewState& s) {
  ItemActionView v = action_view(s);
  VIEW_IN_OUT(v);
}

void DAILY_PARTICIPATE(DailyViewState& s) {
  ItemActionView v = action_view(s);
  VIEW_PARTICIPATE(v);
}

}  // namespace mrv::views

/*
 * Carries out the commands of a view on its picked item: open, delete, answer, take part, and
 * delete a range of time. Each function fetches the item through `v.pick`, checks the guest's
 * rights where the command needs one, calls the store or an editor service, and then tells the
 * view by callbacks and messages. Posted messages wait until the function has returned, while sent
 * ones are handled on the spot, so the order of the two matters. `session.client.item_kind` is
 * shared state that two of the functions switch for a while and put back.
 */
#include "win/views/item_actions/item_actions.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/win/win16.h"
#include "store/base/guest_access.h"
#include "store/base/store_ui.h"
#include "store/base/texts.h"
#include "store/books/book_reader.h"
#include "store/dates/dates.h"
#include "store/edit/answer_invitation.h"
#include "store/edit/delete_checked.h"
#include "store/items/owner_changes.h"
#include "store/mail/send_plan.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "win/views/view_commands.h"

namespace mrv::views {
namespace {

constexpr int kConfirmDeleteText = 145;
constexpr int kRangeDeleteText = 629;
constexpr int kOpenModify = 1045, kOpenAdd = 1038, kOpenAttach = 1051, kOpenForward = 1086;
constexpr win::LPARAM kFollowUpParameter = 0x0008040E;  // add (1038) with flags 8

void post(ItemActionView& v, win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) {
  if (v.window) win::PostMessage(v.window, message, wParam, lParam);
}

void post_command(ItemActionView& v, int command, win::LPARAM lParam = 0) {
  post(v, win::WM_COMMAND, static_cast<win::WPARAM>(command), lParam);
}

void clear_guest_sets(Session& session) {
  CLEAR_USER_SET(session.edit.loaded_guests);
  CLEAR_USER_SET(session.edit.item.guests);
  CLEAR_USER_SET(session.edit.info_guests);
}

// Only the low seven bits choose the template, so a flag above them does not matter.
const char* template_of_kind(int kind) {
  switch (kind & 0x7F) {
    case kTasks: return kTaskTemplate;
    case kENotes: return kNotesTemplate;
    default: return kApptTemplate;
  }
}

// Without an editor service the result is 1: bit 0x01 set and bit 0x02 clear, which makes
// OPEN_VIEW_ITEM neither send MSG_ANSWER_SELECTED nor open a follow-up.
int run_editor(ItemActionView& v, const std::string& name, std::uint32_t parameter, ItemRecord* item) {
  return v.services && v.services->edit_item ? v.services->edit_item(v.window, name, parameter, item) : 1;
}

// The find's word for the result: a reference that is no longer live is no word at all.
void hand_back(win::LPARAM lParam, int result) {
  try {
    if (win::WORD* word = win::ParamPtr<win::WORD>(win::LOWORD(lParam))) *word = static_cast<win::WORD>(result);
  } catch (const std::logic_error&) {
  }
}

ItemRecord* pick(ItemActionView& v) { return v.pick ? v.pick() : nullptr; }
void reload(ItemActionView& v, int kind) {
  if (v.reload) v.reload(kind);
}
void dates_changed(ItemActionView& v) {
  if (v.dates_changed) v.dates_changed();
}
void review_next(ItemActionView& v, win::LPARAM lParam = 0) {
  if (v.review_next) v.review_next(lParam);
}
std::string text(ItemActionView& v, int number) {
  return v.text ? v.text(number) : std::string(text_by_number(number));
}

// The hour is in the high byte and the minute in the low one: 0x0D1E is 13:30 and gives 810.
int minutes(HourMinute t) { return (t >> 8) * 60 + (t & 0xFF); }

}  // namespace

// Touching ends do not overlap: an item from 9:00 to 10:00 is outside a range starting at 10:00.
// For 23:00 with a duration of 4 quarter hours, the end reads as 0, so `to` becomes 1380 + 60 =
// 1440.
bool overlaps_range(const ItemRecord& item, HourMinute start, HourMinute end) {
  const int from = item.start_hour * 60 + item.start_minute;
  int to = minutes(GET_END_TIME(item));
  if (to <= from) to = from + item.duration * 15;  // an end at midnight reads as 0:00
  return from < minutes(end) && to > minutes(start);
}

// The editor runs under the kind of the new entry, a note for a reply and otherwise an
// appointment. The view's own kind is back before the posted refresh is handled.
void OPEN_FOLLOW_UP(ItemActionView& v) {
  Session& session = *v.session;
  const int kept = session.client.item_kind;
  const bool reply = v.editor && v.editor->reply_request;
  session.client.item_kind = reply ? kENotes : kAppointments;
  if (v.editor) v.editor->new_item_mode = true;
  run_editor(v, reply ? kNotesTemplate : kApptTemplate, kFollowUpParameter, nullptr);
  session.client.item_kind = kept;
  post(v, MSG_REFRESH_VIEW);
}

// Opens, adds, modifies, forwards or attaches to an item. Items that may only be read go to the
// viewer first; the rest go to the phone message, the modal view or the editor, whose result bits
// decide what follows.
void OPEN_VIEW_ITEM(ItemActionView& v, int command, win::LPARAM lParam) {
  Session& session = *v.session;
  EditorSwitches no_switches;
  EditorSwitches& editor = v.editor ? *v.editor : no_switches;
  DailyServices no_services;
  DailyServices& sv = v.services ? *v.services : no_services;
  const bool holiday = session.client.holiday_mode;
  if (command == kViewCmdAdd) {
    if (session.client.item_kind & kNewItemsBit) {
      session.ui.beep();
      return;
    }
    // A nonzero lParam leaves the guest sets as they are, so guests put there beforehand stay for
    // the new entry.
    if (lParam == 0) clear_guest_sets(session);
  } else if (command != kViewCmdEdit) {
    const ItemRecord* item = pick(v);
    // System-wide items count as read-only except in holiday mode. Plain Open is read-only for
    // anything that is not an entry form. During a find the viewer is skipped and the item goes on
    // to the branches below.
    const bool read_only =
        item && ((!holiday && (item->flags & kItemSystemWide)) ||
                 (command == kViewCmdOpen && !(item->flags2 & kItem2EntryForm)) ||
                 guest_lacks_right(session, kRightCreateModify) || (item->flags & kItemNotice));
    if (read_only && !editor.find_in_progress) {
      if (session.client.guest_access && (session.client.guest_rights & kRightShortDescriptions)) {
        SHOW_GUEST_DENIED(session);
        return;
      }
      // One viewer at a time: a new one is opened only if the stored handle is null or its window
      // is gone.
      if (v.viewer && !(*v.viewer && win::IsWindow(*v.viewer)) && sv.open_viewer)
        *v.viewer = sv.open_viewer(v.window, *item);
      if (v.reload_all) v.reload_all();
      clear_guest_sets(session);
      return;
    }
  }
  ItemRecord* item = pick(v);
  // Tested after the viewer branch, so a guest without this right can still read an item there;
  // adding and editing are refused.
  if (guest_lacks_right(session, kRightCreateModify)) {
    SHOW_GUEST_DENIED(session);
    return;
  }
  // With no item picked, any command that gets here works on a new entry and `shown` is null,
  // which leads to the editor.
  editor.new_item_mode = command == kViewCmdAdd || !item;
  ItemRecord* shown = editor.new_item_mode ? nullptr : item;
  const int code = command == kViewCmdAdd          ? kOpenAdd
                   : command == kViewCmdAttachNote ? kOpenAttach
                   : command == kViewCmdForward    ? kOpenForward
                                                   : kOpenModify;
  // The low word is the open code and the high word is the caller's: Modify with a high word of 4
  // gives 0x00040415. In that case a nonzero low word of lParam refers to the word that receives
  // the result.
  const std::uint32_t parameter = win::MAKELONG(code, win::HIWORD(lParam));
  const bool find_word = command == kViewCmdModify && win::HIWORD(lParam) == 4 && win::LOWORD(lParam) != 0;
  int result = 0;
  bool find_only = false, phone_done = false;
  if (shown && (shown->flags2 & kItem2EntryForm)) {
    result = sv.phone_message ? sv.phone_message(v.window, parameter, *shown) : 1;
    if (editor.find_in_progress && result == 0) find_only = true;
    else phone_done = true;  // the review is told once, below
  } else if (shown && !holiday && (shown->flags & kItemSystemWide) && editor.find_in_progress) {
    result = sv.view_item_modal ? sv.view_item_modal(v.window, parameter, *shown) : 1;
    find_only = true;
  } else {
    // Edit skips the read-only test above, so a system-wide item outside holiday mode is stopped
    // here.
    if (shown && !holiday && (shown->flags & kItemSystemWide) && code != kOpenAdd) return;
    result = run_editor(v, template_of_kind(session.client.item_kind), parameter, shown);
  }
  if (!phone_done) {
    if (find_word || (find_only && win::LOWORD(lParam) != 0)) hand_back(lParam, result);
    // Bit 0x02 asks for a follow-up entry, and OPEN_FOLLOW_UP posts the refresh itself.
    if (result & 0x02) {
      OPEN_FOLLOW_UP(v);
      return;
    }
  }
  // Sent rather than posted, so the selected note is dealt with before the refresh below is
  // handled.
  if (!(result & 0x01) && (session.client.item_kind & 0x7F) == kENotes && v.window)
    win::SendMessage(v.window, MSG_ANSWER_SELECTED, 1, 0);
  dates_changed(v);
  post(v, MSG_REFRESH_VIEW);
  if (command != kViewCmdAttachNote) review_next(v);
}

// The two sets are emptied after the list closes and before the follow-up opens, so guests left in
// them do not pass into the new entry.
void VIEW_GUEST_LIST(ItemActionView& v) {
  Session& session = *v.session;
  ItemRecord* item = pick(v);
  if (!item) return;
  session.edit.item.record = *item;
  if (v.services && v.services->select_remote_guests) v.services->select_remote_guests(v.window, *item);
  CLEAR_USER_SET(session.edit.item.guests);
  CLEAR_USER_SET(session.edit.info_guests);
  if (v.editor && v.editor->reply_request) OPEN_FOLLOW_UP(v);
}

// Notices are deleted without the question. The right to delete is tested after it, and nothing
// has been changed by then.
void DELETE_VIEW_ITEM(ItemActionView& v, bool confirm) {
  Session& session = *v.session;
  ItemRecord* item = pick(v);
  if (!item) {
    session.ui.beep();
    return;
  }
  if (confirm && !(item->flags & kItemNotice) &&
      session.ui.show_message(text_by_number(kConfirmDeleteText), {}, MessageKind::kQuestion) != kKeyOk)
    return;
  if (guest_lacks_right(session, kRightDelete)) {
    SHOW_GUEST_DENIED(session);
    return;
  }
  // Picked again after the question, so the delete uses the current selection and stops if there
  // is none.
  item = pick(v);
  if (!item) return;
  if (v.trash) START_TRASH_ANIMATION(*v.trash, v.services ? v.services->companion : win::HINSTANCE{});
  if (v.window) win::InvalidateRect(win::GetDlgItem(v.window, 2810), nullptr, win::FALSE);
  // The delete works on a copy, whose `mark_kind` can still be read afterwards to decide whether
  // the marked dates need a refresh.
  ItemRecord doomed = *item;
  {
    WaitCursor wait(session.ui);
    DELETE_ITEM_CHECKED(session, doomed, false, true);
  }
  if (doomed.mark_kind.get() != 0) dates_changed(v);
  reload(v, session.client.item_kind);
  review_next(v, 1);
  post(v, MSG_REFRESH_ACTIVITY, 1);
}

// Deletes the selected day's appointments that overlap the range, one per pass. The look-ahead
// flag and the item kind are changed only while this runs and are restored whether or not the
// question is confirmed.
void RANGE_DELETE_VIEW_ITEMS(ItemActionView& v) {
  Session& session = *v.session;
  if (guest_lacks_right(session, kRightDelete)) {  // the engine would refuse every appointment, one message each
    SHOW_GUEST_DENIED(session);
    return;
  }
  const std::uint16_t intl = session.intl.intl_flags;
  session.intl.intl_flags |= kIntlLookAheadOff;
  const std::string question = text(v, kRangeDeleteText);
  if (session.ui.show_message(question, {}, MessageKind::kQuestion) == kKeyOk) {
    const int kind = session.client.item_kind;
    session.client.item_kind = kAppointments;
    // Each appointment is tried once: one that stays (held by another user, refused) is not met again.
    std::vector<ItemRecord> tried;
    // Identity is judged by stored fields, since each pass loads a new list and pointers into the
    // old one cannot be compared.
    auto same = [](const ItemRecord& a, const ItemRecord& b) {
      return a.owner == b.owner && a.description_offset == b.description_offset && a.serial == b.serial &&
             a.start_hour == b.start_hour && a.start_minute == b.start_minute;
    };
    // The list is loaded again for each delete. With appointments at 9-10, 10-11 and 13-14 and a
    // range of 10:00 to 12:00, the first pass deletes the second one and the next pass finds
    // nothing and stops. The guard bounds the passes in any case.
    for (int guard = 0; guard <= kMaxDayItems; ++guard) {
      DayList list;
      LOAD_ITEM_LIST(session, list, session.client.current_user, session.client.selected_date, 96, kAppointments);
      const ItemRecord* next = nullptr;
      for (int i = 0; i < list.size() && !next; ++i) {
        const ItemRecord& a = list[i];
        if (!overlaps_range(a, v.range_start, v.range_end)) continue;
        if (std::none_of(tried.begin(), tried.end(), [&](const ItemRecord& t) { return same(t, a); })) next = &a;
      }
      if (!next) break;
      tried.push_back(*next);
      ItemRecord doomed = *next;
      DELETE_ITEM_CHECKED(session, doomed, false, true);
    }
    session.client.item_kind = kind;
  }
  post(v, MSG_RELOAD_ACTIVE);
  session.intl.intl_flags = intl;
}

void ANSWER_VIEW_ITEM(ItemActionView& v, bool yes) {
  Session& session = *v.session;
  ItemRecord* item = pick(v);
  if (!item) {
    post(v, MSG_RELOAD_ACTIVE);
    return;
  }
  const bool imported = item->flags2 & kItem2OriginatorOnly;
  if (imported && !yes) {  // an imported item that is refused is discarded
    post_command(v, kViewCmdDelete);
    return;
  }
  const int user = session.client.current_user;
  // An own appointment without an originator needs no answer here. Mail is forwarded only when an
  // originator is recorded.
  if (item->owner.get() != user || item->originator_offset.get() != 0) {
    ANSWER_INVITATION(session, *item, yes);
    if (item->originator_offset.get() != 0) FORWARD_TO_MAIL_ADDRESSES(session, user, *item, 7, 0, 0);
  }
  if (imported) ANSWER_INVITATION(session, *item, yes);
  post(v, MSG_RELOAD_ACTIVE);
  post(v, MSG_REFRESH_ACTIVITY, 1);
}

// False means that nothing was stepped: the guest lacks the right, there is no service, or the
// service declined. Only success repaints control 2806 and reloads the appointments.
bool VIEW_IN_OUT(ItemActionView& v) {
  Session& session = *v.session;
  if (guest_lacks_right(session, kRightRsvp)) {
    SHOW_GUEST_DENIED(session);
    return false;
  }
  if (!v.services || !v.services->step_in_or_out || !v.services->step_in_or_out()) return false;
  if (v.window) win::InvalidateRect(win::GetDlgItem(v.window, 2806), nullptr, win::FALSE);
  reload(v, kAppointments);
  return true;
}

// The messages are sent, not posted, so the view has refreshed, reloaded and painted before Yes
// arrives and acts on its selection. Without a window the work ends after EDIT_AS_OWNER.
void VIEW_PARTICIPATE(ItemActionView& v) {
  Session& session = *v.session;
  ItemRecord* item = pick(v);
  if (!item) return;
  EDIT_AS_OWNER(session, *item, session.client.current_user);
  if (!v.window) return;
  win::SendMessage(v.window, MSG_REFRESH_VIEW, 0, 0);
  win::SendMessage(v.window, MSG_VIEW_RELOAD, 0, 0);
  win::UpdateWindow(v.window);
  win::SendMessage(v.window, win::WM_COMMAND, kViewCmdYes, 0);
}

}  // namespace mrv::views

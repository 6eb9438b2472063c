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
#include "store/users/activity_queue.h"
#include "win/views/daily/daily_navigator_block.h"
#include "win/views/daily/daily_view.h"

namespace mrv::views {
namespace {

constexpr int kConfirmDeleteText = 145;
constexpr int kRangeDeleteText = 629;
constexpr int kOpenModify = 1045, kOpenAdd = 1038, kOpenAttach = 1051, kOpenForward = 1086;
constexpr win::LPARAM kFollowUpParameter = 0x0008040E;  // add (1038) with flags 8

Session& session_of(DailyViewState& s) { return *s.host->session; }

bool lacks_right(const Session& session, std::uint16_t right) {
  return session.client.guest_access && !(session.client.guest_rights & right);
}

void post(DailyViewState& s, win::UINT message, win::WPARAM wParam = 0, win::LPARAM lParam = 0) {
  if (s.window) win::PostMessage(s.window, message, wParam, lParam);
}

void post_command(DailyViewState& s, int command, win::LPARAM lParam = 0) {
  post(s, win::WM_COMMAND, static_cast<win::WPARAM>(command), lParam);
}

void clear_guest_sets(Session& session) {
  CLEAR_USER_SET(session.edit.loaded_guests);
  CLEAR_USER_SET(session.edit.item.guests);
  CLEAR_USER_SET(session.edit.info_guests);
}

const char* template_of_kind(int kind) {
  switch (kind & 0x7F) {
    case kTasks: return kTaskTemplate;
    case kENotes: return kNotesTemplate;
    default: return kApptTemplate;
  }
}

int run_editor(DailyViewState& s, const std::string& name, std::uint32_t parameter, ItemRecord* item) {
  DailyServices& sv = s.host->services;
  return sv.edit_item ? sv.edit_item(s.window, name, parameter, item) : 1;
}

// The find's word for the result: a reference that is no longer live is no word at all.
void hand_back(win::LPARAM lParam, int result) {
  try {
    if (win::WORD* word = win::ParamPtr<win::WORD>(win::LOWORD(lParam))) *word = static_cast<win::WORD>(result);
  } catch (const std::logic_error&) {
  }
}

// A result with bit 2: the editor asks for a new appointment (an e-note when it asked for a reply) at once.
void follow_up(DailyViewState& s) {
  Session& session = session_of(s);
  const int kept = session.client.item_kind;
  const bool reply = s.host->editor.reply_request;
  session.client.item_kind = reply ? kENotes : kAppointments;
  s.host->editor.new_item_mode = true;
  run_editor(s, reply ? kNotesTemplate : kApptTemplate, kFollowUpParameter, nullptr);
  session.client.item_kind = kept;
  post(s, MSG_REFRESH_VIEW);
}

void reload_pane_of_kind(DailyViewState& s, int kind) {
  const int k = kind & 0x7F;
  s.reload_mask |= k == kTasks ? kPaneTasks : k == kENotes ? kPaneMessages : kPaneAppointments;
  post(s, MSG_DAILY_RELOAD);
}

int minutes(HourMinute t) { return (t >> 8) * 60 + (t & 0xFF); }

}  // namespace

std::string daily_text(const DailyViewState& s, int number) {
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
  if (!s.drawing.bitmap) {
    DailyActionState* actions = &s.actions;
    s.drawing.bitmap = [actions, instance](const std::string& name) {
      auto [at, added] = actions->pictures.try_emplace(name);
      if (added) at->second = win::LoadBitmap(instance, name.c_str());
      return at->second;
    };
  }
}

void close_daily_actions(DailyViewState& s) {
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

ItemRecord* PICK_DAILY_ITEM(DailyViewState& s) {
  session_of(s).client.item_kind = daily_pane_kind(s.active_pane);
  DailyListPane& pane = daily_pane(s, s.active_pane);
  if (pane.selected < 0 || pane.selected >= pane.list.size()) return nullptr;
  return &pane.list[pane.selected];
}

bool overlaps_range(const ItemRecord& item, HourMinute start, HourMinute end) {
  const int from = item.start_hour * 60 + item.start_minute;
  int to = minutes(GET_END_TIME(item));
  if (to <= from) to = from + item.duration * 15;  // an end at midnight reads as 0:00
  return from < minutes(end) && to > minutes(start);
}

void DAILY_OPEN_ITEM(DailyViewState& s, int command, win::LPARAM lParam) {
  Session& session = session_of(s);
  EditorSwitches& editor = s.host->editor;
  DailyServices& sv = s.host->services;
  const bool holiday = session.client.holiday_mode;
  if (command == kViewCmdAdd) {
    if (session.client.item_kind & kNewItemsBit) {
      session.ui.beep();
      return;
    }
    if (lParam == 0) clear_guest_sets(session);
  } else if (command != kViewCmdEdit) {
    const ItemRecord* item = PICK_DAILY_ITEM(s);
    const bool read_only =
        item && ((!holiday && (item->flags & kItemSystemWide)) ||
                 (command == kViewCmdOpen && !(item->flags2 & kItem2EntryForm)) ||
                 lacks_right(session, kRightCreateModify) || (item->flags & kItemNotice));
    if (read_only && !editor.find_in_progress) {
      if (session.client.guest_access && (session.client.guest_rights & kRightShortDescriptions)) {
        SHOW_GUEST_DENIED(session);
        return;
      }
      if (!(s.actions.viewer && win::IsWindow(s.actions.viewer)) && sv.open_viewer)
        s.actions.viewer = sv.open_viewer(s.window, *item);
      s.reload_mask = 0xFF;
      post(s, MSG_DAILY_RELOAD);
      clear_guest_sets(session);
      return;
    }
  }
  ItemRecord* item = PICK_DAILY_ITEM(s);
  if (lacks_right(session, kRightCreateModify)) {
    SHOW_GUEST_DENIED(session);
    return;
  }
  editor.new_item_mode = command == kViewCmdAdd || !item;
  ItemRecord* shown = editor.new_item_mode ? nullptr : item;
  const int code = command == kViewCmdAdd          ? kOpenAdd
                   : command == kViewCmdAttachNote ? kOpenAttach
                   : command == kViewCmdForward    ? kOpenForward
                                                   : kOpenModify;
  const std::uint32_t parameter = win::MAKELONG(code, win::HIWORD(lParam));
  const bool find_word = command == kViewCmdModify && win::HIWORD(lParam) == 4 && win::LOWORD(lParam) != 0;
  int result = 0;
  bool find_only = false, phone_done = false;
  if (shown && (shown->flags2 & kItem2EntryForm)) {
    result = sv.phone_message ? sv.phone_message(s.window, parameter, *shown) : 1;
    if (editor.find_in_progress && result == 0) find_only = true;
    else phone_done = true;  // the review is told once, below
  } else if (shown && !holiday && (shown->flags & kItemSystemWide) && editor.find_in_progress) {
    result = sv.view_item_modal ? sv.view_item_modal(s.window, parameter, *shown) : 1;
    find_only = true;
  } else {
    if (shown && !holiday && (shown->flags & kItemSystemWide) && code != kOpenAdd) return;
    result = run_editor(s, template_of_kind(session.client.item_kind), parameter, shown);
  }
  if (!phone_done) {
    if (find_word || (find_only && win::LOWORD(lParam) != 0)) hand_back(lParam, result);
    if (result & 0x02) {
      follow_up(s);
      return;
    }
  }
  if (!(result & 0x01) && (session.client.item_kind & 0x7F) == kENotes && s.window)
    win::SendMessage(s.window, MSG_ANSWER_SELECTED, 1, 0);
  SHOW_DAILY_NAVIGATOR(s);
  post(s, MSG_REFRESH_VIEW);
  if (command != kViewCmdAttachNote) post_command(s, kReviewNext);
}

void DAILY_GUEST_LIST(DailyViewState& s) {
  Session& session = session_of(s);
  ItemRecord* item = PICK_DAILY_ITEM(s);
  if (!item) return;
  session.edit.item.record = *item;
  if (s.host->services.select_remote_guests) s.host->services.select_remote_guests(s.window, *item);
  CLEAR_USER_SET(session.edit.item.guests);
  CLEAR_USER_SET(session.edit.info_guests);
  if (s.host->editor.reply_request) follow_up(s);
}

void DAILY_DELETE_ITEM(DailyViewState& s, bool confirm) {
  Session& session = session_of(s);
  DailyListPane& pane = daily_pane(s, s.active_pane);
  ItemRecord* item = PICK_DAILY_ITEM(s);
  if (!item) {
    session.ui.beep();
    return;
  }
  if (confirm && !(item->flags & kItemNotice) &&
      session.ui.show_message(text_by_number(kConfirmDeleteText), {}, MessageKind::kQuestion) != kKeyOk)
    return;
  if (lacks_right(session, kRightDelete)) {
    SHOW_GUEST_DENIED(session);
    return;
  }
  item = PICK_DAILY_ITEM(s);
  if (!item) return;
  const int index = pane.selected;
  START_TRASH_ANIMATION(s.trash, s.host->services.companion);
  if (s.window) win::InvalidateRect(win::GetDlgItem(s.window, 2810), nullptr, win::FALSE);
  ItemRecord doomed = *item;
  {
    WaitCursor wait(session.ui);
    DELETE_ITEM_CHECKED(session, doomed, false, true);
  }
  if (doomed.mark_kind.get() != 0) SHOW_DAILY_NAVIGATOR(s);
  reload_pane_of_kind(s, session.client.item_kind);
  post_command(s, kReviewNext, win::MAKELONG(1, index));
  post(s, MSG_REFRESH_ACTIVITY, 1);
}

void DAILY_RANGE_DELETE(DailyViewState& s) {
  Session& session = session_of(s);
  if (lacks_right(session, kRightDelete)) {  // the engine would refuse every appointment, one message each
    SHOW_GUEST_DENIED(session);
    return;
  }
  const std::uint16_t intl = session.intl.intl_flags;
  session.intl.intl_flags |= kIntlLookAheadOff;
  const std::string question = s.host->text ? s.host->text(kRangeDeleteText) : std::string(text_by_number(kRangeDeleteText));
  if (session.ui.show_message(question, {}, MessageKind::kQuestion) == kKeyOk) {
    const int kind = session.client.item_kind;
    session.client.item_kind = kAppointments;
    // Each appointment is tried once: one that stays (held by another user, refused) is not met again.
    std::vector<ItemRecord> tried;
    auto same = [](const ItemRecord& a, const ItemRecord& b) {
      return a.owner == b.owner && a.description_offset == b.description_offset && a.serial == b.serial &&
             a.start_hour == b.start_hour && a.start_minute == b.start_minute;
    };
    for (int guard = 0; guard <= kMaxDayItems; ++guard) {
      DayList list;
      LOAD_ITEM_LIST(session, list, session.client.current_user, session.client.selected_date, 96, kAppointments);
      const ItemRecord* next = nullptr;
      for (int i = 0; i < list.size() && !next; ++i) {
        const ItemRecord& a = list[i];
        if (!overlaps_range(a, s.actions.range_start, s.actions.range_end)) continue;
        if (std::none_of(tried.begin(), tried.end(), [&](const ItemRecord& t) { return same(t, a); })) next = &a;
      }
      if (!next) break;
      tried.push_back(*next);
      ItemRecord doomed = *next;
      DELETE_ITEM_CHECKED(session, doomed, false, true);
    }
    session.client.item_kind = kind;
  }
  post(s, MSG_RELOAD_ACTIVE);
  session.intl.intl_flags = intl;
}

void DAILY_ANSWER(DailyViewState& s, bool yes) {
  Session& session = session_of(s);
  ItemRecord* item = PICK_DAILY_ITEM(s);
  if (!item) {
    post(s, MSG_RELOAD_ACTIVE);
    return;
  }
  const bool imported = item->flags2 & kItem2OriginatorOnly;
  if (imported && !yes) {  // an imported item that is refused is discarded
    post_command(s, kViewCmdDelete);
    return;
  }
  const int user = session.client.current_user;
  if (item->owner.get() != user || item->originator_offset.get() != 0) {
    ANSWER_INVITATION(session, *item, yes);
    if (item->originator_offset.get() != 0) FORWARD_TO_MAIL_ADDRESSES(session, user, *item, 7, 0, 0);
  }
  if (imported) ANSWER_INVITATION(session, *item, yes);
  post(s, MSG_RELOAD_ACTIVE);
  post(s, MSG_REFRESH_ACTIVITY, 1);
}

void DAILY_TOGGLE_DONE(DailyViewState& s) {
  Session& session = session_of(s);
  ItemRecord* item = PICK_DAILY_ITEM(s);
  if (item && !lacks_right(session, kRightRsvp)) {
    TOGGLE_ITEM_DONE(session, *item);
    post(s, MSG_RELOAD_ACTIVE);
    post(s, MSG_REFRESH_ACTIVITY, 1);
  }
  post_command(s, kReviewNext);
}

namespace {

// Both message commands change the owner's files: a guest needs the answer right.
ItemRecord* message_item(DailyViewState& s) {
  Session& session = session_of(s);
  ItemRecord* item = PICK_DAILY_ITEM(s);
  if (!item) return nullptr;
  if (lacks_right(session, kRightRsvp)) {
    SHOW_GUEST_DENIED(session);
    return nullptr;
  }
  return item;
}

bool is_phone_message(const Session& session, const ItemRecord& item) {
  return (session.client.item_kind & 0x7F) == kENotes && (item.flags2 & kItem2EntryForm);
}

void after_message_command(DailyViewState& s) {
  if (s.window) win::SendMessage(s.window, MSG_RELOAD_ACTIVE, 0, 0);
  post(s, MSG_REFRESH_ACTIVITY, 0);  // no review runs
}

}  // namespace

void DAILY_MESSAGE_ACTIVE(DailyViewState& s) {
  Session& session = session_of(s);
  ItemRecord* item = message_item(s);
  if (!item) return;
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
  REMOVE_ACTIVITY(session, session.client.current_user, item->description_offset.get(), item->owner.get());
  if (is_phone_message(session, *item) && s.host->services.mark_phone_message_read)
    s.host->services.mark_phone_message_read(*item, true);
  after_message_command(s);
}

void DAILY_IN_OUT(DailyViewState& s) {
  Session& session = session_of(s);
  if (lacks_right(session, kRightRsvp)) {
    SHOW_GUEST_DENIED(session);
    return;
  }
  if (!s.host->services.step_in_or_out || !s.host->services.step_in_or_out()) return;
  if (s.window) win::InvalidateRect(win::GetDlgItem(s.window, 2806), nullptr, win::FALSE);
  s.reload_mask |= kPaneAppointments;
  post(s, MSG_DAILY_RELOAD);
}

void DAILY_PARTICIPATE(DailyViewState& s) {
  Session& session = session_of(s);
  ItemRecord* item = PICK_DAILY_ITEM(s);
  if (!item) return;
  EDIT_AS_OWNER(session, *item, session.client.current_user);
  if (!s.window) return;
  win::SendMessage(s.window, MSG_REFRESH_VIEW, 0, 0);
  win::SendMessage(s.window, MSG_DAILY_RELOAD, 0, 0);
  win::UpdateWindow(s.window);
  win::SendMessage(s.window, win::WM_COMMAND, kViewCmdYes, 0);
}

}  // namespace mrv::views

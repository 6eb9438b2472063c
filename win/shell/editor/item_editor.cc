/*
 * Runs the dialog that creates, changes or reviews one item, working mainly on the session's edit
 * buffer. RUN_ITEM_EDITOR puts an ItemEditor on its stack and GETAPPTDLG attaches it to the
 * window; open sets up the button mask, and reload loads the buffer and fills the controls. From
 * then on command passes field notices to readers that check the text, write the buffer's record
 * and show the result. Closing goes through finish, which resets the buffer, restores the session
 * values that open kept, and ends the dialog with the editor's result.
 */
#include "win/shell/editor/item_editor.h"
#include "win/shell/date_picker/date_picker.h"
#include "win/shell/editor/select_time.h"
#include "win/shell/repeat/repeat_dialog.h"
#include "win/shell/suggest_time/suggest_time.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/base/guest_access.h"
#include "store/books/display_ring.h"
#include "store/books/edit_buffer.h"
#include "store/books/item_owner_name.h"
#include "store/dates/calendar.h"
#include "store/dates/date_entry.h"
#include "store/dates/dates.h"
#include "store/dates/time_rounding.h"
#include "store/base/text_format.h"
#include "store/edit/answer_invitation.h"
#include "store/edit/item_lock.h"
#include "store/items/day_mark_save.h"
#include "store/items/owner_changes.h"
#include "store/marks/day_marks.h"
#include "store/schedule/guest_sets.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/activity_queue.h"
#include "store/users/user_options.h"
#include "win/kit/dialogs/dialog_help.h"
#include "win/kit/dialogs/message_dialog.h"
#include "win/kit/shell.h"
#include "win/shell/dir_guests/dir_guests.h"
#include "win/shell/editor/editor_controls.h"
#include "win/shell/editor/editor_support.h"
#include "win/shell/editor/item_duration.h"
#include "win/shell/editor/item_editor_save.h"
#include "win/shell/forms/file_dialog.h"
#include "win/shell/forms/form_dialog.h"
#include "win/shell/intl/time_text.h"
#include "win/shell/picker/picker.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

constexpr const char* kEditorProperty = "MrvItemEditor";
constexpr int kDataInUseText = 147, kOutsideRangeText = 156, kLeadTimeText = 158;
constexpr LPARAM kEditorHelpContext = 916;
constexpr int kDescriptionLimit = 693, kTaskDescriptionLimit = 688;
constexpr COLORREF kLightGrey = RGB(192, 192, 192), kLightYellow = RGB(0xFF, 0xFF, 0xC6),
                   kDarkRed = RGB(128, 0, 0), kBlue = RGB(0, 0, 255);
// Limits both the edit controls (EM_LIMITTEXT in redisplay) and the buffer in field_text, which
// adds one byte for the terminator; if the two differed, typed text could be cut off.
constexpr int kFieldLength = 9;
// An HourMinute keeps hours in the high byte and minutes in the low one. Hour 0xFF marks the
// absence of a lead time, and the tests for none look at that byte alone.
constexpr HourMinute kNoLead = 0xFF00;

ItemEditor* editor_of(HWND dlg) { return GetPropObject<ItemEditor>(dlg, kEditorProperty); }

Session& session_of(ItemEditor& e) { return e.client.shell.session; }
ItemRecord& edit_record(ItemEditor& e) { return session_of(e).edit.item.record; }
Shell& shell_of(ItemEditor& e) { return e.client.shell; }

HourMinute start_of(const ItemRecord& r) { return make_hour_minute(r.start_hour, r.start_minute); }
void set_start(ItemRecord& r, HourMinute t) {
  r.start_hour = static_cast<std::uint8_t>(t >> 8);
  r.start_minute = static_cast<std::uint8_t>(t & 0xFF);
}

std::string field_text(HWND dlg, int id) {
  char text[kFieldLength + 1] = {};
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}

std::string to_ansi(std::string_view oem) {
  std::string text(oem);
  for (char& c : text) c = static_cast<char>(oem_to_ansi(static_cast<BYTE>(c)));
  return text;
}

// Midnight at the end of a day shows as 0:00.
std::string time_text(ItemEditor& e, HourMinute t) {
  if ((t >> 8) >= 24) t = make_hour_minute((t >> 8) - 24, t & 0xFF);
  return e.client.peers.format_time_short(t);
}

// A task keeps its priority in start_minute as an ASCII digit, so priority 7 is stored as 55.
// Anything outside '0' to '9' reads as '4'.
char priority_of(const ItemRecord& r) {
  return r.start_minute >= '0' && r.start_minute <= '9' ? static_cast<char>(r.start_minute) : '4';
}

// The description lines of the edit buffer as the edit shows them: CR LF between lines, no trailing ones.
std::string shown_description(ItemEditor& e, std::size_t skip) {
  EditBuffer& edit = session_of(e).edit;
  std::string lines;
  for (int i = 0; i < kDescriptionLines; ++i) {
    // Lines are reached through line_order, not by their place in the array. strnlen stops at the
    // array's end, so a line filled to its last byte is read correctly without a terminating zero.
    const DescriptionLine& line = edit.lines[edit.line_order[i]];
    std::string text(line.data(), strnlen(line.data(), line.size()));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    lines += text;
    lines += '\r';
    lines += '\n';
  }
  while (!lines.empty() && (lines.back() == '\n' || lines.back() == '\r')) lines.pop_back();
  std::size_t from = std::min(skip, lines.size());
  return lines.substr(from);
}

std::string raw_description(ItemEditor& e) { return shown_description(e, 0); }

// Where the private marker would stand in the text: behind a task's prefix.
std::size_t marker_at(const ItemEditor& e) { return private_marker_at(e.kind); }

// Hours and two-digit minutes by the time separator, without am or pm; or "none".
void show_lead_time(ItemEditor& e) {
  if ((e.lead_time >> 8) == 0xFF) {
    SetDlgItemText(e.dlg, kEdLeadTime, "none");
    return;
  }
  char text[12];
  std::snprintf(text, sizeof text, "%d%c%02d", e.lead_time >> 8, shell_of(e).session.intl.time_separator,
                e.lead_time & 0xFF);
  SetDlgItemText(e.dlg, kEdLeadTime, text);
}

// The alarm byte holds the lead minutes plus one, since 0 is taken by the user's default: 1:30
// becomes 91 and a lead of zero becomes 1. A lead of 240 minutes gives 241, which still fits the
// byte.
void set_alarm_from_lead(ItemEditor& e) {
  ItemRecord& r = edit_record(e);
  if ((e.lead_time >> 8) == 0xFF) r.alarm = kNoAlarm;
  else r.alarm = static_cast<std::uint8_t>((e.lead_time >> 8) * 60 + (e.lead_time & 0xFF) + 1);
}

// Alarm byte 0 shows the user's default lead time (whole minutes in his options; 255 none).
void lead_from_alarm(ItemEditor& e) {
  const ItemRecord& r = edit_record(e);
  if (r.alarm == kNoAlarm) {
    e.lead_time = kNoLead;
    return;
  }
  if (r.alarm != 0) {
    e.lead_time = make_hour_minute((r.alarm - 1) / 60, (r.alarm - 1) % 60);
    return;
  }
  UserOptions options{};
  LOAD_USER_OPTIONS(session_of(e), session_of(e).client.current_user, options);
  const int lead = default_lead_minutes(options);
  e.lead_time = lead < 0 ? kNoLead : make_hour_minute(lead / 60, lead % 60);
}

// Message 1058: the dates and times.
void redisplay(ItemEditor& e) {
  // Writes the edit buffer's record to the controls and reads nothing back, so a typed value must
  // have been taken into the record before, or it is overwritten.
  Shell& shell = shell_of(e);
  ItemRecord& r = edit_record(e);
  SetDlgItemText(e.dlg, kEdStartDate, FORMAT_DATE_TEXT(shell.session.intl, r.date).c_str());
  SHOW_WEEKDAY_NAME(shell, r.date, e.dlg, kEdStartWeekday, true);
  if (e.kind == kAppointments) {
    // A later copy of a series keeps the first item's last date: nothing ends before it starts.
    const DosDate end = COMPARE_DATES(r.date, CompareMode::kAfter, r.second_date) ? r.date : r.second_date;
    SetDlgItemText(e.dlg, kEdEndDate, FORMAT_DATE_TEXT(shell.session.intl, end).c_str());
    SHOW_WEEKDAY_NAME(shell, end, e.dlg, kEdEndWeekday, true);
    SetDlgItemText(e.dlg, kEdStartTime, time_text(e, start_of(r)).c_str());
    SetDlgItemText(e.dlg, kEdEndsLabel, "Ends");
    SetDlgItemText(e.dlg, kEdEndTime, time_text(e, GET_END_TIME(r)).c_str());
  } else if (e.kind == kTasks) {
    SetDlgItemText(e.dlg, kEdEndTime, std::string(1, priority_of(r)).c_str());
  }
  for (int id : {kEdStartDate, kEdEndDate, kEdStartTime, kEdEndTime, kEdLeadTime})
    SendDlgItemMessage(e.dlg, id, EM_LIMITTEXT, kFieldLength, 0);
}

// Message 1056: an ordinary item or a day mark of the kind.
void apply_kind(ItemEditor& e, int kind) {
  // Switches an appointment between ordinary (kind 0) and day mark, changing the record as well as
  // the controls. Tasks and notes only get the mark kind and the combo selection. reset and reload
  // call it with 0 too, so the record can change here without the user choosing anything.
  Session& session = session_of(e);
  ItemRecord& r = edit_record(e);
  const bool holiday = session.client.holiday_mode;
  session.edit.day_mark_kind = kind;
  SendDlgItemMessage(e.dlg, kEdKindCombo, CB_SETCURSEL, static_cast<WPARAM>(COMBO_INDEX_FROM_KIND(kind, holiday)), 0);
  if (e.kind != kAppointments) return;
  const bool own = e.own();
  if (kind != 0) {
    ENABLE_DLG_CONTROL(e.dlg, kEdEndDate, own, false);
    ENABLE_DLG_CONTROL(e.dlg, kEdStepEndDate, own, false);
    SHOW_DLG_CONTROL(e.dlg, kEdRepeat, false);
    // A mark runs from 00:00 and takes no repeat, so any rule set earlier is dropped together with
    // the start time.
    session.edit.repeat.kind = 0;
    set_start(r, 0);
    r.duration = 95;  // 00:00 to 23:45, as a mark is stored
    for (int id : {kEdStartTime, kEdStepStartTime, kEdEndTime, kEdStepEndTime, kEdSelectTime, kEdSuggest,
                   kEdLeadTime, kEdStepLeadTime})
      ENABLE_DLG_CONTROL(e.dlg, id, false, false);
    EnableWindow(GetDlgItem(e.dlg, kEdEndWeekday), TRUE);
    if (!e.is_new()) {
      // For an existing item the stored mark replaces the edit record, and previous receives the
      // same mark.
      ItemRecord found = r;
      if (FIND_DAY_MARK(session, r, found)) {
        session.edit.previous.record = found;
        r = found;
      }
    }
    TEST_AND_SET_BIT(session.edit.item.guests, session.client.current_user);
    redisplay(e);
  } else {
    if (!holiday) {
      r.second_date = r.date;
      ENABLE_DLG_CONTROL(e.dlg, kEdEndDate, false, false);
      ENABLE_DLG_CONTROL(e.dlg, kEdStepEndDate, false, false);
      ENABLE_DLG_CONTROL(e.dlg, kEdLeadTime, true, false);
      ENABLE_DLG_CONTROL(e.dlg, kEdStepLeadTime, true, false);
      ENABLE_DLG_CONTROL(e.dlg, kEdPeople, (e.button_mask & kMaskPeople) != 0, false);
      ENABLE_DLG_CONTROL(e.dlg, kEdGroupMembers, (e.button_mask & kMaskGroupMembers) != 0, false);
    }
    ENABLE_DLG_CONTROL(e.dlg, kEdRepeat, (e.button_mask & kMaskRepeat) != 0, false);
    for (int id : {kEdStartTime, kEdStepStartTime, kEdEndTime, kEdStepEndTime})
      ENABLE_DLG_CONTROL(e.dlg, id, own && !holiday, false);
    EnableWindow(GetDlgItem(e.dlg, kEdEndWeekday), FALSE);
    ENABLE_DLG_CONTROL(e.dlg, kEdSelectTime, (e.button_mask & kMaskSelectTime) != 0, false);
    ENABLE_DLG_CONTROL(e.dlg, kEdSuggest, (e.button_mask & kMaskSuggest) != 0, false);
    redisplay(e);
  }
  ENABLE_DLG_CONTROL(e.dlg, kEdStartDate, own, false);
  ENABLE_DLG_CONTROL(e.dlg, kEdStepStartDate, own, false);
}

int count_guests(const UserSet& set) {
  int n = 0;
  for (int u = 1; u <= kLastUserNumber; ++u) n += TEST_BIT(set.bits, u) ? 1 : 0;
  return n;
}

// Message 1088.
void show_guest_count(ItemEditor& e) {
  if (e.attached_note_mode) return;
  Session& session = session_of(e);
  const int owner = edit_record(e).owner != 0 ? static_cast<int>(edit_record(e).owner) : session.client.current_user;
  // Groups are expanded first, so somebody invited both directly and through a group counts once.
  // The line appears from two guests on.
  const int n = count_guests(EXPAND_GROUPS(session, owner, session.edit.item.guests));
  const bool shown = n > 1;
  if (shown) SetDlgItemText(e.dlg, kEdGuestCount, (std::to_string(n) + " Guests").c_str());
  SHOW_DLG_CONTROL(e.dlg, kEdGuestCount, shown);
  SHOW_DLG_CONTROL(e.dlg, kEdGuestCountFrame, shown);
}

// Applies the button mask to the controls. The mask must be final by now, and so must the
// description's enabled state, because the private box copies it. Delete and the choice between
// the next and new buttons are laid out only when opening is set.
void show_buttons(ItemEditor& e, bool opening) {
  Session& session = session_of(e);
  const std::uint16_t m = e.button_mask;
  SHOW_DLG_CONTROL(e.dlg, kEdAttach, (m & kMaskAttach) != 0);
  SHOW_DLG_CONTROL(e.dlg, kEdForward, (m & kMaskForward) != 0);
  if (opening) {
    SHOW_DLG_CONTROL(e.dlg, kEdOkNewTwin, false);
    SHOW_DLG_CONTROL(e.dlg, kEdDelete, (m & kMaskDelete) != 0);
    if (m & kMaskOkNext) {
      SHOW_DLG_CONTROL(e.dlg, kEdOkNext, true);
      for (int id : {kEdOkNew, kEdOkNewTwin, kEdDelete}) SHOW_DLG_CONTROL(e.dlg, id, false);
    } else {
      SHOW_DLG_CONTROL(e.dlg, kEdOkNext, false);
      SHOW_DLG_CONTROL(e.dlg, kEdOkNew, e.is_new() && (m & kMaskOkNew));
    }
  }
  if (e.kind == kAppointments) {
    SHOW_DLG_CONTROL(e.dlg, kEdGroupMembers, (m & kMaskGroupMembers) != 0);
    SHOW_DLG_CONTROL(e.dlg, kEdPeople, (m & kMaskPeople) != 0);
    SHOW_DLG_CONTROL(e.dlg, kEdSelectTime, (m & kMaskSelectTime) != 0);
    SHOW_DLG_CONTROL(e.dlg, kEdGraph, (m & kMaskGraph) != 0);
    SHOW_DLG_CONTROL(e.dlg, kEdSuggest, (m & kMaskSuggest) != 0);
  } else {
    SHOW_DLG_CONTROL(e.dlg, kEdPeople, (m & kMaskPeople) != 0);
  }
  SHOW_DLG_CONTROL(e.dlg, kEdOverlay, (m & kMaskOverlay) != 0);
  SHOW_DLG_CONTROL(e.dlg, kEdOverlayFrame, (m & kMaskOverlay) != 0);
  EnableWindow(GetDlgItem(e.dlg, kEdRepeat), (m & kMaskRepeat) && session.edit.day_mark_kind == 0);
  SHOW_DLG_CONTROL(e.dlg, kEdRepeatShown, false);
  if (m & kMaskForward) SHOW_DLG_CONTROL(e.dlg, kEdOkNewTwin, false);
  if (session.client.holiday_mode) {
    for (int id : {kEdPeople, kEdGroupMembers, kEdRemoteGuests, kEdAnswerYes, kEdAnswerNo, kEdInfoOnly,
                   kEdStepLeadTime, kEdLeadTime, kEdStartTime, kEdStepStartTime, kEdEndTime, kEdStepEndTime})
      EnableWindow(GetDlgItem(e.dlg, id), FALSE);
    EnableWindow(GetDlgItem(e.dlg, kEdEndDate), TRUE);
    EnableWindow(GetDlgItem(e.dlg, kEdStepEndDate), TRUE);
  }
  const bool is_private = (edit_record(e).flags2 & kItem2Private) || e.changes.private_marker;
  if (m & kMaskPrivate) {
    SHOW_DLG_CONTROL(e.dlg, kEdPrivateBox, true);
    CheckDlgButton(e.dlg, kEdPrivateBox, is_private);
    EnableWindow(GetDlgItem(e.dlg, kEdPrivateBox), IsWindowEnabled(GetDlgItem(e.dlg, kEdDescription)));
  } else {
    SHOW_DLG_CONTROL(e.dlg, kEdPrivateBox, false);
  }
  const char* title = e.kind == kTasks ? "Tasks" : e.kind == kENotes ? "eNotes" : "Appointments";
  // own() is also true in new item mode, so the test for a new item has to come first.
  const char* mode = e.is_new() ? "  (Create)" : e.own() ? "  (Modify)" : "  (Review/Forward)";
  SetWindowText(e.dlg, (std::string(title) + mode).c_str());
}

// In holiday mode Normal and Multi-day are missing, so Holiday is entry 0 there and entry 1
// otherwise; an index means nothing without the mode. Refilling the list also loses the selection,
// which the caller must set again.
void fill_kind_combo(ItemEditor& e) {
  if (e.kind != kAppointments) return;
  const bool holiday = session_of(e).client.holiday_mode;
  SendDlgItemMessage(e.dlg, kEdKindCombo, CB_RESETCONTENT, 0, 0);
  std::vector<const char*> names;
  if (!holiday) names.push_back("Normal");
  for (const char* n : {"Holiday", "Vacation", "Special"}) names.push_back(n);
  if (!holiday) names.push_back("Multi-day");
  for (const char* n : names) SendDlgItemMessage(e.dlg, kEdKindCombo, CB_ADDSTRING, 0, ParamRef<const char>(n));
}

// Must run before show_buttons, since for an own item it takes Attach out of the mask.
void show_status_radios(ItemEditor& e) {
  const ItemRecord& r = edit_record(e);
  const bool own = e.own() || e.is_new();
  const bool info_copy = (r.flags2 & kItem2Fyi) != 0;
  if (own || info_copy) {
    EnableWindow(GetDlgItem(e.dlg, kEdAnswerYes), TRUE);
    EnableWindow(GetDlgItem(e.dlg, kEdAnswerNo), FALSE);
  }
  if (own) e.button_mask &= static_cast<std::uint16_t>(~kMaskAttach);
  EnableWindow(GetDlgItem(e.dlg, kEdInfoOnly), own);
  // Information only wins over an answer, and an item without any of the three flags leaves all
  // the buttons unchecked.
  const int checked = (r.flags2 & kItem2Fyi)      ? kEdInfoOnly
                      : (r.flags & kItemAccepted) ? kEdAnswerYes
                      : (r.flags & kItemDeclined) ? kEdAnswerNo
                                                  : 0;
  for (int id : {kEdAnswerYes, kEdAnswerNo, kEdInfoOnly}) CheckDlgButton(e.dlg, id, id == checked);
}

void show_originator(ItemEditor& e) {
  Session& session = session_of(e);
  // A copy, so that filling in the owner for the name lookup leaves the edit buffer's record as it
  // is.
  ItemRecord r = edit_record(e);
  if (r.owner == 0) r.owner = static_cast<std::uint16_t>(session.client.current_user);
  SetDlgItemText(e.dlg, kEdOriginator, to_ansi(GET_ITEM_OWNER_NAME(session, r)).c_str());
}

void set_description_text(ItemEditor& e, int id, const std::string& oem) {
  SetDlgItemText(e.dlg, id, to_ansi(oem).c_str());
}

// The form of the kind in the forms directory, for a new item.
void load_kind_form(ItemEditor& e) {
  const char* name = e.kind == kTasks ? "t.ovl" : e.kind == kENotes ? "m.ovl" : "a.ovl";
  const std::string path = e.forms_directory + "/" + name;
  std::error_code ec;
  if (e.forms_directory.empty() || !std::filesystem::exists(path, ec)) return;
  const std::string text = LOAD_FORM_FILE(shell_of(e), path);
  if (!text.empty()) set_description_text(e, kEdDescription, text);
}

// Prefers the program directory, but only if it holds at least one .ovl file in any letter case;
// otherwise, or when the directory cannot be opened, the data directory serves.
std::string forms_directory(ItemEditor& e) {
  std::error_code ec;
  const std::string program = e.client.program_directory;
  if (!program.empty())
    for (const auto& entry : std::filesystem::directory_iterator(program, ec)) {
      std::string ext = entry.path().extension().string();
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (ext == ".ovl") return program;
    }
  return e.client.data_directory;
}

// The list's record of the item as the current row of the items ring, for the load; the ring's row back after.
class CurrentRowScope {
 public:
  CurrentRowScope(Session& session, ItemRecord* item)
      : ring_(session.rings.items), kept_row_(ring_.current_row), kept_(ring_.GET_ITEM_ROW(0)) {
    ring_.SET_ITEM_ROW(item, 0);
    ring_.current_row = 0;
  }
  ~CurrentRowScope() {
    ring_.SET_ITEM_ROW(kept_, 0);
    ring_.current_row = kept_row_;
  }
  CurrentRowScope(const CurrentRowScope&) = delete;
  CurrentRowScope& operator=(const CurrentRowScope&) = delete;

 private:
  // Must stay the first member: members are initialized in declaration order, and the two below
  // are read through it.
  ItemRows& ring_;
  int kept_row_;
  ItemRecord* kept_;
};

void close_now(ItemEditor& e) { PostMessage(e.dlg, WM_CLOSE, 0, 0); }

// Message 1052 (and the second half of the opening).
void reload(ItemEditor& e, WPARAM wParam, LPARAM lParam) {
  // Loads the item into the edit buffer and sets the controls from it. wParam 1 first copies the
  // buffer's record back to the list, and lParam, when not 0, replaces the opening command from
  // the low word of the parameter. The order matters: modes and rights come first, then the load,
  // then the corrections to the loaded record, with redisplay and show_buttons after them.
  Session& session = session_of(e);
  EditBuffer& edit = session.edit;
  e.changes.private_marker = false;
  edit.repeat.kind = 0;
  if (e.is_new()) edit.item.record.serial = 0;
  if (wParam == 1 && e.item) {
    // The whole record is copied, so the list record's own link has to be put back afterwards.
    const std::uint16_t link = e.item->link;
    *e.item = edit.item.record;
    e.item->link = link;
  }
  const int command = lParam ? static_cast<int>(lParam) : LOWORD(e.parameter);
  const bool other = !e.is_new() && e.item && !e.own();
  // Only an own existing item needs the lock. The close is posted, not done here, because the
  // callers still use the editor after this return; open, for one, sets its opened flag.
  if (!e.is_new() && e.item && e.own() && !LOCK_ITEM(session, *e.item, kTakeItemLock)) {
    SHOW_TEXT_MESSAGE(shell_of(e), kDataInUseText);
    close_now(e);
    return;
  }
  if (other && e.item && is_day_mark_record(*e.item)) e.button_mask &= static_cast<std::uint16_t>(~kMaskForward);
  e.changes = {};
  if (!e.switches.preset_entry) {
    CLEAR_USER_SET(edit.item.guests);
    CLEAR_USER_SET(edit.info_guests);
    CLEAR_USER_SET(edit.loaded_guests);
  }
  if (!e.is_new() && e.item && (e.item->flags & (kItemNotice | kItemDeleted))) {
    e.button_mask &= static_cast<std::uint16_t>(~(kMaskPeople | kMaskGroupMembers));
    SHOW_DLG_CONTROL(e.dlg, kEdRemoteGuests, false);
  }
  e.attached_note_mode = e.review_only_mode = false;
  if (other) {
    if (command == kOpenAttach) {
      e.attached_note_mode = true;
      e.button_mask = static_cast<std::uint16_t>((e.button_mask & 0xC40E) | kMaskPrivate);
    } else if (command == kOpenForward) {
      PostMessage(e.dlg, WM_COMMAND, kEdForward, 0);
      e.review_only_mode = true;
    } else {
      e.review_only_mode = true;
    }
    for (int id : {kEdStartDate, kEdStartTime, kEdEndTime, kEdStepStartDate, kEdStepStartTime, kEdStepEndTime,
                   kEdMonth})
      EnableWindow(GetDlgItem(e.dlg, id), FALSE);
    e.button_mask &= static_cast<std::uint16_t>(~(kMaskSelectTime | kMaskPeople | kMaskGroupMembers));
  }
  if (e.is_new() || guest_lacks_right(session, kRightDelete)) e.button_mask &= static_cast<std::uint16_t>(~kMaskDelete);
  if (!e.is_new()) e.button_mask &= static_cast<std::uint16_t>(~kMaskOkNew);
  if (guest_lacks_right(session, kRightCreateModify)) {
    SHOW_DLG_CONTROL(e.dlg, kEdOkNew, false);
    e.button_mask &= static_cast<std::uint16_t>(~kMaskOkNew);
  }
  SendDlgItemMessage(e.dlg, kEdDescription, EM_LIMITTEXT, e.kind == kTasks ? kTaskDescriptionLimit : kDescriptionLimit,
                     0);
  SHOW_DLG_CONTROL(e.dlg, kEdGuestCount, false);
  SHOW_DLG_CONTROL(e.dlg, kEdGuestCountFrame, false);

  // The load: the list's record of an existing item, or a blank new one (keeping a view's preset times).
  const ItemRecord preset = edit.item.record;
  // The load overwrites the buffer, so the preset record and guests are copied out first and put
  // back after it.
  const UserSet preset_guests = edit.item.guests;
  EditLoadOptions load;
  load.new_item = e.is_new();
  load.personal_note = e.attached_note_mode;
  if (e.is_new()) {
    LOAD_ITEM_FOR_EDIT(session, load);
  } else {
    CurrentRowScope row(session, e.item);
    LOAD_ITEM_FOR_EDIT(session, load);
  }
  ItemRecord& r = edit.item.record;
  if (e.is_new() && e.switches.preset_entry) {
    r.date = preset.date;
    // A preset without a last date (month 0) ends on its first day, and a duration of 0 becomes
    // one quarter hour.
    r.second_date = preset.second_date.month ? preset.second_date : preset.date;
    r.start_hour = preset.start_hour;
    r.start_minute = preset.start_minute;
    r.duration = preset.duration != 0 ? static_cast<std::uint16_t>(preset.duration) : std::uint16_t{1};
    // The shift binds before the mask: the flags are in the parameter's high word. With this flag
    // the preset's guests are not wanted, so the set stays as the load left it.
    if (e.parameter >> 16 & kPresetClearGuests) r.alarm = kNoAlarm;
    else edit.item.guests = preset_guests;
  }
  if (e.kind == kTasks) {
    SHOW_DLG_CONTROL(e.dlg, kEdDoneBox, true);
    EnableWindow(GetDlgItem(e.dlg, kEdDoneBox), TRUE);
    CheckDlgButton(e.dlg, kEdDoneBox, !e.is_new() && (r.flags & kItemDone));
  }

  const bool first_opening = !e.opened;
  // The item starts from the one saved last, with its loaded description lines cleared and the
  // description already counted as changed. For a reply the guests are the current user and the
  // picker's reply user, if that number is above 0; otherwise both guest sets are taken over.
  if (first_opening && (e.parameter >> 16 & kFromLastSaved)) {
    CLEAR_DESCRIPTION_LINES(edit);
    e.changes.description = true;
    r.flags2 |= kItem2RepeatCopy;
    if (e.switches.reply_request && e.client.picker.reply.asked) {
      CLEAR_USER_SET(edit.item.guests);
      CLEAR_USER_SET(edit.info_guests);
      TEST_AND_SET_BIT(edit.item.guests, session.client.current_user);
      if (e.client.picker.reply.user > 0) TEST_AND_SET_BIT(edit.item.guests, e.client.picker.reply.user);
    } else {
      edit.item.guests = e.client.last_saved.guests;
      edit.info_guests = e.client.last_saved.info_guests;
    }
  }

  std::string shown;
  if (!e.is_new()) {
    const std::string raw = raw_description(e);
    // With guest access a private item closes the editor again, so this test has to come before
    // the description is filled.
    e.changes.private_marker = is_private_text(raw, e.kind);
    if (e.changes.private_marker && session.client.guest_access) {
      close_now(e);
      return;
    }
    edit.previous = edit.item;
    // A task's text begins with a prefix of three characters that the field leaves out. The
    // private marker stands behind the prefix, so with a marker everything up to and including it
    // is skipped: for a marker at position 3, four characters.
    std::size_t skip = e.kind == kTasks ? 3 : 0;
    if (e.changes.private_marker) skip = marker_at(e) + 1;
    shown = e.attached_note_mode ? raw : raw.substr(std::min(skip, raw.size()));
    if (e.kind == kAppointments) {
      SendDlgItemMessage(e.dlg, kEdKindCombo, CB_SETCURSEL,
                         static_cast<WPARAM>(COMBO_INDEX_FROM_KIND(r.mark_kind, session.client.holiday_mode)), 0);
      EnableWindow(GetDlgItem(e.dlg, kEdKindCombo), FALSE);
      session.edit.day_mark_kind = is_day_mark_record(r) ? (r.mark_kind & 0x1D) : 0;
      // The last day is the mark's to change; an ordinary item ends on its day.
      const bool last_day = session.edit.day_mark_kind != 0 && e.own();
      EnableWindow(GetDlgItem(e.dlg, kEdEndDate), last_day || session.client.holiday_mode);
      EnableWindow(GetDlgItem(e.dlg, kEdStepEndDate), last_day || session.client.holiday_mode);
    }
  } else {
    r.owner = static_cast<std::uint16_t>(session.client.current_user);
    TEST_AND_SET_BIT(edit.item.guests, session.client.current_user);
    const DosDate today = session.clock.now().date;
    if (!e.switches.preset_entry && r.date == today && e.kind == kAppointments) {
      // The next full hour; after 23:00 the last quarter hour of the day.
      const DosDateTime now = session.clock.now();
      // At 14:20 the start becomes 15:00; at 23:10 it becomes 23:45 with one quarter hour, which
      // ends exactly at midnight.
      if (now.time.hour >= 23) {
        set_start(r, make_hour_minute(23, 45));
        r.duration = 1;
      } else {
        set_start(r, make_hour_minute(now.time.hour + 1, 0));
      }
    }
    if (e.kind == kAppointments) apply_kind(e, 0);
    if (first_opening && (e.parameter >> 16 & kFromLastSaved) && !e.switches.reply_request)
      shown = e.client.last_saved.description;
  }
  if (!e.attached_note_mode) set_description_text(e, kEdDescription, shown);

  const std::uint32_t range = MAKELONG(0, 100);
  for (int id : {kEdStepStartDate, kEdStepStartTime, kEdStepEndTime, kEdStepEndDate}) SET_UPDOWN_RANGE(e.dlg, id, range);
  SET_UPDOWN_RANGE(e.dlg, kEdStepLeadTime, MAKELONG(0, 47));
  // The positions start from 0 again together with the ranges, because step finds the direction by
  // comparing with the last position.
  e.positions = {};
  if (e.kind == kAppointments) {
    lead_from_alarm(e);
    show_lead_time(e);
  } else {
    if (r.start_minute < '0' || r.start_minute > '9') r.start_minute = '4';
    r.start_hour = 0;
  }
  redisplay(e);
  show_status_radios(e);
  show_originator(e);
  fill_kind_combo(e);
  if (e.kind == kAppointments)
    SendDlgItemMessage(e.dlg, kEdKindCombo, CB_SETCURSEL,
                       static_cast<WPARAM>(COMBO_INDEX_FROM_KIND(session.edit.day_mark_kind, session.client.holiday_mode)),
                       0);
  EnableWindow(GetDlgItem(e.dlg, kEdDescription), !e.review_only_mode);
  if (e.attached_note_mode) {
    SetDlgItemText(e.dlg, kEdDescriptionLabel, "Item  /  Attached Notes ");
    SHOW_DLG_CONTROL(e.dlg, kEdOwnersDescription, true);
    // The lines of the owner's text are separated by zero bytes; left in, the first of them would
    // end the text shown.
    std::string owners(edit.owner_description.begin(), edit.owner_description.end());
    for (char& c : owners)
      if (c == 0) c = '\n';
    set_description_text(e, kEdOwnersDescription, owners);
    set_description_text(e, kEdDescription, raw_description(e));
    if (e.kind == kAppointments)
      for (int id : {kEdLeadTime, kEdStepLeadTime, kEdSuggest, kEdGraph, kEdRepeat, kEdOverlay, kEdKindCombo,
                     kEdSelectTime, kEdMonth})
        EnableWindow(GetDlgItem(e.dlg, id), FALSE);
    for (int id : {kEdPeople, kEdRemoteGuests, kEdGroupMembers, kEdAnswerYes, kEdAnswerNo, kEdInfoOnly,
                   kEdOverlayFrame})
      EnableWindow(GetDlgItem(e.dlg, id), FALSE);
    SetFocus(GetDlgItem(e.dlg, kEdDescription));
  } else {
    SetDlgItemText(e.dlg, kEdDescriptionLabel, "Top Level Description");
    SHOW_DLG_CONTROL(e.dlg, kEdOwnersDescription, false);
  }
  show_buttons(e, first_opening);
  if (e.switches.preset_entry) SetFocus(GetDlgItem(e.dlg, kEdDescription));
  if (e.is_new()) load_kind_form(e);
  // Loading does not count as an edit: the item begins unchanged unless its description has been
  // flagged.
  e.changes.changed = e.changes.description;
  PostMessage(e.dlg, MSG_EDITOR_GUEST_COUNT, 0, 0);
}

// Prepares the session and the mask for the first load. The item kind and the day mark kind are
// kept before they change, and finish puts them back. The mask starts with all bits set and loses
// those ruled out by the flags, the item kind, holiday mode or another owner.
void open(ItemEditor& e) {
  Session& session = session_of(e);
  SHOW_DLG_CONTROL(e.dlg, kEdGuestsChanged, false);
  e.forms_directory = forms_directory(e);
  shell_of(e).item_editor_window = e.dlg;
  session.edit.repeat.kind = 0;
  e.kept_day_mark_kind = session.edit.day_mark_kind;
  e.button_mask = 0xFFFF;
  e.kept_kind = session.client.item_kind;
  session.client.item_kind &= ~kNewItemsBit;
  const std::uint16_t flags = HIWORD(e.parameter);
  if (flags & (kPresetByView | kPresetClearGuests)) e.switches.preset_entry = true;
  if (!(flags & kKeepOkNext)) e.button_mask &= static_cast<std::uint16_t>(~kMaskOkNext);
  if (flags & kPresetClearGuests) {
    CLEAR_USER_SET(session.edit.item.guests);
    CLEAR_USER_SET(session.edit.info_guests);
    CLEAR_USER_SET(session.edit.loaded_guests);
  }
  subclass_description(GetDlgItem(e.dlg, kEdDescription));
  if (e.kind != kAppointments) e.button_mask &= 0xFF0F;
  if (session.client.holiday_mode) e.button_mask &= 0xC486;
  else if (!e.is_new() && e.item && !e.own()) e.button_mask &= 0x951B;
  else e.button_mask &= 0xEFFF;
  reload(e, 0, 0);
  // Set last: until now step ignores the up-down controls and command ignores changes of the
  // description, so the first filling is not taken for editing.
  e.opened = true;
}

// What closing (WM_CLOSE) and resetting (1053) share.
void reset(ItemEditor& e) {
  // For an appointment this also writes to the edit record and sets the day mark kind to 0 through
  // apply_kind, so a caller that still needs either must take it before.
  Session& session = session_of(e);
  session.edit.lock.drop();
  e.switches.preset_entry = false;
  // An activity is posted to the owner when the description of another user's item was changed.
  // Remote items need a test of their own, since own() is false for them whoever the owner is.
  if (e.changes.description && !e.is_new() && e.item && !e.own() && !(e.item->flags2 & kItem2Remote))
    POST_ACTIVITY(session, e.item->owner, *e.item, e.kind == kENotes ? 8 : 16, 0);
  CLEAR_USER_SET(session.edit.info_guests);
  CLEAR_USER_SET(session.edit.loaded_info_guests);
  e.review_only_mode = e.attached_note_mode = false;
  session.edit.current_item = nullptr;
  if (e.kind == kAppointments) apply_kind(e, 0);
}

}  // namespace

// A remote item is never own, even when its owner number equals the current user's. With no item
// to compare, the answer is yes.
bool ItemEditor::own() const {
  if (switches.new_item_mode || !item) return true;
  return item->owner == client.shell.session.client.current_user && !(item->flags2 & kItem2Remote);
}

// Turns typed text into the alarm byte: minutes plus one, or kNoAlarm for text with an n in it,
// such as none. Blank text gives a lead of zero, hence 1. No value comes back when the text cannot
// be read or exceeds four hours.
std::optional<std::uint8_t> read_lead_time(std::string_view text) {
  if (text.find_first_of("Nn") != std::string_view::npos) return kNoAlarm;
  int hours = 0, minutes = 0;
  const std::size_t colon = text.find_first_of(":.");
  // Spaces are passed over and any other non-digit fails with -1. The check against 10000 stops
  // long input before n can overflow.
  auto number = [](std::string_view s) {
    int n = 0;
    bool any = false;
    for (char c : s) {
      if (c == ' ') continue;
      if (c < '0' || c > '9') return -1;
      if (n > 10000) return -1;
      n = n * 10 + (c - '0');
      any = true;
    }
    return any ? n : 0;
  };
  if (colon != std::string_view::npos) {
    hours = number(text.substr(0, colon));
    minutes = number(text.substr(colon + 1));
    if (hours < 0 || minutes < 0 || minutes > 59) return std::nullopt;
  } else {
    // Digits without a separator are minutes: 90 gives the same lead as 1:30 or 1.30.
    const int all = number(text);
    if (all < 0) return std::nullopt;
    hours = all / 60;
    minutes = all % 60;
  }
  // Hours 12 to 23 are read on a twelve-hour dial, so 12:30 means 0:30. The limit is tested after
  // that, and 4:01 fails with 241.
  if (hours > 11 && hours < 24) hours -= 12;
  if (hours * 60 + minutes > 240) return std::nullopt;
  return static_cast<std::uint8_t>(hours * 60 + minutes + 1);
}

namespace {

// The date fields, on losing the focus.
void read_date(ItemEditor& e, int id) {
  // Reads a date field into the record. Text that is no date or lies outside the session's range
  // brings the message and a replacement: the selected date for the start, the start date for the
  // end.
  Session& session = session_of(e);
  ItemRecord& r = edit_record(e);
  DosDate& date = id == kEdStartDate ? r.date : r.second_date;
  const DosDate before = date;
  DosDate parsed = date;
  if (!PARSE_DATE_TEXT(session, field_text(e.dlg, id), parsed) || !IS_VALID_DATE(session.range, parsed)) {
    SHOW_TEXT_MESSAGE(shell_of(e), kOutsideRangeText);
    parsed = id == kEdStartDate ? session.client.selected_date : r.date;
  }
  date = parsed;
  if (id == kEdStartDate && session.edit.day_mark_kind == 0) r.second_date = r.date;
  // A start after the end pulls the end up, whichever field was read: a mark from the 3rd to the
  // 5th becomes 8 to 8 when 8 is typed as its start, and 3 to 3 when 1 is typed as its end.
  if (COMPARE_DATES(r.date, CompareMode::kAfter, r.second_date)) r.second_date = r.date;
  if (date != before) e.changes.changed = true;
  redisplay(e);
}

// 519: the start date picked, taken as if typed; a day mark's range is picked whole, its end taken too.
void pick_start_date(ItemEditor& e) {
  Session& session = session_of(e);
  const bool range = session.edit.day_mark_kind != 0;
  DosDate end = edit_record(e).second_date;
  const std::optional<DosDate> picked = PICK_DATE(e.client, e.dlg, edit_record(e).date, range ? &end : nullptr);
  if (!picked) return;
  SetDlgItemText(e.dlg, kEdStartDate, FORMAT_DATE_TEXT(session.intl, *picked).c_str());
  // The start must be read before the end, because read_date measures the end against the record's
  // start. Moving a mark from days 3 to 5 to days 1 to 2 with the end first would raise the 2 to
  // the old start 3 and leave 1 to 3. The end is held in a local, so the redisplay in between does
  // not lose it.
  read_date(e, kEdStartDate);
  if (!range) return;
  SetDlgItemText(e.dlg, kEdEndDate, FORMAT_DATE_TEXT(session.intl, end).c_str());
  read_date(e, kEdEndDate);
}

// Message 1070: the start time typed.
void read_start_time(ItemEditor& e) {
  // Takes a typed start and moves the end with it, keeping the length: for 10:00 to 11:00, a typed
  // 11:10 is rounded down to 11:00 and the end becomes 12:00. Text that cannot be read leaves the
  // old start, which is shown again.
  ItemRecord& r = edit_record(e);
  HourMinute t = start_of(r);
  if (const auto typed = e.client.peers.parse_time_text(field_text(e.dlg, kEdStartTime))) {
    t = static_cast<HourMinute>(*typed);
    ROUND_TIME_DOWN(t);
    if ((t >> 8) >= 24) t = 0;
  }
  if (t != start_of(r)) e.changes.changed = true;
  HourMinute end = GET_END_TIME(r);
  const int duration = r.duration;
  set_start(r, t);
  r.duration = static_cast<std::uint16_t>(duration);
  end = GET_END_TIME(r);
  COMPUTE_ITEM_DURATION(r, end);
  SetDlgItemText(e.dlg, kEdStartTime, time_text(e, t).c_str());
  SetDlgItemText(e.dlg, kEdEndTime, time_text(e, end).c_str());
}

void read_end_time(ItemEditor& e) {
  ItemRecord& r = edit_record(e);
  const std::uint16_t before = r.duration;
  HourMinute end = GET_END_TIME(r);
  if (const auto typed = e.client.peers.parse_time_text(field_text(e.dlg, kEdEndTime)))
    end = static_cast<HourMinute>(*typed);
  const HourMinute start = start_of(r);
  // An end of 0:00 after a later start is let through, as COMPUTE_ITEM_DURATION turns it into
  // midnight: from 10:00 that is 56 quarter hours. Any other end not after the start gives one
  // quarter hour, so 9:00 becomes 10:15, and the focus goes to the start time.
  if (end == start || (end < start && end != 0)) {
    r.duration = 1;
    end = GET_END_TIME(r);
    SetFocus(GetDlgItem(e.dlg, kEdStartTime));
  }
  COMPUTE_ITEM_DURATION(r, end);
  if (r.duration != before) e.changes.changed = true;
  SetDlgItemText(e.dlg, kEdEndTime, time_text(e, end).c_str());
}

void read_priority(ItemEditor& e) {
  ItemRecord& r = edit_record(e);
  const std::string text = field_text(e.dlg, kEdEndTime);
  const char p = text.size() == 1 && text[0] >= '0' && text[0] <= '9' ? text[0] : '4';
  if (p != priority_of(r)) e.changes.changed = true;
  r.start_minute = static_cast<std::uint8_t>(p);
  r.start_hour = 0;
  SetDlgItemText(e.dlg, kEdEndTime, std::string(1, p).c_str());
}

void read_lead_field(ItemEditor& e) {
  const std::optional<std::uint8_t> alarm = read_lead_time(field_text(e.dlg, kEdLeadTime));
  if (!alarm) {
    SHOW_TEXT_MESSAGE(shell_of(e), kLeadTimeText);
    show_lead_time(e);
    return;
  }
  const HourMinute lead = *alarm == kNoAlarm ? kNoLead : make_hour_minute((*alarm - 1) / 60, (*alarm - 1) % 60);
  if (lead != e.lead_time) e.changes.lead_time = true;
  e.lead_time = lead;
  // Stored even when the lead is unchanged, so leaving the field turns the default's byte 0 into
  // an explicit value.
  edit_record(e).alarm = *alarm;
  show_lead_time(e);
}

void step_date(ItemEditor& e, DosDate& date, bool up) {
  // A refused step beeps and leaves the date unchanged; step compares the dates to notice it.
  DosDate next = date;
  if (up) INCREMENT_DATE(next);
  else DECREMENT_DATE(next);
  if (!IS_VALID_DATE(session_of(e).range, next)) {
    MessageBeep(0);
    return;
  }
  date = next;
}

// Turns an up-down control's new position into one step of the record. The position carries no
// value, only a direction against the last one, and the array index assumes that the step
// controls' ids run on from kEdStepStartDate.
void step(ItemEditor& e, int id, int position) {
  if (!e.opened) return;
  const int index = id - kEdStepStartDate;
  const int highest = id == kEdStepLeadTime ? 47 : 100;
  const bool up = STEP_DIRECTION(e.positions[static_cast<std::size_t>(index)], position, 0, highest) != 0;
  e.positions[static_cast<std::size_t>(index)] = position;
  ItemRecord& r = edit_record(e);
  switch (id) {
    case kEdStepStartDate: {
      // Both ends are tried on copies, so a range whose last day would leave the allowed dates is
      // not moved in part. Tasks and notes take the new date for both.
      DosDate first = r.date, last = r.second_date;
      DosDate a = first, b = last;
      step_date(e, a, up);
      if (a == first) return;
      step_date(e, b, up);
      if (b == last && e.kind == kAppointments) return;  // the whole range moves or nothing
      r.date = a;
      r.second_date = e.kind == kAppointments ? b : a;
      break;
    }
    case kEdStepEndDate: {
      DosDate b = r.second_date;
      step_date(e, b, up);
      if (COMPARE_DATES(b, CompareMode::kBefore, r.date)) {
        MessageBeep(0);
        return;
      }
      r.second_date = b;
      break;
    }
    case kEdStepStartTime: {
      HourMinute t = start_of(r);
      int slot = TIME_TO_SLOT(t);
      // Adding 95 steps back by one without going negative: slot 0 (0:00) goes to 95 (23:45), and
      // 95 goes up to 0.
      slot = up ? (slot + 1) % 96 : (slot + 95) % 96;
      set_start(r, slot_time(slot));
      SetDlgItemText(e.dlg, kEdStartTime, time_text(e, start_of(r)).c_str());
      read_start_time(e);
      break;
    }
    case kEdStepEndTime:
      if (e.kind == kTasks) {
        const int p = STEP_WRAPPED(priority_of(r) - '0', up, 0, 9);
        r.start_minute = static_cast<std::uint8_t>('0' + p);
        r.start_hour = 0;
      } else {
        const int end_slot = TIME_TO_SLOT(start_of(r)) + r.duration;
        const int next = up ? end_slot + 1 : end_slot - 1;
        // The end stays after the start and no later than slot 96, midnight. For 10:00 (slot 40)
        // with 4 quarter hours the end slot is 44; a step up gives 45, a duration of 5.
        if (next <= TIME_TO_SLOT(start_of(r)) || next > 96) {
          MessageBeep(0);
          return;
        }
        r.duration = static_cast<std::uint16_t>(next - TIME_TO_SLOT(start_of(r)));
      }
      break;
    case kEdStepLeadTime: {
      // Steps are five minutes. Upwards, none goes to 0:00 and anything beyond 240 minutes starts
      // again at 0:00; downwards, going below zero gives none, where it stops.
      if (up) {
        if ((e.lead_time >> 8) == 0xFF) e.lead_time = 0;
        else {
          const int m = (e.lead_time >> 8) * 60 + (e.lead_time & 0xFF) + 5;
          e.lead_time = m > 240 ? 0 : make_hour_minute(m / 60, m % 60);
        }
      } else if ((e.lead_time >> 8) != 0xFF) {
        const int m = (e.lead_time >> 8) * 60 + (e.lead_time & 0xFF) - 5;
        e.lead_time = m < 0 ? kNoLead : make_hour_minute(m / 60, m % 60);
      }
      set_alarm_from_lead(e);
      e.changes.lead_time = true;
      show_lead_time(e);
      return;
    }
    default: return;
  }
  e.changes.changed = true;
  redisplay(e);
}

void kind_chosen(ItemEditor& e) {
  Session& session = session_of(e);
  const int index = static_cast<int>(SendDlgItemMessage(e.dlg, kEdKindCombo, CB_GETCURSEL, 0, 0));
  const int kind = KIND_FROM_COMBO_INDEX(index, session.client.holiday_mode);
  const int owner = session.client.current_user;
  // Groups are replaced by their members in all three sets. The expansion has to come first, since
  // clearing the group bits would lose who belongs to them.
  for (UserSet* set : {&session.edit.item.guests, &session.edit.info_guests, &session.edit.loaded_guests}) {
    *set = EXPAND_GROUPS(session, owner, *set);
    CLEAR_GROUP_BITS(*set, session.flavour);
  }
  apply_kind(e, kind);
  if (kind != 0) {
    EnableWindow(GetDlgItem(e.dlg, kEdRepeat), FALSE);
    session.edit.repeat.kind = 0;
    SetFocus(GetDlgItem(e.dlg, kEdEndDate));
    // Set after apply_kind, which can replace the whole record with the stored mark.
    edit_record(e).alarm = kNoAlarm;
    e.lead_time = kNoLead;
    show_lead_time(e);
  }
  e.changes.changed = true;
}

void people(ItemEditor& e) {
  // Serves both the People and the Forward button. An own item goes to the guest picker; for
  // another user's item the list's record, not the edited copy, goes to SAVE_OWNER_ITEM_CHANGE.
  Session& session = session_of(e);
  if (e.own()) {
    const PickResult picked = SELECT_ITEM_GUESTS(e.client);
    if (picked.kind == PickResult::Kind::kOk) {
      e.changes.guests = true;
      EnableWindow(GetDlgItem(e.dlg, kEdKindCombo), FALSE);
    }
    if (picked.kind == PickResult::Kind::kReply) {
      e.switches.reply_request = true;
      // Set before the close is handled, since finish hands it to EndDialog and so to the caller
      // of RUN_ITEM_EDITOR.
      e.result = kEditorFollowUp;
      PostMessage(e.dlg, WM_CLOSE, 0, 0);
    }
  } else if (e.item) {
    SAVE_OWNER_ITEM_CHANGE(session, *e.item);
  }
  show_guest_count(e);
}

void group_members(ItemEditor& e) {
  const PickResult picked = SELECT_GROUP_MEMBERS(e.client);
  if (picked.kind == PickResult::Kind::kOk) {
    e.changes.guests = e.changes.changed = true;
    EnableWindow(GetDlgItem(e.dlg, kEdKindCombo), FALSE);
  }
  show_guest_count(e);
}

void answer(ItemEditor& e, int id) {
  Session& session = session_of(e);
  ItemRecord& r = edit_record(e);
  // A yes or no to another user's item is applied to the list's record at once, and the resulting
  // flags are copied back so that the buffer agrees. The cases further down only change the edit
  // buffer.
  if (id != kEdInfoOnly && !e.own()) {
    e.changes.answer = true;
    if (guest_lacks_right(session, kRightRsvp)) {
      SHOW_GUEST_DENIED(session);
      show_status_radios(e);
      return;
    }
    for (int b : {kEdAnswerYes, kEdAnswerNo, kEdInfoOnly}) CheckDlgButton(e.dlg, b, b == id);
    ItemRecord& target = e.item ? *e.item : r;
    ANSWER_INVITATION(session, target, id == kEdAnswerYes);
    r.flags = target.flags;
    return;
  }
  const int me = session.client.current_user;
  // The bit was just found set, so toggling it clears it; the user stops being an information
  // guest of the own item.
  if (id == kEdAnswerYes && TEST_BIT(session.edit.info_guests.bits, me)) {
    TOGGLE_BIT(session.edit.info_guests.bits, me);
    r.flags2 &= static_cast<std::uint16_t>(~kItem2Fyi);
    e.changes.answer = e.changes.changed = true;
  } else if (id == kEdInfoOnly) {
    TEST_AND_SET_BIT(session.edit.info_guests, me);
    r.flags2 |= kItem2Fyi | kItem2HasFyiGuests;
    e.changes.answer = e.changes.changed = true;
  }
  for (int b : {kEdAnswerYes, kEdAnswerNo, kEdInfoOnly}) CheckDlgButton(e.dlg, b, b == id);
}

void attach(ItemEditor& e) {
  // Returns early when already attaching, since reset would clear that mode. The reset comes first
  // to drop the lock and the review mode; reload with wParam 1 then copies the record back to the
  // list before loading it again as a note.
  if (e.attached_note_mode) return;
  reset(e);
  reload(e, 1, kOpenAttach);
}

void description_focus(ItemEditor& e) {
  ItemRecord& r = edit_record(e);
  // A description marked as a form is filled in through the form dialog as soon as it gets the
  // focus. A leading asterisk is kept out of the dialog and put back afterwards.
  if (e.attached_note_mode || !(r.flags2 & (kFormStarMark | kFormMark))) return;
  HWND edit = GetDlgItem(e.dlg, kEdDescription);
  EnableWindow(edit, FALSE);
  std::string text = description_text(e.dlg, kEdDescription);
  const bool star = !text.empty() && text[0] == '*';
  std::string body = star ? text.substr(1) : text;
  const int filled = RUN_FORM_DIALOG(shell_of(e), e.dlg, "Form", body);
  EnableWindow(edit, TRUE);
  // The focus has to go elsewhere: back in the description it would raise EN_SETFOCUS and open the
  // form again.
  SetFocus(GetDlgItem(e.dlg, IDOK));
  if (filled) {
    e.changes.changed = e.changes.description = true;
    set_description_text(e, kEdDescription, (star ? "*" : "") + body);
  }
}

// Overlay: a form file of the forms directory becomes the description; "Clear" takes the form away. The file
// dialog lists drive C, which for its time is the forms directory.
void overlay(ItemEditor& e) {
  // The drive setting outlives this call, so it is kept here and restored on the last line; an
  // early return in between would leave C as the forms directory. The chosen form is loaded before
  // that, while its path still has its meaning.
  const win::DosDrive kept = win::dos_drive();
  if (!e.forms_directory.empty()) win::set_dos_drive(e.forms_directory);
  std::string file = "C:\\*.OVL";
  const int chosen = RUN_FILE_OPEN_DLG(shell_of(e), file, kFormListAttributes);
  if (chosen) {
    ItemRecord& r = edit_record(e);
    if (file.empty()) {
      r.flags2 = r.flags2 & ~(kFormStarMark | kFormMark);
      set_description_text(e, kEdDescription, "");
    } else {
      set_description_text(e, kEdDescription, LOAD_FORM_FILE(shell_of(e), file));
    }
    e.changes.changed = e.changes.description = true;
  }
  win::dos_drive() = kept;
}

void draw_repeat_indicator(ItemEditor& e, const DRAWITEMSTRUCT& d) {
  static const char* kNames[] = {"Daily", "Weekly", "Monthly", "", "Yearly"};
  const int kind = session_of(e).edit.repeat.kind;
  HBRUSH brush = CreateSolidBrush(kLightYellow);
  RECT rc = d.rcItem;
  FillRect(d.hDC, &rc, brush);
  DeleteObject(brush);
  FrameRect(d.hDC, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The repeat dialog's result minus 60 is the index: 62 gives 2, Monthly. Entry 3 is empty, and a
  // number outside 60 to 64 shows None.
  const int shown = e.repeat_shown - 60;
  const char* text = kind != 0 && shown >= 0 && shown <= 4 ? kNames[shown] : " None";
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, kind != 0 ? kDarkRed : kBlue);
  DrawText(d.hDC, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// A repeat chosen marks the item changed and shows in the indicator; none chosen hides it.
void repeat(ItemEditor& e) {
  e.repeat_shown = RUN_REPEAT_DLG(e.client, e.dlg);
  if (e.repeat_shown != 0) e.changes.changed = e.changes.description = true;
  SHOW_DLG_CONTROL(e.dlg, kEdRepeatShown, e.repeat_shown != 0);
  InvalidateRect(GetDlgItem(e.dlg, kEdRepeatShown), nullptr, TRUE);
}

void command(ItemEditor& e, int id, LPARAM lParam) {
  // The high word is the notification code for the fields and the new position for the up-down
  // controls, whose cases pass it to step.
  const int note = HIWORD(lParam);
  switch (id) {
    case kEdDescription:
      if (note == EN_CHANGE && e.opened) e.changes.description = e.changes.changed = true;
      if (note == EN_SETFOCUS) description_focus(e);
      return;
    case kEdStartDate:
    case kEdEndDate:
      if (note == EN_KILLFOCUS) read_date(e, id);
      return;
    case kEdStartTime:
      // Posted, so the start time is read after the change of focus is over; the other fields are
      // read at once.
      if (note == EN_KILLFOCUS) PostMessage(e.dlg, MSG_EDITOR_START_TIME, 0, 0);
      return;
    case kEdEndTime:
      if (note == EN_KILLFOCUS) (e.kind == kTasks ? read_priority(e) : read_end_time(e));
      return;
    case kEdLeadTime:
      if (note == EN_KILLFOCUS) read_lead_field(e);
      return;
    case kEdStepStartDate:
    case kEdStepStartTime:
    case kEdStepEndTime:
    case kEdStepLeadTime:
    case kEdStepEndDate: step(e, id, note); return;
    case kEdKindCombo:
      if (note == CBN_SELCHANGE) kind_chosen(e);
      return;
    case kEdPrivateBox: return;  // read back at the save
    case kEdAnswerYes:
    case kEdAnswerNo:
    case kEdInfoOnly: answer(e, id); return;
    case kEdPeople:
    case kEdForward: people(e); return;
    case kEdGroupMembers: group_members(e); return;
    case kEdGuestsChanged:
      e.changes.guests = e.changes.changed = true;
      show_guest_count(e);
      return;
    case kEdRemoteGuests:
      SELECT_REMOTE_GUESTS(e.client, 2);
      redisplay(e);
      return;
    case kEdGraph:
      RUN_GROUP_GRAPH(e.client, e.dlg, 0x8000);
      // The dialog may have changed the edit buffer's dates or times, so the fields are written
      // again.
      redisplay(e);
      return;
    case kEdSuggest:
      RUN_SUGGEST_TIME_DLG(e.client, e.dlg, e.switches);
      redisplay(e);
      return;
    case kEdSelectTime:
      RUN_SELECT_TIME_DLG(e.client, e.dlg, true, !e.is_new());
      redisplay(e);
      return;
    case kEdMonth: pick_start_date(e); return;
    case kEdRepeat: repeat(e); return;
    case kEdOverlay: overlay(e); return;
    case kEdAttach: attach(e); return;
    case kEdHelp: PostMessage(e.dlg, kit::MSG_SHOW_HELP, 0, 0); return;
    default: editor_button(e, id); return;
  }
}

void finish(ItemEditor& e) {
  // The order counts. reset comes first because it still needs the controls and the edit record,
  // and because it can set the day mark kind to 0, which the kept value must replace afterwards.
  // The property goes before EndDialog, so messages that arrive later find no editor and are left
  // unhandled. The editor itself lives on until DialogBoxParam returns.
  Session& session = session_of(e);
  reset(e);
  session.client.item_kind = e.kept_kind;
  session.edit.day_mark_kind = e.kept_day_mark_kind;
  if (shell_of(e).list_view && IsWindow(shell_of(e).list_view)) PostMessage(shell_of(e).list_view, 1035, 0, 0);
  clear_edit_item(session);
  CLEAR_USER_SET(session.edit.item.guests);
  shell_of(e).item_editor_window = HWND{};
  session.edit.repeat = RepeatRule{};
  RemovePropObject(e.dlg, kEditorProperty);
  EndDialog(e.dlg, e.result);
}

}  // namespace

void close_editor(ItemEditor& e, int result) {
  e.result = result;
  finish(e);
}

void reset_editor(ItemEditor& e) {
  reset(e);
}

void reload_editor(ItemEditor& e) { reload(e, 0, 0); }

// Serves the task, note and appointment templates alike. The editor arrives in lParam at
// WM_INITDIALOG and is found by the window property from then on; messages before that return
// FALSE. MSG_EDITOR_SAVE answers TRUE only if the item was saved.
BOOL GETAPPTDLG(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    ItemEditor* e = ParamPtr<ItemEditor>(static_cast<DWORD>(lParam));
    if (!e) return TRUE;
    e->dlg = dlg;
    // Attached before open, since controls filled there can send messages that look the editor up.
    SetPropObject(dlg, kEditorProperty, e);
    open(*e);
    return TRUE;
  }
  ItemEditor* e = editor_of(dlg);
  if (!e) return FALSE;
  switch (message) {
    case WM_COMMAND: command(*e, static_cast<int>(wParam), lParam); return TRUE;
    case WM_CLOSE: finish(*e); return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = ParamPtr<DRAWITEMSTRUCT>(static_cast<DWORD>(lParam));
      if (d && d->CtlID == kEdRepeatShown) draw_repeat_indicator(*e, *d);
      return TRUE;
    }
    case WM_CTLCOLOR:
      // The high word of lParam is the control type; only static controls get the grey background,
      // and the brush handle is returned as the procedure's result.
      if (HIWORD(static_cast<DWORD>(lParam)) == CTLCOLOR_STATIC) {
        SetBkMode(HDC(wParam), OPAQUE);
        SetBkColor(HDC(wParam), kLightGrey);
        return static_cast<BOOL>(static_cast<WORD>(GetStockObject(LTGRAY_BRUSH)));
      }
      return FALSE;
    default: break;
  }
  switch (message) {
    case MSG_EDITOR_RELOAD: reload(*e, wParam, lParam); return TRUE;
    case MSG_EDITOR_RESET: reset(*e); return TRUE;
    case MSG_EDITOR_SAVE: return save_edited_item(*e) == SaveOutcome::kSaved;
    case MSG_EDITOR_APPLY_KIND: apply_kind(*e, static_cast<int>(wParam)); return TRUE;
    case MSG_EDITOR_REDISPLAY: redisplay(*e); return TRUE;
    case kit::MSG_SHOW_HELP: kit::forward_help(shell_of(*e), kEditorHelpContext); return TRUE;
    case MSG_EDITOR_START_TIME: read_start_time(*e); return TRUE;
    case MSG_EDITOR_PRE_SAVE: return TRUE;
    case MSG_EDITOR_GUEST_COUNT: show_guest_count(*e); return TRUE;
    default: return FALSE;
  }
}

int RUN_ITEM_EDITOR(ClientShell& client, HWND owner, const std::string& template_name, std::uint32_t parameter,
                    ItemRecord* item, views::EditorSwitches& switches) {
  ItemEditor editor(client, switches);
  editor.kind = template_name == "GetTaskDlg" ? kTasks : template_name == "GetNotesDlg" ? kENotes : kAppointments;
  editor.parameter = parameter;
  // In new item mode a given record is ignored, so own() and the load treat the item as the user's
  // new one.
  editor.item = switches.new_item_mode ? nullptr : item;
  ParamRef<ItemEditor> ref(&editor);
  // However the dialog ends, the lock goes and no editor stays registered.
  struct Cleanup {
    ClientShell& client;
    ~Cleanup() {
      client.shell.session.edit.lock.drop();
      client.shell.item_editor_window = HWND{};
    }
  } cleanup{client};
  const int result = DialogBoxParam(client.shell.instance, template_name.c_str(), owner, GETAPPTDLG, ref);
  // A negative result means the dialog could not be run, which the caller sees as kEditorDone.
  return result < 0 ? kEditorDone : result;
}

}  // namespace mrv::shell

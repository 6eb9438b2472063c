/*
 * Helpers over the editor's dialog controls, and the wiring that runs the group graph. Both kind
 * conversions go through kinds_listed, so they agree as long as the caller passes the same holiday
 * flag. The description's window procedure lets Enter make line breaks, and description_text reads
 * the result for the blank test. RUN_GROUP_GRAPH fills a views::GraphHost with pointers and
 * lambdas through which the dialog reaches the client's state.
 */
#include "win/shell/editor/editor_support.h"

#include <cstring>
#include <vector>

#include "platform/win/win16.h"
#include "store/base/text_format.h"
#include "store/dates/calendar.h"
#include "win/kit/texts/text_loader.h"
#include "win/kit/dialogs/dialog_help.h"
#include "win/kit/dialogs/message_dialog.h"
#include "win/shell/dir_guests/dir_guests.h"
#include "win/shell/editor/item_editor.h"
#include "win/shell/intl/time_text.h"
#include "win/shell/picker/picker.h"
#include "win/views/graph/group_graph.h"
#include "win/views/item_text/item_texts.h"
#include "win/views/list/list_view.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/month_grid/packed_date.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

constexpr int kShortWeekdayText = 364, kLongWeekdayText = 371;
constexpr int kDirectoryGroup = 1265, kGraphDescriptionLength = 38;
constexpr LPARAM kGraphHelpContext = 910;
constexpr std::uint16_t kIntl24Hours = 0x10;
constexpr int kDescriptionBytes = 684;
constexpr UINT kListRecount = 1035;
// One entry of the type combo; outside_holiday_only leaves it out in holiday mode.
struct KindEntry {
  int kind;
  bool outside_holiday_only;
};
// The order here is the order of the combo's lines, so moving an entry changes what an index
// means.
constexpr KindEntry kKinds[] = {{0, true}, {kMarkDayMark, false}, {kMarkVacation, false},
                                {kMarkSpecialDay, false}, {kMarkMultiDay, true}};

// Holiday mode keeps three entries at indexes 0 to 2; otherwise all five are listed, with kind 0
// first.
std::vector<int> kinds_listed(bool holiday_mode) {
  std::vector<int> listed;
  for (const KindEntry& k : kKinds)
    if (!holiday_mode || !k.outside_holiday_only) listed.push_back(k.kind);
  return listed;
}

}  // namespace

// The wrap tests come before the plain comparison. In a range of 0 to 59, going from 59 to 0 is up
// and from 0 to 59 is down; equal positions give 0.
int STEP_DIRECTION(int old_position, int new_position, int lowest, int highest) {
  if (old_position == highest && new_position == lowest) return 1;
  if (old_position == lowest && new_position == highest) return 0;
  return old_position < new_position ? 1 : 0;
}

// A value already beyond an end also wraps: in a range of 0 to 23, 30 stepped up gives 0.
int STEP_WRAPPED(int value, bool up, int lowest, int highest) {
  if (up) return value >= highest ? lowest : value + 1;
  return value <= lowest ? highest : value - 1;
}

void SHOW_DLG_CONTROL(HWND dialog, int control, bool show) {
  if (HWND w = GetDlgItem(dialog, control)) ShowWindow(w, show ? SW_SHOW : SW_HIDE);
}

void ENABLE_DLG_CONTROL(HWND dialog, int control, bool enable, bool hide) {
  HWND w = GetDlgItem(dialog, control);
  if (!w) return;
  EnableWindow(w, enable);
  if (enable) ShowWindow(w, SW_SHOW);
  else if (hide) ShowWindow(w, SW_HIDE);
}

int KIND_FROM_COMBO_INDEX(int index, bool holiday_mode) {
  const std::vector<int> listed = kinds_listed(holiday_mode);
  // An index outside the list, such as the -1 of a combo without a selection, gives kind 0, in
  // holiday mode too.
  return index >= 0 && index < static_cast<int>(listed.size()) ? listed[static_cast<std::size_t>(index)] : 0;
}

int COMBO_INDEX_FROM_KIND(int kind, bool holiday_mode) {
  const std::vector<int> listed = kinds_listed(holiday_mode);
  // The mask drops the bits that are no day-mark kind. A kind of 18 becomes 16 and gives index 2,
  // or 1 in holiday mode; a kind not listed gives 0.
  const int masked = kind & 0x1D;
  for (std::size_t i = 0; i < listed.size(); ++i)
    if (listed[i] == masked) return static_cast<int>(i);
  return 0;
}

void SHOW_WEEKDAY_NAME(Shell& shell, const DosDate& date, HWND dialog, int control, bool long_name) {
  const int first = long_name ? kLongWeekdayText : kShortWeekdayText;
  SetDlgItemText(dialog, control, LOAD_TEXT(shell, first + GET_WEEKDAY(date)));
}

LRESULT EDITORINPUTPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The edit class's own procedure is looked up for each message, so nothing has to be stored per
  // window.
  const WNDPROC own(GetClassLong(hwnd, GCL_WNDPROC));
  if (message == WM_GETDLGCODE) {
    LRESULT code = CallWindowProc(own, hwnd, message, wParam, lParam);
    const MSG* msg = ParamPtr<MSG>(static_cast<DWORD>(lParam));
    // The dialog manager passes the key message it is about to handle. All keys are claimed just
    // for Enter, so Tab still moves the focus.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) code |= DLGC_WANTALLKEYS;
    return code;
  }
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    // Character 10 passes the '\r' test below and reaches the edit as the line break. The '\r'
    // that Enter itself produces is dropped there, or one key press could break the line twice.
    PostMessage(hwnd, WM_CHAR, 10, 0);
    return 0;
  }
  if (message == WM_CHAR && wParam == '\r') return 0;  // the line break comes as character 10
  return CallWindowProc(own, hwnd, message, wParam, lParam);
}

void subclass_description(HWND edit) {
  if (edit) SetWindowLong(edit, GWL_WNDPROC, static_cast<LONG>(WNDPROC(EDITORINPUTPROC)));
}

std::uint32_t SET_UPDOWN_RANGE(HWND dialog, int control, std::uint32_t range) {
  SendDlgItemMessage(dialog, control, TWM_SETRANGE, 0, static_cast<LPARAM>(range));
  SendDlgItemMessage(dialog, control, TWM_SETPOS, LOWORD(range), 0);
  return range;
}

std::string description_text(HWND dialog, int control) {
  HWND edit = GetDlgItem(dialog, control);
  if (!edit) return {};
  // With this on, the edit puts its soft line breaks into the text it returns. It is switched off
  // again after the read, so that later reads come without them.
  SendMessage(edit, EM_FMTLINES, TRUE, 0);
  std::vector<char> buffer(kDescriptionBytes + 1, 0);
  // The length passed counts the terminating zero, hence the extra byte for 684 bytes of text.
  const int n = GetWindowText(edit, buffer.data(), kDescriptionBytes + 1);
  SendMessage(edit, EM_FMTLINES, FALSE, 0);
  std::string text(buffer.data(), static_cast<std::size_t>(n > 0 ? n : 0));
  for (char& c : text) c = static_cast<char>(ansi_to_oem(static_cast<BYTE>(c)));
  return text;
}

bool IS_DESCRIPTION_BLANK(HWND dialog, int control) {
  std::string text = description_text(dialog, control);
  // Line breaks become blanks first, so a description of nothing but Enter presses counts as
  // blank.
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return IS_BLANK(text);
}

void REFRESH_ITEM_EDITOR(Shell& shell) {
  // The handle can outlast its window, so IsWindow is asked as well. The send returns only after
  // the editor has handled the message.
  if (shell.item_editor_window && IsWindow(shell.item_editor_window))
    SendMessage(shell.item_editor_window, MSG_EDITOR_REDISPLAY, 0, 0);
}

// The lambdas hold references and pointers into client, and host is a local, so the dialog must be
// done with both before this returns.
void RUN_GROUP_GRAPH(ClientShell& client, HWND owner, int mode) {
  Shell& shell = client.shell;
  Session& session = shell.session;
  ClientShell* c = &client;
  views::GraphHost host;
  host.session = &session;
  host.editor = &client.daily_host.editor;
  host.edit_item_preset = &client.edit_item_preset;
  host.guest_picker_flags = &client.picker.guest_picker_flags;
  host.member_picker_flags = &client.picker.member_picker_flags;
  host.text = [&shell](int n) { return std::string(LOAD_TEXT(shell, n)); };
  host.time_text = [&shell](HourMinute t) { return FORMAT_TIME_HM(shell, t); };
  host.parse_time = [c](const std::string& text, HourMinute& t) {
    const auto typed = c->peers.parse_time_text(text);
    // The caller's time is left alone when the text does not parse.
    if (typed) t = static_cast<HourMinute>(*typed);
    return typed.has_value();
  };
  host.twenty_four_hours = [&session] { return (session.intl.intl_flags & kIntl24Hours) != 0; };
  host.shown_text = [&session](const ItemRecord& item) {
    views::ItemTexts texts;
    texts.session = &session;
    views::use_heap_reader(texts);
    std::uint8_t buffer[100] = {};
    views::GET_ITEM_SHOWN_TEXT(texts, item, session.client.logon_user, buffer, kGraphDescriptionLength);
    const char* text = reinterpret_cast<const char*>(buffer);
    // The zeroed buffer and the bounded length keep the string within its 100 bytes.
    return std::string(text, strnlen(text, sizeof buffer));
  };
  host.select_guests = [c](HWND) { SELECT_ITEM_GUESTS(*c); };
  host.select_members = [c](HWND) { SELECT_GROUP_MEMBERS(*c); };
  host.pick_directory_entry = [c](HWND) {
    c->picker.skip_self_guest = true;
    return PICK_LIST_ENTRY(*c, kDirectoryGroup);
  };
  host.remote_schedule_marker = [&session](bool on) { SET_REMOTE_SCHEDULE_MODE(session, on); };
  host.show_message = [&shell](HWND, int text) { kit::SHOW_TEXT_MESSAGE(shell, text); };
  host.tell_views = [c](const DosDate& date) {
    // Dates travel packed in lParam. They are sent, not posted, so each window has taken the date
    // before the lambda returns.
    if (c->navigator_window) SendMessage(c->navigator_window, views::MSG_NAVIGATOR_SHOW_DATE, 0, views::PACK_DATE(date));
    for (HWND view : {c->shell.daily_view, c->weekly_view, c->monthly_view})
      if (view && IsWindow(view)) SendMessage(view, views::MSG_SET_DATE, 0, views::PACK_DATE(date));
  };
  host.help = [&shell] {
    if (shell.main_window) PostMessage(shell.main_window, kit::MSG_SHOW_HELP, 1, kGraphHelpContext);
  };
  host.list_view = shell.list_view;
  host.active_view = client.active_view;
  views::RUN_GROUP_GRAPH_DLG(host, shell.instance, owner, mode);
  // The dialog's outcome is not looked at: the list view gets this message after a cancel too. The
  // handle is tested only now, since the window may have closed in the meantime.
  if (shell.list_view && IsWindow(shell.list_view)) PostMessage(shell.list_view, kListRecount, 0, 0);
}

}  // namespace mrv::shell

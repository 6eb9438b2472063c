#include "win/shell/editor/editor_support.h"

#include <vector>

#include "platform/win/win16.h"
#include "store/base/text_format.h"
#include "store/dates/calendar.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/editor/item_editor.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

constexpr int kShortWeekdayText = 364, kLongWeekdayText = 371, kNotBuiltText = 239;
constexpr int kDescriptionBytes = 684;
constexpr UINT kListRecount = 1035;
struct KindEntry {
  int kind;
  bool outside_holiday_only;
};
constexpr KindEntry kKinds[] = {{0, true}, {kMarkDayMark, false}, {kMarkVacation, false},
                                {kMarkSpecialDay, false}, {kMarkMultiDay, true}};

std::vector<int> kinds_listed(bool holiday_mode) {
  std::vector<int> listed;
  for (const KindEntry& k : kKinds)
    if (!holiday_mode || !k.outside_holiday_only) listed.push_back(k.kind);
  return listed;
}

}  // namespace

int STEP_DIRECTION(int old_position, int new_position, int lowest, int highest) {
  if (old_position == highest && new_position == lowest) return 1;
  if (old_position == lowest && new_position == highest) return 0;
  return old_position < new_position ? 1 : 0;
}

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
  return index >= 0 && index < static_cast<int>(listed.size()) ? listed[static_cast<std::size_t>(index)] : 0;
}

int COMBO_INDEX_FROM_KIND(int kind, bool holiday_mode) {
  const std::vector<int> listed = kinds_listed(holiday_mode);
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
  const WNDPROC own(GetClassLong(hwnd, GCL_WNDPROC));
  if (message == WM_GETDLGCODE) {
    LRESULT code = CallWindowProc(own, hwnd, message, wParam, lParam);
    const MSG* msg = ParamPtr<MSG>(static_cast<DWORD>(lParam));
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) code |= DLGC_WANTALLKEYS;
    return code;
  }
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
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
  SendMessage(edit, EM_FMTLINES, TRUE, 0);
  std::vector<char> buffer(kDescriptionBytes + 1, 0);
  const int n = GetWindowText(edit, buffer.data(), kDescriptionBytes + 1);
  SendMessage(edit, EM_FMTLINES, FALSE, 0);
  std::string text(buffer.data(), static_cast<std::size_t>(n > 0 ? n : 0));
  for (char& c : text) c = static_cast<char>(ansi_to_oem(static_cast<BYTE>(c)));
  return text;
}

bool IS_DESCRIPTION_BLANK(HWND dialog, int control) {
  std::string text = description_text(dialog, control);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return IS_BLANK(text);
}

void REFRESH_ITEM_EDITOR(Shell& shell) {
  if (shell.item_editor_window && IsWindow(shell.item_editor_window))
    SendMessage(shell.item_editor_window, MSG_EDITOR_REDISPLAY, 0, 0);
}

void RUN_GROUP_GRAPH(ClientShell& client, HWND owner, int mode) {
  client.stand_ins.ask("GROUPGRAPHDLG " + std::to_string(mode));
  MessageBox(owner, LOAD_TEXT(client.shell, kNotBuiltText), "Mrvw3", MB_OK | MB_ICONINFORMATION);
  if (client.shell.list_view && IsWindow(client.shell.list_view)) PostMessage(client.shell.list_view, kListRecount, 0, 0);
}

}  // namespace mrv::shell

/*
 * Runs the chat dialog on top of the file functions. RUN_ZAPCHAT_DLG places or answers a call and
 * then opens a modal dialog with the context, which WM_INITDIALOG hangs on the window as a
 * property for later messages to find. A timer posts a poll message once a second, and the poll
 * brings the partner's half into the window and changed own text into the file. WM_DESTROY ends
 * the chat and takes back what the start set up.
 */
#include "win/accessories/zapchat/chat_window.h"

#include <vector>

#include "platform/win/win16.h"
#include "store/base/texts.h"

namespace mrv::accessories {
namespace {

constexpr const char* kContextProp = "MrvZapchat";
constexpr win::COLORREF kDarkRed = win::RGB(128, 0, 0);
constexpr win::COLORREF kLightGrey = win::RGB(192, 192, 192);
constexpr int kCalleeBeeps = 5;

ZapchatContext* context_of(win::HWND dlg) { return win::GetPropObject<ZapchatContext>(dlg, kContextProp); }

// Made at the first call with true and kept, so repeated colour messages do not each create a
// brush. A call with false deletes it and clears the handle, so a later dialog makes a new one.
win::HBRUSH dark_red_brush(bool make) {
  static win::HBRUSH brush;
  if (make && !brush) brush = win::CreateSolidBrush(kDarkRed);
  if (!make && brush) {
    win::DeleteObject(brush);
    brush = win::HBRUSH{};
  }
  return brush;
}

std::string oem_to_ansi(std::string text) {
  win::OemToAnsiBuff(text.data(), text.data(), static_cast<win::UINT>(text.size()));
  return text;
}

std::vector<std::string> edit_lines(win::HWND edit) {
  const int count = static_cast<int>(win::SendMessage(edit, win::EM_GETLINECOUNT, 0, 0));
  std::vector<std::string> lines;
  for (int i = count > static_cast<int>(kChatLines) ? count - static_cast<int>(kChatLines) : 0; i < count; ++i) {
    char buffer[kChatLineWidth + 2] = {};
    buffer[0] = static_cast<char>(kChatLineWidth);  // EM_GETLINE's first word: the room
    buffer[1] = 0;
    win::ParamRef<char> ref(buffer);
    const int n = static_cast<int>(win::SendMessage(edit, win::EM_GETLINE, static_cast<win::WPARAM>(i), ref));
    // EM_GETLINE adds no zero byte, so the length is the returned count, held between 0 and 62. An
    // empty line stays in the list as an empty string and keeps its row.
    lines.emplace_back(buffer, static_cast<std::size_t>(std::max(0, std::min(n, static_cast<int>(kChatLineWidth)))));
  }
  return lines;
}

void start_window(win::HWND dlg, ZapchatContext& c) {
  win::SetTimer(dlg, c.timer_id, 1000, ZAPCHATPOLL);
  dark_red_brush(true);
  win::HFONT fixed = win::HFONT(win::GetStockObject(win::SYSTEM_FIXED_FONT));
  for (win::HWND w : {dlg, win::GetDlgItem(dlg, kChatEdit), win::GetDlgItem(dlg, kChatPartnerArea)})
    win::SendMessage(w, win::WM_SETFONT, static_cast<win::WPARAM>(static_cast<win::WORD>(fixed)), 0);
  c.chat.window_open = true;
  // The display text has 517 characters even for an empty half, so it differs from this empty
  // string and the first poll fills the partner's area.
  c.shown.clear();
  win::SetDlgItemText(dlg, kChatOwnName, oem_to_ansi(GET_USER_NAME(c.session, c.own)).c_str());
  win::SetDlgItemText(dlg, kChatPartnerName, oem_to_ansi(GET_USER_NAME(c.session, c.chat.partner)).c_str());
  if (!c.chat.caller) {
    if (c.announce) {
      c.announce();
    } else {
      for (int i = 0; i < kCalleeBeeps; ++i) win::MessageBeep(0);
      win::MessageBeep(win::MB_ICONEXCLAMATION);
    }
    // The caller has the file open from placing the call; the callee opens it here and replaces
    // the calling text, which shows the caller that he has answered.
    open_chat_file(c.chat);
    write_chat_status(c.chat, text_by_number(kRespondedText));
  }
  c.chat.idle_countdown = kChatIdlePolls;
  win::HWND edit = win::GetDlgItem(dlg, kChatEdit);
  c.edit_proc = win::WNDPROC(win::GetWindowLong(edit, win::GWL_WNDPROC));
  win::SetWindowLong(edit, win::GWL_WNDPROC, static_cast<win::LONG>(win::WNDPROC(ZAPCHATINPUTPROC)));
  if (c.focus_in_edit) win::SetFocus(edit);
}

void poll(win::HWND dlg, ZapchatContext& c) {
  // The count drops first and a change on either side sets it back to the full number, so the
  // dialog ends after kChatIdlePolls polls in a row without one.
  --c.chat.idle_countdown;
  ChatHalf half;
  READ_CHAT_HALF(c.chat, half);
  const std::string text = chat_display_text(half);
  if (text != c.shown) {
    c.shown = text;
    win::SetDlgItemText(dlg, kChatPartnerArea, text.c_str());
    c.chat.idle_countdown = kChatIdlePolls;
  }
  win::HWND edit = win::GetDlgItem(dlg, kChatEdit);
  if (win::SendMessage(edit, win::EM_GETMODIFY, 0, 0)) {
    // Cleared so that the next poll does not write the same text again.
    win::SendMessage(edit, win::EM_SETMODIFY, win::FALSE, 0);
    c.chat.idle_countdown = kChatIdlePolls;
    WRITE_CHAT_HALF(c.chat, chat_half_of_lines(edit_lines(edit)));
  }
  if (c.chat.idle_countdown <= 0) win::PostMessage(dlg, win::WM_COMMAND, win::IDOK, 0);
}

void end_window(win::HWND dlg, ZapchatContext& c) {
  end_chat(c.chat);
  c.chat.window_open = false;
  dark_red_brush(false);
  // The edit still exists here, since a parent gets WM_DESTROY before its children. It gets its
  // procedure back before the property goes, because ZAPCHATINPUTPROC finds the saved one through
  // that property.
  if (c.edit_proc) win::SetWindowLong(win::GetDlgItem(dlg, kChatEdit), win::GWL_WNDPROC, static_cast<win::LONG>(c.edit_proc));
  c.edit_proc = win::WNDPROC{};
  win::KillTimer(dlg, c.timer_id);
  win::RemoveProp(dlg, kContextProp);
}

}  // namespace

// The timer's callback only posts, so the file work is done in the dialog procedure, where the
// context is at hand.
void ZAPCHATPOLL(win::HWND hwnd, win::UINT, win::UINT, win::DWORD) { win::PostMessage(hwnd, MSG_ZAPCHAT_POLL, 0, 0); }

win::LRESULT ZAPCHATINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_KEYDOWN && wParam == win::VK_RETURN) {
    win::PostMessage(hwnd, win::WM_CHAR, 10, 0);
    return 0;
  }
  if (message == win::WM_CHAR && wParam == '\r') return 0;  // the key-down's own character: the line feed stands for it
  ZapchatContext* c = context_of(win::GetParent(hwnd));
  if (!c || !c->edit_proc) return win::DefWindowProc(hwnd, message, wParam, lParam);
  win::LRESULT result = win::CallWindowProc(c->edit_proc, hwnd, message, wParam, lParam);
  // The dialog keys must leave Enter to the edit, which then makes it a new line.
  if (message == win::WM_GETDLGCODE && wParam == win::VK_RETURN) result |= win::DLGC_WANTMESSAGE;
  return result;
}

win::BOOL ZAPCHATDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_INITDIALOG: {
      ZapchatContext* c = win::ParamPtr<ZapchatContext>(static_cast<win::DWORD>(lParam));
      win::SetPropObject(dlg, kContextProp, c);
      start_window(dlg, *c);
      // FALSE tells Windows that the focus has been set already; with TRUE it would set the focus
      // itself.
      return c->focus_in_edit ? win::FALSE : win::TRUE;
    }
    case win::WM_CTLCOLOR: {
      const win::HDC dc(static_cast<win::WORD>(wParam));
      const win::HWND control(static_cast<win::WORD>(lParam & 0xFFFF));
      const int id = win::GetDlgCtrlID(control);
      if (id == kChatOwnName || id == kChatPartnerName) {
        win::SetTextColor(dc, win::RGB(0, 0, 0));
        win::SetBkColor(dc, kLightGrey);
        return static_cast<win::BOOL>(static_cast<win::WORD>(win::GetStockObject(win::LTGRAY_BRUSH)));
      }
      if (((lParam >> 16) & 0xFFFF) == win::CTLCOLOR_DLG) {
        win::SetBkColor(dc, kDarkRed);
        return static_cast<win::BOOL>(static_cast<win::WORD>(dark_red_brush(true)));
      }
      return win::FALSE;
    }
    case MSG_ZAPCHAT_POLL:
      if (ZapchatContext* c = context_of(dlg)) poll(dlg, *c);
      return win::TRUE;
    case win::WM_COMMAND:
      if (wParam == win::IDOK || wParam == win::IDCANCEL) {
        win::EndDialog(dlg, static_cast<int>(wParam));
        return win::TRUE;
      }
      break;
    case win::WM_DESTROY:
      if (ZapchatContext* c = context_of(dlg)) end_window(dlg, *c);
      break;
  }
  return win::FALSE;
}

void RUN_ZAPCHAT_DLG(ZapchatContext& context, int mode) {
  // The modal dialog keeps dispatching messages, so this function can be entered again while a
  // chat runs; placing or answering another call would overwrite the state in use.
  if (context.chat.window_open) return;
  if (mode == 1) {
    const int partner = context.pick_partner ? context.pick_partner() : 0;
    if (partner == 0 || partner == context.own) return;
    if (!PLACE_ZAPCHAT_CALL(context.session, context.chat, context.own, partner)) return;
  } else if (!ANSWER_ZAPCHAT_CALL(context.session, context.chat, context.own, !context.poll_took_bit)) {
    return;
  }
  // DialogBoxParam returns after the dialog has ended, so ref lives as long as the dialog needs
  // it.
  win::ParamRef<ZapchatContext> ref(&context);
  win::DialogBoxParam(context.instance, context.dialog_template, win::GetActiveWindow(), ZAPCHATDLG, ref);
}

}  // namespace mrv::accessories

// The chat window: the local user's text in a multi-line edit above, the partner's last eight lines drawn
// below, both names on grey panels, dark red around. Once a second it shows what the partner's half holds now
// and sends the local text when it changed; sixty seconds in a row without a change on either side close it.
// Enter in the edit starts a new line instead of pressing Exit. The windowed client places calls (mode 1) and
// answers them (mode 0); the monitor's copy only answers, announces the call with its own sound, keeps its
// timer as 1 and puts the focus into the edit.
#pragma once

#include <functional>
#include <string>

#include "platform/win/core/procs.h"
#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "win/accessories/zapchat/chat_file.h"

namespace mrv::accessories {

inline constexpr win::UINT MSG_ZAPCHAT_POLL = 1025;
inline constexpr int kChatEdit = 101, kChatPartnerArea = 102, kChatOwnName = 111, kChatPartnerName = 112;
inline constexpr int kChatIdlePolls = 60;
inline constexpr const char* kZapchatTemplate = "ZAPCHATDLG";

// One program's chat: its engine session and user, its state, and how its window differs.
struct ZapchatContext {
  Session& session;
  win::HINSTANCE instance;
  int own = 0;
  ChatState chat;
  const char* dialog_template = kZapchatTemplate;
  win::UINT timer_id = 2;
  bool focus_in_edit = false;
  bool poll_took_bit = false;          // the monitor's poll took the chat bit itself
  std::function<void()> announce;     // the callee's sound; empty: five beeps and an exclamation
  std::function<int()> pick_partner;  // mode 1: the user picked, 0 for none
  std::string shown;  // the partner's text as shown last
  win::WNDPROC edit_proc;  // the edit's own procedure while the chat's runs before it
};

// Mode 1 places a call to a picked user and opens the window; mode 0 answers a waiting call. Nothing happens
// without a partner or a waiting call.
void RUN_ZAPCHAT_DLG(ZapchatContext& context, int mode);

win::BOOL ZAPCHATDLG(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
void ZAPCHATPOLL(win::HWND hwnd, win::UINT message, win::UINT id, win::DWORD time);
win::LRESULT ZAPCHATINPUTPROC(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

}  // namespace mrv::accessories

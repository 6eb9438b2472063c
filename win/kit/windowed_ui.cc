#include "win/kit/windowed_ui.h"

#include "platform/win/win16.h"
#include "win/kit/dialogs/message_dialog.h"
#include "win/kit/dialogs/prompt_dialog.h"

namespace mrv::kit {

int WindowedUi::show_message(std::string_view text, std::string_view second_line, MessageKind kind) {
  if (kind == MessageKind::kQuestion) shell_.message_is_question = true;
  return SHOW_MESSAGE_DLG(shell_, text, second_line);
}

void WindowedUi::beep() { win::MessageBeep(0); }

void WindowedUi::begin_wait() {
  if (waits_++ == 0) before_wait_ = win::SetCursor(win::LoadCursor(win::HINSTANCE{}, win::IDC_WAIT));
}

void WindowedUi::end_wait() {
  if (waits_ > 0 && --waits_ == 0) win::SetCursor(before_wait_);
}

// The prompt shows the text of its kind, as the windowed client's prompts always do; the engine's text is what
// the DOS client shows.
std::optional<std::string> WindowedUi::prompt_string(int prompt_kind, std::string_view, std::size_t max_length,
                                                     bool secret, std::string_view preset) {
  shell_.prompt.kind = prompt_kind;
  shell_.prompt.plain = !secret;
  if (!preset.empty()) shell_.prompt.initial_text = std::string(preset);
  std::string answer;
  if (!ACCEPT_STRING_DLG(shell_, answer, max_length)) return std::nullopt;
  return answer;
}

std::optional<UserSet> WindowedUi::select_guests(const UserSet& guests) {
  if (guest_picker) return guest_picker(guests);
  beep();
  return std::nullopt;
}

}  // namespace mrv::kit

// The engine's questions in the windowed client: its messages in the message dialog, its prompts in the
// one-line prompt by their prompt kind (a prompt that is not secret shows even a masked kind plainly, as
// PromptPlain does), the default beep, and the hourglass while a busy file is retried.
#pragma once

#include <functional>

#include "platform/win/core/types.h"
#include "store/base/store_ui.h"
#include "win/kit/shell.h"

namespace mrv::kit {

class WindowedUi : public StoreUi {
 public:
  // The shell may be made after this object (it needs the session, which needs this); it is used only later.
  explicit WindowedUi(Shell& shell) : shell_(shell) {}

  int show_message(std::string_view text, std::string_view second_line, MessageKind kind) override;
  void beep() override;
  void begin_wait() override;
  void end_wait() override;
  std::optional<std::string> prompt_string(int prompt_kind, std::string_view text, std::size_t max_length,
                                           bool secret, std::string_view preset = {}) override;
  // The program's guest picker when it has one; without one the selection is cancelled, with a beep.
  std::optional<UserSet> select_guests(const UserSet& guests) override;

  std::function<std::optional<UserSet>(const UserSet&)> guest_picker;

 private:
  Shell& shell_;
  int waits_ = 0;
  win::HCURSOR before_wait_;
};

}  // namespace mrv::kit

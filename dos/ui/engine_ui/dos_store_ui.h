// What the engine asks of a person, in the DOS client: messages in the message box, the two-tone for a beep,
// key line 26 ("Working -- Please Wait") while a busy file is retried, prompts in the prompt box, a secret one
// always read as a password (no echo, the box's buffer wiped once the answer is copied). Guests are picked in
// the people or the resource list the day view's pickers hold; without one nothing is picked. In a batch run
// prompts and pickers answer Cancel and never wait.
#pragma once

#include "dos/ui/client/client.h"
#include "store/base/store_ui.h"

namespace mrv::dos::ui {

class DosStoreUi final : public StoreUi {
 public:
  explicit DosStoreUi(Client& client) : client_(client) {}

  int show_message(std::string_view text, std::string_view second_line, MessageKind kind) override;
  void beep() override;
  void begin_wait() override;
  void end_wait() override;
  std::optional<std::string> prompt_string(int prompt_kind, std::string_view text, std::size_t max_length,
                                           bool secret, std::string_view preset = {}) override;
  std::optional<UserSet> select_guests(const UserSet& guests, GuestList list) override;

 private:
  Client& client_;
};

}  // namespace mrv::dos::ui

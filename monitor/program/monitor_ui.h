// The engine's questions in the monitor: its messages (the "FATAL ERROR" of a file that cannot be opened) in a
// task-modal box titled "Mrvwin", its beeps; the monitor never prompts, so prompts and the guest picker answer
// nothing.
#pragma once

#include "store/base/store_ui.h"

namespace mrv::monitor {

class MonitorUi : public StoreUi {
 public:
  int show_message(std::string_view text, std::string_view second_line, MessageKind kind) override;
  void beep() override;
  void begin_wait() override {}
  void end_wait() override {}
  std::optional<std::string> prompt_string(int, std::string_view, std::size_t, bool, std::string_view) override {
    return std::nullopt;
  }
  std::optional<UserSet> select_guests(const UserSet&, GuestList) override { return std::nullopt; }
};

}  // namespace mrv::monitor

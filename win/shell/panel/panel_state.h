// What the button panel remembers for the whole client: which kinds have new activity, what the last report
// was (so a repeated one changes nothing), which kind button is drawn pressed, the kind to go back to when the
// new-items mode ends and the view switch that waits for that end. Whether anything is new and whether the
// new-items buttons blink are the shell's, since the views draw the same button.
#pragma once

#include <cstdint>

namespace mrv::shell {

struct PanelState {
  bool appointments_new = false;
  bool tasks_new = false;
  bool enotes_new = false;
  int blinking = 0;  // the last report's bits 1, 2 and 4
  std::uint16_t last_activity = 0, last_extra = 0;
  int marked_kind = 1;
  int remembered_kind = 1;
  int pending_view = 0;  // 2 daily, 3 weekly, 4 monthly, 0 none
  bool pictures_loaded = false;
};

}  // namespace mrv::shell

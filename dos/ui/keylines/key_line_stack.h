// Row 24's key line and the help topic follow the screens: a screen pushes both on entry and pops them on
// every way out (the guards below do it), so the previous screen's line and topic come back. Both stacks keep
// 30 entries; a push on a full stack replaces the top entry. The wait lines 26 and 52 blink whatever the
// colour set says, and their pop gives the former blink state back. In a batch run no key line is kept or
// drawn.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr int kWaitLine = 26;
inline constexpr int kUnpackingLine = 52;

void PUSH_HELP_TOPIC(Client& client, int topic);
void POP_HELP_TOPIC(Client& client);
void PUSH_KEY_LINE(Client& client, int n);
void POP_KEY_LINE(Client& client);
void DRAW_KEY_LINE(Client& client);
// Shows the line until a key or the time-out; a waiting F2 is taken so that it does not act twice.
void PAUSE_WITH_KEY_LINE(Client& client, int n);

// The key line pushed for the guard's lifetime.
class KeyLineGuard {
 public:
  KeyLineGuard(Client& client, int n) : client_(client) { PUSH_KEY_LINE(client, n); }
  ~KeyLineGuard() { POP_KEY_LINE(client_); }
  KeyLineGuard(const KeyLineGuard&) = delete;
  KeyLineGuard& operator=(const KeyLineGuard&) = delete;

 private:
  Client& client_;
};

// The help topic pushed for the guard's lifetime.
class HelpTopicGuard {
 public:
  HelpTopicGuard(Client& client, int topic) : client_(client) { PUSH_HELP_TOPIC(client, topic); }
  ~HelpTopicGuard() { POP_HELP_TOPIC(client_); }
  HelpTopicGuard(const HelpTopicGuard&) = delete;
  HelpTopicGuard& operator=(const HelpTopicGuard&) = delete;

 private:
  Client& client_;
};

}  // namespace mrv::dos::ui

// The day view: the working screen over the entries of the current kind. It runs on the list of the main
// screen's lower half, moves the highlight and acts on keys until F10 or Esc, or until a key hands a request
// to the menu engine (typed-ahead keys, or the new-activity screen), or a new-entries list has become empty.
// Ctrl-X leaves at once by AbortToMenu, which the menu engine catches; every lock, set, mouse class and kind
// the view changed is put back on the way out, whichever way that is.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

// Thrown by Ctrl-X: back to the menu.
struct AbortToMenu {};

inline constexpr int kDayViewHelpTopic = 1, kENotesHelpTopic = 24, kNewItemsHelpTopic = 11,
                     kNewENotesHelpTopic = 23;

// RUN_DAY_VIEW: the help topic popped at the end.
int RUN_DAY_VIEW(Client& client);

// REVIEW_NEW_ITEMS_AT_START: at log-on, the new entries of the current kind shown when there are any; then each
// listed entry that is the user's own, answered, done or accepted loses its notice, and the kind's news bit is
// cleared when its list has become empty.
void REVIEW_NEW_ITEMS_AT_START(Client& client);
// SHOW_NEW_ITEMS: the kind's new entries in the day view under the new-activity box.
void SHOW_NEW_ITEMS(Client& client, int kind);
void DRAW_NEW_ITEMS_BOX(Client& client);

}  // namespace mrv::dos::ui

// The fields of an appointment or a day mark asked one after another on row 13: an appointment's date, start,
// end, alarm and repeat answer, a day mark's date and last date. The key that ends a field decides the next:
// Shift-Tab walks back (from an appointment's date to its repeat answer, from a day mark's date to its last
// date), Esc ends the steps. A new appointment of today whose start is not given yet is proposed the next full
// hour once its date is taken. With the end given (a time taken over from another screen) the steps begin at
// the alarm.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

// ASK_ENTRY_FIELDS: 1 when the last field was accepted, 0 when a field was left with Esc.
int ASK_ENTRY_FIELDS(Client& client);

}  // namespace mrv::dos::ui

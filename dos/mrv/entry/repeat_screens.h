// The screens of the REPEAT PERIOD menu, over the entry that was just stored with its repeat answer Y: a rule
// asked on the prompt line (every n days, every n weeks, the n-th weekday of every m months, day d of every m
// months), checked, shown in the repeat panel, confirmed and made into copies by the engine; or one copy on a
// date the user gives. A wrong answer shows its message and leaves no period selected. Esc at any question
// cancels; the entry keeps its repeat mark only when a series (or a copy) was made of it.
//
// The rule's count word holds the span the series covers: days (times x interval) or months (times x step).
#pragma once

#include <cstdint>
#include <string_view>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

// PARSE_WEEKDAY_NAME: 0 (Sunday) .. 6 (Saturday) for the first three letters of an answer, 255 for none.
int PARSE_WEEKDAY_NAME(std::string_view answer);

void SHOW_REPEAT_PANEL(Client& client);
void ASK_DAILY_REPEAT(Client& client);
void ASK_WEEKLY_REPEAT(Client& client);
void ASK_MONTHLY_WEEKDAY_REPEAT(Client& client);
void ASK_MONTHLY_DAY_REPEAT(Client& client);
void COPY_TO_SPECIFIC_DAY(Client& client);
// Leaving the menu: an entry of which no series was made loses its repeat mark.
void LEAVE_REPEAT_PERIOD(Client& client);

}  // namespace mrv::dos::ui

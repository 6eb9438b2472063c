// Reading [intl] of WIN.INI into the shell and the engine, and applying the current user's personal display
// defaults over it. The engine asks for the latter through its apply_personal_defaults hook, which the client
// installs on its session once the shell exists.
#pragma once

#include "win/shell/intl/intl_state.h"
#include "win/shell/shell.h"

namespace mrv::shell {

// At start and on WM_WININICHANGE: the clock, leading zero, separators, suffixes and both date pictures.
void READ_INTL_SETTINGS(Shell& shell);
// iDate, iTime and the first characters of sDate and sTime, read again.
IntlDateSettings READ_INTL_DATE_SETTINGS();
// The current user's DisplayFlags from his PersonalSettings, the separators from [intl], IntlFlags 0x10 from
// iTime = 1 and, unless dates are DDMonYY, IntlFlags 0x08 from iDate = 1. Without a current user only [intl].
void APPLY_PERSONAL_DEFAULTS(Shell& shell);
// Makes the engine's apply_personal_defaults hook this shell's APPLY_PERSONAL_DEFAULTS.
void install_personal_defaults_hook(Shell& shell);

}  // namespace mrv::shell

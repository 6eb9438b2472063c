// The preview of the main screen's lower half: the list of the current kind near the current date, drawn as the
// highlight hook of most menu items and again by the day view. The list is loaded when asked for or when the date
// moved; a guest without the kind's right sees an empty list. The hook of the kind shown is recorded as the one
// run last, so the menu engine does not draw the same list twice. The hooks of the Tasks and eNotes items show
// their kind while highlighted and give the former kind back when left; the day-mark items show their marks
// without a status line.
#pragma once

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

void SHOW_DAY_PREVIEW(Client& client);
// The same; the list's first row, 1 when it holds an entry.
int SHOW_DAY_PREVIEW_HOOK(Client& client);
// The list loaded again and drawn in full.
void RELOAD_DAY_PREVIEW(Client& client);

void PREVIEW_TASKS(Client& client);
void PREVIEW_ENOTES(Client& client);
void PREVIEW_HOLIDAYS(Client& client);
void PREVIEW_SPECIAL_DAYS(Client& client);
void PREVIEW_MULTIDAY(Client& client);
void PREVIEW_VACATIONS(Client& client);
void RESTORE_PREVIEW_KIND(Client& client);
void CLEAR_DAY_MARK_KIND(Client& client);

// RESET_EDIT_ITEM: the edit buffer made ready for a new entry unless it was preset: flags 0x100, dates, times,
// links and the remote-guest pointer cleared, one quarter hour, the guest set the current user alone.
void RESET_EDIT_ITEM(Client& client);

}  // namespace mrv::dos::ui

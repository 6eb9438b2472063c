// An entry shown for reading in the work area: its fields on row 13 (the details panel), the divider, and its
// nine description lines from row 15. The edit buffers are filled from the highlighted entry first. Nothing of
// an entry's text reaches the screen unless the one viewing test (GET_ENTRY_TEXT's) lets the viewer see it.
#pragma once

#include <cstdint>
#include <string>

#include "dos/ui/client/client.h"
#include "store/books/book_format.h"

namespace mrv::dos::ui {

inline constexpr int kReadingKeyLine = 25, kENoteReadingKeyLine = 66;

// LOAD_EDIT_ITEM: the entry of the highlighted row (none: a new entry) into the edit buffers.
void LOAD_EDIT_ITEM(Client& client, bool new_entry = false);
// The current user's default alarm lead time, and an entry's lead time as the panel and the alarm field show
// it: "None", or hours and minutes with the default taken for an entry that keeps it.
HourMinute default_lead_time(Client& client);
std::string LEAD_TIME_TEXT(Client& client, std::uint8_t alarm);
// SET_LINE_POINTERS: the nine lines in their first order; CLEAR_LINE_POINTERS: the nine lines emptied.
void SET_LINE_POINTERS(Client& client);
void CLEAR_LINE_POINTERS(Client& client);
// The divider and the nine lines of the edit buffer from row 15, column 3.
void DRAW_DESCRIPTION_BOX(Client& client);

// Which form the panel's top row takes: the entry's fields, or the guest's note on his copy of an entry he
// received (the note's state and author, the first line of the entry it answers, the alarm).
enum class PanelForm { kEntry, kGuestNote };

// SHOW_ITEM_DETAILS: the panel of the entry (none: of the edit entry), its lines withheld when the viewer may
// not see them; true when the text was shown.
bool SHOW_ITEM_DETAILS(Client& client, const ItemRecord* entry, PanelForm form = PanelForm::kEntry);

// SHOW_ITEM_TEXT: the highlighted entry read-only until a key other than P (which prints the screen); the key.
// Refused (no text shown, 0 returned) when the viewer may not see the text.
std::uint16_t SHOW_ITEM_TEXT(Client& client);

}  // namespace mrv::dos::ui

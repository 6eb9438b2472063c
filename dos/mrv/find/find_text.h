// Find: a text looked for in the entries of the current kind over a range of days. Each match is shown with the
// calendar on its day: PgDn looks on, PgUp looks back from the day before, Enter and Del hand the entry to the
// day view of its kind to be changed or deleted (through the menus' keys typed ahead). Only the text the viewer
// may see is searched, so a guest never finds an entry whose text is kept from him.
#pragma once

#include <string>

#include "dos/ui/client/client.h"
#include "store/books/book_format.h"

namespace mrv::dos::ui {

inline constexpr std::size_t kSearchTextLength = 40;

// Whether the text (upper case) lies in the entry's description as the viewer may see it.
bool entry_holds_text(Session& session, const ItemRecord& entry, const std::string& text);

// FIND_TEXT_IN_ENTRIES: the questions, the search and what the user does with each match.
void FIND_TEXT_IN_ENTRIES(Client& client);

}  // namespace mrv::dos::ui

// The page of 27 names in the list area that the user browser, the pick list, the group lists and the manager's
// lists share: the merged name list walked with a filter (or the groups of one kind), three columns of nine
// names in their colours, the highlighted cell, and the keys that move over it: arrows, whole columns, Home and
// End, PgUp and PgDn, typed letters and Ctrl-F that jump to a name. The page's rows are the engine's name ring
// sized to 27; scrolling moves the ring and the screen cells by one entry.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dos/mrv/dayview/guest_marks.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr int kLastCell = kNameCells - 1;
inline constexpr std::size_t kTypedSearchLength = 17;  // the 18th letter starts the text again

struct NamePage {
  int filter = 0;                  // the name filter of the walk (MATCH_NAME_FILTER)
  bool groups_only = false;        // a page of groups: those sharing a bit with the kind (any for kind 0) ...
  std::uint16_t group_kind = 0;
  std::uint16_t group_exclusion = 0;  // ... and none with the exclusion
  bool users_only = false;         // groups are left out
  bool in_out = false;             // users' names in the in or out colour
  int cell = 0;                    // the highlighted cell
  std::string typed;               // the typed-search text
  // How a cell is written (its name, and marks); none: the name alone in its colour.
  std::function<void(Client&, int cell, int entry)> write_cell;
};

// The page's entry in a cell, 0 for none.
int page_entry(Session& session, int cell);
// The entries the page shows, forward, and as the walk back from the page's top accepts them.
bool page_accepts(const Session& session, const NamePage& page, int entry);
bool page_accepts_backward(const Session& session, const NamePage& page, int entry);
// The next entry behind `entry` (0: from the head) that the page shows; 0 at the end.
int next_page_entry(Session& session, const NamePage& page, int entry);

// FILL_NAME_PAGE: the 27 rows from the entry on (0: the first), each an entry the page shows.
void FILL_NAME_PAGE(Client& client, NamePage& page, int first);
// The list area cleared and the page's cells written.
void DRAW_NAME_PAGE(Client& client, NamePage& page);
// The entry's name in the cell, in the colour of its kind.
void write_name_cell(Client& client, const NamePage& page, int cell, int entry);
// SHOW_USERS_PAGE: "Users     " over the heading and the page drawn.
void SHOW_USERS_PAGE(Client& client, NamePage& page);

// HANDLE_NAME_LIST_KEY: one key of the page (as READ_COMMAND_KEY gave it); the highlighted cell.
int HANDLE_NAME_LIST_KEY(Client& client, NamePage& page, std::uint16_t key, int key_class);
// HANDLE_LIST_COMMAND: F1's help page, F7's card, and the keys of HANDLE_NAME_LIST_KEY (PgUp and PgDn 27
// entries at a time); false for any other key, which is left to the caller.
bool HANDLE_LIST_COMMAND(Client& client, NamePage& page, std::uint16_t key, int key_class);

// One key of a list over the page: the highlighted entry's detail line (with the marks given), its cell
// highlighted while the key is read; the key's class.
int READ_PAGE_KEY(Client& client, NamePage& page, const NameMarks* marks, std::uint16_t& key);

// SHOW_ENTRY_CARD: the card file's card of the entry, which the card file's program shows.
void SHOW_ENTRY_CARD(Client& client, int entry);

// A screen of a part the client does not have yet: " Sorry, this is not available at this time ", and a
// journal line naming it.
void show_not_built(Client& client, const char* routine);

}  // namespace mrv::dos::ui

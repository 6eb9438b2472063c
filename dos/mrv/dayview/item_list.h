// The list of the current kind in the lower half of the main screen: the heading on row 13, the divider on row
// 14 with the column bars crossing it, nine entry rows on rows 15 to 23 (date or times, description, originator,
// answer mark at column 77) and the status explanation of the highlighted entry on row 11. The rows point into
// the engine's current day list through the item ring; deleted entries are never shown. The highlight keeps a red
// or the special foreground and the blink bit of each cell, so warnings and blinking marks stay visible.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"
#include "store/books/book_format.h"

namespace mrv::dos::ui {

inline constexpr int kStatusRow = 11;
inline constexpr int kMarkColumn = 77;
inline constexpr std::uint8_t kWarningForeground = 0x0C;

// The view's forms, as the session and the client hold them.
int base_kind(const Client& client);
bool new_items_form(const Client& client);
int day_mark_mode(const Client& client);
bool appointment_day_form(const Client& client);
// Someone else's entry of which the user holds an information-only copy.
bool information_copy(const Client& client, const ItemRecord& entry);

void WRITE_LIST_HEADING(Client& client);
// The rows from the entry on (none: empty rows), up to nine.
void WRITE_ITEM_ROWS(Client& client, ItemRecord* first);
void WRITE_ITEM_ROW(Client& client, ItemRecord& entry, int row);

// The mark at column 77 and whether it counts the entry as answered in the new-entries list.
struct AnswerMark {
  std::uint8_t ch = ' ';
  bool blinking = false;
  bool answered = false;
};
AnswerMark answer_mark_of(Client& client, const ItemRecord& entry);
// WRITE_ANSWER_MARK: the mark at column 77 of the output row; flags 0x1000 cleared, then set when answered.
void WRITE_ANSWER_MARK(Client& client, ItemRecord& entry);

void SHOW_ITEM_STATUS(Client& client, int row);
void CLEAR_STATUS_LINE(Client& client);
void PAINT_ITEM_ROW(Client& client, int row, std::uint8_t colour);
// A character at column 77 of the highlighted row.
void WRITE_ROW_MARK(Client& client, std::uint8_t ch);

// The entry before or after another of the current day list, deleted ones skipped; none at the ends.
ItemRecord* next_list_entry(Client& client, const ItemRecord* entry);
ItemRecord* previous_list_entry(Client& client, const ItemRecord* entry);
ItemRecord* first_list_entry(Client& client);

// MOVE_ITEM_HIGHLIGHT: Up, Down, PgUp, PgDn; the new row.
int MOVE_ITEM_HIGHLIGHT(Client& client, std::uint16_t key);

}  // namespace mrv::dos::ui

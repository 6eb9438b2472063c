/*
 * Sizes the two list rings and blanks single parts of the screen.
 */
#include "dos/mrv/dayview/rows.h"

#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/screen/main_screen.h"

namespace mrv::dos::ui {

void USE_LIST_AREA_RINGS(Session& session) {
  // Resizing clears the ring, so an equal size is left alone and repeated draws keep their rows.
  if (item_rows(session).count() != kItemRows) item_rows(session).set_count(kItemRows);
  if (group_rows(session).count() != kNameCells) group_rows(session).set_count(kNameCells);
}

// No colour is set here: the blanks take the current attribute, which the caller chooses.
void CLEAR_NAME_MARK(Client& client, int cell) {
  OutputKeeper keep(client);
  go_to(client, GET_NAME_COLUMN_X(cell) + kNameMarkColumn, GET_NAME_ROW_Y(cell));
  rt::REPEAT_CHAR_RIGHT(client.rt, ' ', kNameMarkWidth);
}

void CLEAR_PROMPT_LINE(Client& client) {
  OutputKeeper keep(client);
  go_to(client, 0, kKeyLineRow);
  client.rt.screen.attribute = client.colours.key_line;
  rt::REPEAT_CHAR_RIGHT(client.rt, ' ', 78);
}

}  // namespace mrv::dos::ui

// The item editor's save and close commands: "&Ok", "Ok-&Done", "&OK-Active", "Appt.", "&Ok New", "&Ok Next",
// Delete and "&CaNcEl", their shared path, and the save of message 1054 that writes through the engine.
#pragma once

#include "win/shell/editor/item_editor.h"

namespace mrv::shell {

enum class SaveOutcome { kSaved, kStayed, kRefused };

// Message 1054: the edit buffers turned into stored items. kStayed: nothing written and not refused (an Esc, an
// overlap, a text too long); kRefused: SaveRefused.
SaveOutcome save_edited_item(ItemEditor& e);

// A save or close button pressed.
void editor_button(ItemEditor& e, int id);

// The editor's own steps the buttons call (item_editor.cc).
void close_editor(ItemEditor& e, int result);
void reset_editor(ItemEditor& e);
void reload_editor(ItemEditor& e);

}  // namespace mrv::shell

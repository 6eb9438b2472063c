// The multi-line note editor: a box of fixed-width rows in memory with word wrap, insert and overwrite (the
// line editor's mode), and the cursor keys; keys it does not take end it for the caller. Nothing typed is
// lost: a wrapped word and a character pushed out by insert go on into the next row, and a key whose text
// would fall off the last row is refused with the error tone. A row ends at its first zero (the rest reads
// as blanks) and goes back without its trailing blanks, zero-filled.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr std::uint16_t kNotePgUp = 0x4900, kNotePgDn = 0x5100;
inline constexpr int kLeftLastRow = 1, kLeftFirstRow = -1;

struct NoteCursor {
  int column = 1;  // 1 .. width
  int row = 1;     // 1 .. rows
};

// The keys that end an edit of the note editor and of the phone-message form's fields: Esc, Ctrl-A, Ctrl-D,
// Ctrl-F, F4, F7, F8, F9 and F10 as they are, Shift-Tab and PgUp as PgUp, Tab and PgDn as PgDn; 0 for a key
// the edit takes.
std::uint16_t note_ending_key(std::uint16_t key);

using NoteKeyReader = std::function<std::uint16_t(Client&)>;

// RUN_NOTE_EDITOR: the buffer holds `rows` rows of width + 1 bytes. The key that ended the edit, 1 when the
// cursor left the last row downwards, -1 when it left the first row upwards. `cursor` gets where it stood.
int RUN_NOTE_EDITOR(Client& client, std::span<char> buffer, int width, int rows, int left, int top,
                    NoteCursor* cursor = nullptr, const NoteKeyReader& read_key = {});

// READ_NOTE_KEY: a key (Ctrl-P prints the screen underneath, as everywhere); Tab comes back as PgDn.
std::uint16_t READ_NOTE_KEY(Client& client);
// WAIT_NOTE_KEY: the DOS idle interrupt between looks, then READ_NOTE_KEY.
std::uint16_t WAIT_NOTE_KEY(Client& client);

}  // namespace mrv::dos::ui

// The DOS client's phone-message form over the PhoneMessage record both clients keep: a new message taken for a
// colleague (mode 1), one of the user's own messages read, answered and dialled (mode 2, its item locked while
// the form is open), or one shown by the entry search (mode 3). Sending, the done and active marks and the
// summary are the engine's; the form shows and edits the fields.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"
#include "store/books/book_format.h"

namespace mrv::dos::ui {

inline constexpr int kPinkpadNew = 1, kPinkpadView = 2, kPinkpadSearch = 3;

// RUN_DOS_PINKPAD: the key that ended the form: Esc (nothing saved), F10 or F4 in mode 2, F8 for a forward,
// the key pressed in mode 3, 0 after a new message was sent.
std::uint16_t RUN_DOS_PINKPAD(Client& client, int mode, const ItemRecord* item = nullptr);

}  // namespace mrv::dos::ui

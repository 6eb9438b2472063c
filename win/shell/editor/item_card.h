// The item card: one item shown read-only with its date, times, owner, status letter and shown text, in the
// place of the viewer.
// Each opening is recorded among the client's stand-ins with the template and the dialog parameter. OK ends
// it with the result the stand-ins hold (1, nothing saved, unless a test sets another), Cancel with 1.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/core/types.h"
#include "store/books/book_format.h"
#include "win/shell/start/client.h"

namespace mrv::shell {

struct ItemCard {
  std::string caption;  // the template name
  std::string date, times, owner, status, text;
};

// The card of an item as the client shows it; a new item (null) shows only the edit buffer's preset date and
// times when PresetEntry is set, and otherwise nothing.
ItemCard make_item_card(ClientShell& client, const std::string& caption, const ItemRecord* item, bool preset);

// Modal: the card's result. The modeless card is the owner's child at its top left.
int RUN_ITEM_CARD(ClientShell& client, win::HWND owner, const ItemCard& card);
win::HWND OPEN_ITEM_CARD(ClientShell& client, win::HWND owner, const ItemCard& card);

}  // namespace mrv::shell

// What of an item another person may see and print, the one test of both clients' views, reports and prints.
// The text shown is the description with the viewer's rights applied: under guest access the guest's rights
// word; else, while ItemAccessTest is on, a private description ("*" first, for tasks fourth) of someone else's
// item only for its guests, and an item of another person's book by the rights that person grants the viewer
// (the kind's bit; bit 0x10 blanks the ten detail characters after the first 38, 46 for e-notes). A refused
// text is text 458 (" ! Vantix Access Denied !"); the manager's holiday mode shows everything.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "store/base/session.h"
#include "store/base/user_set.h"
#include "store/books/book_format.h"

namespace mrv {

inline constexpr int kAccessDeniedText = 458;

// Reads an item's description into the buffer (cleared first); empty = the owner's text heap for ItemKind.
using DescriptionReader = std::function<bool(const ItemRecord&, std::span<std::uint8_t>)>;

// GET_ITEM_SHOWN_TEXT: the item as shown from the book of `owner`. 1 = the full text, 0 = refused (the buffer
// then holds text 458) or a length of 0 or less (nothing read).
int GET_ITEM_SHOWN_TEXT(Session& session, const ItemRecord& item, int owner, std::span<std::uint8_t> buffer,
                        int length, const DescriptionReader& read = {});

// CAN_PRINT_ITEM: the current user is among the item's guests, or `owner` grants him the item's kind.
int CAN_PRINT_ITEM(Session& session, const ItemRecord& item, const UserSet& guests, int owner);

}  // namespace mrv

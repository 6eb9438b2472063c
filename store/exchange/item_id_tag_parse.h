// Reading an item-id tag back out of a mail answer (the tag's form is in item_id_tag.h). The tag comes from
// outside, so it is read strictly: the fields in their order (first, "U", "I", and "T" only for a remote
// guest, never 0), each one to eight hexadecimal digits in either case, nothing behind the last; anything else
// is no tag.
#pragma once

#include <optional>
#include <string_view>

#include "store/books/book_format.h"
#include "store/exchange/item_id_tag.h"

namespace mrv {

// The tag's fields from its value, the text behind "MarovaneID:".
std::optional<ItemIdTag> parse_item_id_tag(std::string_view value);

// PARSE_ITEM_ID_TAG: the record's owner, date and description offset from the tag; the addressee's user
// number (0 for a remote guest). Nothing, and the record as it was, when the value is no tag.
std::optional<int> PARSE_ITEM_ID_TAG(ItemRecord& record, std::string_view value);

}  // namespace mrv

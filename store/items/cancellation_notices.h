// The notices that an owner's withdrawal leaves with his guests. Every local person among the guests finds a
// notice of his own in his book (his former copy itself is deleted beside it): a record of his with a serial
// of his own, flagged as a notice, whose text is "CANCELLED: " ("CHANGED: " when the removal is part of a
// move, "COMPLETED: " for a done task) and the item's first description line; he is told of it in his
// activity list. Resources get no notice. Guests on other servers are the exchange's (the cancellation hook).
#pragma once

#include <cstdint>
#include <vector>

#include "store/books/book_format.h"
#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

// The notice text: the prefix, then the first line of the owner's description, cut to 74 characters.
std::vector<std::uint8_t> cancellation_text(Session& session, const ItemRecord& record, bool changed);

// A notice with that text into the book of every local person of the expanded guest set but the owner; the
// record is the owner's, its former owner set. The guests whose day was full have none. Each notice is queued
// for the guest's laptop.
void send_local_cancellations(Session& session, const ItemRecord& record, const UserSet& guests,
                              const std::vector<std::uint8_t>& text);

}  // namespace mrv

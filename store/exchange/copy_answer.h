// A local guest's answer on his own copy of an item, as the import and the text replies apply it: accepted or
// declined as the guest himself would (ACCEPT_ITEM, DECLINE_COPY), so the originator's counters move from the
// copy's previous answer to the new one, an information-only copy changes no counter, the laptop copy is told
// and a refusal is posted to the owner. An answer that already stood changes no counter.
#pragma once

#include <cstdint>

#include "store/books/book_format.h"
#include "store/base/session.h"

namespace mrv {

// The codes with which an answer goes on to the originator's mail addresses.
inline constexpr int kForwardAccepted = 0x0007;
inline constexpr int kForwardDeclined = 0x0107;

// The originator's counter changes (AnswerRequest bits) that the guest's new answer asks; 0 when it stood.
std::uint16_t answer_request(Session& session, int guest, const ItemRecord& copy, bool accepted);

// The guest's copy accepted or declined. False, and nothing changed, when the copy is not in his book.
bool answer_local_copy(Session& session, int guest, ItemRecord& copy, bool accept);

}  // namespace mrv

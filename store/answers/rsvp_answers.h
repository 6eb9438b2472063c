// A guest's answer to his copy of an item: the answer written into the copy, counted on the originator's
// record (the request bits that FIND_ITEM_IN_BOOK applies), logged for the availability files, queued for a
// laptop and copied to the guest's own mail address; the originator told of a refusal. An answer that already
// stands is written again but counted and logged no more; an information-only copy changes no counts, and a
// copy from another server is counted on that server, not here.
#pragma once

#include <cstdint>

#include "store/books/book_format.h"
#include "store/base/session.h"

namespace mrv {

// The request bits that move a guest's answer on the originator's counters, from the answer that the flags
// show (accepted, declined or none) to the new one; 0 when it already stands. A resource's refusals are counted
// apart.
std::uint16_t answer_request_bits(std::uint16_t answer_flags, bool accept, bool resource);

// RECORD_RSVP_ANSWER: 1 when the originator's record was asked to change, 0 when the answer already stood or
// the copy came from another server.
int RECORD_RSVP_ANSWER(Session& session, const ItemRecord& copy, bool accept);
// WITHDRAW_RSVP_ANSWER: the copy's answer taken back out of the originator's counts; 1 when it had one.
int WITHDRAW_RSVP_ANSWER(Session& session, const ItemRecord& copy);

// MARK_ITEM_ACCEPTED: the answer and flag part of accepting; the copy is rewritten in the current user's book.
void MARK_ITEM_ACCEPTED(Session& session, ItemRecord& copy);
// ACCEPT_ITEM: accepted, taken off the user's activity list, sent to his forwarding address, and the day's busy
// map made again.
void ACCEPT_ITEM(Session& session, ItemRecord& copy);
// DECLINE_COPY: declined, rewritten, sent to the forwarding address, taken off the activity list, the owner
// told (notice 0x0010), the busy map made again.
void DECLINE_COPY(Session& session, ItemRecord& copy);

// MARK_ORIGINAL_READ: the originator's attention byte set; nonzero without doing anything for a copy from
// another server, else whether the originator's record was found.
int MARK_ORIGINAL_READ(Session& session, const ItemRecord& copy);

// The copy's header rewritten in the user's book, without the overlap mark that only the lists keep.
bool rewrite_answered_copy(Session& session, int user, const ItemRecord& copy);

}  // namespace mrv

// A copy imported into the laptop's copy of the data (or by the organiser's import) carries the office's guest
// list, in which the people of this installation are remote entries. They become the copy's local guests
// again: an entry that is a local user's, or, on the laptop, the entry of the current user himself on the
// server the item came from. An information-only guest joins the information-only set; any other no longer
// counts among the answering remote guests. The entries that stay remote are stored anew as the copy's list.
#pragma once

#include "store/base/session.h"
#include "store/base/user_set.h"
#include "store/books/book_format.h"
#include "store/books/originator_block.h"

namespace mrv {

// LOCALIZE_REMOTE_GUESTS: the copy's local people out of its remote-guest list into `guests` (and `fyi`); the
// copy's list, guest flag and answering count changed to match (the caller rewrites it). The number of guests
// that stay remote.
int LOCALIZE_REMOTE_GUESTS(Session& session, ItemRecord& item, const OriginatorBlock& block, UserSet& guests,
                           UserSet& fyi, bool laptop);

}  // namespace mrv

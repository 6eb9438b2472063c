// The conflict test before an appointment with guests is saved: which guest or resource is busy at its time
// (pools first given a free member), the warnings through the UI seam, and the published availability of the
// guests on other servers. Each user's days are read once per test, however often the user is asked about.
#pragma once

#include <cstdint>

#include "store/books/book_format.h"
#include "store/schedule/user_free.h"
#include "store/base/session.h"
#include "store/base/user_set.h"

namespace mrv {

enum class GuestPass { kResources, kPeople };

struct AvailabilityOptions {
  GuestPass pass = GuestPass::kResources;
  FreeCache* cache = nullptr;  // the test's answers so far
};

// CHECK_GUEST_AVAILABILITY: the first busy member of the pass's kind: a pool of that kind with no free member,
// else the first user of the expanded set (in number order; the owner skipped when his copy is FYI, the
// ignored set skipped) who is not free. 0 when all are free, and always for a special-day mark.
int CHECK_GUEST_AVAILABILITY(Session& session, const ItemRecord& item, const UserSet& guests,
                             const UserSet* ignored = nullptr, const AvailabilityOptions& options = {});

struct ConflictOptions {
  bool is_new = false;  // the item is new (or is tested as if it were)
  bool force = false;   // test a change too
  GuestPass* stopped_by = nullptr;  // the pass whose warning turned the item back (remote guests: people)
};

enum ConflictResult : int { kConflictGoOn = 0, kConflictNoKey = 1, kConflictCancelled = 2 };

// CHECK_CONFLICTS: tests the edited guests (the current user included, the FYI guests left out, groups
// expanded, pools kept) against the item's time: resources first, then people (not under option 0x400 of word
// A). A busy person answered with Enter is taken out and the test goes on; any other answer, and any answer for
// a resource, cancels. Then the remote guests, of the open remote-guest index (a new item's) or the stored
// list; a stop there reports the people's pass, since remote guests are picked through the people picker.
// Callers save only on kConflictGoOn.
int CHECK_CONFLICTS(Session& session, const ItemRecord& item, const ConflictOptions& options = {});

// What stopped the remote guests' test: nothing, a busy remote resource, a busy remote person not let pass.
enum RemoteConflict : int { kRemoteFree = 0, kRemoteResourceBusy = 1, kRemotePersonBusy = 2 };

struct RemoteConflictOptions {
  bool is_new = false;       // the item is new: its own earlier time is not taken out of the maps
  bool persons_off = false;  // only the resources are tested
};

// CHECK_REMOTE_CONFLICTS: walks the remote guests of the item (its open remote-guest index, else its stored
// list) against their published availability on each day of the item. A busy guest is named in the client's
// warning (this client's conflict box with the resource form, the other's text 160); Enter on a person goes on,
// any other answer and any answer for a resource stop with the guest's kind. Persons are tested unless switched
// off or under option 0x400 of word A. Keys taken out or information only are passed over (and, in the
// windowed client, declined ones).
int CHECK_REMOTE_CONFLICTS(Session& session, const ItemRecord& item, const RemoteConflictOptions& options = {});

}  // namespace mrv

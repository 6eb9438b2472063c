// Changes that a user makes in another user's name (a secretary for her manager): the engine checks the
// owner's grant before it switches users, works as the owner, switches back and tells the owner.
#pragma once

#include <cstdint>

#include "store/books/book_format.h"
#include "store/items/save_item.h"
#include "store/base/session.h"

namespace mrv {

// The owner grants the acting user the right (an access-table bit); nobody is granted anything by default.
bool may_act_for(Session& session, int acting_user, int owner, std::uint16_t right);

// The current user is the owner for the object's lifetime, and ActingUser the user who really works (when he is
// not the owner himself), so that the rules for acting users apply meanwhile.
class ActingAsOwner {
 public:
  ActingAsOwner(Session& session, int owner)
      : session_(session), acting_(session.client.current_user), former_acting_(session.client.acting_user) {
    if (owner != acting_) session.client.acting_user = acting_;
    session.client.current_user = owner;
  }
  ~ActingAsOwner() {
    session_.client.current_user = acting_;
    session_.client.acting_user = former_acting_;
  }
  ActingAsOwner(const ActingAsOwner&) = delete;
  ActingAsOwner& operator=(const ActingAsOwner&) = delete;

 private:
  Session& session_;
  int acting_;
  int former_acting_;
};

struct OwnerChangeOptions {
  bool test_conflicts = false;  // the new selection passes the conflict test (as a change) before it is saved
  bool following_days = false;  // a day mark is saved again on each later day it covers
};

// SAVE_OWNER_ITEM_CHANGE: the owner's copy of the record is loaded, its guests picked again through the UI
// seam, and the item saved as the owner; the owner is told. Refused (text 163) unless the owner grants the
// current user create/modify; a cancelled selection saves nothing, and neither does one the conflict test
// turned back (kConflictRefused). Afterwards the edit buffer holds the owner's record as saved, with its guests.
SaveResult SAVE_OWNER_ITEM_CHANGE(Session& session, const ItemRecord& record, const OwnerChangeOptions& options = {});

// EDIT_AS_OWNER: the acting user takes part in the owner's item, or stops taking part: his bit in the item's
// FYI set (rebuilt from the guests' copies) is inverted and the item saved as the owner, who is told. Refused
// (text 163), with nothing switched or written, unless the owner grants the acting user create/modify.
SaveResult EDIT_AS_OWNER(Session& session, const ItemRecord& record, int acting_user);

// CHECK_DESELECT_ALLOWED: while acting for another user, a guest of the previous guest set whom the acting
// user did not invite (not in `invited_by_acting`) stays selected (text 516).
bool CHECK_DESELECT_ALLOWED(Session& session, const UserSet& previous, const UserSet& invited_by_acting, int guest,
                            bool acting_for_other);

}  // namespace mrv

// Whom a detailed report lists under an item, for both clients: the people it invites other than the viewer,
// each only when he is its owner or his own copy of it stands in his book neither declined nor information
// only; the resources among its guests; and the names of its remote-guest list. Nothing for a guest log-on
// that sees only the beginnings of descriptions. Names as stored (OEM).
#pragma once

#include <string>
#include <vector>

#include "store/base/session.h"
#include "store/books/book_format.h"

namespace mrv {

struct PrintedGuests {
  std::vector<std::string> people;     // "People: "
  std::vector<std::string> resources;  // "Resource: "
  std::vector<std::string> remote;     // "Guests:"
  bool empty() const { return people.empty() && resources.empty() && remote.empty(); }
};

PrintedGuests printed_guest_lists(Session& session, const ItemRecord& item);

}  // namespace mrv

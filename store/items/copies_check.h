// The check across books: every item whose owner's record names guests who hold no copy of it. A save that
// could not reach a guest, or that was stopped between its writes, leaves such items; each book alone is sound,
// so this is a warning for the owner, not a fault of a file. A guest who declined and then dropped his copy
// also holds none: the owner's declined counts account for as many missing copies as there are declines no
// longer seen among the copies, and only a shortfall beyond them is reported.
#pragma once

#include <cstdint>
#include <vector>

#include "store/dates/dos_date.h"
#include "store/base/session.h"

namespace mrv {

struct MissingCopies {
  int owner = 0;
  int item_kind = 0;  // 1 appointments, 4 tasks, 5 e-notes
  DosDate date{};
  std::uint32_t description_offset = 0;
  std::vector<int> guests;  // the guests without a copy, in number order
};

// Over the books present of the given users (those in use), read without changing anything.
std::vector<MissingCopies> find_missing_copies(Session& session, const std::vector<int>& users);

}  // namespace mrv

// The user or group number behind a reference into the client's NameTable or GroupTable: the list code hands
// out references to entries (and to fields inside them), and asks which number one stands for.
#pragma once

#include <cstddef>

#include "store/base/session.h"

namespace mrv {

struct EntryNumber {
  int number = 0;                // 1..1200 for the NameTable, 1201 + the index for the GroupTable; 0 = none
  std::size_t field_offset = 0;  // where inside the entry the reference points
};

// GET_ENTRY_NUMBER: a null reference, or one outside both tables, gives number 0.
EntryNumber GET_ENTRY_NUMBER(const Session& session, const void* reference);

}  // namespace mrv

// One local guest's 80-byte entry of an item body's guest list, written at the file's position: the guest's
// record name with his directory entry's id and address.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/dosfs/dosfs.h"
#include "store/books/book_format.h"
#include "store/base/session.h"
#include "store/base/user_set.h"
#include "store/exchange/message_format.h"
#include "store/users/namestr_file.h"

namespace mrv {

// WRITE_LOCAL_GUEST_ENTRY: one 80-byte entry for a local user (his record's name, his directory entry's id and
// address) or, without a record, for the directory entry `dir_id`. False when the write failed.
bool WRITE_LOCAL_GUEST_ENTRY(Session& session, dosfs::Handle file, const UserRecord* user, std::uint32_t dir_id,
                             std::uint16_t state);

}  // namespace mrv

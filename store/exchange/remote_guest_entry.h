// One RemoteGuest entry made from a directory entry or a local user's record: what a stored remote-guest list
// and a message body's guest list hold for each guest.
#pragma once

#include <cstdint>

#include "store/directory/dir_format.h"
#include "store/exchange/remote_guest_format.h"
#include "store/users/namestr_file.h"

namespace mrv {

// The entry: the user's name when a record is given, else the DirEntry's; the DirEntry's address cut to 33
// characters; the id and the state bits.
RemoteGuest make_remote_guest(const DirEntry* entry, const UserRecord* user, std::uint32_t dir_id,
                              std::uint16_t state);

}  // namespace mrv

// The watched users: each name looked up in the data directory's name file (as given, then in the other
// name order, then without regard to case), his own part of the data directory, his call-up keys (Ctrl-1,
// Ctrl-2, ... for those of several users without one), his copy of the shared flags, and the mark in his
// activity file that he is watched (bit 0x0800 set, 0x0040 and 0x1000 cleared, 0x1000 again for /IF), which
// changes the flag word alone. Every user starts unproven: his first call-up asks his password. The user
// file of /M lists further users, one a line.
#pragma once

#include <string>
#include <vector>

#include "dos/mrvtsr/notifier.h"

namespace mrv::mrvtsr {

// The message that ends the start, empty when every user is set up.
std::string SET_UP_USERS(ResidentNotifier& n);

// The /P password checked against the watched users and wiped: a user it fits is proven (his first call-up
// asks nothing; his guest password makes him a guest). The message that ends the start when it fits none.
std::string PROVE_AT_LOAD(ResidentNotifier& n);

// Reads the user file (".USR" appended to a name without an extension, a name without a drive taken in the
// data directory) in 512-byte blocks; each line a name, ":" and keys, "/I" letters. The message that ends the
// start, empty when it was read.
std::string READ_USER_FILE(rt::Runtime& rt, const std::string& data_dir, const std::string& name,
                           std::vector<UserSwitch>& users);
// The lines of a user file's text (tests read it without DOS): false with the line too long.
bool read_user_lines(std::string_view text, std::vector<UserSwitch>& users, std::size_t block = 512);

}  // namespace mrv::mrvtsr

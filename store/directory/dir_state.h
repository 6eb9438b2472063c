// The directory store's and the group files' module words, kept per session: the count of the directory's
// whole-file lock, the lasting switches of the entry chain and the card index, the directory list's rows, and
// which group file is current.
#pragma once

#include <cstdint>
#include <string>

#include "store/directory/dir_rows.h"

namespace mrv {

struct DirStoreState {
  int lock_count = 0;             // 1 while this client holds the whole-file lock
  int last_lock_attempts = 0;     // attempts the last taking of the lock made
  bool chain_on_add = true;       // DirChainOnAdd
  bool chain_on_update = true;    // DirChainOnUpdate
  bool card_index_on_add = true;  // CardIndexOnAdd
  bool revising = false;          // DirRevising: all users' entries are being made afresh
  std::uint32_t added_last = 0;   // the entry that ADD_USER_DIR_ENTRY made or found last
  DirRows rows;                   // the directory-list window's rows
  // GET_DIR_DISPLAY_NAME's cache of the current user's text; any rewritten entry empties it.
  bool display_name_valid = false;
  int display_name_user = 0;
  std::string display_name;
  std::uint16_t display_name_flags = 0;
};

// The current group (file type 6) and the name-index group's owner switch (file type 7); the file-name
// templates and the selected number of the name-index group are the opener's.
struct GroupFileState {
  int current_group = 0;                // a list number 1265..1360, 0 = none
  bool current_group_personal = false;  // its file is the current user's
  bool index_group_personal = false;    // the name-index group's file is the current user's
  bool guest_index_exists = false;
  bool guest_index_kept = false;  // the index outlives a DROP_GUEST_INDEX while this is set
  std::string guest_index_name;  // "\" and the name DOS gave it
  std::string guest_index_path;
};

}  // namespace mrv

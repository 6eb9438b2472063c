// Changing the directory: adding an entry with its name key (reusing a free entry), deleting one into the free
// chain, renaming one with its key, changing a key's owner, and carrying a rename or delete into every list and
// department index. Each change holds the whole-file lock from its first read to its last write, so the free
// chain, the chain head, the entries and their keys change together.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dosfs/dosfs.h"
#include "store/index/btree.h"
#include "store/directory/dir_format.h"
#include "store/base/session.h"

namespace mrv {

// The adder's one-call switches.
struct DirAddOptions {
  bool keep_newer = false;      // DirKeepNewer: the caller's stamps stand; an existing newer entry is kept
  bool stamp_always = false;    // DirStampAlways: stamps are set even with keep_newer
  bool always_new = false;      // DirAlwaysNew: a new entry even when the name is keyed already
  bool leave_existing = false;  // DirLeaveExisting: an existing entry of the name is used as it is
};

// ADD_DIR_ENTRY: the id of the new entry, or of the existing entry of that name that the user sees (which is
// overwritten unless asked to leave it); 0 when the name is not valid or its key cannot be inserted, and then
// nothing is written. The caller's header buffer receives the header.
std::uint32_t ADD_DIR_ENTRY(Session& session, dosfs::Handle h, DirEntry& entry, DirHeader& header,
                            DirAddOptions options = {});

// DELETE_DIR_ENTRY: the entry's key goes from the name index and every list index, and the entry joins the
// free chain (a private card loses its card data). `named` holds its name. False for id 0.
bool DELETE_DIR_ENTRY(Session& session, dosfs::Handle h, std::uint32_t id, const DirEntry& named, DirHeader& header);

// RENAME_DIR_ENTRY: `entry` holds the entry as read, with its old name. 1 when it was renamed; 0 when the key
// (new name, id) is there already, when the entry's key cannot be found, or when the name is not valid.
int RENAME_DIR_ENTRY(Session& session, dosfs::Handle h, std::uint32_t id, std::string_view new_name, DirEntry& entry);

// CHANGE_DIR_ENTRY: renames the entry of that id, or without an id the entry found exactly by `old_name` and
// `address`, and re-keys the lists. `old_name` and `address` receive the stored name and address. 1 when an
// entry was found.
int CHANGE_DIR_ENTRY(Session& session, std::uint32_t id, std::string_view new_name, std::string& old_name,
                     std::string* address);

// REKEY_GROUP_INDEXES: the key (old name, id) of every personal list index (in every data tree) and every
// department index is deleted and, with a new name, inserted again under it with its key fields.
void REKEY_GROUP_INDEXES(Session& session, std::string_view old_name, std::uint32_t id,
                         std::optional<std::string_view> new_name);

// SET_KEY_OWNER: 1 when the key (name, id) is in the index (now with that owner), 0 when it is absent.
int SET_KEY_OWNER(Session& session, dosfs::Handle h, BTreeIndex* index, std::uint32_t id, std::string_view name,
                  std::uint16_t owner);

}  // namespace mrv

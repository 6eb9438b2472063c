// The key operations that the directory's name index and every member index share (the lists' group files,
// the department files, the remote-guest index): stepping through an index for a list window, reading and
// changing a key's flags, keying an entry into a member index, and the lookups of a published group.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dosfs/dosfs.h"
#include "store/index/btree.h"
#include "store/directory/dir_format.h"
#include "store/base/session.h"

namespace mrv {

// A remote guest's answer text in the owner's d.001, carried by his key in the remote-guest index.
struct GuestAnswerText {
  std::uint32_t offset = 0;
  std::uint16_t length = 0;
};

// STEP_DIR_INDEX: from the key of `start`, or else of the entry `id`, the id of the next (or previous) key that
// is not another user's private card; 0 at the end, or when the starting key is not there.
std::uint32_t STEP_DIR_INDEX(Session& session, bool backward, dosfs::Handle h, BTreeIndex& index, const IndexKey* start,
                             std::uint32_t id);

// OPEN_GROUP_INDEX: the given index as it is, else the current group's file (the current user's for a
// personal list or the guest index, user 0's otherwise) opened into `record`; none when it cannot be opened.
BTreeIndex* OPEN_GROUP_INDEX(Session& session, BTreeIndex* given, BTreeIndex& record);

// GET_KEY_FLAGS: 1 and the key flags when the entry's key is in the index and not taken out, else 0 and 0.
// A resource's key without flags reads as 0x0080; a local guest's key gives his number to an entry without
// one. `entry` is the entry when the caller has it, else it is read.
int GET_KEY_FLAGS(Session& session, dosfs::Handle h, BTreeIndex* index, std::uint32_t id, DirEntry* entry,
                  std::uint16_t& flags);

// SET_INDEX_KEY_FLAGS, under the lock: the key (inserted when it was not there) with the bits cleared and set;
// 1 when it was there. Without an index, the name index.
int SET_INDEX_KEY_FLAGS(Session& session, dosfs::Handle h, BTreeIndex* index, const IndexKey& key, std::uint16_t clear,
                        std::uint16_t set);

// TOGGLE_LIST_MEMBER: flips the member mark 0x0008 of the entry's key, keying it marked when it was not there;
// the key flags afterwards.
std::uint16_t TOGGLE_LIST_MEMBER(Session& session, dosfs::Handle h, BTreeIndex& index, std::uint32_t id,
                                 const DirEntry* entry);

// SET_MEMBER_KEY: keys the entry with the flags (and a guest's answer text): 1 when a key was added, 0 when one
// was there, which mode bit 0x0001 leaves alone and which otherwise goes, or with the toggle comes back with
// 0x0200 flipped. A locked-out entry is refused with a beep outside holiday mode (1, nothing changes).
int SET_MEMBER_KEY(Session& session, dosfs::Handle h, BTreeIndex& index, std::uint32_t id, const DirEntry* entry,
                   std::uint16_t flags, const GuestAnswerText* answer, bool toggle, int mode);
int ADD_INDEX_MEMBER(Session& session, dosfs::Handle h, BTreeIndex& index, std::uint32_t id, const DirEntry* entry,
                     std::uint16_t flags, const GuestAnswerText* answer = nullptr, bool toggle = false);

// IS_NAME_IN_GROUP_INDEX: whether the first 10 characters of the name are a key of sname.idx.
bool IS_NAME_IN_GROUP_INDEX(Session& session, std::string_view name);
// FIND_GROUP_DIR_ID: the entry under which the group or list of that number is published in sname.idx (its
// name without "$[" and "]"), 0 when none.
std::uint32_t FIND_GROUP_DIR_ID(Session& session, int number);

}  // namespace mrv

// The remote-guest index of the item being edited, checked or sent: group 1360's file of the current user, one
// member key per guest (name, DirEntry id, the guest's state bits as key flags, his answer text). It is filled
// from the item's stored remote-guest list and its local guests, changed by the remote-guest dialog, and written
// back as a new stored list when the item is saved. The new list is stored whole before the old one is freed,
// so a failed store leaves the item with the list it had.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/books/book_format.h"
#include "store/directory/dir_format.h"
#include "store/exchange/remote_guest_format.h"
#include "store/index/btree.h"
#include "store/base/session.h"

namespace mrv {

// LOAD_REMOTE_GUEST_SELECTION: builds the index (unless it exists) from the owner's stored list and, for an
// item of this server or an e-note, from the local people among its guests (flags 0xB000 with their numbers).
// With refresh the editor's guest sets are read from the book first. `reset_answers` clears the guests'
// accepted and declined bits as they are keyed.
void LOAD_REMOTE_GUEST_SELECTION(Session& session, const ItemRecord& item, bool refresh, bool reset_answers = false);

// REFRESH_GUEST_INDEX: the index built or updated from the stored list alone; mode bit 0x0002 makes the index
// first (nothing when it exists), 0x0004 clears the accepted, declined and done bits; the mode goes on to
// SET_MEMBER_KEY. Nothing for an item without a stored list. An index passed in stays open.
void REFRESH_GUEST_INDEX(Session& session, const ItemRecord& item, BTreeIndex* open_index, int mode);
// VALIDATE_REMOTE_GUESTS: REFRESH_GUEST_INDEX in mode 6 with answers reset, else 2.
void VALIDATE_REMOTE_GUESTS(Session& session, const ItemRecord& item, bool reset_answers = false);

// VGUEST over a received remote-guest list (mode 9, the import's): every guest not yet in the open index (made
// when none is open) is keyed through his directory entry (entered when new), marked 0x4000 so that the
// import's re-send writes to the newly added guests alone; keys already there stay as they are, and the
// item's owner is passed over. The number of guests added.
int VGUEST(Session& session, const ItemRecord& item, std::span<const RemoteGuest> list, int mode);

// ADD_LOCAL_GUESTS_TO_INDEX: the edited item's local people keyed for the display (flags 0x3000).
void ADD_LOCAL_GUESTS_TO_INDEX(Session& session);
// ADD_DIR_GUEST_TO_INDEX: one entry keyed (0x0080 for a resource); a key already there stays as it is.
void ADD_DIR_GUEST_TO_INDEX(Session& session, std::uint32_t id);

// TOGGLE_DIR_GUEST: a remote guest cycles through invited, information only and out; any other entry through
// information only and out. The new key flags, 0 when the guest went out or nothing changed.
std::uint16_t TOGGLE_DIR_GUEST(Session& session, dosfs::Handle h, BTreeIndex& index, std::uint32_t id,
                               const DirEntry* entry);

// REMOVE_MARKED_GUESTS: the keys flagged 0x2000 leave the index.
void REMOVE_MARKED_GUESTS(Session& session);

// STORE_REMOTE_GUEST_LIST: the index written as the item's new stored list, 27 keys a block in key order, each
// block the new head of the chain; the item's count of answering guests (offset 62) is set, the answers of
// guests taken out are taken off its counters, and its header rewritten. Only when every block is stored does
// the item point at the new chain and its former chain go; false (the item as it was) otherwise.
bool STORE_REMOTE_GUEST_LIST(Session& session, ItemRecord& item);

// The item's list stored anew from these keys alone (through a fresh index, dropped afterwards); false, and the
// item as it was, when the list could not be stored.
bool store_remote_guest_keys(Session& session, ItemRecord& item, const std::vector<IndexKey>& keys);

// The keys of these entries taken out of the item's remote-guest index (the open one, else one built from its
// stored list and dropped again) and the list stored anew; false, and the item as it was, when it could not be.
bool take_out_remote_guests(Session& session, ItemRecord& item, const std::vector<std::uint32_t>& ids);

// DROP_GUEST_INDEX: forgets the index (its file deleted when asked) unless it is kept; DISCARD_GUEST_INDEX
// deletes it.
void DROP_GUEST_INDEX(Session& session, bool delete_file);
void DISCARD_GUEST_INDEX(Session& session);

// COUNT_ANSWERING_GUESTS: the block's entries that are not information only.
int COUNT_ANSWERING_GUESTS(const GuestBlock& block, int entries);

// The remote guests' keys of the index in key order (the local guests keyed for the display left out); the
// index is built from the item's stored list when none exists and dropped again afterwards.
std::vector<IndexKey> remote_guest_keys(Session& session, const ItemRecord& item);

// Fills the engine hooks that saving and the conflict test call.
void install_remote_guest_hooks(EngineHooks& hooks);

}  // namespace mrv

/*
 * Turns an item's stored guest chain into a temporary index of directory keys, lets guests be
 * added, toggled and removed there, and writes the index back as a fresh chain. The session's
 * guest_index_exists tells whether such an index is in use; the loading functions leave an
 * existing one alone, so a selection being edited is not overwritten. Functions that are not
 * handed an open index reach it through OpenGuestIndex. Directory entries are looked up or made on
 * the way in and read again on the way out, so a stored entry carries the directory's present name
 * and address.
 */
#include "store/exchange/remote_guest_index.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "store/base/bitmap.h"
#include "store/base/texts.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/directory/dir_edit.h"
#include "store/directory/dir_indexes.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/directory/group_files.h"
#include "store/exchange/guest_chain.h"
#include "store/exchange/remote_guest_entry.h"
#include "store/files/opener.h"
#include "store/schedule/guest_sets.h"
#include "store/users/name_table.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

constexpr std::uint16_t kLocalGuestKey = kKeyLocalGuest | kKeyDisplayOnly;  // 0x3000
constexpr int kVguestMarkNew = 0x0008;
// What a received guest's state brings into the index: his answer and kind, not the other list's own marks.
constexpr std::uint16_t kReceivedGuestBits =
    kGuestAccepted | kGuestDeclined | kGuestInformationOnly | kGuestPrivateNote | kGuestResource | kGuestDone;

// Group 1360 selected as the current group with its index open; the former selection back when it goes.
class OpenGuestIndex {
 public:
  // The saver is the first member, so it is constructed before the group is selected and destroyed
  // after the index record. Opening can fail, which is why users test get() for null before they
  // touch the index.
  explicit OpenGuestIndex(Session& session) : saver_(session) {
    SELECT_GROUP_FILE(session, kTemporaryGroupNumber);
    index_ = OPEN_GROUP_INDEX(session, nullptr, record_);
  }
  BTreeIndex* get() const { return index_; }

 private:
  GroupSelectionSaver saver_;
  BTreeIndex record_;
  BTreeIndex* index_ = nullptr;
};

// The owner's record of the item: the item itself when the current user owns it, else the owner's copy.
ItemRecord owner_record(Session& session, const ItemRecord& item) { return remote_list_holder(session, item); }

// The guest's directory entry, found exactly by name and address (an empty address counts), or else made
// unless the installation keeps unknown guests out; 0 when there is none.
std::uint32_t guest_entry(Session& session, dosfs::Handle h, const RemoteGuest& guest) {
  const std::string name(field_text(guest.name));
  std::string address(field_text(guest.address));
  DirFindOptions exact;
  exact.exact_name = true;
  exact.empty_address_is_none = false;
  if (const std::uint32_t id = FIND_DIR_NAME(session, h, nullptr, name, &address, exact)) return id;
  if (session.directory.header.options_c & kOptionKnownGuestsOnly) return 0;
  DirEntry entry{};
  CLEAR_DIR_ENTRY(entry);
  std::memcpy(entry.name, guest.name, sizeof entry.name);
  // A name that fills the whole field would otherwise have no closing zero.
  entry.name[sizeof entry.name - 1] = 0;
  put_field_text(entry.address, address.c_str());
  entry.flags = kDirNeverChained;
  DirHeader header{};
  DirAddOptions add;
  add.stamp_always = true;
  add.leave_existing = true;
  return ADD_DIR_ENTRY(session, h, entry, header, add);
}

// One guest of a list keyed through his directory entry; a nameless entry is reported and passed over. The
// entry's id, 0 when he was not keyed.
std::uint32_t key_guest(Session& session, dosfs::Handle h, BTreeIndex& index, const RemoteGuest& guest,
                        std::uint16_t flags, const GuestAnswerText* answer, int mode) {
  if (guest.name[0] == 0) {
    session.ui.show_message(text_by_number(320), text_by_number(291), MessageKind::kError);
    return 0;
  }
  const std::uint32_t id = guest_entry(session, h, guest);
  // An id of 0 means that the guest is unknown and the installation lets no new ones in; he is
  // passed over without a message.
  if (id != 0) SET_MEMBER_KEY(session, h, index, id, nullptr, flags, answer, false, mode);
  return id;
}

// Keys every guest of the owner's stored list, clearing the state bits of `clear` first.
void key_stored_guests(Session& session, dosfs::Handle h, BTreeIndex& index, const ItemRecord& owner, int mode,
                       std::uint16_t clear) {
  walk_guest_chain(session, owner.owner, owner.remote_list_offset, owner.remote_list_length,
                   [&](StoredGuestBlock& stored) {
                     for (int i = 0; i < stored.count; ++i) {
                       RemoteGuest& guest = stored.block.guests[i];
                       // The state word is handed on as the key's flags without translation, so
                       // guest state bits and key flags must keep the same values.
                       // STORE_REMOTE_GUEST_LIST relies on this in the other direction.
                       guest.state = static_cast<std::uint16_t>(guest.state & ~clear);
                       const GuestAnswerText answer{guest.answer_offset, guest.answer_length};
                       key_guest(session, h, index, guest, guest.state, &answer, mode);
                     }
                     return true;
                   });
}

// A key made here for a local person (not through the directory entry): skipped when it is there already.
void insert_local_key(BTreeIndex& index, const UserRecord& record, std::uint16_t flags, int number) {
  IndexKey key = make_dir_key(field_text(record.name), record.dir_id, flags);
  if (number) set_key_user_number(key, static_cast<std::uint16_t>(number));
  // The search works on a copy because FIND_EXACT_KEY puts the key it finds into its argument; key
  // itself must stay as built for the insertion.
  IndexKey there = key;
  if (FIND_EXACT_KEY(there, index) != 1) INSERT_KEY(key, index);
}

// Every person of the set in use whose record reads, keyed with the flags (and his number when asked).
void key_local_people(Session& session, BTreeIndex& index, const UserSet& set, std::uint16_t flags,
                      bool with_number) {
  // Opened once, so that each record read in the loop shares the handle.
  SharedFile names = OPEN_DATA_FILE(session, kNameFile, 0, 0x40);
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (!TEST_BIT(set.bits, n) || !IS_NUMBER_IN_USE(session, n)) continue;
    UserRecord record{};
    if (READ_USER_RECORD(session, n, record, names.handle())) insert_local_key(index, record, flags, with_number ? n : 0);
  }
}

// One block of the list being stored, made into the new head of the fresh chain.
bool store_block(Session& session, ItemRecord& fresh, GuestBlock& block, int entries) {
  block.head = GuestListHead{};
  block.head.length = kGuestListHeadSize;
  block.head.entry_size = kRemoteGuestSize;
  block.head.entries = static_cast<std::uint16_t>(entries);
  block.head.next_offset = 0xFFFFFFFF;
  block.head.next_length = 0xFFFF;
  // moved adds up the guests of all blocks who are expected to answer; STORE_REMOTE_GUEST_LIST
  // sets it to 0 before the first block.
  fresh.moved = static_cast<std::uint8_t>(fresh.moved + COUNT_ANSWERING_GUESTS(block, entries));
  // Only the used entries are stored: 3 guests take 222 + 3 * 80 = 462 bytes, not the 2382 of a
  // full block.
  const std::size_t size = kGuestListHeadSize + static_cast<std::size_t>(entries) * kRemoteGuestSize;
  std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(&block), size);
  return ADD_REMOTE_GUEST_BLOCK(session, fresh, bytes, false).has_value();
}

// Stops at 0: a count of 1 lowered by 2 gives 0 instead of wrapping round to 65535.
std::uint16_t lowered(std::uint16_t count, int by) {
  return static_cast<std::uint16_t>(std::max(0, static_cast<int>(count) - by));
}

}  // namespace

void LOAD_REMOTE_GUEST_SELECTION(Session& session, const ItemRecord& item, bool refresh, bool reset_answers) {
  if (session.group_files.guest_index_exists) return;
  EditBuffer& edit = session.edit;
  if (refresh) {
    if (auto guests = READ_ITEM_GUESTS(session, item)) edit.item.guests = *guests;
    edit.info_guests = FILTER_GUESTS_BY_COPY(session, item, edit.item.guests);
    edit.loaded_guests = edit.item.guests;
    edit.loaded_info_guests = edit.info_guests;
  }
  // The expanded set serves only the local keys below; the edit buffer keeps the groups as they
  // were chosen.
  const UserSet expanded = EXPAND_GROUPS(session, item.owner, edit.item.guests);
  const ItemRecord owner = owner_record(session, item);
  OPEN_GUEST_INDEX(session);
  OpenGuestIndex open(session);
  if (!open.get()) return;
  {
    // This scope ends the directory lock and closes the file before the local people are keyed
    // from the name file.
    DirFile file(session, 0);
    DirLock lock(session, file.handle());
    key_stored_guests(session, file.handle(), *open.get(), owner, 0,
                      reset_answers ? kGuestAccepted | kGuestDeclined : 0);
  }
  // Local people are keyed when the item has no originator block, or when its kind is kENotes with
  // the new-items bit masked off. Their keys carry kKeyDisplayOnly, which keeps them out of the
  // stored list.
  if (item.originator_offset == 0 || (session.client.item_kind & ~kNewItemsBit) == kENotes)
    key_local_people(session, *open.get(), expanded, kLocalGuestKey | kKeyHasUserNumber, true);
}

// Bit 0x0002 of the mode asks for a new index and gives way to one that exists; without it the
// stored guests go into the index already in use. Bit 0x0004 drops their answers and done marks
// while keying. The whole mode is also passed on to SET_MEMBER_KEY. An item without a stored list
// returns before any index is made, so a caller cannot count on having one afterwards.
void REFRESH_GUEST_INDEX(Session& session, const ItemRecord& item, BTreeIndex* open_index, int mode) {
  const ItemRecord owner = owner_record(session, item);
  if (owner.remote_list_offset == 0) return;
  if (mode & 0x0002) {
    if (session.group_files.guest_index_exists) return;
    OPEN_GUEST_INDEX(session);
  }
  const std::uint16_t clear = (mode & 0x0004) ? kGuestAccepted | kGuestDeclined | kGuestDone : 0;
  // An index the caller holds open is used as it is, and the group selection stays the caller's.
  if (open_index) {
    DirFile file(session, 0);
    DirLock lock(session, file.handle());
    key_stored_guests(session, file.handle(), *open_index, owner, mode, clear);
    return;
  }
  OpenGuestIndex open(session);
  if (!open.get()) return;
  DirFile file(session, 0);
  DirLock lock(session, file.handle());
  key_stored_guests(session, file.handle(), *open.get(), owner, mode, clear);
}

void VALIDATE_REMOTE_GUESTS(Session& session, const ItemRecord& item, bool reset_answers) {
  // 6 is 2 + 4: make the index and clear the answers; 2 alone makes it and keeps them.
  REFRESH_GUEST_INDEX(session, item, nullptr, reset_answers ? 6 : 2);
}

// Adds the guests of a received list who are not in the index yet and returns how many were really
// added. Who is already a guest is judged by the index alone; the item's stored chain is not read
// here.
int VGUEST(Session& session, const ItemRecord& item, std::span<const RemoteGuest> list, int mode) {
  if (!session.group_files.guest_index_exists) OPEN_GUEST_INDEX(session);
  OpenGuestIndex open(session);
  if (!open.get()) return 0;
  BTreeIndex& index = *open.get();
  DirFile file(session, 0);
  DirLock lock(session, file.handle());
  const std::uint32_t owner_id = GET_USER_DIR_ID(session, item.owner);
  int added = 0;
  for (const RemoteGuest& guest : list) {
    // The received list names its writer's owner (the guest who holds the copy there, or this item's owner),
    // who is no new guest; answers' heap offsets are another server's and are not taken.
    if (guest.name[0] == 0 || (guest.state & kGuestOwnerEntry)) continue;
    const std::uint32_t id = guest_entry(session, file.handle(), guest);
    // The owner is also recognised by his directory id, in case his entry lacks the owner mark.
    if (id == 0 || id == owner_id) continue;
    const IndexKey key = make_dir_key(field_text(guest.name), id);
    IndexKey there = key;
    // A guest already there keeps his present flags, and one named twice in the list is added and
    // counted once.
    if (FIND_EXACT_KEY(there, index) == 1) continue;
    std::uint16_t flags = static_cast<std::uint16_t>(guest.state & kReceivedGuestBits);
    if (mode & kVguestMarkNew) flags |= kKeyByActingUser;
    SET_MEMBER_KEY(session, file.handle(), index, id, nullptr, flags, nullptr, false, mode);
    // The search key is set afresh because the search before may have changed it. Looking again,
    // rather than counting calls, keeps refused guests out of the result.
    there = key;
    if (FIND_EXACT_KEY(there, index) == 1) ++added;  // a locked-out entry is refused
  }
  return added;
}

void ADD_LOCAL_GUESTS_TO_INDEX(Session& session) {
  OpenGuestIndex open(session);
  // Unlike LOAD_REMOTE_GUEST_SELECTION, this takes the chosen set without expanding its groups,
  // and the keys carry no user number.
  if (open.get()) key_local_people(session, *open.get(), session.edit.item.guests, kLocalGuestKey, false);
}

void ADD_DIR_GUEST_TO_INDEX(Session& session, std::uint32_t id) {
  OpenGuestIndex open(session);
  if (!open.get()) return;
  DirFile file(session, 0);
  SET_MEMBER_KEY(session, file.handle(), *open.get(), id, nullptr, 0, nullptr, false, 0x0001);
}

// Steps a guest through his states, one per call. An entry with kDirPeerUser goes from absent to
// plain guest, to information only, to absent; other entries go from absent to information only
// and back. The result is the flags of the key now in the index, so 0 stands for a removed guest
// as well as for a plain one without further marks.
std::uint16_t TOGGLE_DIR_GUEST(Session& session, dosfs::Handle h, BTreeIndex& index, std::uint32_t id,
                               const DirEntry* given) {
  DirEntry read{};
  if (!given) READ_DIR_ENTRY(session, h, id, read, nullptr, {kDirEntryHalf});
  const DirEntry& entry = given ? *given : read;
  const bool acting = session.client.acting_user != 0;
  const bool remote = (entry.flags & kDirPeerUser) != 0;
  // Built without flags, yet it finds a key stored with them; the search then leaves the stored
  // key, flags included, in there.
  IndexKey there = make_dir_key(dir_name(entry), id);
  if (FIND_EXACT_KEY(there, index) != 1) {
    std::uint16_t flags = remote ? 0 : kKeyInformationOnly;
    if (entry.flags & kDirResource) flags |= kKeyResource;
    if (acting) flags |= kKeyByActingUser;
    INSERT_KEY(make_dir_key(dir_name(entry), id, flags), index);
    return flags;
  }
  const std::uint16_t flags = key_flags(there);
  // While acting for another user, only guests added in that way may be changed; the others stay
  // as they are.
  if (acting && !(flags & kKeyByActingUser)) return 0;
  DELETE_KEY(there, index);
  // Reached with the key already deleted, so returning here completes the removal. Otherwise the
  // same key goes back in with the information-only flag added, which keeps its other flags.
  if (!remote || (flags & kKeyInformationOnly)) return 0;
  set_key_flags(there, flags | kKeyInformationOnly);
  INSERT_KEY(there, index);
  return key_flags(there);
}

void REMOVE_MARKED_GUESTS(Session& session) {
  OpenGuestIndex open(session);
  if (!open.get()) return;
  BTreeIndex& index = *open.get();
  // Keys are gathered first and deleted after the walk, so GET_NEXT_KEY does not step through an
  // index that changes under it.
  std::vector<IndexKey> marked;
  IndexKey key{};
  REWIND_INDEX(index);
  while (GET_NEXT_KEY(key, index) == 1)
    if (key_flags(key) & kKeyDisplayOnly) marked.push_back(key);
  for (const IndexKey& k : marked) DELETE_KEY(k, index);
}

int COUNT_ANSWERING_GUESTS(const GuestBlock& block, int entries) {
  int answering = 0;
  // The cap keeps an entry count above 27 from reading past the block.
  for (int i = 0; i < std::min(entries, kGuestsPerBlock); ++i)
    if (!(block.guests[i].state & kGuestInformationOnly)) ++answering;
  return answering;
}

// Writes the index as a new chain and swaps it into the item only when every block is stored.
// Until then the work is done on the copy fresh, so on failure the caller's item and its former
// chain are untouched. An index without guests to store leaves the item with offset and length 0.
bool STORE_REMOTE_GUEST_LIST(Session& session, ItemRecord& item) {
  OpenGuestIndex open(session);
  if (!open.get()) return false;
  BTreeIndex& index = *open.get();
  DirFile file(session, 0);
  DirLock lock(session, file.handle());
  ItemRecord fresh = item;
  fresh.remote_list_offset = 0;
  fresh.remote_list_length = 0;
  fresh.moved = 0;
  const bool information_only = (item.flags2 & kItem2Fyi) != 0;
  int taken_accepted = 0;
  int taken_declined = 0;
  bool stored = true;
  GuestBlock block{};
  int entries = 0;
  IndexKey key{};
  REWIND_INDEX(index);
  while (stored && GET_NEXT_KEY(key, index) == 1) {
    std::uint16_t flags = key_flags(key);
    // On an item marked kItem2Fyi every stored guest becomes information only, so none of them
    // counts as answering.
    if (information_only) flags |= kKeyInformationOnly;
    // Guests taken out are not written, but their answers must leave the item's totals. This test
    // comes before the display-only one so that a key with both marks is still counted.
    if (flags & kKeyTakenOut) {
      if (flags & kKeyAccepted) ++taken_accepted;
      if (flags & kKeyDeclined) ++taken_declined;
      continue;
    }
    if (flags & kKeyDisplayOnly) continue;
    DirEntry entry{};
    READ_DIR_ENTRY(session, file.handle(), key.record, entry, nullptr, {kDirEntryHalf});
    RemoteGuest& guest = block.guests[entries++];
    guest = make_remote_guest(&entry, nullptr, key.record, static_cast<std::uint16_t>(flags | kGuestSent));
    // make_remote_guest leaves the answer fields zero; they are carried over from the key so that
    // the guest stays tied to his answer text in the owner's heap.
    guest.answer_offset = key_answer_offset(key);
    guest.answer_length = key_answer_length(key);
    // 60 guests make blocks of 27, 27 and 6, the last one stored after the loop. As each block
    // becomes the new head, the chain starts with the block of 6.
    if (entries == kGuestsPerBlock) {
      stored = store_block(session, fresh, block, entries);
      block = GuestBlock{};
      entries = 0;
    }
  }
  if (stored && entries > 0) stored = store_block(session, fresh, block, entries);
  // The directory is not needed any more, so its lock is not held during the heap and record
  // writes that follow.
  lock.release();
  if (!stored) {
    // Gives back the blocks stored before the failure, which no item record points at.
    FREE_TEXT_CHAIN(session, fresh.owner, fresh.remote_list_offset, fresh.remote_list_length);
    session.journal.note("remote-guest list not stored; the item keeps its former list");
    return false;
  }
  fresh.accepted_or_note_length = lowered(fresh.accepted_or_note_length, taken_accepted);
  fresh.set_declined_people(lowered(fresh.declined_people(), taken_declined));
  // Kept aside because the assignment below overwrites the only copy of the former chain's place.
  const std::uint32_t former_offset = item.remote_list_offset;
  const std::uint16_t former_length = item.remote_list_length;
  item = fresh;
  // The record is rewritten before the former chain is freed; in the other order it would point at
  // freed heap space for a while. Without item_headers only the caller's copy of the item changes.
  if (session.item_headers) session.item_headers->REWRITE_ITEM_HEADER(session, item);
  FREE_TEXT_CHAIN(session, item.owner, former_offset, former_length);
  return true;
}

bool store_remote_guest_keys(Session& session, ItemRecord& item, const std::vector<IndexKey>& keys) {
  // An index in use is dropped first so that the list comes from the given keys; one marked as
  // kept is not dropped by this call.
  DISCARD_GUEST_INDEX(session);
  OPEN_GUEST_INDEX(session);
  {
    // The scope lets go of the index before STORE_REMOTE_GUEST_LIST opens it again for itself.
    OpenGuestIndex open(session);
    if (!open.get()) return false;
    for (IndexKey key : keys) INSERT_KEY(key, *open.get());
  }
  const bool stored = STORE_REMOTE_GUEST_LIST(session, item);
  DISCARD_GUEST_INDEX(session);
  return stored;
}

// Without an index, the keys are read from the stored chain, filtered and stored through a
// temporary index. With one, the guests are deleted from it and it stays in use afterwards. Either
// way they are removed rather than marked kKeyTakenOut, so storing does not lower the accepted and
// declined totals for them.
bool take_out_remote_guests(Session& session, ItemRecord& item, const std::vector<std::uint32_t>& ids) {
  const auto named = [&ids](const IndexKey& key) {
    return std::find(ids.begin(), ids.end(), key.record.get()) != ids.end();
  };
  if (!session.group_files.guest_index_exists) {
    std::vector<IndexKey> keys = remote_guest_keys(session, item);
    std::erase_if(keys, named);
    return store_remote_guest_keys(session, item, keys);
  }
  {
    OpenGuestIndex open(session);
    if (!open.get()) return false;
    std::vector<IndexKey> gone;
    IndexKey key{};
    REWIND_INDEX(*open.get());
    while (GET_NEXT_KEY(key, *open.get()) == 1)
      if (named(key)) gone.push_back(key);
    for (const IndexKey& k : gone) DELETE_KEY(k, *open.get());
  }
  return STORE_REMOTE_GUEST_LIST(session, item);
}

void DROP_GUEST_INDEX(Session& session, bool delete_file) {
  GroupFileState& g = session.group_files;
  // A kept index stays entirely as it is: the file, the group selection and guest_index_exists do
  // not change.
  if (g.guest_index_kept) return;
  if (g.guest_index_exists) {
    if (delete_file && !g.guest_index_path.empty()) dosfs::remove(g.guest_index_path);
    SELECT_GROUP_FILE(session, 0);
  }
  g.guest_index_exists = false;
}

void DISCARD_GUEST_INDEX(Session& session) { DROP_GUEST_INDEX(session, true); }

std::vector<IndexKey> remote_guest_keys(Session& session, const ItemRecord& item) {
  // Remembers who made the index: a temporary one is discarded at the end, while one being edited
  // survives. An index already in use is taken to be this item's, and item is then not looked at.
  const bool made_here = !session.group_files.guest_index_exists;
  if (made_here) {
    // REFRESH_GUEST_INDEX makes no index for an item without a list, so that case must be answered
    // before the index is opened below.
    if (owner_record(session, item).remote_list_offset == 0) return {};
    REFRESH_GUEST_INDEX(session, item, nullptr, 2);
  }
  std::vector<IndexKey> keys;
  {
    OpenGuestIndex open(session);
    if (open.get()) {
      IndexKey key{};
      REWIND_INDEX(*open.get());
      // Guests marked as taken out are returned too, with that flag in their keys; only
      // display-only keys are left out.
      while (GET_NEXT_KEY(key, *open.get()) == 1)
        if (!(key_flags(key) & kKeyDisplayOnly)) keys.push_back(key);
    }
  }
  if (made_here) DISCARD_GUEST_INDEX(session);
  return keys;
}

void install_remote_guest_hooks(EngineHooks& hooks) {
  hooks.store_remote_guest_list = [](Session& session, ItemRecord& item, bool) {
    // Without an index there is no edited selection, and the item keeps the list it has.
    if (session.group_files.guest_index_exists) STORE_REMOTE_GUEST_LIST(session, item);
  };
  hooks.remote_guest_keys = remote_guest_keys;
}

}  // namespace mrv

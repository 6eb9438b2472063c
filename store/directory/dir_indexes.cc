/*
 * Works on the keys of the name index and of the list indexes: stepping through them, reading and
 * changing their flags, and adding, toggling or looking up members. A key is built from an entry's
 * name and id and searched for exactly; the search fills in the stored key, and a change is made
 * by deleting that key and inserting the altered one. Who sees or owns a key depends on the
 * session's current user, and an acting user may add members but not change those already there.
 */
#include "store/directory/dir_indexes.h"

#include <string>

#include "store/files/data_file_type.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dirstr.h"
#include "store/base/errors.h"
#include "store/directory/group_files.h"
#include "store/directory/name_index.h"
#include "store/files/opener.h"

namespace mrv {

namespace {

// The entry: the caller's, or read.
DirEntry entry_at(Session& session, dosfs::Handle h, std::uint32_t id, const DirEntry* given) {
  if (given) return *given;
  DirEntry entry{};
  READ_DIR_ENTRY(session, h, id, entry);
  return entry;
}

// Only a private card gets an owner, and only while a user is logged on. Owner 0 means that
// everyone sees the key.
std::uint16_t private_owner(const Session& session, const DirEntry& entry) {
  const int user = session.client.current_user;
  return card_kind(entry) == kPrivateCard && user > 0 ? static_cast<std::uint16_t>(user) : std::uint16_t{0};
}

bool acting_for_owner(const Session& session) { return session.client.acting_user != 0; }

// The user's key number goes to his entry: under the lock and only while the entry still has none, so that a
// change another client made meanwhile is not undone.
void give_entry_user_number(Session& session, dosfs::Handle h, std::uint32_t id, std::uint16_t user) {
  DirLock lock(session, h);
  le16 stored;
  if (READ_DIR_FIELD(session, h, id, offsetof(DirEntry, user), record_bytes(stored)) != 0) return;
  const le16 number = user;
  // Only the two-byte user field is written, so changes other clients made to the rest of the
  // entry survive.
  WRITE_DIR_FIELD(session, h, id, offsetof(DirEntry, user), record_bytes(number));
}

}  // namespace

// Gives the id of the next key the current user may see, or 0 at the end of the index or when the
// starting key is absent. With owners 0, 7 and 4, user 4 steps from the first key straight to the
// third.
std::uint32_t STEP_DIR_INDEX(Session& session, bool backward, dosfs::Handle h, BTreeIndex& index, const IndexKey* start,
                             std::uint32_t id) {
  IndexKey key{};
  if (start) {
    key = *start;
  } else {
    const DirEntry entry = entry_at(session, h, id, nullptr);
    key = make_dir_key(dir_name(entry), id);
  }
  if (FIND_EXACT_KEY(key, index) != 1) return 0;
  const int user = session.client.current_user;
  while ((backward ? GET_PREV_KEY(key, index) : GET_NEXT_KEY(key, index)) == 1)
    if (key_owner(key) == 0 || key_owner(key) == user) return key.record;
  return 0;
}

BTreeIndex* OPEN_GROUP_INDEX(Session& session, BTreeIndex* given, BTreeIndex& record) {
  if (given) return given;
  const GroupFileState& g = session.group_files;
  const int user = g.current_group_personal ? session.client.current_user : 0;
  IndexKind kind = g.current_group_personal ? IndexKind::kGroupFile : IndexKind::kDepartmentList;
  // The temporary group overrides both choices above. keep_extension must be set before the path
  // is built below.
  if (g.current_group == kTemporaryGroupNumber) {
    session.opener.keep_extension = true;
    kind = IndexKind::kRemoteGuestIndex;
  }
  return OPEN_INDEX(session, BUILD_DATA_PATH(session, kGroupFile, user), record, kind) == 1 ? &record : nullptr;
}

int GET_KEY_FLAGS(Session& session, dosfs::Handle h, BTreeIndex* index, std::uint32_t id, DirEntry* entry,
                  std::uint16_t& flags) {
  // Cleared first, so a result of 0 always comes with flags 0.
  flags = 0;
  if (h <= 0 || !index) {
    session.ui.beep();
    session.ui.beep();
    throw AbandonOperation("GET_KEY_FLAGS without a file or index");
  }
  DirEntry read = entry_at(session, h, id, entry);
  // Refers to the caller's entry when there is one, so a user number found in the key also reaches
  // his copy.
  DirEntry& e = entry ? *entry : read;
  IndexKey key = make_dir_key(dir_name(e), id);
  // A key marked as taken out counts as absent, although it is still in the index.
  if (FIND_EXACT_KEY(key, *index) != 1 || (key_flags(key) & kKeyTakenOut)) return 0;
  std::uint16_t found = key_flags(key);
  if (found == 0 && (e.flags & kDirResource)) found = kKeyResource;
  if ((found & kKeyHasUserNumber) && e.user == 0) {
    give_entry_user_number(session, h, id, key_user_number(key));
    e.user = key_user_number(key);
  }
  // The done flag is hidden only in the answer; the stored key keeps it.
  if (session.client.item_kind == kENotes) found &= static_cast<std::uint16_t>(~kKeyDone);
  flags = found;
  return 1;
}

// The key is inserted whether or not it was there; the result tells which. An absent key starts
// from the flags the caller gave it.
int SET_INDEX_KEY_FLAGS(Session& session, dosfs::Handle h, BTreeIndex* given, const IndexKey& key, std::uint16_t clear,
                        std::uint16_t set) {
  DirFile file(session, h);
  DirLock lock(session, file.handle());
  BTreeIndex record;
  BTreeIndex* index = OPEN_NAME_INDEX(session, given, record);
  if (!index) abandon_for_index(session, lock);
  IndexKey changed = key;
  const bool found = FIND_EXACT_KEY(changed, *index) == 1;
  if (found) DELETE_KEY(changed, *index);
  // Clearing comes before setting, so a bit in both masks ends up set: flags 5, clear 4, set 2
  // gives 3.
  set_key_flags(changed, static_cast<std::uint16_t>((key_flags(changed) & ~clear) | set));
  INSERT_KEY(changed, *index);
  return found ? 1 : 0;
}

// Unmarking does not remove the key: it stays with its other flags, and the next toggle marks it
// again. The result is the key's new flags.
std::uint16_t TOGGLE_LIST_MEMBER(Session& session, dosfs::Handle h, BTreeIndex& index, std::uint32_t id,
                                 const DirEntry* entry) {
  const DirEntry e = entry_at(session, h, id, entry);
  IndexKey key = make_dir_key(dir_name(e), id);
  if (FIND_EXACT_KEY(key, index) == 1) {
    DELETE_KEY(key, index);
    set_key_flags(key, key_flags(key) ^ kKeyMarked);
  } else {
    key = entry_key(session, e, id);
    set_key_flags(key, key_flags(key) | kKeyMarked);
  }
  INSERT_KEY(key, index);
  return key_flags(key);
}

int SET_MEMBER_KEY(Session& session, dosfs::Handle h, BTreeIndex& index, std::uint32_t id, const DirEntry* entry,
                   std::uint16_t flags, const GuestAnswerText* answer, bool toggle, int mode) {
  const DirEntry e = entry_at(session, h, id, entry);
  // A locked-out entry is refused with a beep, except in holiday mode. The result is 1 as for a
  // new member, so it does not prove that a key was inserted.
  if ((e.flags & kDirLockedOut) && !session.client.holiday_mode) {
    session.ui.beep();
    return 1;
  }
  if (e.flags & kDirResource) flags |= kKeyResource;
  IndexKey key = make_dir_key(dir_name(e), id, flags, private_owner(session, e));
  if (answer) set_key_answer(key, answer->offset, answer->length);

  // The search runs on a copy: `key` stays as built for an insert, while `there` receives the
  // stored key with its own flags.
  IndexKey there = key;
  if (FIND_EXACT_KEY(there, index) != 1) {
    if (acting_for_owner(session)) set_key_flags(key, key_flags(key) | kKeyByActingUser);
    INSERT_KEY(key, index);
    return 1;
  }
  // Mode bit 0x0001 or an acting user leaves an existing member exactly as it is.
  if ((mode & 0x0001) || acting_for_owner(session)) return 0;
  DELETE_KEY(there, index);
  // Without toggle the member is gone after the delete. With it the key returns with its taken-out
  // flag reversed, so a second call brings the member back.
  if (toggle) {
    set_key_flags(there, key_flags(there) ^ kKeyTakenOut);
    INSERT_KEY(there, index);
  }
  return 0;
}

int ADD_INDEX_MEMBER(Session& session, dosfs::Handle h, BTreeIndex& index, std::uint32_t id, const DirEntry* entry,
                     std::uint16_t flags, const GuestAnswerText* answer, bool toggle) {
  // Mode 0 means that adding somebody who is already a member removes or toggles him, unless an
  // acting user is at work.
  return SET_MEMBER_KEY(session, h, index, id, entry, flags, answer, toggle, 0);
}

bool IS_NAME_IN_GROUP_INDEX(Session& session, std::string_view name) {
  GroupSelectionSaver saver(session);
  session.opener.use_sname_index = true;
  BTreeIndex record;
  BTreeIndex* index = OPEN_NAME_INDEX(session, nullptr, record);
  if (!index) return false;
  // The name is cut to ten characters. The id is not known, so 0 stands in for it and FIND_KEY is
  // used instead of the exact search.
  IndexKey key = make_dir_key(name.substr(0, 10), 0);
  return FIND_KEY(key, *index) == 1;
}

std::uint32_t FIND_GROUP_DIR_ID(Session& session, int number) {
  // The range check also guards the array access below, where the first group number is element 0.
  if (number < kFirstGroupNumber || number > kTemporaryGroupNumber) return 0;
  const std::string_view stored = field_text(session.directory.groups.entries[number - kFirstGroupNumber].name);
  if (stored.size() <= 3) return 0;
  // Two characters go from the front and one from the end: of eight stored characters, the third
  // to the seventh remain. Three or fewer would leave no name, hence the test above.
  const std::string name(stored.substr(2, stored.size() - 3));
  GroupSelectionSaver saver(session);
  session.opener.use_sname_index = true;
  BTreeIndex record;
  BTreeIndex* index = OPEN_NAME_INDEX(session, nullptr, record);
  if (!index) return 0;
  IndexKey key = make_dir_key(name, 0);
  // The search fills in the key, so its record pointer is now the group's entry id.
  return FIND_KEY(key, *index) == 1 ? key.record.get() : 0;
}

}  // namespace mrv

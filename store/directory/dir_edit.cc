// DELETE_DIR_ENTRY, RENAME_DIR_ENTRY, CHANGE_DIR_ENTRY, REKEY_GROUP_INDEXES and SET_KEY_OWNER.
#include "store/directory/dir_edit.h"

#include <cstring>

#include "store/index/btree_format.h"
#include "store/files/data_file_type.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/files/file_layer.h"
#include "store/directory/name_index.h"
#include "store/files/opener.h"

namespace mrv {

namespace {

// The card file's data of a private card, which a delete does not leave behind.
void clear_card_data(DirEntry& entry) {
  // Only these four areas are zeroed. The fields between them, such as display_name and telephone,
  // keep their bytes, and so do the name and address.
  std::memset(entry.card_a, 0, sizeof entry.card_a);
  std::memset(entry.card_b, 0, sizeof entry.card_b);
  std::memset(entry.card_c, 0, sizeof entry.card_c);
  std::memset(entry.card_d, 0, sizeof entry.card_d);
}

// The key (name, id), or the first key of the index that points at the id.
bool find_entry_key(BTreeIndex& index, std::string_view name, std::uint32_t id, IndexKey& key) {
  // On success `key` holds the stored key with its flags and owner. If the exact search misses,
  // the walk from the start of the index still finds a key whose text differs from the name given.
  key = make_dir_key(name, id);
  if (FIND_EXACT_KEY(key, index) == 1) return true;
  REWIND_INDEX(index);
  while (GET_NEXT_KEY(key, index) == 1)
    if (key.record == id) return true;
  return false;
}

// Whether the file begins with the header of an index as the engine would read it; other files of the list
// directories are passed over.
bool looks_like_index(const std::string& path) {
  auto opened = dosfs::open(path, 0x40);
  if (!opened.ok()) return false;
  BTreeHeaderRecord header{};
  // Size and bytes are both fetched before the close and judged after it, so the handle is closed
  // whichever of them failed.
  auto size = dosfs::file_size(opened.value);
  auto read = dosfs::read(opened.value, record_bytes(header));
  dosfs::close(opened.value);
  if (!size.ok() || !read.ok() || read.value != sizeof header) return false;
  const std::uint16_t height = header.height;
  const std::uint32_t free_head = header.free_head;
  if (height < 1 || height > kMaxLevels) return false;
  // The free list is either empty or begins at a node position inside the file.
  if (free_head != kNoNode && !is_node_position(free_head, size.value)) return false;
  ParsedNode root = parse_node(header.root, 0, size.value);
  // Height and root must agree: height 1 means the root is itself a leaf, so a leaf root under
  // height 2 is refused.
  return root.node && root.node->is_leaf() == (height == 1);
}

void rekey_one(Session& session, const std::string& path, std::string_view old_name, std::uint32_t id,
               std::optional<std::string_view> new_name) {
  // The shape is checked before OPEN_INDEX, so a text file lying among the lists is never opened
  // as an index.
  if (!looks_like_index(path)) return;
  BTreeIndex index;
  if (OPEN_INDEX(session, path, index, true) != 1) return;
  IndexKey key = make_dir_key(old_name, id);
  if (FIND_EXACT_KEY(key, index) == 1) {
    DELETE_KEY(key, index);
    // No name means a delete, and an empty name is treated the same way: the old key stays out.
    if (new_name && !new_name->empty()) {
      IndexKey renamed = key;
      renamed.set_text(*new_name);
      // The search fills in the key it is given, so it works on a copy. If (new name, id) is in
      // the list already, the old key is simply dropped and no duplicate arises.
      IndexKey probe = renamed;
      if (FIND_EXACT_KEY(probe, index) != 1) INSERT_KEY(renamed, index);
    }
  }
  CLOSE_INDEX(index);
}

// Every file of the directory that matches; personal list files are only those with an extension.
void rekey_directory(Session& session, const std::string& directory, bool with_extension_only,
                     std::string_view old_name, std::uint32_t id, std::optional<std::string_view> new_name) {
  dosfs::FindData found;
  for (auto r = dosfs::find_first(directory + "*.*", dosfs::kAttrNormal, found); r.ok(); r = dosfs::find_next(found)) {
    // The pattern *.* also yields names without an extension, so they are sorted out here.
    if (with_extension_only && found.name.find('.') == std::string::npos) continue;
    rekey_one(session, directory + found.name, old_name, id, new_name);
  }
}

}  // namespace

bool DELETE_DIR_ENTRY(Session& session, dosfs::Handle h, std::uint32_t id, const DirEntry& named, DirHeader& header) {
  if (id == 0) return false;
  DirFile file(session, h);
  DirLock lock(session, file.handle());
  {
    BTreeIndex record;
    BTreeIndex* index = open_name_index_locked(session, lock, nullptr, record);
    if (!index) return false;
    IndexKey key = make_dir_key(dir_name(named), id);
    // A missing key does not stop the delete, so an entry that has already lost its key can still
    // be freed.
    if (FIND_EXACT_KEY(key, *index) == 1) DELETE_KEY(key, *index);
    CLOSE_INDEX(*index);
  }
  // The keys go before the entry is freed. If the work stops in between, no key points at an entry
  // waiting for reuse.
  REKEY_GROUP_INDEXES(session, dir_name(named), id, std::nullopt);

  DirEntry entry{};
  // The header is read again under the lock, because a free head the caller read earlier may have
  // been used since.
  READ_DIR_ENTRY(session, file.handle(), id, entry, &header, {kDirEntrySize, true});
  // Linking a free entry again would bend the chain into a loop: with free_head 1, deleting id 1
  // would set its free_next to 1.
  if (entry.flags & kDirFree) return true;
  // The entry is pushed in front: with free_head 1, deleting id 3 gives entry 3 free_next 1 and
  // the header free_head 3.
  entry.free_next = header.free_head;
  entry.flags |= kDirFree;
  header.free_head = id;
  // The first 512 bytes hold the flags and free_next, which is enough for a plain entry. The card
  // areas run from byte 198 to beyond 1424, so a private card is written whole.
  DirWriteOptions write{kDirEntryHalf, true};
  if (card_kind(entry) == kPrivateCard) {
    clear_card_data(entry);
    write.length = kDirEntrySize;
  }
  return UPDATE_DIR_ENTRY(session, file.handle(), id, entry, &header, write);
}

int RENAME_DIR_ENTRY(Session& session, dosfs::Handle h, std::uint32_t id, std::string_view new_name, DirEntry& entry) {
  DirEntry renamed{};
  // The new name passes through the 18-byte field first, so the key and the stored name get the
  // same text.
  put_field_text(renamed.name, std::string(new_name).c_str());
  if (!VALID_DIR_NAME(renamed.name)) return 0;
  const std::string name(dir_name(renamed));

  DirFile file(session, h);
  DirLock lock(session, file.handle());
  BTreeIndex record;
  BTreeIndex* index = open_name_index_locked(session, lock, nullptr, record);
  if (!index) return 0;

  // The id is part of the key, so another entry may bear the new name. Renaming an entry to its
  // own name ends here.
  IndexKey probe = make_dir_key(name, id);
  if (FIND_EXACT_KEY(probe, *index) == 1) return 0;
  IndexKey key{};
  if (!find_entry_key(*index, dir_name(entry), id, key)) return 0;
  DELETE_KEY(key, *index);
  // The key keeps its flags and owner: a local user's entry stays marked as one, another owner's card his.
  key.set_text(name);
  INSERT_KEY(key, *index);
  CLOSE_INDEX(*index);

  // Filled once only, and before the name is overwritten: ANNA to ANNE to ANJA leaves ANNA here.
  if (entry.former_name[0] == 0) put_field_text(entry.former_name, std::string(dir_name(entry)).c_str());
  std::memcpy(entry.name, renamed.name, sizeof entry.name);
  return UPDATE_DIR_ENTRY(session, file.handle(), id, entry, nullptr, {kDirEntryHalf, false}) ? 1 : 0;
}

int CHANGE_DIR_ENTRY(Session& session, std::uint32_t id, std::string_view new_name, std::string& old_name,
                     std::string* address) {
  if (id == 0) id = LOOKUP_DIR_NAME_QUIET(session, 0, nullptr, old_name, address);
  if (id == 0) return 0;
  DirEntry entry{};
  DirHeader header{};
  READ_DIR_ENTRY(session, 0, id, entry, &header, {kDirEntrySize, true});
  if (address) *address = std::string(field_text(entry.address));
  // Copied before the rename, which overwrites the name in `entry`; the lists are still keyed
  // under this one.
  old_name = std::string(dir_name(entry));
  // The lists follow only a rename that happened, so they never hold a name the entry does not have.
  if (RENAME_DIR_ENTRY(session, 0, id, new_name, entry) == 1) REKEY_GROUP_INDEXES(session, old_name, id, new_name);
  return 1;
}

// The user numbers only pick a data tree. Each directory is walked whole, so the lists of other
// users in it are reached too.
void REKEY_GROUP_INDEXES(Session& session, std::string_view old_name, std::uint32_t id,
                         std::optional<std::string_view> new_name) {
  // Users from 1000 on keep their personal lists under their own data tree.
  for (int user_of_tree : {1, 1000, 1009})
    rekey_directory(session, BUILD_DATA_PATH(session, kGroupDirectory, user_of_tree), true, old_name, id, new_name);
  // User 0 leads to the department lists, whose file names may lack an extension.
  rekey_directory(session, BUILD_DATA_PATH(session, kGroupDirectory, 0), false, old_name, id, new_name);
}

int SET_KEY_OWNER(Session& session, dosfs::Handle h, BTreeIndex* given, std::uint32_t id, std::string_view name,
                  std::uint16_t owner) {
  DirFile file(session, h);
  DirLock lock(session, file.handle());
  BTreeIndex record;
  BTreeIndex* index = open_name_index_locked(session, lock, given, record);
  if (!index) return 0;
  IndexKey key = make_dir_key(name, id);
  int result = 0;
  if (FIND_EXACT_KEY(key, *index) == 1) {
    result = 1;
    // A key that already has this owner is left alone. Otherwise it is taken out and inserted
    // again under the lock.
    if (key_owner(key) != owner) {
      DELETE_KEY(key, *index);
      set_key_owner(key, owner);
      INSERT_KEY(key, *index);
    }
  }
  // An index handed in by the caller stays open for him.
  if (index == &record) CLOSE_INDEX(record);
  return result;
}

}  // namespace mrv

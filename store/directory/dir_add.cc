// ADD_DIR_ENTRY.
#include <cstring>

#include "store/directory/dir_edit.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dirstr.h"
#include "store/dates/dos_clock.h"
#include "store/files/file_layer.h"
#include "store/directory/name_index.h"
#include "store/users/name_lookup.h"
#include "store/files/opener.h"

namespace mrv {

namespace {

constexpr int kFreeChainDrops = 10000;

// Fields the adder fills before it opens the file.
void stamp_new_entry(Session& session, DirEntry& entry, const DirAddOptions& options) {
  if (!session.client.logon_name.empty()) put_field_text(entry.creator, session.client.logon_name.c_str());
  if (options.keep_newer && !options.stamp_always) return;
  const SystemHeader& system = session.directory.header;
  std::memcpy(entry.installation, system.installation, sizeof entry.installation);
  if (entry.flags & kDirLocalUser) std::memcpy(entry.gateway, system.gateway_name, sizeof entry.gateway);
  GET_TIMESTAMP(session.clock, entry.created);
  entry.changed = entry.created;
}

// Where the entry goes: a free entry taken from the chain, or the end of the file. Free entries that may not be
// reused are dropped from the chain on the way; a chain too long to be sound is given up.
struct Place {
  std::uint32_t id = 0;
  bool reused = false;
  std::uint32_t next_free = 0;  // the taken entry's link
  bool chained = false;         // the taken entry's place in the entry chain
  std::uint32_t chain_previous = 0;
};

Place choose_place(Session& session, dosfs::Handle h, DirHeader& header) {
  const bool publishing = session.directory.settings.availability_publishing;
  int drops = kFreeChainDrops;
  while (header.free_head != 0) {
    DirEntry candidate{};
    READ_DIR_ENTRY(session, h, header.free_head, candidate, nullptr, {kDirEntryHalf, false});
    if ((candidate.flags & kDirFree) && (!(candidate.flags & kDirChained) || !publishing))
      return {header.free_head, true, candidate.free_next, (candidate.flags & kDirChained) != 0,
              candidate.chain_previous};
    if (--drops == 0) {
      header.free_head = 0;
      break;
    }
    header.free_head = candidate.free_next;
  }
  const std::uint32_t last = LAST_DIR_ENTRY_OFFSET(h);
  return {DIR_ID_FROM_OFFSET(last ? last + kDirEntrySize : kFirstDirEntryOffset), false, 0, false, 0};
}

// The card file's index gets the key too, when there is one, in capitals as the card file keys and looks up
// its names: a name given in small letters too (a peer's people, a tool's) is found there as well.
void key_into_card_index(Session& session, IndexKey key) {
  const std::string path = BUILD_DATA_PATH(session, kCardIndex1, 0);
  if (!FILE_EXISTS(path)) return;
  std::string text(key.key_text());
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  key.set_text(text);
  BTreeIndex cards;
  if (OPEN_INDEX(session, path, cards, IndexKind::kCardNameIndex) != 1) return;
  INSERT_KEY(key, cards);
  CLOSE_INDEX(cards);
}

void fill_display_name(Session& session, DirEntry& entry) {
  if (entry.display_name[0] != 0) return;
  std::string name(dir_name(entry));
  TO_FIRST_LAST(session, name);
  put_field_text(entry.display_name, name.c_str());
}

// The existing entry of the name takes the caller's entry, keeping its creation, installation and chain place.
void overwrite_existing(Session& session, dosfs::Handle h, std::uint32_t id, DirEntry& entry,
                        const DirAddOptions& options) {
  DirEntry existing{};
  READ_DIR_ENTRY(session, h, id, existing);
  if (options.keep_newer && !TEST_DOS_STAMPS(existing.changed, 3, entry.changed)) return;
  entry.created = existing.created;
  std::memcpy(entry.installation, existing.installation, sizeof entry.installation);
  entry.chain_previous = existing.chain_previous;
  entry.flags = static_cast<std::uint16_t>((entry.flags & ~kDirChained) | (existing.flags & kDirChained));
  if (session.dirstore.chain_on_add && !(entry.flags & kDirChained)) {
    DirHeader header{};
    read_dir_header(session, h, header);
    join_entry_chain(entry, id, header);
    // The new head is written, or the next entry to join would point past this one.
    WRITE_CARD_COUNTER(session, h, id);
  }
  SEEK_FILE(session, h, nullptr, static_cast<std::int32_t>(GET_DIR_ENTRY_OFFSET(id)), dosfs::kFromStart);
  WRITE_FILE(session, h, record_bytes(entry));
}

}  // namespace

std::uint32_t ADD_DIR_ENTRY(Session& session, dosfs::Handle h, DirEntry& entry, DirHeader& header,
                            DirAddOptions options) {
  if (!VALID_DIR_NAME(entry.name)) return 0;
  stamp_new_entry(session, entry, options);

  DirFile file(session, h);
  DirLock lock(session, file.handle());
  read_dir_header(session, file.handle(), header);
  const Place place = choose_place(session, file.handle(), header);
  const std::uint32_t id = place.id;

  const IndexKey key = entry_key(session, entry, id);
  BTreeIndex record;
  BTreeIndex* index = open_name_index_locked(session, lock, nullptr, record);
  if (!index) return 0;

  if (!options.always_new) {
    IndexKey found{};
    if (find_visible_key(session, *index, dir_name(entry), found)) {
      CLOSE_INDEX(*index);
      if (!options.leave_existing) overwrite_existing(session, file.handle(), found.record, entry, options);
      return found.record;
    }
  }
  if (INSERT_KEY(key, *index) != 1) return 0;
  CLOSE_INDEX(*index);
  if (session.dirstore.card_index_on_add) {
    fill_display_name(session, entry);
    key_into_card_index(session, key);
  }

  if (place.reused) header.free_head = place.next_free;
  // A reused entry keeps its place in the chain: joining again would make the chain come round to it.
  if (place.chained) {
    entry.chain_previous = place.chain_previous;
    entry.flags |= kDirChained;
  }
  const DirStoreState& state = session.dirstore;
  if (state.chain_on_add && !(entry.flags & (kDirNeverChained | kDirChained)) && !state.revising)
    join_entry_chain(entry, id, header);
  entry.flags &= static_cast<std::uint16_t>(~kDirFree);
  const std::uint32_t offset = GET_DIR_ENTRY_OFFSET(id);
  SEEK_FILE(session, file.handle(), nullptr, static_cast<std::int32_t>(offset), dosfs::kFromStart);
  WRITE_FILE(session, file.handle(), record_bytes(entry));
  if (!place.reused) header.last_appended = offset;
  write_dir_header(session, file.handle(), header);
  return id;
}

}  // namespace mrv

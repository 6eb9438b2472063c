/*
 * Finds, reads and writes the two-byte access words kept in the user settings files. The
 * single-word and the whole-table calls share one offset rule, and an owner of 0 or less is sent
 * to user 0's file, where the default table lies. What a user's file is too short to hold comes
 * from the default table. Both reading calls may therefore write to that user's file.
 */
#include "store/users/access_rights.h"

#include <algorithm>

#include "store/books/book_format.h"
#include "store/files/file_layer.h"
#include "store/users/group_file.h"
#include "store/files/opener.h"
#include "store/files/zero_fill.h"

namespace mrv {

std::uint16_t kind_access_right(int item_kind) {
  switch (item_kind & ~kNewItemsBit) {
    case kTasks: return kRightTasks;
    case kENotes: return kRightENotes;
    default: return kRightAppointments;
  }
}

namespace {

// User -1 names the default table, which lies in user 0's file, never in a user's.
int table_holder(int a) { return a <= 0 ? 0 : a; }

std::uint32_t table_start(int a) { return table_holder(a) == 0 ? kDefaultAccessTableOffset : kAccessTableOffset; }

// A b of 0 or less shares the first entry with user 1.
std::size_t entry_index(int b) { return b >= 1 ? static_cast<std::size_t>(b - 1) : 0; }

// The bytes of the table that the file holds (the rest of `table` is left), and whether it holds them all.
bool read_table_part(Session& session, int holder, AccessTable& table, std::int64_t& length) {
  SharedFile f = OPEN_DATA_FILE(session, kUserSettings, holder, 0x20);
  length = file_length(f.handle());
  const std::uint32_t start = table_start(holder);
  if (length <= start) return false;
  // The file may end inside the table or run on past it. A user's file of 1003 bytes holds 431
  // bytes of table, thus 215 whole entries; the odd last byte is not read.
  const std::uint32_t held = std::min<std::uint32_t>(kAccessTableSize, static_cast<std::uint32_t>(length - start));
  const std::uint32_t whole_entries = held / 2;
  read_at(session, f.handle(), start,
          std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(table.data()), whole_entries * 2));
  return whole_entries * 2 == kAccessTableSize;
}

}  // namespace

std::uint32_t ACCESS_TABLE_OFFSET(int a, int b) {
  return table_start(a) + static_cast<std::uint32_t>(entry_index(b)) * 2;
}

std::uint16_t GET_ACCESS_RIGHTS(Session& session, int a, int b) {
  if (b > kLastUserNumber) return 0;
  if (a == b && a != 0) return kRightsOwnBook;
  // With no one logged on the caller's b has served only for the range check above; the entry read
  // is the current user's.
  if (a == kNoUser) b = session.client.current_user;
  const int holder = table_holder(a);
  const std::uint32_t offset = ACCESS_TABLE_OFFSET(a, b);
  {
    SharedFile f = OPEN_DATA_FILE(session, kUserSettings, holder, 0x22);
    le16 word;
    // Both bytes of the word must be there: for a = 5 and b = 3 the offset is 576, so the file has
    // to reach 578.
    if (file_holds(f.handle(), offset + 2) && read_at(session, f.handle(), offset, record_bytes(word))) return word;
  }
  AccessTable defaults;
  READ_ACCESS_TABLE(session, 0, defaults);
  // This replaces the table as a whole, entries the short file did hold included, whereas
  // READ_ACCESS_TABLE keeps those.
  if (holder != 0) WRITE_ACCESS_TABLE(session, a, defaults);
  return defaults[entry_index(b)];
}

int SET_ACCESS_RIGHTS(Session& session, int a, int b, std::uint16_t word) {
  if (a == b && a != 0) word = kRightsOwnBook;
  {
    OpenOptions options;
    options.may_be_missing = true;
    SharedFile f = OPEN_DATA_FILE(session, kUserSettings, table_holder(a), 0x22, options);
    if (!f) return 0;
    const std::uint32_t offset = ACCESS_TABLE_OFFSET(a, b);
    const le16 value = word;
    // Entries between the old end of the file and b become 0, which grants nothing, rather than
    // the default word.
    if (!extend_with_zeros(session, f.handle(), offset) || !write_at(session, f.handle(), offset, record_bytes(value)))
      return 0;
  }
  if (a == 0 && session.hooks.set_dir_lockout_flag)
    session.hooks.set_dir_lockout_flag(session, b, (word & kRightSelectionLockOut) != 0);
  return 1;
}

void READ_ACCESS_TABLE(Session& session, int a, AccessTable& table) {
  const int holder = table_holder(a);
  if (holder == 0) {
    // The fill comes first because the read overwrites only the entries that the file holds.
    table.fill(session.directory.settings.default_access);
    std::int64_t length;
    read_table_part(session, 0, table, length);
    return;
  }
  AccessTable held;
  std::int64_t length;
  if (read_table_part(session, holder, held, length)) {
    table = held;
    return;
  }
  // The call goes one level deep, since holder 0 is answered by the branch above.
  READ_ACCESS_TABLE(session, 0, table);
  const std::uint32_t start = table_start(holder);
  // Only a file without any byte of the table gets it written; a partly held table is completed in
  // memory alone.
  if (length <= start) {
    WRITE_ACCESS_TABLE(session, a, table);
    return;
  }
  const std::size_t whole_entries = static_cast<std::size_t>(length - start) / 2;
  // The rest of held was never filled, so no more than the whole entries may be copied.
  std::copy_n(held.begin(), whole_entries, table.begin());
}

bool WRITE_ACCESS_TABLE(Session& session, int a, const AccessTable& table, bool may_be_missing) {
  OpenOptions options;
  options.may_be_missing = may_be_missing;
  SharedFile f = OPEN_DATA_FILE(session, kUserSettings, table_holder(a), 0x22, options);
  if (!f) return false;
  const std::uint32_t start = table_start(a);
  return extend_with_zeros(session, f.handle(), start) &&
         write_at(session, f.handle(), start,
                  std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(table.data()), sizeof table));
}

}  // namespace mrv

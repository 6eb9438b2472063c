/*
 * Loads the name file into the session's directory, brings a fresh installation up and changes
 * option bits in the header. LOAD_SYSTEM_HEADER reads header, initials list and user records in
 * one open, closes the file, links the name table and only then creates what is absent. These
 * functions share the session's header copy: a writer of the whole header first reads it fresh
 * under an open that keeps other writers out, changes its bits and seeks back to 0.
 * SET_SYSTEM_OPTIONS_A handles its one word instead.
 */
#include "store/users/system_header.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "store/users/access_rights.h"
#include "store/dates/day_number.h"
#include "store/files/file_layer.h"
#include "store/users/groups.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"
#include "store/base/texts.h"
#include "store/users/user_files.h"

namespace mrv {

std::uint32_t READ_SYSTEM_HEADER_BLOCK(Session& session, dosfs::Handle h) {
  auto r = READ_FILE(session, h, record_bytes(session.directory.header));
  return r.ok ? r.count : 0;
}

std::uint32_t WRITE_SYSTEM_HEADER_BLOCK(Session& session, dosfs::Handle h) {
  auto r = WRITE_FILE(session, h, record_bytes(session.directory.header));
  return r.ok ? r.count : 0;
}

void CHECK_HEADER_READ(Session& session, std::uint32_t count) {
  // A DOS error arrives here as 0, so it is as fatal as a short file.
  if (count != kSystemHeaderSize) SHOW_FATAL_ERROR(session, text_by_number(321), "");
}

void read_header_fresh(Session& session, dosfs::Handle h) {
  SEEK_FILE(session, h, nullptr, 0, dosfs::kFromStart);
  CHECK_HEADER_READ(session, READ_SYSTEM_HEADER_BLOCK(session, h));
}

namespace {

template <std::size_t N>
void copy_unless_empty(std::uint8_t (&to)[N], const std::uint8_t (&from)[N]) {
  // The first byte alone decides: a field that begins with zero leaves the session's value as it
  // is.
  if (from[0] != 0) std::memcpy(to, from, N);
}

void copy_password(StoredPassword& to, const std::uint8_t (&from)[kPasswordFieldSize]) {
  std::memcpy(to.data(), from, to.size());
}

// The settings of the system's own namestr.dat.
void take_settings(Session& session) {
  const SystemHeader& h = session.directory.header;
  HeaderSettings& s = session.directory.settings;
  copy_unless_empty(s.reserved_text1, h.reserved_text1);
  copy_unless_empty(s.reserved_text2, h.reserved_text2);
  copy_unless_empty(s.installation, h.installation);
  // The stored forms are hashes, so they are kept whole (no terminating zero is forced into them).
  copy_password(s.system_manager_password, h.system_manager_password);
  copy_password(s.resource_manager_password, h.resource_manager_password);
  s.manager_passwords_loaded = true;

  // A word that the session already has wins over the header's, so a second load does not undo it;
  // the four flags below follow the header each time.
  if (s.runtime_options == 0) s.runtime_options = h.options_c;
  s.last_first_order = (h.options_c & kOptionLastFirst) != 0;
  s.availability_publishing = (h.options_c & kOptionAvailability) != 0;
  s.in_tray_import = (h.options_c & kOptionInTrayImport) != 0;
  s.status_line_option = (h.options_c & kOptionStatusLine) != 0;
  session.file_layer.system_options = s.runtime_options;

  copy_password(s.global_password, h.global_password);
  copy_password(s.fourth_password, h.fourth_password);
  s.options_a = h.options_a;
  s.extended_card_file = (h.options_a & kOptionExtendedCardFile) != 0;
  s.default_top_hour = h.default_top_hour ? h.default_top_hour : 7;
  s.password_flags = h.password_flags;
  session.range.start = h.range_start;
  session.range.start_day = GET_DAY_NUMBER(h.range_start);
  s.new_user_option_bits = h.new_user_option_bits;
  s.options_b = h.options_b;
  s.previous_range_start = h.previous_range_start;
  session.range.length_code = h.level_code;
  s.server_name = field_text(h.server_name);
  s.wan_text3 = field_text(h.wan_text3);
  if (!s.server_name.empty() || !s.wan_text3.empty()) s.wan_exchange = true;
  s.gateway_name = field_text(h.gateway_name);
  s.wan_text2 = field_text(h.wan_text2);
  s.wan_text4 = field_text(h.wan_text4);
  s.time_zone_hours = h.time_zone_hours;
}

// The NameTable entries of the users in use, sixteen records a read.
void read_name_table(Session& session, dosfs::Handle h) {
  std::array<UserRecord, 16> block;
  // The caller has placed the handle on user 1's record. The second read starts at first = 17, so
  // its block[3] is user 20.
  for (int first = 1; first <= kLastUserNumber; first += 16) {
    auto r = READ_FILE(session, h, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(block.data()), sizeof block));
    if (!r.ok || r.count == 0) return;
    const int whole = static_cast<int>(r.count / kUserRecordSize);
    for (int i = 0; i < whole; ++i) {
      const int n = first + i;
      // Skipped numbers keep the zero entry that LOAD_SYSTEM_HEADER gave them.
      if (n > kLastUserNumber || !IS_NUMBER_IN_USE(session, n)) continue;
      NameTableEntry& e = session.directory.names.entries[n];
      e = NameTableEntry{block[i].flags, 0, block[i].name[0], block[i].name[1]};
    }
  }
}

bool has_active_user(const Session& session) {
  bool found = false;
  for_each_user_in_order(session, [&](int n) {
    if (!IS_INACTIVE_USER(session, n)) found = true;
  });
  return found;
}

// Once per installation every table is filled with the default word. Users whose group file is not
// there yet get theirs when it is made. The bit is set under an exclusive open on a fresh header, so users that
// another client added meanwhile keep their bits.
void initialise_access_tables(Session& session) {
  UserDirectory& d = session.directory;
  if (d.header.options_b & kOptionAccessTablesSet) return;
  AccessTable table;
  table.fill(d.settings.default_access);
  WRITE_ACCESS_TABLE(session, 0, table, true);
  bool any = false;
  for (int n = 1; n <= kLastUserNumber; ++n)
    if (IS_NUMBER_IN_USE(session, n) && WRITE_ACCESS_TABLE(session, n, table, true)) any = true;
  // Without a single user table written the bit stays clear, and the next load tries again.
  if (!any) return;
  SharedFile f = OPEN_DATA_FILE(session, kNameFile, 0, 0x12);
  // Replaces the whole header copy, so the bit can only be set after it. A default_access of 0 in
  // the file comes back into the copy too; the settings keep the word in use.
  read_header_fresh(session, f.handle());
  d.header.options_b |= kOptionAccessTablesSet;
  d.settings.options_b = d.header.options_b;
  SEEK_FILE(session, f.handle(), nullptr, 0, dosfs::kFromStart);
  WRITE_SYSTEM_HEADER_BLOCK(session, f.handle());
}

}  // namespace

void LOAD_SYSTEM_HEADER(Session& session) {
  UserDirectory& d = session.directory;
  d.names = NameTable{};
  bool mark_was_zero = false;
  {
    // The inner block ends this open before the bring-up: initialise_access_tables opens the same
    // file exclusively and would meet its own session's handle.
    SharedFile f = OPEN_DATA_FILE(session, kNameFile, 0, 0x22);
    read_header_fresh(session, f.handle());
    mark_was_zero = d.header.initialised_mark == 0;
    // Written before anything else is read, so the mark stays set even when a later step of the
    // load fails.
    if (mark_was_zero) {
      d.header.initialised_mark = 1;
      SEEK_FILE(session, f.handle(), nullptr, 0, dosfs::kFromStart);
      WRITE_SYSTEM_HEADER_BLOCK(session, f.handle());
    }
    d.initials = InitialsList{};
    // No seek is needed: after the read, or the rewrite of the mark, the handle stands just past
    // the header.
    READ_FILE(session, f.handle(), record_bytes(d.initials));
    SEEK_FILE(session, f.handle(), nullptr, static_cast<std::int32_t>(kUserRecordsOffset), dosfs::kFromStart);
    if (d.own_name_file) take_settings(session);
    read_name_table(session, f.handle());
    // 0x0226 replaces 0 in memory only; the mark was written above, so the file keeps its 0.
    if (d.header.default_access == 0) d.header.default_access = 0x0226;
    d.settings.default_access = d.header.default_access;
  }
  // read_name_table left each next at 0; the chain must stand before has_active_user goes through
  // the users in order.
  RELINK_NAME_TABLE(session);
  session.users = &d;

  // True again on each later load until there is an active user, so both calls must leave files
  // that are there as they are.
  if (!has_active_user(session)) {
    CREATE_USER_DIRECTORY(session, 0);
    CREATE_GROUP_FILE(session, 0);
  } else if (mark_was_zero) {
    ADD_GROUP(session, 0, kDirectoryListName, kDirectoryListFlags, nullptr);
  }
  if (session.hooks.create_dirstr) session.hooks.create_dirstr(session);
  // Last, since it needs settings.default_access and the group file that the bring-up may just
  // have made.
  initialise_access_tables(session);
}

void SET_SYSTEM_OPTION_10(Session& session, bool flag) {
  SharedFile f = OPEN_DATA_FILE(session, kNameFile, 0, 0x22);
  read_header_fresh(session, f.handle());
  SystemHeader& h = session.directory.header;
  if (flag)
    h.options_c &= static_cast<std::uint16_t>(~kOptionStatusLine);
  else
    h.options_c |= kOptionStatusLine;
  SEEK_FILE(session, f.handle(), nullptr, 0, dosfs::kFromStart);
  WRITE_SYSTEM_HEADER_BLOCK(session, f.handle());
}

void SET_SYSTEM_OPTIONS_C(Session& session, std::uint16_t bits, bool on) {
  SharedFile f = OPEN_DATA_FILE(session, kNameFile, 0, 0x22);
  read_header_fresh(session, f.handle());
  SystemHeader& h = session.directory.header;
  if (on)
    h.options_c |= bits;
  else
    h.options_c &= static_cast<std::uint16_t>(~bits);
  SEEK_FILE(session, f.handle(), nullptr, 0, dosfs::kFromStart);
  WRITE_SYSTEM_HEADER_BLOCK(session, f.handle());
  std::uint16_t& options = session.directory.settings.runtime_options;
  // Changes only the given bits, since the run-time word may differ from word C: setting 0x0010
  // can turn 0x0003 into 0x0013 here and 0x0001 into 0x0011 in the header.
  options = on ? static_cast<std::uint16_t>(options | bits) : static_cast<std::uint16_t>(options & ~bits);
}

void SET_SYSTEM_OPTIONS_A(Session& session, std::uint16_t bits) {
  SharedFile f = OPEN_DATA_FILE(session, kNameFile, 0, 0x22);
  le16 word{};
  constexpr std::uint32_t at = offsetof(SystemHeader, options_a);
  if (!read_at(session, f.handle(), at, record_bytes(word))) return;
  // Bits already set need no write: with 0x0005 in the file, 0x0004 writes nothing and 0x0006
  // writes 0x0007.
  if ((word.get() & bits) != bits) {
    word = static_cast<std::uint16_t>(word.get() | bits);
    if (!write_at(session, f.handle(), at, record_bytes(word))) return;
  }
  // Reached only when the file holds the bits; the word from the file also brings in bits set by
  // other clients.
  session.directory.header.options_a = word.get();
  session.directory.settings.options_a = word.get();
}

}  // namespace mrv

/*
 * Creates, renames, removes, deactivates and reactivates users in the name file. Adding, renaming
 * and removing go through a NameFileEdit, which covers the header's number bitmap, the name
 * buckets and the initials chain; the record is written first and the header committed last.
 * Changes that leave the name alone rewrite just the one record. The name table in the session is
 * a second copy of names and flags, so adding, renaming and changing activity update it as well.
 * Groups, items and directory entries are reached through hooks, which may be unset.
 */
#include "store/users/accounts.h"


#include "store/base/bitmap.h"
#include "store/dates/dos_clock.h"
#include "store/files/file_layer.h"
#include "store/base/name_compare.h"
#include "store/users/name_file_edit.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"
#include "store/base/texts.h"
#include "store/base/trim_spaces.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

// Names are cut to this length before they are hashed and compared, so two names that agree in
// their first 17 characters count as the same.
constexpr std::size_t kStoredNameLength = 17;

std::string stored_name(std::string_view name) { return std::string(name.substr(0, kStoredNameLength)); }

// Empty and all-blank names are refused along with the reserved ones. Callers pass the name
// already cut, so the check sees what would be stored.
bool refused_name(std::string_view name) {
  return name.find_first_not_of(' ') == std::string_view::npos || is_reserved_logon_name(name);
}

DosDate today(const Session& session) {
  DosDateTime now;
  GET_TIMESTAMP(session.clock, now);
  return now.date;
}

void write_record(Session& session, NameFileEdit& edit, int n, const UserRecord& record) {
  if (WRITE_USER_RECORD(session, n, record, edit.handle()) != kUserRecordSize)
    SHOW_FATAL_ERROR(session, text_by_number(337), BUILD_DATA_PATH(session, kNameFile, 0));
}

}  // namespace

// Gives the new number, or 0 when the name is refused or taken, the preset number is out of range
// or in use, or no number is left. All these checks come before the record is written, so a 0
// leaves no record behind.
int WRITE_NEW_USER_RECORD(Session& session, std::string_view name, std::uint16_t flags, const ClearPassword& password,
                          const ClearPassword& guest_password, std::uint16_t extension, std::uint32_t dir_id,
                          int preset_number) {
  const std::string stored = stored_name(name);
  if (refused_name(stored)) return 0;
  NameFileEdit edit(session);
  const std::uint16_t hash = NAME_HASH(stored);
  if (FIND_NAME_IN_BUCKET(session, stored, NAME_BUCKET(hash), nullptr, edit.handle())) return 0;

  UserRecord record{};
  record.flags = flags;
  record.hash = hash;
  record.created = today(session);
  record.extension = extension;
  record.dir_id = dir_id;
  int n = preset_number;
  auto bitmap = std::span<std::uint8_t, kUserBitmapBytes>(edit.header().user_bitmap);
  if (n != 0) {
    // Bit n - 1 stands for user n: preset number 5 tests and sets bit 4.
    if (n < 1 || n > kLastUserNumber || TEST_BIT(bitmap, n - 1)) return 0;
    set_bit(bitmap, n - 1);
  } else if ((n = ALLOC_USER_NUMBER(bitmap)) == 0) {
    return 0;
  }
  put_field_text(record.name, stored.c_str());
  // The number salts both passwords, so it must be settled before they are scrambled.
  SCRAMBLE_PASSWORD(record.password, password, n, PasswordField::kUser, edit.header().installation);
  SCRAMBLE_PASSWORD(record.guest_password, guest_password, n, PasswordField::kGuest, edit.header().installation);
  record.number = static_cast<std::uint16_t>(n);
  edit.link(n, record);
  // The record is in place before the header links readers to it.
  write_record(session, edit, n, record);
  edit.commit();
  return n;
}

// Looks for the name as given, then trimmed, then behind a "~". An inactive user found this way is
// reactivated under his old number, and the flags, passwords, extension and directory id passed in
// are not used. An active user or a group of that name gives 0. Only when nothing is found is a
// new record written.
int ADD_USER_NAME(Session& session, std::string_view name, std::uint16_t flags, const ClearPassword& password,
                  const ClearPassword& guest_password, std::uint16_t extension, std::uint32_t dir_id,
                  int preset_number, bool* reactivated) {
  if (reactivated) *reactivated = false;
  int found = FIND_USER_BY_NAME(session, name);
  if (!found) {
    std::string trimmed(name);
    TRIM_SPACES(trimmed);
    found = FIND_USER_BY_NAME(session, trimmed);
    // An inactive user keeps his name behind a "~" (TOGGLE_USER_INACTIVE): he is that name's record too.
    if (!found && !trimmed.empty())
      if (const int inactive = FIND_USER_BY_NAME(session, "~" + trimmed.substr(0, 15));
          inactive && inactive <= kLastUserNumber && IS_INACTIVE_USER(session, inactive))
        found = inactive;
  }
  if (found) {
    if (found > kLastUserNumber || !IS_INACTIVE_USER(session, found)) return 0;
    TOGGLE_USER_INACTIVE(session, found);
    if (reactivated) *reactivated = true;
    return found;
  }
  const int n =
      WRITE_NEW_USER_RECORD(session, name, flags, password, guest_password, extension, dir_id, preset_number);
  // The name table gets the cut name, the same as in the record, and only once the record exists.
  if (n) SET_NAME_TABLE_FLAGS(session, n, stored_name(name), flags);
  return n;
}

// Gives 0 for a number out of range or one that cannot be freed, and when the record cannot be
// read or is not in its bucket. The number is released only after both chains have let go of the
// record, since a number in use again while still linked would lead the chains to the wrong user.
int FREMOVE_NAME(Session& session, int n) {
  if (n < 1 || n > kLastUserNumber) return 0;
  NameFileEdit edit(session);
  auto bitmap = std::span<std::uint8_t, kUserBitmapBytes>(edit.header().user_bitmap);
  if (!FREE_USER_NUMBER(bitmap, n, true)) return 0;
  if (!edit.in_initials_chain(n)) SHOW_FATAL_ERROR(session, "FREMOVE_NAME", "");
  UserRecord record;
  if (!read_at(session, edit.handle(), user_record_offset(n), record_bytes(record))) return 0;
  if (!edit.unlink_from_bucket(n, record)) return 0;
  edit.unlink_from_initials(n);
  FREE_USER_NUMBER(bitmap, n);
  // The record stays at its place in the file, marked as deleted.
  record.flags |= kUserDeleted;
  write_record(session, edit, n, record);
  edit.commit();
  return 1;
}

// A user who cannot be removed is a fatal error here, whereas FREMOVE_NAME reports most such cases
// by 0.
int DELETE_NAME(Session& session, int n) {
  if (!FREMOVE_NAME(session, n)) SHOW_FATAL_ERROR(session, "DELETE_NAME", "");
  return 1;
}

// A refused or taken name gives 0, but a number without a user is a fatal error. The name is
// trimmed first and then cut, so leading blanks do not use up any of the 17 characters.
int RENAME_USER_RECORD(Session& session, int n, std::string_view new_name, RenameOutcome* outcome) {
  std::string name(new_name);
  TRIM_SPACES(name);
  name = stored_name(name);
  if (refused_name(name)) return 0;
  NameFileEdit edit(session);
  UserRecord record;
  if (n < 1 || n > kLastUserNumber || !TEST_BIT(edit.header().user_bitmap, n - 1) ||
      !READ_USER_RECORD(session, n, record, edit.handle()))
    SHOW_FATAL_ERROR(session, "DELETE_NAME", "");
  // Filled before the search for the new name, so the caller has the old name and directory id
  // even when that name turns out to be taken.
  if (outcome) *outcome = {std::string(field_text(record.name)), record.dir_id};
  const std::uint16_t hash = NAME_HASH(name);
  // The search comes before any unlinking, so a taken name leaves the chains as they were.
  if (FIND_NAME_IN_BUCKET(session, name, NAME_BUCKET(hash), nullptr, edit.handle())) return 0;

  // Unlinking must see the record with its old hash, which tells the bucket it is in; name and
  // hash change only afterwards, and link then files the record anew.
  if (!edit.unlink_from_bucket(n, record)) SHOW_FATAL_ERROR(session, "DELETE_NAME", "");
  if (!edit.in_initials_chain(n)) SHOW_FATAL_ERROR(session, "FREMOVE_NAME", "");
  edit.unlink_from_initials(n);
  // The passwords stay valid: their salt is the number, not the name.
  put_field_text(record.name, name.c_str());
  record.hash = hash;
  record.created = today(session);
  edit.link(n, record);
  write_record(session, edit, n, record);
  edit.commit();
  SET_NAME_TABLE_FLAGS(session, n, name, record.flags);
  return 1;
}

namespace {

// The "~" rename of a deactivated user, or its removal on reactivation; when a name is taken the first
// character steps through the following codes up to 0xFF.
void rename_for_toggle(Session& session, int n, const std::string& name, bool deactivating) {
  // "ANNA" becomes "~ANNA" and turns back into "ANNA" later; if that is taken by then, "BNNA" is
  // tried next. The cut to 15 characters must agree with the one in ADD_USER_NAME, or a long name
  // would not be found again behind its "~".
  std::string candidate;
  if (deactivating)
    candidate = "~" + name.substr(0, 15);
  else if (!name.empty() && name[0] == '~')
    candidate = name.substr(1);
  if (candidate.empty()) return;
  // The counter is wider than a character so that it can pass 0xFF and end the loop. If each
  // candidate is refused, the user keeps the name he has.
  for (unsigned code = static_cast<unsigned char>(candidate[0]); code <= 0xFF; ++code) {
    candidate[0] = static_cast<char>(code);
    if (RENAME_USER_RECORD(session, n, candidate)) return;
  }
}

// Flips the inactive flag in the record and in the name table, then renames the user and calls the
// hooks. The file is opened in a block of its own, because the rename opens the name file again;
// the name and directory id are copied out for use after it. The flag has to be stored before the
// rename, which reads the record afresh and passes its flags to the name table.
int change_user_activity(Session& session, int n, bool purge, bool only_deactivate) {
  if (n < 1 || n > kLastUserNumber) return 0;
  bool deactivating;
  std::uint32_t dir_id;
  std::string name;
  {
    SharedFile f = OPEN_DATA_FILE(session, kNameFile, 0, 0x12);
    UserRecord record;
    if (!READ_USER_RECORD(session, n, record, f.handle())) return 0;
    if (only_deactivate && (record.flags & kUserInactive)) {
      // Another client took him out meanwhile: he stays out.
      session.directory.names.entries[n].flags |= kUserInactive;
      return 0;
    }
    record.flags = static_cast<std::uint16_t>(record.flags ^ kUserInactive);
    deactivating = (record.flags & kUserInactive) != 0;
    record.changed = today(session);
    // A returning user loses his directory id, so the detach hook at the end runs only for one who
    // leaves.
    if (!deactivating) record.dir_id = 0;
    if (WRITE_USER_RECORD(session, n, record, f.handle()) != kUserRecordSize)
      SHOW_FATAL_ERROR(session, text_by_number(337), BUILD_DATA_PATH(session, kNameFile, 0));
    dir_id = record.dir_id;
    name = field_text(record.name);
  }
  // Only the inactive bit is replaced; the entry's other flags stay.
  session.directory.names.entries[n].flags =
      static_cast<std::uint16_t>((session.directory.names.entries[n].flags & ~kUserInactive) |
                                 (deactivating ? kUserInactive : 0));
  // Personal groups are removed in both directions, on leaving and on returning.
  if (session.hooks.remove_personal_groups) session.hooks.remove_personal_groups(session, n);
  rename_for_toggle(session, n, name, deactivating);
  // Only a user who leaves loses his items; a returning user keeps what his book holds.
  if (deactivating && purge && session.hooks.purge_user_items)
    session.hooks.purge_user_items(session, n, session.client.selected_date);
  if (dir_id != 0 && session.hooks.detach_user_dir_entry) session.hooks.detach_user_dir_entry(session, n, dir_id);
  return 1;
}

}  // namespace

int TOGGLE_USER_INACTIVE(Session& session, int n, bool purge) { return change_user_activity(session, n, purge, false); }

// Unlike the toggle, this never brings a user back: one who is already inactive gives 0 and his
// record is not written.
int DEACTIVATE_USER(Session& session, int n, bool purge) { return change_user_activity(session, n, purge, true); }

// Clears the directory id in the record and hands back the old one. 0 means that there was none,
// that the number is out of range or that the record could not be read.
std::uint32_t UNLINK_USER_DIR_ENTRY(Session& session, int n) {
  if (n < 1 || n > kLastUserNumber) return 0;
  SharedFile f = OPEN_DATA_FILE(session, kNameFile, 0, 0x12);
  UserRecord record;
  if (!READ_USER_RECORD(session, n, record, f.handle())) return 0;
  const std::uint32_t id = record.dir_id;
  if (id == 0) return 0;
  record.dir_id = 0;
  if (WRITE_USER_RECORD(session, n, record, f.handle()) != kUserRecordSize)
    SHOW_FATAL_ERROR(session, text_by_number(337), BUILD_DATA_PATH(session, kNameFile, 0));
  return id;
}

// False means a number out of range or an unreadable record; a short write is a fatal error
// instead.
bool SET_USER_EXTENSION(Session& session, int n, std::uint16_t extension) {
  if (n < 1 || n > kLastUserNumber) return false;
  SharedFile f = OPEN_DATA_FILE(session, kNameFile, 0, 0x12);
  UserRecord record;
  if (!READ_USER_RECORD(session, n, record, f.handle())) return false;
  record.extension = extension;
  if (WRITE_USER_RECORD(session, n, record, f.handle()) != kUserRecordSize)
    SHOW_FATAL_ERROR(session, text_by_number(337), BUILD_DATA_PATH(session, kNameFile, 0));
  return true;
}

// Asks about a conflict of user, resource or group n, with its name on the second line, and
// returns the answer of the message box.
int SHOW_CONFLICT_WARNING(Session& session, int n) {
  std::string second_line = " ";
  if (n > kLastUserNumber) {
    const int index = n - kFirstGroupNumber;
    // A number beyond the group table leaves the second line blank instead of reading outside the
    // table.
    if (index >= 0 && index < kGroupTableSize) second_line += field_text(session.directory.groups.entries[index].name);
  } else {
    // Zeroed first, so that the name is empty if the read fills nothing in.
    UserRecord record{};
    READ_USER_NAME(session, n, &record, false);
    second_line += field_text(record.name);
  }
  const int text = IS_RESOURCE(session, n) ? 494 : 493;
  return session.ui.show_message(text_by_number(text), second_line, MessageKind::kQuestion);
}

}  // namespace mrv

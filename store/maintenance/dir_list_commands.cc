/*
 * Carries out the keys pressed in a list of directory entries: deleting, renaming or adopting the
 * entry of the current row, or confirming rows. Two loops pull keys from a caller-supplied source
 * until it runs dry or a closing key comes, and count the successes. Each command reads the entry
 * afresh by its id, checks it, asks the user where needed and only then writes. Entries of the
 * installation's own users are protected from deleting and renaming, and adopting needs the WAN
 * exchange to be switched on.
 */
#include "store/maintenance/dir_list_commands.h"

#include <string>

#include "store/base/key_letters.h"
#include "store/base/name_compare.h"
#include "store/base/texts.h"
#include "store/base/text_ops.h"
#include "store/directory/dir_edit.h"
#include "store/directory/dirstr.h"
#include "store/directory/dir_keys.h"
#include "store/files/opener.h"
#include "store/maintenance/dir_maintenance.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

constexpr std::size_t kTypedNameLength = 16;
constexpr int kDeletePromptKind = 27, kNewNamePromptKind = 48;

DirEntry entry_of(Session& session, std::uint32_t id) {
  // The entry starts zeroed and the answer of the read is not looked at, so fields the read does
  // not fill stay zero.
  DirEntry e{};
  READ_DIR_ENTRY(session, 0, id, e);
  return e;
}

// A user's name, whatever its case: the DOS client's answers come upper-cased.
bool is_users_name(Session& session, std::string_view name) {
  return FIND_USER_BY_NAME(session, name) != 0 || find_logon_user(session, name) != 0;
}

void show_no_exchange(Session& session) {
  session.ui.show_message(text_by_number(461), text_by_number(462), MessageKind::kError);
}

}  // namespace

// The flag alone is not enough: an entry whose user number is zero or no longer in use does not
// count as local and can be deleted or renamed.
bool IS_LOCAL_USER_ENTRY(Session& session, std::uint32_t id) {
  const DirEntry e = entry_of(session, id);
  return (e.flags & kDirLocalUser) && e.user != 0 && IS_NUMBER_IN_USE(session, e.user);
}

bool DELETE_LISTED_ENTRY(Session& session, std::uint32_t id) {
  if (IS_LOCAL_USER_ENTRY(session, id)) return false;
  const DirEntry e = entry_of(session, id);
  // The answer is one character long and must match the confirming letter; Cancel, an empty answer
  // or any other letter leaves the entry as it is.
  const auto answer = session.ui.prompt_string(kDeletePromptKind,
                                               std::string(dir_name(e)) + std::string(text_by_number(506)), 1, false);
  if (!answer || answer->empty() || (*answer)[0] != GET_KEY_LETTER(session, 0)) return false;
  DirHeader header{};
  if (!DELETE_DIR_ENTRY(session, 0, id, e, header)) return false;
  // An entry without the local flag can still carry the number of a user in use, whose record may
  // point back at it.
  if (e.user != 0 && IS_NUMBER_IN_USE(session, e.user)) {
    SharedFile names = OPEN_DATA_FILE(session, kNameFile, 0, dosfs::kReadWrite);
    UserRecord record{};
    // The link is cleared only if it names the deleted entry; a user who already points to another
    // one keeps it. Reading and writing share one open handle.
    if (READ_USER_RECORD(session, e.user, record, names.handle()) && record.dir_id == id) {
      record.dir_id = 0;
      WRITE_USER_RECORD(session, e.user, record, names.handle());
    }
  }
  return true;
}

bool RENAME_LISTED_ENTRY(Session& session, std::uint32_t id) {
  if (IS_LOCAL_USER_ENTRY(session, id)) return false;
  const auto typed = session.ui.prompt_string(kNewNamePromptKind, dir_name(entry_of(session, id)), kTypedNameLength, false);
  if (!typed || typed->empty()) return false;
  const std::string name = uppercase_name(*typed, kTypedNameLength);
  // The comparison covers the first ten letters only, so SYSMANAGER2 is refused as well. These
  // refusals show no message, unlike a name that a user already has.
  if (is_reserved_logon_name(name) || name.compare(0, 10, "SYSMANAGER") == 0) return false;
  if (is_users_name(session, name)) {
    session.ui.show_message(text_by_number(150), {}, MessageKind::kError);
    return false;
  }
  if (!session.directory.settings.wan_exchange) return false;
  std::string old_name;
  // Only the answer 1 counts as a rename; every other result is reported as no change.
  return CHANGE_DIR_ENTRY(session, id, name, old_name, nullptr) == 1;
}

bool ADOPT_LISTED_ENTRY(Session& session, std::uint32_t id) {
  if (!session.directory.settings.wan_exchange) {
    show_no_exchange(session);
    return false;
  }
  DirEntry e = entry_of(session, id);
  // The name is checked before anything is written: a refused adoption leaves a remote entry's address alone.
  if (is_users_name(session, dir_name(e))) {
    session.ui.show_message(text_by_number(150), {}, MessageKind::kError);
    return false;
  }
  // ADOPT_DIR_ENTRY gets only the id, so the installation's gateway name has to be stored in the
  // entry before the call.
  put_field_text(e.address, session.directory.settings.gateway_name.c_str());
  UPDATE_DIR_ENTRY(session, 0, id, e);
  return ADOPT_DIR_ENTRY(session, id, true) != 0;
}


int DIRECTORY_LIST_COMMANDS(Session& session, const DirListKeySource& keys) {
  int changed = 0;
  // The loop ends when the source has no more keys, or at Escape or F10; keys on a row without an
  // id are ignored.
  for (auto k = keys(); k && k->key != kListEscape && k->key != kListF10; k = keys()) {
    if (k->id == 0) continue;
    if (k->key == 'S' || k->key == 's') {
      changed += DELETE_LISTED_ENTRY(session, k->id) ? 1 : 0;
    } else if (k->key == kListEnter) {
      if (IS_LOCAL_USER_ENTRY(session, k->id)) {
        session.ui.show_message(text_by_number(507), {}, MessageKind::kInformation);
        // Enter on a local user shows the message and closes the whole list, whereas a refused
        // rename lets it go on.
        break;
      }
      changed += RENAME_LISTED_ENTRY(session, k->id) ? 1 : 0;
    } else if (k->key == kListSpace && !session.opener.use_sname_index) {
      // Space adopts only while the list is not running on the sname index; otherwise the key does
      // nothing.
      changed += ADOPT_LISTED_ENTRY(session, k->id) ? 1 : 0;
    }
  }
  return changed;
}

int CONFIRM_DIR_ENTRIES(Session& session, const DirListKeySource& keys) {
  int confirmed = 0;
  // F10 does not close this list; it is skipped like any other key that is neither Enter nor
  // Space.
  for (auto k = keys(); k && k->key != kListEscape; k = keys()) {
    if (k->key != kListEnter && k->key != kListSpace) continue;
    if (!session.directory.settings.wan_exchange) {
      show_no_exchange(session);
      // With the exchange switched off the message appears at every such key and nothing is
      // counted, but the list stays open.
      continue;
    }
    // The WAN guest-list check finds no address in this client, so the row's user keeps his flags.
    ++confirmed;
  }
  return confirmed;
}

}  // namespace mrv

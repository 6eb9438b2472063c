/*
 * Walks the directory by id from 1 upward to mark entries for the exchange, free or deactivate
 * what an exchange did not list, and tie entries to users. A tie has two sides: ADD_USER is handed
 * the entry's id, then link_entry writes the user number into the entry and marks its name key.
 * Questions to the manager and calls of ADD_USER come with the directory file closed, so the runs
 * open it anew for each entry. The gateway name and the chain switches are shared through the
 * session.
 */
#include "store/maintenance/dir_maintenance.h"

#include <string>
#include <vector>

#include "store/base/key_letters.h"
#include "store/base/texts.h"
#include "store/directory/dir_indexes.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dir_names.h"
#include "store/directory/dirstr.h"
#include "store/directory/name_index.h"
#include "store/users/accounts.h"
#include "store/users/add_user.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"

namespace mrv {

namespace {

// Pruning and CREATE_USERS_FROM_DIRECTORY both pass over an entry with any of these flags, so a
// change here affects both runs.
constexpr std::uint16_t kNotPruned = kDirFree | kDirMailAddress | kDirLockedOut;

// The entry chain's switches off for a run that manages the chain itself, and back afterwards.
class ChainSwitchesOff {
 public:
  explicit ChainSwitchesOff(DirStoreState& state)
      : state_(state), on_add_(state.chain_on_add), on_update_(state.chain_on_update) {
    // The initialisers above have saved both switches by now; the destructor restores those
    // values, not simply true, so a switch that was off before stays off.
    state.chain_on_add = state.chain_on_update = false;
  }
  ~ChainSwitchesOff() {
    state_.chain_on_add = on_add_;
    state_.chain_on_update = on_update_;
  }
  ChainSwitchesOff(const ChainSwitchesOff&) = delete;
  ChainSwitchesOff& operator=(const ChainSwitchesOff&) = delete;

 private:
  DirStoreState& state_;
  bool on_add_;
  bool on_update_;
};

// An empty directory gives 0, which makes the callers' test `id > last_entry_id` end the loop at
// id 1 before anything is read.
std::uint32_t last_entry_id(dosfs::Handle h) {
  const std::uint32_t last = LAST_DIR_ENTRY_OFFSET(h);
  return last == 0 ? 0 : DIR_ID_FROM_OFFSET(last);
}

// Only mode 2051 filters. Any other mode accepts every entry, free ones too, so the caller has to
// test kDirFree itself.
bool selected_by(const Session& session, const DirEntry& e, int mode) {
  if (mode != kLocalAndGatewaySelection) return true;
  return (e.flags & kDirLocalUser) ||
         ((e.flags & kDirMailAddress) && addresses_match(dir_name(e), session.directory.settings.gateway_name));
}

// The entry linked to user n (or to nobody), with the gateway name, rewritten, and its name key's local mark
// set as linked.
void link_entry(Session& session, std::uint32_t id, int n, const std::string& gateway) {
  DirFile file(session, 0);
  // One lock spans the read, the rewrite and the key change, so the entry and its key change
  // together for others who take the lock.
  DirLock lock(session, file.handle());
  DirEntry e{};
  READ_DIR_ENTRY(session, file.handle(), id, e);
  e.user = static_cast<std::uint16_t>(n);
  // Linking sets both marks but unlinking clears only the local one, so an entry given up still
  // counts as a peer's.
  if (n != 0) e.flags = static_cast<std::uint16_t>(e.flags | kDirLocalUser | kDirPeerUser);
  else e.flags = static_cast<std::uint16_t>(e.flags & ~kDirLocalUser);
  put_field_text(e.gateway, gateway.c_str());
  UPDATE_DIR_ENTRY(session, file.handle(), id, e);
  // The key is located by name and id, which the rewrite leaves alone. The last two arguments
  // below are the flags to clear and the flags to set, in that order.
  const IndexKey key = make_dir_key(dir_name(e), id);
  if (n != 0) SET_INDEX_KEY_FLAGS(session, file.handle(), nullptr, key, 0, kKeyLocalUser);
  else SET_INDEX_KEY_FLAGS(session, file.handle(), nullptr, key, kKeyLocalUser, 0);
}

int add_user_for_entry(Session& session, const DirEntry& e, std::uint32_t id) {
  AddUserOptions options;
  options.name = std::string(dir_name(e));
  options.quiet = true;
  // The new user takes over this existing entry, which is why no directory entry of his own is
  // asked for.
  options.dir_id = id;
  options.want_dir_entry = false;
  return ADD_USER(session, options);
}

}  // namespace

int MARK_DIR_ENTRIES_FOR_WAN(Session& session, bool set, int selection_mode) {
  ChainSwitchesOff chain(session.dirstore);
  DirFile file(session, 0);
  const dosfs::Handle h = file.handle();
  DirLock lock(session, h);
  DirHeader header{};
  // The chain's header is kept in memory during the walk: each join_entry_chain builds on the one
  // before, and it is written once after the loop.
  read_dir_header(session, h, header);
  int handled = 0;
  for (std::uint32_t id = 1;; ++id) {
    DirEntry e{};
    if (READ_DIR_ENTRY(session, h, id, e) < kDirEntrySize) break;
    if (selection_mode == 0) {
      e.flags = static_cast<std::uint16_t>(set ? e.flags | kDirWanMark : e.flags & ~kDirWanMark);
    } else {
      // This skips the rewrite and the count as well. An entry that is already chained passes, and
      // is rewritten and counted without being joined again.
      if ((e.flags & kDirFree) || !selected_by(session, e, selection_mode)) continue;
      if (set) {
        // An entry joins the chain once: joined again it would make the chain come round to it.
        if (!(e.flags & kDirChained)) join_entry_chain(e, id, header);
      } else {
        e.flags = static_cast<std::uint16_t>(e.flags & ~kDirChained);
      }
    }
    UPDATE_DIR_ENTRY(session, h, id, e);
    ++handled;
  }
  if (selection_mode != 0 && set) write_dir_header(session, h, header);
  return handled;
}

void MARK_DIR_ENTRY_FOR_WAN(Session& session, std::uint32_t id, bool set, const MarkEntryOptions& options) {
  DirFile file(session, 0);
  DirLock lock(session, file.handle());
  DirEntry e{};
  READ_DIR_ENTRY(session, file.handle(), id, e);
  std::uint16_t flags = e.flags;
  if (set) flags |= kDirWanMark;
  else flags &= static_cast<std::uint16_t>(~(kDirWanMark | (options.also_clear_free ? kDirFree : 0)));
  // The extra bits go in last and win over the clearing: clearing 0x0040 with extra_bits 0x0040
  // leaves the mark set.
  e.flags = static_cast<std::uint16_t>(flags | options.extra_bits);
  if (options.display_name) put_field_text(e.display_name, options.display_name->c_str());
  UPDATE_DIR_ENTRY(session, file.handle(), id, e);
}

int PRUNE_UNLISTED_USERS(Session& session, bool answer_yes) {
  int deactivated = 0;
  for (std::uint32_t id = 1;; ++id) {
    DirEntry e{};
    {
      // This block ends before the question is asked, so the file and the lock are not held while
      // the manager thinks.
      DirFile file(session, 0);
      DirLock lock(session, file.handle());
      if (id > last_entry_id(file.handle())) break;
      READ_DIR_ENTRY(session, file.handle(), id, e);
      if ((e.flags & kDirWanMark) || (e.flags & kNotPruned)) continue;
      if (e.user == 0) {
        e.flags = static_cast<std::uint16_t>(e.flags | kDirFree);
        UPDATE_DIR_ENTRY(session, file.handle(), id, e);
        continue;
      }
    }
    const int n = e.user;
    // Inactive users must be left out here because the call below is a toggle.
    if (!IS_NUMBER_IN_USE(session, n) || IS_RESOURCE(session, n) || IS_INACTIVE_USER(session, n)) continue;
    bool yes = answer_yes;
    if (!yes) {
      const std::string question = std::string(dir_name(e)) + std::string(text_by_number(506));
      // No answer at all (Cancel) ends the run, and entries already handled stay changed; an empty
      // answer only counts as no.
      const auto answer = session.ui.prompt_string(0, question, 1, false);
      if (!answer) break;
      yes = !answer->empty() && (*answer)[0] == GET_KEY_LETTER(session, 0);
    }
    if (yes && TOGGLE_USER_INACTIVE(session, n) == 1) ++deactivated;
  }
  return deactivated;
}

int CREATE_USERS_FROM_DIRECTORY(Session& session) {
  HolidayModeScope holiday(session.client);
  const std::string gateway = session.directory.settings.gateway_name;  // adding a user reloads the settings
  int made = 0;
  for (std::uint32_t id = 1;; ++id) {
    DirEntry e{};
    {
      DirFile file(session, 0);
      if (id > last_entry_id(file.handle())) break;
      READ_DIR_ENTRY(session, file.handle(), id, e);
    }
    if (e.user != 0 || !(e.flags & kDirPeerUser) || (e.flags & kNotPruned)) continue;
    // Only the first address counts: "HQ+PAT" gives "HQ", which matches a gateway named HQ.
    const std::string server = PARSE_ADDRESS_LIST(field_text(e.address));
    if (server.empty() || gateway.empty() || !addresses_match(server, gateway)) continue;
    // This also settles two peer entries of the same name: the first becomes the user, and the
    // second then finds the name taken.
    if (FIND_USER_BY_NAME(session, dir_name(e)) != 0) continue;
    const int n = add_user_for_entry(session, e, id);
    if (n == 0) continue;
    link_entry(session, id, n, gateway);
    ++made;
  }
  return made;
}

int ADOPT_DIR_ENTRY(Session& session, std::uint32_t id, bool select) {
  const std::string gateway = session.directory.settings.gateway_name;
  DirEntry e{};
  READ_DIR_ENTRY(session, 0, id, e);
  int n = 0;
  if (select) {
    n = add_user_for_entry(session, e, id);
    // Nothing has been written to the entry yet, so a failed adoption leaves it as it was.
    if (n == 0) return 0;
  }
  link_entry(session, id, n, gateway);
  return n;
}

}  // namespace mrv

/*
 * The system manager works on the directory through these key loops, and an entry's guests or a
 * WAN list's members are picked with them. Each loop draws a page, waits for one key, acts on the
 * highlighted entry and redraws what may have changed. The guest selection splits people two ways:
 * a local user is a bit in the caller's guest set when there is one, and everyone else is a key in
 * the index of the currently selected group. That selected group is shared session state, so code
 * that needs another group for a moment switches it inside a GroupSelectionSaver block. Changes to
 * lists or directory names mark the name list stale so that it is built again.
 */
#include "dos/mrv/directory/dir_screens.h"

#include <array>
#include <string>

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/dayview/name_lists.h"
#include "dos/mrv/directory/dir_list.h"
#include "dos/mrv/lists/name_page.h"
#include "dos/mrv/lists/user_lists.h"
#include "dos/mrv/wan/address_list_editor.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/screen/screen_routines.h"
#include "store/base/bitmap.h"
#include "store/base/kept_value.h"
#include "store/base/texts.h"
#include "store/books/text_heap.h"
#include "store/directory/dir_indexes.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dirstr.h"
#include "store/directory/group_files.h"
#include "store/directory/name_list.h"
#include "store/directory/name_walk.h"
#include "store/exchange/remote_guest_index.h"
#include "store/files/opener.h"
#include "store/maintenance/dir_list_commands.h"
#include "store/maintenance/user_maintenance.h"
#include "store/schedule/free_time.h"
#include "store/users/access_rights.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "store/users/name_table.h"

namespace mrv::dos::ui {

namespace {

// kIns and kDel are bare scan codes, while kEnterWord is the whole keyboard word for Enter: scan
// code 0x1C above character 13. add_group_members accepts either form of Enter.
constexpr int kDepartmentKeyLine = 28, kMaintainKeyLine = 62, kSelectKeyLine = 64, kNamesTopic = 5;
constexpr std::uint16_t kIns = 0x52, kDel = 0x53, kCtrlX = 24, kEnterWord = 0x1C0D;

DirEntry read_entry(Session& session, std::uint32_t id) {
  DirEntry e{};
  READ_DIR_ENTRY(session, 0, id, e);
  return e;
}

// Gives 0 for an entry that is not a local user's, which callers take as "keep this one in the
// index". The range is tested before the number is looked up, and a flagged entry whose user
// number is no longer in use also gives 0.
int local_user_of(Session& session, const DirEntry& e) {
  return (e.flags & kDirLocalUser) && e.user >= 1 && e.user <= kLastUserNumber && IS_NUMBER_IN_USE(session, e.user)
             ? e.user.get()
             : 0;
}

// A missing set or a number outside 1 to kLastUserNumber counts as not in the set, so callers may
// pass the optional information-only set without testing it.
bool in(const UserSet* set, int n) { return set && n >= 1 && n <= kLastUserNumber && TEST_BIT(set->bits, n); }
// The only bit operation used here is a toggle, so the present state is compared first; setting a
// bit that is already set leaves it set. The number must be a valid user number, as it is not
// checked here.
void put(UserSet& set, int n, bool on) {
  if ((TEST_BIT(set.bits, n) != 0) != on) TOGGLE_BIT(set.bits, n);
}

// The key flags of the entry in the current group's index; none when it is no member.
std::optional<std::uint16_t> member_flags(Session& session, std::uint32_t id) {
  // The index stays open and locked only for this lookup and is let go on return.
  LockedDirIndex open(session, LockedDirIndex::kMemberIndex);
  if (!open.index()) return std::nullopt;
  std::uint16_t flags = 0;
  if (GET_KEY_FLAGS(session, open.handle(), open.index(), id, nullptr, flags) != 1) return std::nullopt;
  return flags;
}

// ---- the department chooser

void remove_list(Client& client, int group) {
  Session& session = client.session;
  // Read before REMOVE_GROUP, because the flag comes from the name entry that goes with the list.
  // It decides whose list is meant below: the current user's for a personal list, 0 for a
  // system-wide one.
  const bool personal = !(name_entry_flags(session, group) & kGroupSystemWide);
  {
    // The list has to be the selected group for BUILD_DATA_PATH to name its file. The block ends
    // the switch before the name entry itself is removed.
    GroupSelectionSaver saver(session);
    SELECT_GROUP_FILE(session, group);
    dosfs::remove(BUILD_DATA_PATH(session, kGroupFile, personal ? session.client.current_user : 0));
  }
  REMOVE_GROUP(session, personal ? session.client.current_user : 0, group);
  session.directory.name_list_stale = true;
}

// ---- Maintain [DIRECTORY]

void refuse_local_user(Client& client) {
  SHOW_MESSAGE(client, std::string(text_by_number(507)).c_str(), nullptr, client.colours.message);
}

// Enter on an entry that is no local user's: a new name (not for a server), then its address list.
bool modify_entry(Client& client, std::uint32_t id) {
  Session& session = client.session;
  bool changed = false;
  // Server names are not renamed, so on the server list Enter goes straight to the address list.
  if (!session.opener.use_sname_index) {
    changed = RENAME_LISTED_ENTRY(session, id);
    // A rename that did not go through ends the whole step, and the address list is not offered.
    if (!changed) return false;
    session.journal.note("the WAN change report of a renamed entry: not built, not available");
  }
  if (!session.directory.settings.wan_exchange) return changed;
  AddressListRequest request;
  request.dir_id = id;
  const AddressListResult edited = EDIT_WAN_ADDRESS_LIST(client, request);
  // Only F10 counts as a change to the addresses; after any other key the result depends on the
  // rename alone.
  if (edited.key == kDirF10) {
    session.journal.note("the WAN change report of an address list: not built, not available");
    changed = true;
  }
  return changed;
}

// ---- the guest selection

class GuestSelectionRun {
 public:
  GuestSelectionRun(Client& client, DirGuestSelection& selection)
      : client_(client), session_(client.session), selection_(selection) {}
  int run();

 private:
  std::string marks(std::uint32_t id);
  void add_group_members();
  void toggle(std::uint32_t id, bool fyi);
  bool locked_out(int user) const;
  bool busy_at_item_time(std::uint32_t id);

  Client& client_;
  Session& session_;
  DirGuestSelection& selection_;
  bool changed_ = false;
};

// Tells whether the current user may not select this person. One's own number is not locked out,
// and a current user number outside the valid range has no rights to look up, so it locks nobody
// out.
bool GuestSelectionRun::locked_out(int user) const {
  const int me = session_.client.current_user;
  if (user == me || me < 1 || me > kLastUserNumber) return false;
  return (GET_ACCESS_RIGHTS(session_, me, user) & kRightSelectionLockOut) != 0;
}

// Looks only at this one remote entry, since the local set passed along is empty. Times are
// quarter-hour slots: 10:00 with duration 4 tests four slots from 10 * 4 + 0 / 15 = 40, and a
// start at 10:30 would begin at 42. An entry without duration, or one that is no appointment, is
// not tested.
bool GuestSelectionRun::busy_at_item_time(std::uint32_t id) {
  const ItemRecord& r = session_.edit.item.record;
  if (!selection_.item_time || session_.client.item_kind != kAppointments || r.duration == 0) return false;
  const UserSet nobody{};
  GuestBusyMaps maps(session_, nobody, {id});
  const SlotMap busy = maps.day_busy_map(r.date);
  return TEST_SLOTS_FREE(busy.bits, r.start_hour * 4 + r.start_minute / 15, r.duration) == 0;
}

std::string GuestSelectionRun::marks(std::uint32_t id) {
  const DirEntry e = read_entry(session_, id);
  const int user = local_user_of(session_, e);
  bool selected = false, fyi = false, busy = false;
  // Without a guest set, local users are keys of the index as well, so they take the second
  // branch.
  if (user != 0 && selection_.guests) {
    selected = in(selection_.guests, user);
    fyi = in(selection_.fyi, user);
  } else if (const auto flags = member_flags(session_, id)) {
    selected = true;
    fyi = (*flags & kKeyInformationOnly) && selection_.guests;
    busy = (*flags & kKeyDone) && selection_.guests;
  }
  // Fixed columns 0, 2 and 4 of the five-character field: a selected remote guest who is busy
  // gives "S C  ", and an information-only one gives "S   i". When a WAN list is edited there is
  // no guest set, and only the S can appear.
  std::string text = "     ";
  if (selected) text[0] = 'S';
  if (busy) text[2] = 'C';
  if (fyi) text[4] = 'i';
  return text;
}

// Space and the information-only key both come here. A local user with a guest set is settled in
// the bit sets and returns early; everything after that concerns the current group's index.
void GuestSelectionRun::toggle(std::uint32_t id, bool fyi) {
  const DirEntry e = read_entry(session_, id);
  const int user = local_user_of(session_, e);
  if (user != 0 && selection_.guests) {
    if (locked_out(user)) {
      SOUND_TWO_TONE(client_);
      return;
    }
    UserSet& guests = *selection_.guests;
    if (fyi && selection_.fyi) {
      // Turning information-only on also makes the person a guest. Turning it off leaves the guest
      // bit as it was, so the person stays invited as an ordinary guest.
      const bool on = !in(selection_.fyi, user);
      put(*selection_.fyi, user, on);
      put(guests, user, on || in(&guests, user));
      // The current user's own information-only state is held in the edited item's flags too, and
      // must follow the set.
      if (user == session_.client.current_user) {
        le16& flags2 = session_.edit.item.record.flags2;
        flags2 = static_cast<std::uint16_t>(on ? flags2 | kItem2Fyi : flags2 & ~kItem2Fyi);
      }
    } else {
      put(guests, user, !in(&guests, user));
      // Someone who is no longer a guest must not remain in the information-only set, which is
      // kept a subset of the guests.
      if (selection_.fyi && !in(&guests, user)) put(*selection_.fyi, user, false);
    }
    changed_ = true;
    return;
  }
  // Information-only belongs to an entry's guests; members of a list have no such state.
  if (fyi && !selection_.guests) {
    SOUND_TWO_TONE(client_);
    return;
  }
  // Worked out before the member index is opened, so its exclusive lock is not held during the
  // availability lookup.
  const bool busy = selection_.guests && busy_at_item_time(id);
  LockedDirIndex open(session_, LockedDirIndex::kMemberIndex);
  if (!open.index()) {
    SHOW_EC01_ERROR(client_);
    return;
  }
  std::uint16_t flags = 0;
  const bool member = GET_KEY_FLAGS(session_, open.handle(), open.index(), id, nullptr, flags) == 1;
  // An already keyed guest who is not yet information-only just gets that flag added to the
  // existing key. Every other case goes through ADD_INDEX_MEMBER.
  if (member && fyi && !(flags & kKeyInformationOnly)) {
    SET_INDEX_KEY_FLAGS(session_, open.handle(), open.index(), make_dir_key(dir_name(e), id), 0, kKeyInformationOnly);
  } else {
    std::uint16_t added = fyi ? kKeyInformationOnly : 0;
    if (busy) added |= kKeyDone;
    ADD_INDEX_MEMBER(session_, open.handle(), *open.index(), id, nullptr, added);
  }
  changed_ = true;
}

// Offers all members of the list picked beforehand. Any key but Enter declines, and the selection
// then goes on without them.
void GuestSelectionRun::add_group_members() {
  const int group = selection_.picked_group;
  const std::string name = GET_NUMBER_NAME(session_, group);
  const std::string question = " Press <Enter> to select all members of " + name + " ";
  client_.box.enter_apart = true;
  const std::uint16_t key = SHOW_MESSAGE_BOX(client_, question.c_str(), nullptr, client_.colours.message);
  if (key != kEnterWord && key != kDirEnter) {
    SHOW_MESSAGE(client_, " Group will not be selected. ", nullptr, client_.colours.message);
    return;
  }
  // The members are copied out first, because the list's index and the index they are added to
  // belong to different selected groups. Once the block ends, the current group is again the one
  // being filled.
  std::vector<IndexKey> members;
  {
    GroupSelectionSaver saver(session_);
    SELECT_GROUP_FILE(session_, group);
    BTreeIndex record;
    BTreeIndex* index = OPEN_GROUP_INDEX(session_, nullptr, record);
    if (!index) {
      const std::string missing = name + " group is missing, please delete and recreate";
      SHOW_MESSAGE(client_, missing.c_str(), nullptr, client_.colours.message);
      return;
    }
    IndexKey k{};
    REWIND_INDEX(*index);
    // Keys marked as taken out are still in the index and must be passed over.
    while (GET_NEXT_KEY(k, *index) == 1)
      if (!(key_flags(k) & kKeyTakenOut)) members.push_back(k);
  }
  for (const IndexKey& k : members) {
    const DirEntry e = read_entry(session_, k.record);
    const int user = local_user_of(session_, e);
    if (user != 0 && selection_.guests) {
      // Members the user may not select are left out without a tone, so one of them does not stop
      // the rest.
      if (!locked_out(user)) put(*selection_.guests, user, true);
      continue;
    }
    LockedDirIndex open(session_, LockedDirIndex::kMemberIndex);
    if (!open.index()) return;
    std::uint16_t flags = 0;
    // Only a member not yet keyed is added, so the flags of a guest chosen earlier survive. The
    // time of the entry is not tested here, and a guest added this way gets no busy flag.
    if (GET_KEY_FLAGS(session_, open.handle(), open.index(), k.record, nullptr, flags) != 1)
      ADD_INDEX_MEMBER(session_, open.handle(), *open.index(), k.record, nullptr, 0);
  }
  changed_ = true;
}

int GuestSelectionRun::run() {
  if (session_.directory.settings.runtime_options & kSelectionBarredOption) return 0;
  if (selection_.picked_group != 0) add_group_members();
  KeyLineGuard line(client_, kSelectKeyLine);
  HelpTopicGuard help(client_, kNamesTopic);
  DirList list;
  list.marks = [this](Client&, std::uint32_t id) { return marks(id); };
  {
    // The page comes from the global directory, hence group number 0 and the name index rather
    // than the server index. The switch is confined to this block because marks() and toggle()
    // need the caller's group selected.
    GroupSelectionSaver saver(session_);
    session_.opener.use_sname_index = false;
    SELECT_GROUP_NUMBER(session_, 0);
    FILL_DIRECTORY_LIST(client_, list, 0);
  }
  if (highlighted_entry(list) == 0) {
    SHOW_NO_ENTRIES(client_);
    // Members added from a picked list still count as a change, even though there is no page to
    // show.
    return changed_ ? 1 : 0;
  }
  SHOW_GLOBAL_DIRECTORY_PAGE(client_, list);
  for (;;) {
    const std::uint16_t key = HANDLE_DIR_LIST_KEY(client_, list);
    if (key == kDirEscape || key == kDirF10) break;
    const std::uint32_t id = highlighted_entry(list);
    if (id == 0) continue;
    switch (key) {
      case kDirEnter: SHOW_DIR_ENTRY_NOTE(client_, id); break;
      case kDirSpace: toggle(id, false); break;
      case kDirFyi: toggle(id, true); break;
      default: SOUND_TWO_TONE(client_); break;
    }
    // The highlighted person's marks are read afresh, so the row shows what the set or index now
    // holds.
    REFRESH_DIR_ROW_MARKS(client_, list);
  }
  client_.view.last_hook = nullptr;
  return changed_ ? 1 : 0;
}

// A guest counts only when its key is neither taken out nor display-only, and the walk stops at
// the first such key. An index that cannot be opened counts as having none.
bool has_remote_members(Session& session) {
  BTreeIndex record;
  BTreeIndex* index = OPEN_GROUP_INDEX(session, nullptr, record);
  if (!index) return false;
  IndexKey k{};
  REWIND_INDEX(*index);
  while (GET_NEXT_KEY(k, *index) == 1)
    if (!(key_flags(k) & (kKeyTakenOut | kKeyDisplayOnly))) return true;
  return false;
}

}  // namespace

int CHOOSE_DEPARTMENT(Client& client) {
  Session& session = client.session;
  KeyLineGuard line(client, kDepartmentKeyLine);
  HelpTopicGuard help(client, kNamesTopic);
  NamePage page = group_page(kWanGuestLists);
  SHOW_GROUP_PAGE(client, page, kWanGuestLists);
  if (page_entry(session, 0) == 0) {
    SHOW_NO_ENTRIES(client);
    return 0;
  }
  for (;;) {
    // Taken again on each pass, before the key is read, since the list commands move the
    // highlighted cell.
    const int group = page_entry(session, page.cell);
    std::uint16_t key = 0;
    const int key_class = READ_PAGE_KEY(client, page, nullptr, key);
    if (key_class == kClassEscape) return 0;
    if (key == kCtrlX) throw AbortToMenu{};
    if (key_class == kClassEnter) {
      if (group == 0) continue;
      // The global directory appears among the lists but can be neither chosen nor deleted here; a
      // message points to its own screen.
      if (group == kGlobalDirectoryGroup) {
        SHOW_USE_MAINTAIN_DIRECTORY(client);
        continue;
      }
      // No saver surrounds this selection: the chosen list is meant to stay current for the
      // caller.
      SELECT_GROUP_FILE(session, group);
      return group;
    }
    if (key == kIns) {
      // The manager's lists are the office's.
      KeptValue<bool> wide(session.client.holiday_mode, session.client.holiday_mode || client.day_view.manager_mode);
      // The raised mode must cover this call, as it is what makes a manager's new list
      // system-wide. It is put back when the block is left, whether by the return or by continue.
      // A result of 0 means no list was made, and the page is drawn again.
      const int made = CREATE_GROUP(session);
      if (made != 0) {
        session.directory.name_list_stale = true;
        REFRESH_NAME_LIST(session);
        SELECT_GROUP_FILE(session, made);
        return made;
      }
      SHOW_GROUP_PAGE(client, page, kWanGuestLists);
      continue;
    }
    if (key == kDel) {
      if (group == 0) continue;
      if (group == kGlobalDirectoryGroup) {
        SHOW_USE_MAINTAIN_DIRECTORY(client);
        continue;
      }
      // A system-wide list may be deleted only in holiday mode or in the manager's menus; a
      // personal list passes.
      if ((name_entry_flags(session, group) & kGroupSystemWide) && !session.client.holiday_mode &&
          !client.day_view.manager_mode) {
        SHOW_SYSTEM_WIDE_ONLY(client);
        continue;
      }
      remove_list(client, group);
      // The entries have moved up, so the highlight goes back to the first. If that cell is empty,
      // no list is left to choose and the chooser ends.
      page.cell = 0;
      SHOW_GROUP_PAGE(client, page, kWanGuestLists);
      if (page_entry(session, 0) == 0) return 0;
      continue;
    }
    if (!HANDLE_LIST_COMMAND(client, page, key, key_class)) SOUND_TWO_TONE(client);
  }
}

void MAINTAIN_DIRECTORY_ENTRIES(Client& client) {
  Session& session = client.session;
  KeyLineGuard line(client, kMaintainKeyLine);
  HelpTopicGuard help(client, kNamesTopic);
  DirList list;
  FILL_DIRECTORY_LIST(client, list, 0);
  if (highlighted_entry(list) == 0) {
    SHOW_NO_ENTRIES(client);
    return;
  }
  SHOW_GLOBAL_DIRECTORY_PAGE(client, list);
  for (;;) {
    const std::uint16_t key = HANDLE_DIR_LIST_KEY(client, list);
    if (key == kDirEscape || key == kDirF10) break;
    const std::uint32_t id = highlighted_entry(list);
    if (id == 0) continue;
    bool changed = false;
    switch (key) {
      case kDirSpace:
        // A server is not a person, so adopting is refused while the server index is shown.
        if (session.opener.use_sname_index) {
          SOUND_TWO_TONE(client);
          break;
        }
        {
          KeyLineGuard wait(client, kWaitLine);
          changed = ADOPT_LISTED_ENTRY(session, id);
        }
        break;
      case kDirDelete:
        if (IS_LOCAL_USER_ENTRY(session, id)) refuse_local_user(client);
        else changed = DELETE_LISTED_ENTRY(session, id);
        break;
      case kDirEnter:
        if (IS_LOCAL_USER_ENTRY(session, id)) refuse_local_user(client);
        else changed = modify_entry(client, id);
        break;
      default: SOUND_TWO_TONE(client); break;
    }
    // Even without a change the page is drawn again, since a message or question may have covered
    // it.
    if (!changed) {
      SHOW_GLOBAL_DIRECTORY_PAGE(client, list);
      continue;
    }
    // The page again from its first entry, or from the index's first when that one went.
    const std::uint32_t first = dir_row(list, 0);
    // A deleted entry can no longer mark where the page starts, so the refill then begins at the
    // front of the index. After a rename or an adoption the id still exists and serves as the
    // start.
    const bool first_gone = first == id && key == kDirDelete;
    const int cell = list.cell;
    FILL_DIRECTORY_LIST(client, list, first_gone ? 0 : first);
    if (highlighted_entry(list) == 0 && dir_row(list, 0) == 0) FILL_DIRECTORY_LIST(client, list, 0);
    // Filling may move the highlight, so the old cell is put back and walked up to the nearest
    // entry. With four entries and the highlight on cell 3, deleting that one leaves cell 3 empty
    // and the highlight ends on cell 2.
    list.cell = cell;
    while (list.cell > 0 && highlighted_entry(list) == 0) --list.cell;
    SHOW_GLOBAL_DIRECTORY_PAGE(client, list);
    // The last entry is gone, so there is nothing left to maintain.
    if (dir_row(list, 0) == 0) break;
  }
  // Set on leaving the loop even when nothing was changed.
  session.directory.name_list_stale = true;
  client.view.last_hook = nullptr;
}

int SELECT_DIR_GUESTS(Client& client, DirGuestSelection& selection) {
  GuestSelectionRun run(client, selection);
  return run.run();
}

int OPEN_DIR_GUEST_SELECTION(Client& client, UserSet& guests, UserSet* fyi, int picked_group) {
  Session& session = client.session;
  // Tested here as well as in run(), so that a barred selection does not touch the item or its
  // guest index.
  if (session.directory.settings.runtime_options & kSelectionBarredOption) return 0;
  ItemRecord& r = session.edit.item.record;
  // The stored remote list is validated before OPEN_GUEST_INDEX makes the index ready for use.
  if (r.remote_list_offset != 0) VALIDATE_REMOTE_GUESTS(session, r);
  OPEN_GUEST_INDEX(session);
  int result = 0;
  bool remote = false;
  {
    GroupSelectionSaver saver(session);
    SELECT_GROUP_FILE(session, kTemporaryGroupNumber);
    DirGuestSelection selection;
    selection.guests = &guests;
    selection.fyi = fyi;
    // The global directory is the page being shown, not a list whose members could be offered, so
    // it leaves picked_group at 0.
    if (picked_group != kGlobalDirectoryGroup) selection.picked_group = picked_group;
    result = SELECT_DIR_GUESTS(client, selection);
    // Must be asked while the temporary group is still selected, because it reads the current
    // group's index.
    remote = has_remote_members(session);
  }
  if (remote) {
    r.flags |= kItemHasGuests;
    // An entry with remote guests also needs its owner in the local set. An owner of 0 stands for
    // the current user.
    put(guests, r.owner != 0 ? r.owner.get() : session.client.current_user, true);
  }
  return result;
}

std::uint16_t CHOOSE_DIRECTORY_MEMBERS(Client& client) {
  Session& session = client.session;
  const ItemRecord& r = session.edit.item.record;
  if (r.remote_list_offset != 0) VALIDATE_REMOTE_GUESTS(session, r);
  OPEN_GUEST_INDEX(session);
  KeyLineGuard line(client, kChooserKeyLine);
  // Lasts to the end of the function, so each return gives the caller back its own group.
  GroupSelectionSaver saver(session);
  session.opener.use_sname_index = false;
  SELECT_GROUP_FILE(session, kTemporaryGroupNumber);
  // Selecting the number as well makes the page list the temporary group's members, where the
  // guest selection uses number 0 to list the whole directory.
  SELECT_GROUP_NUMBER(session, kTemporaryGroupNumber);
  const auto& exits = client.day_view.chooser.exit_keys;
  DirList list;
  // F3 has to end the list's key loop only if the chooser uses it as an exit; otherwise it would
  // not reach the comparison below.
  list.f3_ends = exits[0] == kDirF3 || exits[1] == kDirF3;
  FILL_DIRECTORY_LIST(client, list, 0);
  if (highlighted_entry(list) == 0) {
    SHOW_NO_ENTRIES(client);
    return kDirEscape;
  }
  SHOW_GLOBAL_DIRECTORY_PAGE(client, list);
  for (;;) {
    const std::uint16_t key = HANDLE_DIR_LIST_KEY(client, list);
    if (key == kDirEscape) return kDirEscape;
    if (key == exits[0] || key == exits[1]) return key;
    if (key != kDirEnter) {
      SOUND_TWO_TONE(client);
      continue;
    }
    {
      // The list area is cleared first so that no names remain around the address panel; the page
      // is drawn again after a key.
      OutputKeeper keep(client);
      client.rt.screen.attribute = client.colours.list_normal;
      rt::CLEAR_SCREEN_WINDOW(client.rt, 1, kWorkTop, 78, kListBottom);
    }
    SHOW_TEXT_PANEL(client, read_entry(session, highlighted_entry(list)));
    WAIT_FOR_KEY_CODE(client);
    SHOW_GLOBAL_DIRECTORY_PAGE(client, list);
  }
}

void SHOW_DIR_ENTRY_NOTE(Client& client, std::uint32_t id) {
  Session& session = client.session;
  // Offset and length are copied out of the key so that the index is closed again before the text
  // is read and before the message box waits for a key.
  std::uint32_t offset = 0;
  std::uint16_t length = 0;
  {
    LockedDirIndex open(session, LockedDirIndex::kMemberIndex);
    if (open.index()) {
      IndexKey key = make_dir_key(dir_name(read_entry(session, id)), id);
      if (FIND_EXACT_KEY(key, *open.index()) == 1) {
        offset = key_answer_offset(key);
        length = key_answer_length(key);
      }
    }
  }
  // Covers an entry that is not in the index, an index that did not open and a key without text
  // alike.
  if (offset == 0 || length == 0) {
    SOUND_ERROR_TONE(client);
    return;
  }
  std::array<std::uint8_t, 684> text{};
  const int owner = session.edit.item.record.owner != 0 ? session.edit.item.record.owner.get() : session.client.current_user;
  // The stored length is capped at the buffer: 700 would read 684 bytes, and 50 reads 50.
  if (!READ_ITEM_TEXT(session, owner, offset, std::span(text).first(std::min<std::size_t>(length, text.size())),
                      session.client.item_kind)) {
    SOUND_ERROR_TONE(client);
    return;
  }
  // At most 60 characters are shown, fewer if a zero byte comes first. Line breaks become blanks
  // because the message is a single line, so a CR LF pair leaves two.
  std::string line(reinterpret_cast<const char*>(text.data()), strnlen(reinterpret_cast<const char*>(text.data()), 60));
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  const std::string shown = " " + line + " ";
  SHOW_MESSAGE(client, shown.c_str(), nullptr, client.colours.message);
}

void SHOW_EC01_ERROR(Client& client) {
  // The texts are copied into strings to get terminated ones; these temporaries live until the
  // call has returned.
  SHOW_MESSAGE(client, std::string(text_by_number(461)).c_str(), std::string(text_by_number(462)).c_str(),
               client.colours.message);
}

}  // namespace mrv::dos::ui

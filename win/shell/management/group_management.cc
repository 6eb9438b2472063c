/*
 * Lets the user pick a group or WAN list in a first picker run, then creates, deletes or edits
 * according to what the picker returns. Both public routines start with choose_group and switch on
 * its result, and every path that changes a name ends in names_changed so the caches follow. The
 * picker's system_management flag decides who owns the result and whether system-wide entries may
 * be touched. Options for the picker travel through fields of client.picker, which are set just
 * before a run.
 */
#include "win/shell/management/group_management.h"

#include <cctype>
#include <string>

#include "platform/win/win16.h"
#include "store/base/kept_value.h"
#include "store/base/scratch_sets.h"
#include "store/base/texts.h"
#include "store/directory/group_files.h"
#include "store/maintenance/book_runs.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "store/users/name_lookup.h"
#include "win/kit/dialogs/message_dialog.h"
#include "win/shell/dir_guests/dir_guests.h"
#include "win/shell/picker/picker.h"

namespace mrv::shell {
namespace {

constexpr int kGroupNamePrompt = 0, kPoolNamePrompt = 47;
constexpr int kSystemWideText = 149, kNameInUseText = 150, kDeleteQuestion = 642;
constexpr std::uint16_t kGroupManagementFlags = 0x0C00;
constexpr std::uint16_t kPeopleMembers = 0x42, kResourceMembers = 0xCA;
constexpr int kGroupNameLength = 16;

Session& session_of(ClientShell& client) { return client.shell.session; }

bool in_system_management(ClientShell& client) { return client.picker.system_management; }

std::uint16_t group_flags(Session& session, int g) {
  // Group numbers begin at kFirstGroupNumber, so that group has index 0.
  return session.directory.groups.entries.at(static_cast<std::size_t>(g - kFirstGroupNumber)).flags;
}

bool system_wide(Session& session, int g) {
  // The bit counts from either source, the group's own entry or its kind.
  return (group_flags(session, g) & kGroupSystemWide) || (GET_GROUP_KIND(g) & kGroupSystemWide);
}

// A system-wide group outside system management: text 149, and nothing may change.
bool refused(ClientShell& client, int g) {
  if (in_system_management(client) || !system_wide(session_of(client), g)) return false;
  SHOW_TEXT_MESSAGE(client.shell, kSystemWideText);
  return true;
}

// User 1 owns what is made in system management; otherwise the logged-on user does.
int owner(ClientShell& client) { return in_system_management(client) ? 1 : session_of(client).client.current_user; }

void names_changed(Session& session) {
  CLEAR_MEMBER_CACHE(session);
  // The list is marked stale before the refresh, so the refresh finds the mark set.
  session.directory.name_list_stale = true;
  REFRESH_NAME_LIST(session);
}

std::string shown_name(Session& session, int g) {
  std::string name(field_text(session.directory.groups.entries.at(static_cast<std::size_t>(g - kFirstGroupNumber)).name));
  // Drops the one "$" that create_group puts in front of a stored name, so "$TEAM" is shown as
  // "TEAM".
  if (!name.empty() && name[0] == '$') name.erase(0, 1);
  return name;
}

// The first picker over the groups of the kind, with Create and Rename.
PickResult choose_group(ClientShell& client, int mode) {
  Session& session = session_of(client);
  PickResult r;
  {
    // The inner block limits the group_management setting to this run; the later member picker
    // runs without it.
    KeptValue<bool> managing(client.picker.group_management, true);
    session.rings.names.CLEAR_NAME_ROWS();
    r = RUN_SELECT_ITEMS_DLG(client, mode + 1, kGroupManagementFlags);
  }
  CLEAR_USER_SET(session.edit.item.guests);
  return r;
}

bool confirmed(ClientShell& client, int g) {
  Session& session = session_of(client);
  // Anything but Yes, cancelling included, counts as a refusal.
  return session.ui.show_message(text_by_number(kDeleteQuestion), shown_name(session, g), MessageKind::kQuestion) ==
         kKeyYes;
}

// Returns g even if the member picker is left without a choice, since its result is not looked at;
// 0 means the change was refused.
int edit_members(ClientShell& client, int g) {
  Session& session = session_of(client);
  if (refused(client, g)) return 0;
  const std::uint16_t flags = (group_flags(session, g) & kGroupResources) ? kResourceMembers : kPeopleMembers;
  // The null set means the group to edit is conveyed by group_number alone, so it must be set
  // before the run and goes back to 0 after it.
  client.picker.group_number = g;
  RUN_MEMBER_PICKER(client, flags, nullptr, 0);
  client.picker.group_number = 0;
  names_changed(session);
  return g;
}

int create_group(ClientShell& client, int mode, bool pool_prompt) {
  Session& session = session_of(client);
  const auto typed = session.ui.prompt_string(pool_prompt ? kPoolNamePrompt : kGroupNamePrompt, text_by_number(535),
                                              kGroupNameLength, false);
  if (!typed || typed->empty()) return 0;
  // A typed "$" is not doubled: "team" and "$team" both end as "$TEAM".
  std::string name = "$" + ((*typed)[0] == '$' ? typed->substr(1) : *typed);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // accented characters can give.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (FIND_USER_BY_NAME(session, name) != 0) {
    win::MessageBeep(0);
    SHOW_TEXT_MESSAGE(client.shell, kNameInUseText);
    return 0;
  }
  const bool manager = in_system_management(client);
  AddGroupOptions options;
  options.personal = !manager;
  const UserSet none{};
  // The group starts with no members; edit_members fills it afterwards. In system management
  // kGroupSystemWide is added to the kind flags and the group is not personal.
  const int g = ADD_GROUP(session, owner(client), name,
                          static_cast<std::uint16_t>(GROUP_KIND_FLAGS(mode) | (manager ? kGroupSystemWide : 0)), &none,
                          options);
  if (g == 0) {
    win::MessageBeep(0);
    SHOW_TEXT_MESSAGE(client.shell, kNameInUseText);
    return 0;
  }
  names_changed(session);
  return edit_members(client, g);
}

int delete_group(ClientShell& client, int g) {
  Session& session = session_of(client);
  // The question comes before the system-wide check, so a refused delete is first confirmed and
  // then answered with the message. The result is 0 even on success, as no group is left to
  // return.
  if (!confirmed(client, g)) return 0;
  WaitCursor wait(session.ui);
  if (refused(client, g)) return 0;
  REMOVE_GROUP_FROM_BOOKS(session, owner(client), g);
  names_changed(session);
  return 0;
}

int edit_list(ClientShell& client, int list) {
  Session& session = session_of(client);
  // Built before the two selections below, so that it holds the caller's selection and not the
  // list's.
  GroupSelectionSaver selection(session);
  SELECT_GROUP_NUMBER(session, 0);
  SELECT_GROUP_FILE(session, list);
  // A refused list still gives its number, unlike edit_members, which gives 0.
  if (refused(client, list)) return list;
  KeptValue<bool> editing(client.picker.list_editing, true);
  client.picker.local_users_as_keys = true;
  RUN_SELECT_DIR_GUESTS(client, 0);
  return list;
}

int delete_list(ClientShell& client, int list) {
  Session& session = session_of(client);
  if (!confirmed(client, list)) return 0;
  if (refused(client, list)) return 0;
  REMOVE_GROUP(session, owner(client), list);
  names_changed(session);
  return 0;
}

}  // namespace

std::uint16_t GROUP_KIND_FLAGS(int mode) {
  // The manage modes carry at most one of the tested bits: 0x88 has 0x08 and gives 0x14, 0x90 has
  // 0x10 and gives 4, 0x180 has 0x100 and gives 0x10, and 0x84 has none and gives 0.
  if (mode & 0x0008) return kGroupResources | kGroupPoolToggle;
  if (mode & 0x0010) return kGroupResources;
  if (mode & 0x0100) return kGroupPoolToggle;
  return 0;
}

int MANAGE_GROUPS(ClientShell& client, int mode, bool pool_prompt) {
  const PickResult r = choose_group(client, mode);
  switch (r.kind) {
    case PickResult::Kind::kCreate: return create_group(client, mode, pool_prompt);
    case PickResult::Kind::kDeleteGroup: return delete_group(client, r.number);
    // Numbers up to kLastUserNumber are users, not groups, and are ignored.
    case PickResult::Kind::kNumber: return r.number > kLastUserNumber ? edit_members(client, r.number) : 0;
    default: return 0;
  }
}

int MANAGE_WAN_LISTS(ClientShell& client, int mode) {
  const PickResult r = choose_group(client, mode);
  switch (r.kind) {
    case PickResult::Kind::kCreate: {
      // A new list is returned at once, without opening its editor; the names are refreshed only
      // if one was made.
      const int list = CREATE_GROUP(session_of(client));
      if (list != 0) names_changed(session_of(client));
      return list;
    }
    case PickResult::Kind::kDeleteGroup: return delete_list(client, r.number);
    case PickResult::Kind::kNumber: return r.number > kLastUserNumber ? edit_list(client, r.number) : 0;
    default: return 0;
  }
}

}  // namespace mrv::shell

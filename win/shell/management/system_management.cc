/*
 * Runs the management commands behind one of two manager passwords and switches the client in and
 * out of holiday mode. SYSTEM_MANAGEMENT checks the password, then handles the holiday commands
 * itself or passes the others to run_command with the picker's system_management flag on, which
 * makes the group routines work system-wide. The accepted passwords live in client.management and
 * last until FORGET_MANAGEMENT_PASSWORDS or until the other one is accepted. ENTER_HOLIDAY_MODE
 * saves the client's state in client.management.holiday, and LEAVE_HOLIDAY_MODE needs that record
 * to restore it.
 */
#include "win/shell/frame/card_file.h"
#include "win/shell/management/system_management.h"

#include <string>
#include <vector>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/base/client_state.h"
#include "store/base/kept_value.h"
#include "store/base/scratch_sets.h"
#include "store/base/texts.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/accounts.h"
#include "store/users/add_user.h"
#include "store/users/manager_mode.h"
#include "store/users/name_table.h"
#include "store/users/passwords.h"
#include "store/users/user_records.h"
#include "win/kit/dialogs/message_dialog.h"
#include "win/kit/dialogs/prompt_dialog.h"
#include "win/kit/dialogs/standard_messages.h"
#include "win/kit/texts/text_loader.h"
#include "win/shell/frame/views.h"
#include "win/shell/logon/log_on.h"
#include "win/shell/management/group_management.h"
#include "win/shell/picker/picker.h"
#include "win/views/frame_commands.h"

namespace mrv::shell {
namespace {

constexpr int kNotBuiltText = 239;
constexpr int kSystemManagerPrompt = 57, kResourceManagerPrompt = 58;
constexpr int kNewSystemPasswordPrompt = 61, kNewResourcePasswordPrompt = 60, kNewGlobalPasswordPrompt = 5;
constexpr int kAddNamePrompt = 59, kAddResourcePrompt = 62;
constexpr std::size_t kManagerPasswordLength = 9;
constexpr std::uint16_t kPeopleListFlags = 0x0444, kResourceListFlags = 0x04C4;
constexpr int kSystemWideMarks = 21;
constexpr std::uint16_t kIntlLookAheadOff = 0x02;

Session& session_of(ClientShell& client) { return client.shell.session; }

// Leaves out 0 and the group numbers, which lie above kLastUserNumber.
bool is_user(int n) { return n >= 1 && n <= kLastUserNumber; }

std::string user_name(Session& session, int n) {
  UserRecord record{};
  READ_USER_NAME(session, n, &record, false);
  std::string name(field_text(record.name));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

void change_manager_password(ClientShell& client, ManagerPassword kind) {
  const int prompt = kind == ManagerPassword::kSystemManager     ? kNewSystemPasswordPrompt
                     : kind == ManagerPassword::kResourceManager ? kNewResourcePasswordPrompt
                                                                 : kNewGlobalPasswordPrompt;
  CHANGE_MANAGER_PASSWORD(session_of(client), kind, prompt);
  // Put back to 0 so the next prompt does not start with this one's kind.
  client.shell.prompt.kind = 0;
}

// Command 8195: one user picked, then his user password and his guest password, each asked under his name.
void change_users_password(ClientShell& client) {
  Session& session = session_of(client);
  const PickResult picked = PICK_SINGLE_MEMBER(client, kPickOne);
  // A cancelled picker or a number that is not a user's ends the command before any prompt.
  if (picked.kind != PickResult::Kind::kNumber || !is_user(picked.number)) return;
  const int n = picked.number;
  const std::string name = user_name(session, n);
  client.shell.prompt.prefix = name;
  CHANGE_USER_PASSWORD(session, n, kPromptManagedPassword);
  // The name is set afresh for the second prompt and cleared after it, so later prompts do not
  // carry it.
  client.shell.prompt.prefix = name;
  CHANGE_USER_PASSWORD(session, n, kPromptManagedGuestPassword);
  client.shell.prompt.prefix.clear();
}

// Command 8200: the card file as "NAMBOX", the title back afterwards.
void nambox_management(ClientShell& client) {
  // A copy, because the title is drawn from current_user_name and the real name has to come back
  // after the card file closes.
  const std::string shown = client.current_user_name;
  client.current_user_name = "NAMBOX";
  SHOW_TITLE_NAME(client);
  run_card_file(client, client.shell.main_window, 0);
  client.current_user_name = shown;
  SHOW_TITLE_NAME(client);
}

// The users of the set taken out of use, after the confirmations.
void remove_users(ClientShell& client, const UserSet& chosen, bool people) {
  Session& session = session_of(client);
  // The answer has three meanings: Cancel removes nobody, Yes asks about each user, and No removes
  // all the chosen without further questions.
  const int answer = session.ui.show_message(text_by_number(people ? 554 : 613), {}, MessageKind::kQuestion);
  if (answer == kKeyCancel) return;
  // Users are collected first and deactivated after the last question. Cancel at a single question
  // ends the asking but keeps earlier consents: with 3, 5 and 8 chosen, Yes, No and Cancel remove
  // 3 alone.
  std::vector<int> leaving;
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (!TEST_BIT(chosen.bits, n)) continue;
    if (answer == kKeyYes) {
      const int each =
          session.ui.show_message(text_by_number(people ? 560 : 614), user_name(session, n), MessageKind::kQuestion);
      if (each == kKeyCancel) break;
      if (each != kKeyYes) continue;
    }
    leaving.push_back(n);
  }
  WaitCursor wait(session.ui);
  for (int n : leaving) DEACTIVATE_USER(session, n);
}

void run_command(ClientShell& client, int command) {
  switch (command) {
    case kCmdSystemManagerPassword: change_manager_password(client, ManagerPassword::kSystemManager); break;
    case kCmdResourceManagerPassword: change_manager_password(client, ManagerPassword::kResourceManager); break;
    case kCmdGlobalPassword: change_manager_password(client, ManagerPassword::kGlobal); break;
    case kCmdUsersPassword: change_users_password(client); break;
    case kCmdPeopleLists: MANAGE_USER_LISTS(client, kPeopleLists); break;
    case kCmdResourceLists: MANAGE_USER_LISTS(client, kResourceLists); break;
    case kCmdNamboxManagement: nambox_management(client); break;
    case kCmdLanPeopleGroups: MANAGE_GROUPS(client, kManagePeopleGroups); break;
    case kCmdLanResourceGroups: MANAGE_GROUPS(client, kManageResourceGroups); break;
    // The true for both kinds of pools selects the pool wording of the name prompt; it does not
    // affect the group's flags, which come from the mode.
    case kCmdLanResourcePools: MANAGE_GROUPS(client, kManageResourcePools, true); break;
    case kCmdLanPeoplePools: MANAGE_GROUPS(client, kManagePeoplePools, true); break;
    case kCmdDistributionLists: MANAGE_WAN_LISTS(client, kManageWanLists); break;
    default: break;
  }
}

int add_user(ClientShell& client, bool resource) {
  AddUserOptions options;
  options.resource = resource;
  options.name_prompt = resource ? kAddResourcePrompt : kAddNamePrompt;
  // Turns the new user's number into the plain 1 or 0 that the picker's callback hands back.
  return ADD_USER(session_of(client), options) != 0 ? 1 : 0;
}

}  // namespace

bool CHECK_MANAGEMENT_PASSWORD(ClientShell& client, int command) {
  Session& session = session_of(client);
  ManagementState& m = client.management;
  const bool resource = command == kCmdNamboxManagement;
  // References to the two flags, so the code below serves both managers. Accepting one password
  // clears the other flag, so at most one is in force after a successful check.
  bool& given = resource ? m.resource_manager_ok : m.manager_ok;
  bool& other = resource ? m.manager_ok : m.resource_manager_ok;
  if (given) {
    other = false;
    return true;
  }
  client.shell.prompt.kind = resource ? kResourceManagerPrompt : kSystemManagerPrompt;
  std::string answer;
  // Leaving the prompt fails the check without a message and changes neither flag.
  if (!ACCEPT_STRING_DLG(client.shell, answer, kManagerPasswordLength)) return false;
  const ClearPassword typed(answer);
  // The two checks differ: the System Manager's also marks the session as proved, while the
  // Resource Manager's is a comparison alone.
  const bool ok = resource ? MANAGER_PASSWORD_MATCHES(session.directory, PasswordField::kResourceManager, typed)
                           : PROVE_MANAGER_PASSWORD(session, typed);
  if (!ok) {
    SHOW_INVALID_PASSWORD(client.shell);
    return false;
  }
  given = true;
  other = false;
  // The Resource Manager's password must not leave the System Manager's proof standing, except in
  // holiday mode, where the proof is kept until the mode ends.
  if (resource && !session.client.holiday_mode) session.client.manager_proved = false;
  return true;
}

void FORGET_MANAGEMENT_PASSWORDS(ClientShell& client) {
  client.management.manager_ok = client.management.resource_manager_ok = false;
  // In holiday management the proof outlives the flags; LEAVE_HOLIDAY_MODE withdraws it.
  if (!IN_HOLIDAY_MANAGEMENT(client)) client.shell.session.client.manager_proved = false;
}

int SYSTEM_MANAGEMENT(ClientShell& client, int command) {
  Session& session = session_of(client);
  // Answered before the password check, so nobody is asked for a password just to get this
  // message.
  if (command == kCmdNotImplementedManagement) {
    SHOW_TEXT_MESSAGE(client.shell, kNotBuiltText);
    return 1;
  }
  if (!CHECK_MANAGEMENT_PASSWORD(client, command)) return 1;
  // The two holiday commands return before the block below, because the mode they set has to
  // outlast the command, while the block's settings end with it.
  if (command == kCmdHolidays) {
    ENTER_HOLIDAY_MODE(client);
    return 1;
  }
  if (command == kCmdLeaveHolidayMode) {
    LEAVE_HOLIDAY_MODE(client);
    return 1;
  }
  {
    // The block closes before the panel and title are redrawn, so they show the client's ordinary
    // state again.
    HolidayModeScope mode(session.client);
    KeptValue<bool> managing(client.picker.system_management, true);
    run_command(client, command);
  }
  // The test matters: InvalidateRect with a null window would repaint every window on the screen.
  if (client.button_panel) win::InvalidateRect(client.button_panel, nullptr, true);
  SHOW_USER_TITLE(client);
  CLEAR_USER_SET(session.edit.item.guests);
  return 1;
}

void MANAGE_USER_LISTS(ClientShell& client, int list_kind) {
  Session& session = session_of(client);
  const bool people = list_kind == kPeopleLists;
  ScratchSet set = ALLOC_SCRATCH_SET(session);
  CLEAR_USER_SET(*set);
  REFRESH_NAME_LIST(session);
  // Lets the picker add a name while it is open. It captures client by reference and is taken away
  // right after the run, so it cannot be called from a later picker.
  client.picker.callback = [&client, people](win::HWND) { return people ? ADD_PERSON(client) : ADD_RESOURCE(client); };
  const PickResult r = RUN_MEMBER_PICKER(client, people ? kPeopleListFlags : kResourceListFlags, set.get(), kPickManage);
  client.picker.callback = nullptr;
  // Removal needs OK; any other ending drops the chosen set, but names already added through the
  // callback stay.
  if (r.kind == PickResult::Kind::kOk && IS_SET_EMPTY_EXCEPT(0, *set)) remove_users(client, *set, people);
  // Done on every path, since names may have been added even when nobody was removed.
  session.directory.name_list_stale = true;
  REFRESH_NAME_LIST(session);
}

int ADD_PERSON(ClientShell& client) { return add_user(client, false); }

int ADD_RESOURCE(ClientShell& client) { return add_user(client, true); }

bool IN_HOLIDAY_MANAGEMENT(const ClientShell& client) {
  // holiday_mode alone is not enough, because an ordinary management command turns it on for its
  // duration too; the saved record marks the lasting mode.
  return client.shell.session.client.holiday_mode && client.management.holiday.saved;
}

void ENTER_HOLIDAY_MODE(ClientShell& client) {
  Session& session = session_of(client);
  // A second entry would overwrite the saved state with the holiday state, and the real user and
  // view would be lost.
  if (session.client.holiday_mode) return;
  auto& saved = client.management.holiday;
  saved.saved = true;
  // The view is noted before the views are closed and the user is read before it becomes 1, as
  // both are changed further down.
  saved.view = client.view_mode;
  saved.item_kind = session.client.item_kind;
  saved.intl_flags = session.intl.intl_flags;
  saved.user = session.client.current_user;
  CLOSE_LIST_VIEW(client);
  CLOSE_DAILY_VIEW(client);
  CLOSE_WEEKLY_VIEW(client);
  CLOSE_MONTHLY_VIEW(client);
  session.client.holiday_mode = true;
  session.client.item_kind = client.shell.item_kind = kAppointments;
  session.edit.day_mark_kind = kSystemWideMarks;
  // The same number that owns the groups made in system management.
  session.client.current_user = 1;
  // Clears this one bit and keeps the rest, so 0x07 becomes 0x05. The cast brings the complement,
  // computed as int, back to 16 bits.
  session.intl.intl_flags &= static_cast<std::uint16_t>(~kIntlLookAheadOff);
  session.day_list.stale = true;
  SHOW_USER_TITLE(client);
  OPEN_LIST_VIEW(client);
  SHOW_USER_TITLE(client);
}

void LEAVE_HOLIDAY_MODE(ClientShell& client) {
  Session& session = session_of(client);
  auto& saved = client.management.holiday;
  // Without a saved record there is nothing to go back to, so a mode set for a single command is
  // left alone.
  if (!session.client.holiday_mode || !saved.saved) return;
  CLOSE_LIST_VIEW(client);
  CLEAR_USER_SET(session.edit.item.guests);
  session.client.holiday_mode = false;
  session.client.manager_proved = false;
  session.edit.day_mark_kind = 0;
  session.intl.intl_flags = saved.intl_flags;
  session.client.current_user = saved.user;
  session.client.item_kind = client.shell.item_kind = saved.item_kind;
  session.day_list.stale = true;
  saved.saved = false;
  // Opened last, when the user, item kind and flags are the saved ones again, so the view is built
  // from them.
  open_view(client, saved.view);
  SHOW_USER_TITLE(client);
}

}  // namespace mrv::shell

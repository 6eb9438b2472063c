/*
 * Runs the manager's upkeep of users, resources and groups, the export and import of one user, and
 * the purge of old dates. The screens here gather a choice through the pick lists, the group page
 * or prompts, and the store routines then do the work. What the client still holds in memory is
 * brought up to date afterwards: the name list is marked stale or refreshed, the day view is told
 * to reload, or the system header is loaded again. Key lines and help topics are held by guards,
 * so they are undone on early returns and on the throw to the menu as well.
 */
#include "dos/mrv/manager/maintenance.h"

#include <string>
#include <vector>

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/dayview/list_dates.h"
#include "dos/mrv/dayview/name_columns.h"
#include "dos/mrv/dayview/name_details.h"
#include "dos/mrv/lists/user_lists.h"
#include "dos/mrv/manager/pick_list.h"
#include "dos/store/batch/all_users_purge.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/boxes/preparing_box.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/calendar/date_field.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/prompt.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/bitmap.h"
#include "store/dates/dates.h"
#include "store/directory/name_walk.h"
#include "store/exchange/import_incoming.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/maintenance/book_runs.h"
#include "store/maintenance/transfer_file.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/accounts.h"
#include "store/users/group_file.h"
#include "store/users/system_header.h"

namespace mrv::dos::ui {

namespace {

// Ins and Del are compared by scan code and Ctrl-X by character code, unlike the 16-bit codes that
// hold both.
constexpr std::uint16_t kIns = 0x52, kDel = 0x53, kCtrlX = 24;
constexpr int kGroupKeyLine = 28;
constexpr int kConfirmRemovalKind = 23, kDeleteUserKind = 27, kPoolKind = 47;
constexpr std::uint16_t kNewPeopleGroup = kPickNewGroup | kPickPeople;
constexpr std::uint16_t kNewResourceGroup = kPickNewGroup | kPickPeople | kPickResources;
constexpr std::uint16_t kManagerResources = 202;  // resources, members of a group, its selection editor
constexpr const char* kPurgeWarning = " Warning: HISTORICAL INFORMATION WILL BE PURGED ";
constexpr const char* kPurgePrompt = "        PRESS <Enter> TO PROCEED WITH OPERATION      ";

// A yes/no prompt: 'Y', 'N', or 0 for Esc; Enter gives the kind's bracketed default.
char ask_yes_no(Client& client, int kind, char enter_means, const std::string& name = {}) {
  client.prompt.kind = kind;
  client.prompt.name = name;
  char answer[4] = {};
  if (ASK_ON_PROMPT_LINE(client, answer, 1) == 0) return 0;
  // A bare Enter arrives as character 13, and the caller says what it means, so enter_means must
  // agree with the default bracketed in that kind's text.
  if (answer[0] == 13) return enter_means;
  // Any letter but Y counts as no.
  return answer[0] == 'Y' || answer[0] == 'y' ? 'Y' : 'N';
}

// The selected users but the current one, made inactive: each confirmed first when asked; Esc anywhere
// changes nothing.
void remove_selected(Client& client, const UserSet& selected) {
  Session& session = client.session;
  // This asks whether to confirm each user, not whether to remove them: N goes on to remove the
  // whole selection without further questions, and only Esc stops here.
  const char confirm = ask_yes_no(client, kConfirmRemovalKind, 'Y');
  if (confirm == 0) return;
  // Numbers are collected first and changed after the last question, so Esc at the third user also
  // spares the two already agreed to.
  std::vector<int> leaving;
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (!TEST_BIT(selected.bits, n) || n == session.client.current_user) continue;
    if (confirm == 'Y') {
      const char each = ask_yes_no(client, kDeleteUserKind, 'N', GET_NUMBER_NAME(session, n));
      if (each == 0) return;
      if (each == 'N') continue;
    }
    leaving.push_back(n);
  }
  KeyLineGuard wait(client, kWaitLine);
  // The call toggles, so a number listed twice would be turned back; the single upward loop above
  // adds each at most once.
  for (int n : leaving) TOGGLE_USER_INACTIVE(session, n);
  session.directory.name_list_stale = true;
}

bool system_wide(const Session& session, int group) { return name_entry_flags(session, group) & kGroupSystemWide; }

// Opens the pick list for a group with an empty set that is dropped afterwards; callers get only
// the returned number.
int pick(Client& client, std::uint16_t flags, int group) {
  PickList p;
  p.flags = flags;
  p.group = group;
  UserSet set{};
  return PICK_FROM_NAME_LIST(client, p, set);
}

// Zero and negative answers both become 0, so callers need one test for "no user".
int ask_user(Client& client) {
  const int user = ASK_USER_NAME(client.session);
  return user > 0 ? user : 0;
}

}  // namespace

void MAINTAIN_NAMES(Client& client, int mode) {
  KeyLineGuard line(client, kGroupKeyLine);
  HelpTopicGuard help(client, kNamesTopic);
  PickList p;
  p.flags = mode == kResourcesMode ? kPickPeople | kPickResources : kPickPeople;
  p.maintenance = true;
  UserSet selected{};
  if (PICK_FROM_NAME_LIST(client, p, selected) != 1) return;
  bool any = false;
  // Looks for at least one marked user, so that saving an empty selection does not lead to the
  // removal question.
  for (int n = 1; n <= kLastUserNumber; ++n) any = any || TEST_BIT(selected.bits, n);
  if (any) remove_selected(client, selected);
}

int PICK_USERS_AGAIN(Client& client, int group) { return pick(client, kPickGroupMembers | kPickPeople, group); }
int SHOW_ALL_USERS_PICK(Client& client) { return pick(client, kNewPeopleGroup, 0); }
int SHOW_ALL_RESOURCES_PICK(Client& client, bool pool) {
  return pick(client, pool ? static_cast<std::uint16_t>(kNewResourceGroup | kPickPool) : kNewResourceGroup, 0);
}

// Loops over the group page until Esc. Enter renames a group and then opens its members, Del
// removes it, Ins makes a new one, and other keys go to the list commands.
void MAINTAIN_GROUPS(Client& client, int kind) {
  Session& session = client.session;
  KeyLineGuard line(client, kGroupKeyLine);
  HelpTopicGuard help(client, kind == kResourceGroupsKind ? 6 : kNamesTopic);
  NamePage page = group_page(kind);
  NameMarks marks;
  marks.manager = client.day_view.manager_mode;
  SHOW_GROUP_PAGE(client, page, kind);
  for (;;) {
    // The entry is taken before the key is read, so Enter and Del act on the cell that was
    // highlighted while the user was choosing.
    const int entry = page_entry(session, page.cell);
    std::uint16_t key = 0;
    const int key_class = READ_PAGE_KEY(client, page, &marks, key);
    if (key_class == kClassEscape) break;
    if (key == kCtrlX) throw AbortToMenu{};
    bool changed = false;
    // Enter and Del need a group under the highlight; Ins is not held back here, so a first group
    // can be made on an empty page.
    if ((key_class == kClassEnter || key == kDel) && entry == 0) {
      SOUND_TWO_TONE(client);
      continue;
    }
    // A system-wide group can be renamed or removed only in the manager's mode.
    if ((key_class == kClassEnter || key == kDel) && system_wide(session, entry) && !client.day_view.manager_mode) {
      SHOW_SYSTEM_WIDE_ONLY(client);
      continue;
    }
    if (key == kDel) {
      KeyLineGuard wait(client, kWaitLine);
      REMOVE_GROUP_FROM_BOOKS(session, session.client.current_user, entry);
      changed = true;
    } else if (key_class == kClassEnter) {
      RENAME_GROUP(session, entry);
      // WAN guest lists match neither branch, so for them Enter only renames.
      if (kind == kPeopleGroups) {
        PICK_USERS_AGAIN(client, entry);
      } else if (kind == kResourceGroupsKind) {
        PickList p;
        p.group = entry;
        UserSet set{};
        PICK_RESOURCES_FOR_MANAGER(client, p, set);
      }
      changed = true;
    } else if (key == kIns) {
      if (kind == kPeopleGroups) SHOW_ALL_USERS_PICK(client);
      else if (kind == kResourceGroupsKind) {
        // Esc at the pool question opens no picker; N or Enter makes a plain resource group, Y a
        // pool.
        const char pool = ask_yes_no(client, kPoolKind, 'N');
        if (pool != 0) SHOW_ALL_RESOURCES_PICK(client, pool == 'Y');
      }
      changed = true;
    } else if (!HANDLE_LIST_COMMAND(client, page, key, key_class)) {
      SOUND_TWO_TONE(client);
    }
    // Adding, removing or renaming can shift the groups between cells, so the list is refreshed
    // before the page is drawn, and the highlight returns to the first cell.
    if (changed) {
      REFRESH_NAME_LIST(session);
      SHOW_GROUP_PAGE(client, page, kind);
      page.cell = 0;
    }
  }
  client.view.last_hook = nullptr;
}

void EXPORT_USER(Client& client) {
  Session& session = client.session;
  const int user = ask_user(client);
  if (user == 0) return;
  KeyLineGuard wait(client, kWaitLine);
  // The export covers the whole range of the books, from its start to its end.
  if (!WRITE_TRANSFER_FILE(session, user, session.range.start, GET_RANGE_END(session.range)))
    SHOW_NOTHING_EXPORTED(client);
}

void IMPORT_USER(Client& client) {
  Session& session = client.session;
  const int user = ask_user(client);
  if (user == 0) return;
  KeyLineGuard wait(client, kWaitLine);
  IMPORT_INCOMING(session, user, BUILD_DATA_PATH(session, kTransferFile, user));
  // The day view may still show the items read before the import, so it is told to read them
  // again.
  client.day_view.reload = true;
}

// Asks for a first and a last day, checks them, and after a warning purges the books of all users.
// Nothing is purged before Enter is pressed at that warning.
void PURGE_DATE_RANGE(Client& client) {
  Session& session = client.session;
  SOUND_ERROR_TONE(client);
  DosDate first = session.client.selected_date, last = session.client.selected_date;
  const DosDate kept = session.client.selected_date;
  DatePromptOptions start;
  start.mode = DatePromptMode::kStartDate;
  if (PROMPT_FOR_DATE(client, first, start) == 0) return;
  DatePromptOptions end;
  end.mode = DatePromptMode::kEndDate;
  const std::uint16_t asked = PROMPT_FOR_DATE(client, last, end);
  // The prompts moved the current day and its calendar: both go back to the day the user was on.
  session.client.selected_date = kept;
  if (client.calendar.on_screen) DRAW_MONTH_CALENDAR(client, kept);
  // The second prompt's Esc is looked at only now, so the selected day and the calendar are back
  // in place in that case too.
  if (asked == 0) return;
  const DosDate today = to_dos_date(client.run.today);
  const bool inside = IS_VALID_DATE(session.range, first) && IS_VALID_DATE(session.range, last);
  // Refuses a day outside the books' range, a last day before the first, and a last day that is
  // not yet past: on 10 March, 9 March is accepted and 10 March is not.
  if (!inside || COMPARE_DATES(last, CompareMode::kBefore, first) || !COMPARE_DATES(last, CompareMode::kBefore, today)) {
    SOUND_ERROR_TONE(client);
    SHOW_DATE_RANGE_LIMIT(client);
    return;
  }
  client.box.prompt_line = kPurgePrompt;
  // Only Enter, character 13, goes on; any other key leaves the books alone.
  if (SHOW_MESSAGE_BOX(client, kPurgeWarning, nullptr, client.colours.message) != 13) return;
  KeyLineGuard wait(client, kWaitLine);
  // Everything up to the range's last day goes; the range then starts on the month of the day after it.
  DosDate cut_off = last;
  // The cut-off is the first day kept: a last day of 31 March gives 1 April. The first date served
  // only the checks above.
  ADD_DAYS(cut_off, 1);
  int column = 0;
  PurgeProgress progress;
  // show_box sets the column that show_user draws at, so it has to run first. Both hold references
  // to locals here and must not be kept beyond the purge.
  progress.show_box = [&] { column = SHOW_PREPARING_USER_BOX(client); };
  progress.show_user = [&](int user) { SHOW_PREPARING_USER(client, column, user, {}); };
  const PurgeResult result = PURGE_ALL_USERS(client.files, cut_off, cut_off, progress);
  // The purge works on the files, so the session's header is loaded again before the screen is
  // redrawn, after a failed run as well.
  LOAD_SYSTEM_HEADER(session);
  REDRAW_MAIN_SCREEN(client);
  if (result != PurgeResult::kPurged)
    SHOW_MESSAGE(client, "ERRORS HAVE OCCURED, REEBOOT YOUR MACHINE AND  READ LOGFILE.000", nullptr,
                 client.colours.message);
}

// Only people count: an installation with resources alone is still told to add a user.
bool ENTER_HOLIDAY_MENU(Client& client) {
  if (COUNT_USERS(client.session).people > 0) return true;
  SHOW_MESSAGE(client, " Add one user first. ", nullptr, client.colours.message);
  return false;
}

}  // namespace mrv::dos::ui

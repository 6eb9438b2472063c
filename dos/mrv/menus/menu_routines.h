// Every hook and action that the menu tables name, in one place. The menus call them by these names; the
// engine's own (the exit box, Exit, the set-up right, the manager menus' refusals) are built in
// menu_routines.cc, every other one has a stand-in in menu_stand_ins.cc until its screen exists:
//   - an action shows " Sorry, this is not available at this time " and goes back to its menu;
//   - a hook does nothing, except the preview hooks, which clear the work area and allow the date keys.
// To build one, define it in the screen's own file and delete its stand-in line: the linker then finds
// exactly one definition. An action returns to its menu (the menu loop treats a screen that chose nothing else
// as leaving; REQUEST_EXIT also sets exit_program). A screen that drew over the work area sets
// client.view.last_hook to nullptr, so that the menu's highlight hook draws its preview again; one that drew over
// the menus calls ui::REDRAW_MAIN_SCREEN, which draws the menus on the stack. Shortcuts back to the main menu
// set client.view.menu_flags.return_to_main.
#pragma once

#include "dos/mrv/menus/menu_records.h"

namespace mrv::dos::menus {

// The preview hooks: the lower half shows the current date's items of a kind (or its day marks) and the
// calendar's date keys work in the menu.
void SHOW_DAY_PREVIEW(Client& client);
void PREVIEW_TASKS(Client& client);
void PREVIEW_ENOTES(Client& client);
void PREVIEW_MULTIDAY(Client& client);
void PREVIEW_VACATIONS(Client& client);
void PREVIEW_SPECIAL_DAYS(Client& client);
void PREVIEW_HOLIDAYS(Client& client);
bool is_preview_hook(MenuRoutine hook);

// Other highlight hooks (SHOW_ABOUT_PANEL is the screen kit's).
void SHOW_EXIT_BOX(Client& client);  // nothing while a hot letter moves the bar
void LIST_PEOPLE_GROUPS(Client& client);
void LIST_RESOURCE_GROUPS(Client& client);
void LIST_WAN_GUEST_LISTS(Client& client);
void SHOW_USER_LIST(Client& client);
void SHOW_RESOURCE_LIST(Client& client);
void SHOW_QUICK_REMINDER(Client& client);
void SHOW_PERSONAL_DEFAULTS(Client& client);
void SHOW_WAN_CONFIG(Client& client);
void SHOW_SERVER_LIST(Client& client);
void SHOW_SERVER_LIST_HOOK(Client& client);
void SHOW_REPEAT_PANEL(Client& client);

// Leave hooks.
void RESTORE_PREVIEW_KIND(Client& client);
// The manager's modes off and a kept user current again: what the manager menus' leave hooks do, for a jump
// back to the main menu that runs none of them.
void END_MANAGER_MODES(Client& client);
void RESET_EDIT_ITEM(Client& client);  // also APPOINTMENTS' enter hook
void CLEAR_DAY_MARK_KIND(Client& client);

// Enter and exit hooks of the menus (REDRAW_MENU_STACK is the engine's).
void CHECK_SETUP_RIGHT(Client& client);
void REPORT_MENU_ENTER(Client& client);
void REPORT_MENU_EXIT(Client& client);
void ENTER_SYSTEM_MANAGEMENT(Client& client);
// ENTER_SYSTEM_FROM_RESOURCES: System Management on the resource manager's path (Nambox Management), where the
// resource manager's password opens it too; true when the manager mode came on.
bool ENTER_SYSTEM_FROM_RESOURCES(Client& client);
void LEAVE_SYSTEM_MANAGEMENT(Client& client);
void ENTER_RESOURCE_MANAGER(Client& client);
void LEAVE_RESOURCE_MANAGER(Client& client);
void LEAVE_PEOPLE_LISTS(Client& client);
void LEAVE_REPEAT_PERIOD(Client& client);  // the entry left without a series loses its repeat mark
void ENTER_HOLIDAY_MENU(Client& client);

// Actions.
void REQUEST_EXIT(Client& client);
void RUN_DAY_VIEW(Client& client);
void GROUP_APPOINTMENTS(Client& client);
void PERSONAL_VIEWS(Client& client);
void SUGGEST_TIME(Client& client);
void FIND_ITEMS(Client& client);
void PRINT_WEEKLY_PLANNER_REPORT(Client& client);
void PRINT_SUMMARY_REPORT(Client& client);
void PRINT_DETAILED_REPORT(Client& client);
void PRINT_MONTHLY_REPORT(Client& client);
void PRINT_MONTHLY_FYI_REPORT(Client& client);
void PRINT_COMPLETED_TASKS_REPORT(Client& client);
void PRINT_GROUP_REPORT(Client& client);
void PRINT_ORGANIZER_3_WEEK(Client& client);
void PRINT_ORGANIZER_4_WEEK(Client& client);
void CHANGE_USER(Client& client);
void SET_QUICK_REMINDER(Client& client);
void RESET_PERSONAL_DEFAULTS(Client& client);
void EDIT_INTER_USER_SECURITY(Client& client);
void SET_WORK_HOURS(Client& client);
void SET_DATE_FORMAT(Client& client);
void SET_TIME_FORMAT(Client& client);
void SET_PRINTER(Client& client);
void SET_PHONE_EXTENSION(Client& client);
void SET_VERIFY_PASSWORD(Client& client);
void SET_LOOK_AHEAD(Client& client);
void SET_ALARM_LEAD_TIME(Client& client);
void SET_HOLIDAY_FILTER(Client& client);
void CHANGE_MASTER_PASSWORD(Client& client);
void CHANGE_GUEST_PASSWORD(Client& client);
void EDIT_PEOPLE_GROUPS(Client& client);
void EDIT_RESOURCE_GROUPS(Client& client);
void EDIT_WAN_GUEST_LISTS(Client& client);
void RUN_NAMBOX(Client& client);
void RUN_PINKPAD(Client& client);
void RUN_TALLYPAD(Client& client);
void IMPORT_EXPORT_DATA(Client& client);
void SET_IN_OUT(Client& client);
void MANAGE_NAMBOX(Client& client);
void PURGE_DATE_RANGE(Client& client);
void EDIT_PEOPLE_LIST(Client& client);
void EDIT_RESOURCE_LIST(Client& client);
void EXTRACT_NETWORK_NAMES(Client& client);
void MAINTAIN_DIRECTORY(Client& client);
void CHANGE_SYSTEM_MANAGER_PWD(Client& client);
void ALTER_RESOURCE_MANAGER_PWD(Client& client);
void CHANGE_ANY_USER_PASSWORD(Client& client);
void SET_GLOBAL_UNSPECIFIED_PWD(Client& client);
void EDIT_SYSTEM_SECURITY(Client& client);
void IMPORT_USER(Client& client);
void EXPORT_USER(Client& client);
void READ_WANCFG(Client& client);
void UPDATE_SERVER_LIST(Client& client);
void REVISE_USER_ADDRESSES(Client& client);
void CHANGE_CURRENT_RESOURCE(Client& client);
void REPORT_CURRENT_RESOURCES(Client& client);
void REPORT_ALL_RESOURCES(Client& client);
void REPORT_RESOURCE_GROUP(Client& client);
void ASK_DAILY_REPEAT(Client& client);
void ASK_WEEKLY_REPEAT(Client& client);
void ASK_MONTHLY_WEEKDAY_REPEAT(Client& client);
void ASK_MONTHLY_DAY_REPEAT(Client& client);
void COPY_TO_SPECIFIC_DAY(Client& client);

// Screens the menus' keys open: the user browser (Ctrl-E mode 3, Ctrl-R mode 2), the text search (Ctrl-F;
// it may set the leave flag) and the personal views (F3: the view chosen, none when the user chose none).
void BROWSE_USERS(Client& client, int mode);
void FIND_TEXT_IN_ENTRIES(Client& client);
MenuRoutine RUN_PERSONAL_VIEWS(Client& client);

// What every stand-in action does: the not-available message, then back to the menu.
void not_available_action(Client& client);

}  // namespace mrv::dos::menus

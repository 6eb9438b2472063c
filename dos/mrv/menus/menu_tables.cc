/*
 * Holds the menu tree as constant data: the item tables come first, then the menu boxes that point
 * to them, then an array of the boxes in index order. An item leads on either to a sub-menu or to
 * an action, which the menu loop runs as a screen. A sub-menu may be defined further down, because
 * the item takes nothing but its address. The loop calls a box's enter hook before drawing it and
 * its exit hook after clearing it, while the items' highlight and leave hooks follow the bar
 * inside it.
 */
#include "dos/mrv/menus/menu_tables.h"

#include "dos/mrv/menus/menu_engine.h"
#include "dos/mrv/menus/menu_routines.h"
#include "dos/ui/screen/screen_routines.h"

namespace mrv::dos::menus {
namespace {

using ui::SHOW_ABOUT_PANEL;

// The array is taken by reference so that its length is deduced as N; passed as a pointer it would
// lose it. A box's item_count therefore follows its table when an item is added or removed.
template <std::size_t N>
constexpr int count(const MenuItem (&)[N]) {
  return static_cast<int>(N);
}

// Tasks and eNotes run the same action, RUN_DAY_VIEW; what sets them apart is the preview their
// highlight hook switched to, and RESTORE_PREVIEW_KIND is the counterpart for when the bar moves
// on. The hot column counts visible cells from 1 and skips the escapes: in eNotes two blanks and
// the "e" come first, so the N stands in column 4 and hot('N', 4) gives 0x4E04. The letter E is
// taken by Exit.
constexpr MenuItem kMainItems[] = {
    {"`0  `1A`0ppointments", SHOW_DAY_PREVIEW, nullptr, &kAppointmentsMenu, nullptr, hot('A'), 27},
    {"`0  `1T`0asks", PREVIEW_TASKS, RESTORE_PREVIEW_KIND, nullptr, RUN_DAY_VIEW, hot('T'), 34},
    {"`0  e`1N`0otes", PREVIEW_ENOTES, RESTORE_PREVIEW_KIND, nullptr, RUN_DAY_VIEW, hot('N', 4), 35},
    {"`0  `1R`0eports", SHOW_DAY_PREVIEW, nullptr, &kReportsMenu, nullptr, hot('R'), 36},
    {"`0  `1O`0ptions", SHOW_ABOUT_PANEL, nullptr, &kPersonalOptionsMenu, nullptr, hot('O'), 37},
    {"`0  `1E`0xit", SHOW_EXIT_BOX, nullptr, nullptr, REQUEST_EXIT, hot('E'), 42},
};

// The five items with an action drop the edit item when the bar leaves them. "+ More" has no leave
// hook and opens a second box; its hot character is the plus sign itself, in the default column 3.
constexpr MenuItem kAppointmentsItems[] = {
    {"`0  `1C`0reate/Modify", SHOW_DAY_PREVIEW, RESET_EDIT_ITEM, nullptr, RUN_DAY_VIEW, hot('C'), 28},
    {"`0  `1G`0roup Appts", SHOW_DAY_PREVIEW, RESET_EDIT_ITEM, nullptr, GROUP_APPOINTMENTS, hot('G'), 29},
    {"`0  `1P`0ersonal Views", SHOW_DAY_PREVIEW, RESET_EDIT_ITEM, nullptr, PERSONAL_VIEWS, hot('P'), 33},
    {"`0  `1S`0uggest Time", SHOW_DAY_PREVIEW, RESET_EDIT_ITEM, nullptr, SUGGEST_TIME, hot('S'), 30},
    {"`0  `1F`0ind", SHOW_DAY_PREVIEW, RESET_EDIT_ITEM, nullptr, FIND_ITEMS, hot('F'), 32},
    {"`0  `1+`0 More", SHOW_DAY_PREVIEW, nullptr, &kAppointmentsMoreMenu, nullptr, hot('+'), 0},
};

// Each highlight hook chooses the day-mark kind that the day view then shows.
constexpr MenuItem kAppointmentsMoreItems[] = {
    {"`0  `1M`0ultiDay", PREVIEW_MULTIDAY, CLEAR_DAY_MARK_KIND, nullptr, RUN_DAY_VIEW, hot('M'), 31},
    {"`0  `1V`0acation", PREVIEW_VACATIONS, CLEAR_DAY_MARK_KIND, nullptr, RUN_DAY_VIEW, hot('V'), 10},
    {"`0  `1S`0pecial Days", PREVIEW_SPECIAL_DAYS, CLEAR_DAY_MARK_KIND, nullptr, RUN_DAY_VIEW, hot('S'), 10},
    {"`0  `1H`0oliday", PREVIEW_HOLIDAYS, CLEAR_DAY_MARK_KIND, nullptr, RUN_DAY_VIEW, hot('H'), 10},
};

// Hot letters must differ within a menu, so several stand inside the label and need their column
// given. In "Appts/Tasks - Summary" two blanks, eleven characters and " - " fill columns 1 to 16,
// which puts the S in 17. Monthly-FYI uses F in column 11 because Monthly has the M. Group Report
// shows the people groups instead of the day preview, so is_preview_hook is false for its
// highlight hook.
constexpr MenuItem kReportsItems[] = {
    {"`0  `1O`0rganizers", SHOW_DAY_PREVIEW, nullptr, &kDailyOrganizerMenu, nullptr, hot('O'), 36},
    {"`0  Weekly `1P`0lanner", SHOW_DAY_PREVIEW, nullptr, nullptr, PRINT_WEEKLY_PLANNER_REPORT, hot('P', 10), 36},
    {"`0  Appts/Tasks - `1S`0ummary", SHOW_DAY_PREVIEW, nullptr, nullptr, PRINT_SUMMARY_REPORT, hot('S', 17), 36},
    {"`0  Appts/Tasks - `1D`0etailed", SHOW_DAY_PREVIEW, nullptr, nullptr, PRINT_DETAILED_REPORT, hot('D', 17), 36},
    {"`0  `1M`0onthly", SHOW_DAY_PREVIEW, nullptr, nullptr, PRINT_MONTHLY_REPORT, hot('M'), 36},
    {"`0  Monthly-`1F`0YI", SHOW_DAY_PREVIEW, nullptr, nullptr, PRINT_MONTHLY_FYI_REPORT, hot('F', 11), 36},
    {"`0  `1T`0asks Completed", SHOW_DAY_PREVIEW, nullptr, nullptr, PRINT_COMPLETED_TASKS_REPORT, hot('T'), 36},
    {"`0  `1G`0roup Report", LIST_PEOPLE_GROUPS, nullptr, nullptr, PRINT_GROUP_REPORT, hot('G'), 36},
};

// The label start "`13" is escape 1 followed by the hot character 3, not an escape 13; the same
// holds for "`14". The digits are stored as characters, '3' and '4', not as numbers.
constexpr MenuItem kDailyOrganizerItems[] = {
    {"`0  `13`0 Week Landscape", SHOW_DAY_PREVIEW, nullptr, nullptr, PRINT_ORGANIZER_3_WEEK, hot('3'), 36},
    {"`0  `14`0 Week Portrait", SHOW_DAY_PREVIEW, nullptr, nullptr, PRINT_ORGANIZER_4_WEEK, hot('4'), 36},
};

// Setup has no rights check of its own here: the enter hook of its box, CHECK_SETUP_RIGHT, may
// refuse after the item was chosen, and the loop then comes back to this menu.
constexpr MenuItem kPersonalOptionsItems[] = {
    {"`0  `1C`0hange User", SHOW_USER_LIST, nullptr, nullptr, CHANGE_USER, hot('C'), 16},
    {"`0  `1Q`0uick Reminder", SHOW_QUICK_REMINDER, nullptr, nullptr, SET_QUICK_REMINDER, hot('Q'), 14},
    {"`0  `1S`0etup (Personal)", SHOW_PERSONAL_DEFAULTS, nullptr, &kSetupMenu, nullptr, hot('S'), 39},
    {"`0  `1A`0ccessories", SHOW_ABOUT_PANEL, nullptr, &kAccessoriesMenu, nullptr, hot('A'), 40},
    {"`0  `1M`0anagement", SHOW_USER_LIST, nullptr, &kManagerFacilitiesMenu, nullptr, hot('M'), 41},
};

// In "Set Work Hours" the word "Set" fills columns 3 to 5 and a blank column 6, so the W is in
// column 7. The other items have their hot letter first and use the default column.
constexpr MenuItem kSetupItems[] = {
    {"`0  `1G`0roup Management", LIST_PEOPLE_GROUPS, nullptr, &kGroupManagementMenu, nullptr, hot('G'), 7},
    {"`0  `1P`0ersonal Defaults", SHOW_PERSONAL_DEFAULTS, nullptr, &kPersonalDefaultsMenu, nullptr, hot('P'), 39},
    {"`0  `1R`0eset Personal Defaults", SHOW_PERSONAL_DEFAULTS, nullptr, nullptr, RESET_PERSONAL_DEFAULTS, hot('R'), 0},
    {"`0  `1M`0odify Passwords", SHOW_USER_LIST, nullptr, &kPasswordChangeMenu, nullptr, hot('M'), 8},
    {"`0  `1I`0nter-User Security", SHOW_USER_LIST, nullptr, nullptr, EDIT_INTER_USER_SECURITY, hot('I'), 39},
    {"`0  Set `1W`0ork Hours", SHOW_DAY_PREVIEW, nullptr, nullptr, SET_WORK_HOURS, hot('W', 7), 39},
};

// The items share one highlight hook, so moving the bar keeps the same panel in the work area. An
// action here that draws over that area must set last_hook to nullptr to have the panel drawn
// again.
constexpr MenuItem kPersonalDefaultsItems[] = {
    {"`0  `1D`0ate Format", SHOW_PERSONAL_DEFAULTS, nullptr, nullptr, SET_DATE_FORMAT, hot('D'), 2},
    {"`0  `1T`0ime Format", SHOW_PERSONAL_DEFAULTS, nullptr, nullptr, SET_TIME_FORMAT, hot('T'), 3},
    {"`0  `1P`0rinter Type/Port", SHOW_PERSONAL_DEFAULTS, nullptr, nullptr, SET_PRINTER, hot('P'), 0},
    {"`0  `1S`0pecify Telephone Extension", SHOW_PERSONAL_DEFAULTS, nullptr, nullptr, SET_PHONE_EXTENSION, hot('S'), 0},
    {"`0  `1V`0erify Password on re-invoke", SHOW_PERSONAL_DEFAULTS, nullptr, nullptr, SET_VERIFY_PASSWORD, hot('V'), 0},
    {"`0  `1A`0ppointment Look-ahead", SHOW_PERSONAL_DEFAULTS, nullptr, nullptr, SET_LOOK_AHEAD, hot('A'), 0},
    {"`0  `1L`0ead Time for Alarms", SHOW_PERSONAL_DEFAULTS, nullptr, nullptr, SET_ALARM_LEAD_TIME, hot('L'), 0},
    {"`0  `1F`0YI Holiday Filter", SHOW_PERSONAL_DEFAULTS, nullptr, nullptr, SET_HOLIDAY_FILTER, hot('F'), 0},
};

constexpr MenuItem kPasswordChangeItems[] = {
    {"`0  `1M`0aster Password Change", SHOW_PERSONAL_DEFAULTS, nullptr, nullptr, CHANGE_MASTER_PASSWORD, hot('M'), 8},
    {"`0  `1G`0uest Password Change", SHOW_PERSONAL_DEFAULTS, nullptr, nullptr, CHANGE_GUEST_PASSWORD, hot('G'), 8},
};

// The same labels, hooks and actions appear in kGroupDirectoryManagementItems for the manager's
// path; a change to one table usually belongs in the other as well.
constexpr MenuItem kGroupManagementItems[] = {
    {"`0  `1P`0eople Groups", LIST_PEOPLE_GROUPS, nullptr, nullptr, EDIT_PEOPLE_GROUPS, hot('P'), 7},
    {"`0  `1R`0esource Groups", LIST_RESOURCE_GROUPS, nullptr, nullptr, EDIT_RESOURCE_GROUPS, hot('R'), 7},
    {"`0  `1W`0AN Guest Lists", LIST_WAN_GUEST_LISTS, nullptr, nullptr, EDIT_WAN_GUEST_LISTS, hot('W'), 41},
};

// Differs from kGroupManagementItems in the help topics alone: people and resource groups have 41
// here and 7 there, while the WAN guest lists have 41 in both.
constexpr MenuItem kGroupDirectoryManagementItems[] = {
    {"`0  `1P`0eople Groups", LIST_PEOPLE_GROUPS, nullptr, nullptr, EDIT_PEOPLE_GROUPS, hot('P'), 41},
    {"`0  `1R`0esource Groups", LIST_RESOURCE_GROUPS, nullptr, nullptr, EDIT_RESOURCE_GROUPS, hot('R'), 41},
    {"`0  `1W`0AN Guest Lists", LIST_WAN_GUEST_LISTS, nullptr, nullptr, EDIT_WAN_GUEST_LISTS, hot('W'), 41},
};

// These items lead straight to actions, with no further menu below. Ext./In-Out shows the user
// list while the others keep the day preview.
constexpr MenuItem kAccessoriesItems[] = {
    {"`0  `1N`0ambox", SHOW_DAY_PREVIEW, nullptr, nullptr, RUN_NAMBOX, hot('N'), 40},
    {"`0  `1P`0inkpad", SHOW_DAY_PREVIEW, nullptr, nullptr, RUN_PINKPAD, hot('P'), 40},
    {"`0  `1T`0allypad", SHOW_DAY_PREVIEW, nullptr, nullptr, RUN_TALLYPAD, hot('T'), 40},
    {"`0  `1I`0mport/Export Data", SHOW_DAY_PREVIEW, nullptr, nullptr, IMPORT_EXPORT_DATA, hot('I'), 40},
    {"`0  `1E`0xt./In-Out", SHOW_USER_LIST, nullptr, nullptr, SET_IN_OUT, hot('E'), 40},
};

// System and Resource Management open boxes whose enter hooks may refuse entry. Nambox Management
// is a plain action, so no menu hook runs around it.
constexpr MenuItem kManagerFacilitiesItems[] = {
    {"`0  `1S`0ystem Management", SHOW_USER_LIST, nullptr, &kSystemManagementMenu, nullptr, hot('S'), 41},
    {"`0  `1R`0esource Management", SHOW_RESOURCE_LIST, nullptr, &kResourceManagerMenu, nullptr, hot('R'), 41},
    {"`0  `1N`0ambox Management", SHOW_DAY_PREVIEW, nullptr, nullptr, MANAGE_NAMBOX, hot('N'), 40},
};

// The Holidays item clears the day-mark kind on leaving although its own highlight hook shows the
// user list: the menu below it is the one that works with day marks.
constexpr MenuItem kSystemManagementItems[] = {
    {"`0  `1P`0eople/Resource Lists", SHOW_USER_LIST, nullptr, &kPeopleResourceListsMenu, nullptr, hot('P'), 41},
    {"`0  `1G`0roup/Directory Management", LIST_PEOPLE_GROUPS, nullptr, &kGroupDirectoryManagementMenu, nullptr,
     hot('G'), 41},
    {"`0  `1D`0ate-Range Data Purge", SHOW_USER_LIST, nullptr, nullptr, PURGE_DATE_RANGE, hot('D'), 41},
    {"`0  `1S`0ecurity", SHOW_USER_LIST, nullptr, &kSystemSecurityMenu, nullptr, hot('S'), 41},
    {"`0  `1H`0olidays/Vacation/Special", SHOW_USER_LIST, CLEAR_DAY_MARK_KIND, &kHolidayVacationSpecialMenu, nullptr,
     hot('H'), 41},
    {"`0  `1M`0ove Person/Resource", SHOW_USER_LIST, nullptr, &kMovePersonResourceMenu, nullptr, hot('M'), 41},
    {"`0  `1W`0AN Configuration", SHOW_WAN_CONFIG, nullptr, &kWanConfigurationMenu, nullptr, hot('W'), 41},
};

constexpr MenuItem kPeopleResourceListsItems[] = {
    {"`0  `1P`0eople List (Marovane)", SHOW_USER_LIST, nullptr, nullptr, EDIT_PEOPLE_LIST, hot('P'), 41},
    {"`0  `1R`0esource List (Marovane)", SHOW_RESOURCE_LIST, nullptr, nullptr, EDIT_RESOURCE_LIST, hot('R'), 41},
    {"`0  `1E`0xtract Network Names", SHOW_USER_LIST, nullptr, nullptr, EXTRACT_NETWORK_NAMES, hot('E'), 41},
    {"`0  `1M`0aintain [DIRECTORY]", SHOW_SERVER_LIST, nullptr, nullptr, MAINTAIN_DIRECTORY, hot('M'), 41},
};

// Inter-User Security has the same label as the item in the Setup menu but runs another routine,
// EDIT_SYSTEM_SECURITY. ALTER_RESOURCE_MANAGER_PWD is shared with the resource manager's menu,
// where its help topic is 41 instead of 8.
constexpr MenuItem kSystemSecurityItems[] = {
    {"`0  `1C`0hange System Manager Pwd", SHOW_ABOUT_PANEL, nullptr, nullptr, CHANGE_SYSTEM_MANAGER_PWD, hot('C'), 8},
    {"`0  `1A`0lter Resource Manager Pwd", SHOW_ABOUT_PANEL, nullptr, nullptr, ALTER_RESOURCE_MANAGER_PWD, hot('A'), 8},
    {"`0  `1U`0ser Password Change", SHOW_USER_LIST, nullptr, nullptr, CHANGE_ANY_USER_PASSWORD, hot('U'), 8},
    {"`0  `1S`0et Global Unspecified Pwd", SHOW_ABOUT_PANEL, nullptr, nullptr, SET_GLOBAL_UNSPECIFIED_PWD, hot('S'), 8},
    {"`0  `1I`0nter-User Security", SHOW_USER_LIST, nullptr, nullptr, EDIT_SYSTEM_SECURITY, hot('I'), 39},
};

// The three items share RUN_DAY_VIEW, as in kAppointmentsMoreItems, so the highlight hook has to
// match the label: it chooses the kind of day mark that gets edited. CLEAR_DAY_MARK_KIND must stay
// beside it, or the kind would outlast the item.
constexpr MenuItem kHolidayVacationSpecialItems[] = {
    {"`0  `1H`0oliday Schedule", PREVIEW_HOLIDAYS, CLEAR_DAY_MARK_KIND, nullptr, RUN_DAY_VIEW, hot('H'), 10},
    {"`0  `1S`0pecial Day Schedule", PREVIEW_SPECIAL_DAYS, CLEAR_DAY_MARK_KIND, nullptr, RUN_DAY_VIEW, hot('S'), 10},
    {"`0  `1V`0acation Schedule", PREVIEW_VACATIONS, CLEAR_DAY_MARK_KIND, nullptr, RUN_DAY_VIEW, hot('V'), 10},
};

constexpr MenuItem kMovePersonResourceItems[] = {
    {"`0  `1I`0mport User", SHOW_USER_LIST, nullptr, nullptr, IMPORT_USER, hot('I'), 41},
    {"`0  `1E`0xport User", SHOW_USER_LIST, nullptr, nullptr, EXPORT_USER, hot('E'), 41},
};

// "Revise" takes its second letter, E in column 4, because "Read" already has the R. The hot
// letter is given in upper case although the label shows it in lower case.
constexpr MenuItem kWanConfigurationItems[] = {
    {"`0  `1R`0ead WANCFG.DAT", SHOW_WAN_CONFIG, nullptr, nullptr, READ_WANCFG, hot('R'), 41},
    {"`0  `1U`0pdate Server List", SHOW_SERVER_LIST_HOOK, nullptr, nullptr, UPDATE_SERVER_LIST, hot('U'), 41},
    {"`0  R`1e`0vise User Addresses", SHOW_USER_LIST, nullptr, nullptr, REVISE_USER_ADDRESSES, hot('E', 4), 41},
};

// Resource Appointments and Schedule Down Time both run RUN_DAY_VIEW; the second has the multi-day
// preview and therefore clears the day-mark kind, while the first resets the edit item. The phone
// extension action is the same one as in Personal Defaults.
constexpr MenuItem kResourceManagerItems[] = {
    {"`0  `1R`0esource Appointments", SHOW_DAY_PREVIEW, RESET_EDIT_ITEM, nullptr, RUN_DAY_VIEW, hot('R'), 41},
    {"`0  `1S`0chedule Down Time", PREVIEW_MULTIDAY, CLEAR_DAY_MARK_KIND, nullptr, RUN_DAY_VIEW, hot('S'), 41},
    {"`0  `1P`0rint Resource Reports", SHOW_DAY_PREVIEW, nullptr, &kResourceReportsMenu, nullptr, hot('P'), 15},
    {"`0  `1C`0hange Current Resource", SHOW_RESOURCE_LIST, nullptr, nullptr, CHANGE_CURRENT_RESOURCE, hot('C'), 41},
    {"`0  `1U`0pdate Phone Extension", SHOW_PERSONAL_DEFAULTS, nullptr, nullptr, SET_PHONE_EXTENSION, hot('U'), 41},
    {"`0  `1A`0lter Manager Password", SHOW_ABOUT_PANEL, nullptr, nullptr, ALTER_RESOURCE_MANAGER_PWD, hot('A'), 41},
};

constexpr MenuItem kResourceReportsItems[] = {
    {"`0  `1C`0urrent Resources", SHOW_DAY_PREVIEW, nullptr, nullptr, REPORT_CURRENT_RESOURCES, hot('C'), 36},
    {"`0  `1A`0ll Resources", SHOW_DAY_PREVIEW, nullptr, nullptr, REPORT_ALL_RESOURCES, hot('A'), 36},
    {"`0  `1G`0roup Report", LIST_RESOURCE_GROUPS, nullptr, nullptr, REPORT_RESOURCE_GROUP, hot('G'), 36},
};

// "Day Of the Month" uses the O in column 7, since D belongs to Daily. The items have no leave
// hooks; tidying up is left to the box's exit hook, LEAVE_REPEAT_PERIOD.
constexpr MenuItem kRepeatPeriodItems[] = {
    {"`0  `1D`0aily   (every n Days)", SHOW_REPEAT_PANEL, nullptr, nullptr, ASK_DAILY_REPEAT, hot('D'), 20},
    {"`0  `1W`0eekly  (every n Weeks)", SHOW_REPEAT_PANEL, nullptr, nullptr, ASK_WEEKLY_REPEAT, hot('W'), 20},
    {"`0  `1M`0onthly (by week/day)", SHOW_REPEAT_PANEL, nullptr, nullptr, ASK_MONTHLY_WEEKDAY_REPEAT, hot('M'), 21},
    {"`0  Day `1O`0f the Month", SHOW_REPEAT_PANEL, nullptr, nullptr, ASK_MONTHLY_DAY_REPEAT, hot('O', 7), 21},
    {"`0  `1C`0opy to Specific Day", SHOW_REPEAT_PANEL, nullptr, nullptr, COPY_TO_SPECIFIC_DAY, hot('C'), 20},
};

}  // namespace

// The right and bottom bounds lie one past the frame: this box covers columns 2 to 18 and rows 1
// to 9, and its bar is 19 - 2 - 2 = 15 cells wide. The boxes here start at row 1 and have bottom =
// item count + 4, which leaves room for two frame lines, the title and the items; with 6 items
// that is 10. The count adjusts itself when an item is added, but bottom must be raised by hand.
const MenuHeader kMainMenu{"  MAIN MENU", 2, 1, 19, 10, count(kMainItems), kMainItems, 0};
// The enter hook resets the edit item before the first item is shown; coming back from an entry
// above does not run it again.
const MenuHeader kAppointmentsMenu{"  APPOINTMENTS", 10, 1, 29, 10, count(kAppointmentsItems), kAppointmentsItems, 1,
                                   RESET_EDIT_ITEM, nullptr, 27};
const MenuHeader kAppointmentsMoreMenu{"  APPOINTMENTS", 19, 1, 40, 8, count(kAppointmentsMoreItems),
                                       kAppointmentsMoreItems, 2};
// The hook pair nests with that of DAILY ORGANIZER: opening it from here calls REPORT_MENU_ENTER a
// second time, and after its REPORT_MENU_EXIT this menu carries on without a new enter call.
const MenuHeader kReportsMenu{"  REPORTS MENU", 9, 1, 38, 12, count(kReportsItems), kReportsItems, 3,
                              REPORT_MENU_ENTER, REPORT_MENU_EXIT};
const MenuHeader kDailyOrganizerMenu{"  DAILY ORGANIZER", 13, 1, 38, 6, count(kDailyOrganizerItems),
                                     kDailyOrganizerItems, 4, REPORT_MENU_ENTER, REPORT_MENU_EXIT};
const MenuHeader kPersonalOptionsMenu{"  PERSONAL OPTIONS", 6, 1, 28, 9, count(kPersonalOptionsItems),
                                      kPersonalOptionsItems, 5};
// The exit hook runs after the box was cleared. Clearing columns 10 to 41 of rows 1 to 9 also
// wipes part of row 9 of the main menu, and PERSONAL OPTIONS, which the loop draws next, reaches
// down to row 8 and does not cover it.
const MenuHeader kSetupMenu{"  SETUP", 10, 1, 42, 10, count(kSetupItems), kSetupItems, 6, CHECK_SETUP_RIGHT,
                            REDRAW_MENU_STACK};
// The bar is 45 - 11 - 2 = 32 cells wide; the longest label, "Verify Password on re-invoke", takes
// 30 of them with its two leading blanks.
const MenuHeader kPersonalDefaultsMenu{"  PERSONAL DEFAULTS", 11, 1, 45, 12, count(kPersonalDefaultsItems),
                                       kPersonalDefaultsItems, 7, nullptr, REDRAW_MENU_STACK};
const MenuHeader kPasswordChangeMenu{"  PASSWORD CHANGE", 19, 1, 46, 6, count(kPasswordChangeItems),
                                     kPasswordChangeItems, 8};
const MenuHeader kGroupManagementMenu{"  GROUP MANAGEMENT MENU", 14, 1, 39, 7, count(kGroupManagementItems),
                                      kGroupManagementItems, 9};
const MenuHeader kGroupDirectoryManagementMenu{"  GROUP/DIRECTORY MANAGEMENT", 17, 1, 47, 7,
                                               count(kGroupDirectoryManagementItems), kGroupDirectoryManagementItems,
                                               10};
const MenuHeader kAccessoriesMenu{"  ACCESSORIES", 13, 1, 38, 9, count(kAccessoriesItems), kAccessoriesItems, 11};
const MenuHeader kManagerFacilitiesMenu{"  MANAGER FACILITIES", 8, 1, 36, 7, count(kManagerFacilitiesItems),
                                        kManagerFacilitiesItems, 12};
// When the enter hook refuses by setting the leave flag, the loop skips the exit hook, so
// LEAVE_SYSTEM_MANAGEMENT is not called for an entry that never took place.
const MenuHeader kSystemManagementMenu{"  SYSTEM MANAGEMENT MENU", 12, 1, 45, 11, count(kSystemManagementItems),
                                       kSystemManagementItems, 13, ENTER_SYSTEM_MANAGEMENT, LEAVE_SYSTEM_MANAGEMENT};
const MenuHeader kPeopleResourceListsMenu{"  PEOPLE/RESOURCE LISTS", 16, 1, 47, 8, count(kPeopleResourceListsItems),
                                          kPeopleResourceListsItems, 14, nullptr, LEAVE_PEOPLE_LISTS};
const MenuHeader kSystemSecurityMenu{"  SYSTEM SECURITY", 15, 1, 47, 9, count(kSystemSecurityItems),
                                     kSystemSecurityItems, 15};
const MenuHeader kHolidayVacationSpecialMenu{"  HOLIDAY/VACATION/SPECIAL", 19, 1, 47, 7,
                                             count(kHolidayVacationSpecialItems), kHolidayVacationSpecialItems, 16,
                                             ENTER_HOLIDAY_MENU};
const MenuHeader kMovePersonResourceMenu{"  MOVE PERSON / RESOURCE", 17, 1, 46, 6, count(kMovePersonResourceItems),
                                         kMovePersonResourceItems, 17};
const MenuHeader kWanConfigurationMenu{"  WAN CONFIGURATION", 17, 1, 46, 7, count(kWanConfigurationItems),
                                       kWanConfigurationItems, 18};
// The resource manager's mode lasts while this menu or an entry opened from it is current: opening
// the reports or the day view pushes this menu without calling LEAVE_RESOURCE_MANAGER.
const MenuHeader kResourceManagerMenu{"  RESOURCE MANAGER", 15, 1, 47, 10, count(kResourceManagerItems),
                                      kResourceManagerItems, 19, ENTER_RESOURCE_MANAGER, LEAVE_RESOURCE_MANAGER};
const MenuHeader kResourceReportsMenu{"  RESOURCE REPORTS", 17, 1, 39, 7, count(kResourceReportsItems),
                                      kResourceReportsItems, 20, REPORT_MENU_ENTER, REPORT_MENU_EXIT};
// No item table here names this menu as a sub-menu. It still needs its own index and its place in
// kAllMenus.
const MenuHeader kRepeatPeriodMenu{"  REPEAT PERIOD", 16, 1, 47, 9, count(kRepeatPeriodItems), kRepeatPeriodItems,
                                   21, nullptr, LEAVE_REPEAT_PERIOD};

// The order must match the index field of each box, for example kSetupMenu with index 6 in the
// seventh place; the compiler does not check this. A new menu needs a free index, an entry here
// and a larger kMenuCount. With too many entries the array does not compile, but with too few the
// rest are silently null pointers.
const std::array<const MenuHeader*, kMenuCount> kAllMenus = {
    &kMainMenu,           &kAppointmentsMenu,      &kAppointmentsMoreMenu,         &kReportsMenu,
    &kDailyOrganizerMenu, &kPersonalOptionsMenu,   &kSetupMenu,                    &kPersonalDefaultsMenu,
    &kPasswordChangeMenu, &kGroupManagementMenu,   &kGroupDirectoryManagementMenu, &kAccessoriesMenu,
    &kManagerFacilitiesMenu, &kSystemManagementMenu, &kPeopleResourceListsMenu,    &kSystemSecurityMenu,
    &kHolidayVacationSpecialMenu, &kMovePersonResourceMenu, &kWanConfigurationMenu, &kResourceManagerMenu,
    &kResourceReportsMenu, &kRepeatPeriodMenu};

}  // namespace mrv::dos::menus

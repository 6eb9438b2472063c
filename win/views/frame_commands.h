// The windowed client's frame commands (WM_COMMAND numbers to the main window): the main menu's and the
// accelerators' (mrvw3.rc reads this header), and those the views, the panel and the start post to it.
#pragma once

namespace mrv {

inline constexpr int kCmdChangeUser = 1;
inline constexpr int kCmdPrinterSetup = 2;  // no menu item: the printer choice
inline constexpr int kCmdExit = 5;
inline constexpr int kCmdPrintReports = 6;
inline constexpr int kCmdNotImplemented = 7;  // no menu item: "Feature not Implemented yet."
inline constexpr int kCmdHelpIndex = 10;
inline constexpr int kCmdAbout = 11;
inline constexpr int kCmdRunDosClient = 12;
inline constexpr int kCmdRestoreUser = 13;
inline constexpr int kCmdViewHelp = 14;  // F1
inline constexpr int kCmdHelpSearch = 15;
inline constexpr int kCmdAutoHelpBubbles = 16;
inline constexpr int kCmdNambox = 20;
inline constexpr int kCmdPinkpad = 21;
inline constexpr int kCmdTallypad = 22;  // no menu item
inline constexpr int kCmdImportExport = 23;
inline constexpr int kCmdZapchat = 24;
inline constexpr int kCmdWanGuestLists = 29;
inline constexpr int kCmdDefaults = 30;
inline constexpr int kCmdInterUserSecurity = 31;
inline constexpr int kCmdMasterPassword = 32;
inline constexpr int kCmdGuestPassword = 33;
inline constexpr int kCmdPeopleGroups = 34;
inline constexpr int kCmdResourceGroups = 35;
inline constexpr int kCmdResourcePools = 36;
inline constexpr int kCmdToday = 37;  // Ctrl+D
inline constexpr int kCmdCopyItem = 39;
inline constexpr int kCmdAddItem = 40;
inline constexpr int kCmdDeleteItem = 41;
inline constexpr int kCmdDailyMode = 50;
inline constexpr int kCmdListMode = 51;
inline constexpr int kCmdWeeklyMode = 52;
inline constexpr int kCmdMonthlyMode = 53;
inline constexpr int kCmdWorkingHours = 54;
inline constexpr int kCmdMonthlyPeople = 55;     // Alt+P
inline constexpr int kCmdMonthlyResources = 56;  // Alt+R
inline constexpr int kCmdYearlyNavigator = 57;
inline constexpr int kCmdPeoplePools = 58;
inline constexpr int kCmdRemoteSchedule = 59;
inline constexpr int kCmdSynchronize = 60;
inline constexpr int kCmdPrintScreen = 61;

// The Management menu (0x2000 and above).
inline constexpr int kCmdSystemManagerPassword = 8193;
inline constexpr int kCmdResourceManagerPassword = 8194;
inline constexpr int kCmdUsersPassword = 8195;
inline constexpr int kCmdPeopleLists = 8196;
inline constexpr int kCmdResourceLists = 8197;
inline constexpr int kCmdHolidays = 8198;
inline constexpr int kCmdLeaveHolidayMode = 8199;  // no menu item
inline constexpr int kCmdNamboxManagement = 8200;
inline constexpr int kCmdLanPeopleGroups = 8201;
inline constexpr int kCmdLanResourceGroups = 8202;
inline constexpr int kCmdLanResourcePools = 8203;
inline constexpr int kCmdDistributionLists = 8204;
inline constexpr int kCmdGlobalPassword = 8205;
inline constexpr int kCmdLanPeoplePools = 8206;
inline constexpr int kCmdNotImplementedManagement = 8231;  // no menu item: "Feature not Implemented yet."

inline constexpr int kCmdCtrlV = 17014;  // the look-ahead's keyboard twins
inline constexpr int kCmdCtrlN = 17024;

inline constexpr int kCmdAppointments = 32868;  // the panel's 100, 110, 120
inline constexpr int kCmdTasks = 32878;
inline constexpr int kCmdENotes = 32888;
inline constexpr int kCmdNewActivity = 32898;
inline constexpr int kCmdGroupGraph = 32908;
inline constexpr int kCmdQuickAlarm = 32928;
inline constexpr int kCmdLookAhead = 32938;
inline constexpr int kCmdInOut = 32988;
inline constexpr int kCmdFind = 33008;

}  // namespace mrv

// The windowed client's start-up state, one copy per client beside its Shell: the directories, the notifier
// switch, the start command and password, whose name is being identified or shown, the network shell's
// answers, the global blocks of the run, and the small remembered states of the kind, in/out and look-ahead
// routines. The routines of the frame, the views, the panel and the rest of the shell are reached through
// `peers` and `stand_ins`, so the start-up runs without them and tests see what is asked of them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/core/global_memory.h"
#include "platform/win/menus/accelerators.h"
#include "platform/win/menus/menu.h"
#include "platform/win/core/types.h"
#include "store/base/user_set.h"
#include "store/dates/dos_date.h"
#include "store/users/passwords.h"
#include "win/accessories/pinkpad/pinkpad.h"
#include "win/accessories/print/print_job.h"
#include "win/accessories/zapchat/chat_window.h"
#include "win/shell/frame/print_services.h"
#include "win/shell/panel/panel_state.h"
#include "win/shell/picker/picker_switches.h"
#include "win/shell/shell.h"
#include "win/shell/start/peer_routines.h"
#include "win/views/daily/daily_view.h"
#include "win/views/weekly/weekly_view.h"
#include "win/views/list/list_view.h"
#include "win/views/view_item/view_item.h"
#include "win/views/monthly/monthly_view.h"
#include "win/views/navigator/navigator.h"

namespace mrv::shell {

inline constexpr std::size_t kUserNameLength = 28;     // CurrentUserName without its zero
inline constexpr std::size_t kNetworkNameLength = 17;  // NetworkLogInName without its zero
inline constexpr std::uint16_t kNotifierVouches = 0x0001;

// The network shell as the client asks it: a NetWare connection number (0 without NetWare) and the object
// name of a connection. The program's shell answers with the Unix account; tests give fakes.
struct NetworkShell {
  std::function<int()> connection_number = [] { return 0; };
  std::function<std::string(int)> connection_name = [](int) { return std::string(); };
};

// A row of the list view's tool-button table.
struct ToolButton {
  int id = 0;
  std::uint16_t condition = 0;
  bool enabled = true;
};

// The Management menu's state: the manager passwords given for the commands now running (ManagerPasswordOk,
// ResourceManagerOk), and what the holiday management mode puts back when it ends (HolidaySaved).
struct ManagementState {
  bool manager_ok = false;
  bool resource_manager_ok = false;
  struct {
    bool saved = false;
    int user = 0, view = 0, item_kind = 1;
    std::uint16_t intl_flags = 0;
  } holiday;
};

struct ClientShell {
  ClientShell(Shell& s) : shell(s) {}  // NOLINT: the client state belongs to one shell
  Shell& shell;

  std::string data_directory;        // DataDirectory
  std::string program_directory;     // ProgramDirectory
  std::string dos_client_pif;        // DosClientPif
  std::string dos_client_exe;        // DosClientExe
  win::WORD notifier_window = 0;     // NotifierWindow
  std::uint16_t notifier_flags = 0;  // NotifierFlags
  int start_command = 0;             // StartCommand
  ClearPassword start_password;      // StartPassword, wiped once start-up is over
  std::string current_user_name;     // CurrentUserName
  std::string network_login_name;    // NetworkLogInName
  int windows_major = 3;             // WindowsMajor
  int windows_minor = 10;            // WindowsMinor
  int show_command = 1;
  bool logon_was_guest = false;  // LogonWasGuest
  int pending_user = 0;          // PendingUser
  DosDate today{};               // Today
  bool management_disabled = false;
  int placement_mode = 0;
  bool minimised_start = false;

  win::HGLOBAL system_header_block;  // SystemHeaderBlock
  win::HGLOBAL work_block;           // WorkBlock
  int work_block_locks = 0;
  void* work_block_pointer = nullptr;  // WorkBlockPointer

  std::optional<int> netware_connection;  // NetWareConnection once asked
  int local_drive_limit = 0;              // LocalDriveLimit
  bool vines_present = false;             // VinesPresent
  NetworkShell network;

  win::HMENU main_menu;  // MainMenu
  win::HACCEL accelerators;
  win::HICON icon;
  win::HINSTANCE twirl, bwcc, companion;
  win::HWND navigator_window, button_panel, weekly_view, monthly_view;  // with the Shell's list and daily views
  int view_mode = 0;         // ViewMode: 1 list, 2 daily, 3 weekly, 4 monthly; 0 while none is open
  win::HWND active_view;     // ActiveView
  int previous_size_type = 0;  // PreviousSizeType
  int look_ahead_guard = 0;  // LookAheadGuard
  int help_mode = 0;         // 2 while the help file is up
  bool help_open = false;    // this client opened the help file

  bool edit_item_preset = false;  // EditItemPreset
  int in_out_shown = -1;          // InOutShown
  int look_ahead_shown = -1;      // LookAheadShown
  int look_ahead_kind = -1;       // LookAheadKind
  std::vector<ToolButton> tool_buttons;
  PanelState panel;
  views::NavigatorHost navigator;  // what the month navigator and the month grids work with
  views::DailyViewHost daily_host;  // what the daily view works with
  views::WeeklyViewHost weekly_host;
  views::MonthlyViewHost monthly_host;
  views::ListViewHost list_host;    // what the list view works with
  win::HWND view_item_window;  // ViewItemWindow: the views' window of one item
  views::ViewItemHost view_item;  // what the view-item window works with
  PrintServices print;
  accessories::PrintJob print_job;
  AccessoryServices accessories;
  accessories::PinkpadHost pinkpad;  // what the phone-message pad works with
  accessories::NamboxHost nambox;    // what the card file works with
  PickerSwitches picker;  // the member picker's switches between runs
  int repeat_option = 0;  // the Repeat dialog's option chosen last (60 daily to 64 yearly; 0 none yet)
  ManagementState management;
  // What the item editor saved last beside LastSavedItem, for a new item that starts from it: its guests, its
  // FYI guests and its text as typed (OEM).
  struct {
    UserSet guests{}, info_guests{};
    std::string description;
  } last_saved;

  // WinExec, replaceable so that tests keep the command lines instead of starting programs.
  std::function<win::UINT(const std::string&, win::UINT)> exec;
  PeerRoutines peers;
  StandIns stand_ins;
  std::unique_ptr<accessories::ZapchatContext> chat;  // the chat window's state, once a chat ran
};

// The client as its windows find it: the main window holds it as an object property from its creation to its
// WM_NCDESTROY, and the client's other windows (the views and the panel, its children, and the dialogs it owns)
// find it there through their parents and owners.
inline constexpr const char* kClientProperty = "MrvClient";
ClientShell* client_of(win::HWND hwnd);  // nullptr for a window of no client
// NotifierWindow is believed only while it names a live window of the monitor's class.
bool notifier_is_live(const ClientShell& client);

// Wipes a password that is no longer needed.
inline void wipe(ClearPassword& password) {
  std::string none;
  password.take(none);
}

}  // namespace mrv::shell

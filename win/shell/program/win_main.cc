/*
 * Runs the client from command line to exit code. WinMain gathers switches, ini values and
 * directories, builds one Run holding session, shell and client, copies what it gathered into the
 * client, then calls INIT_DATA, start_up and message_loop. start_up is a chain of steps that build
 * on one another (libraries, frame, user, log-on, menus, first view), and a false result from it
 * skips the loop. The ClientShell is the state the steps share. exit_steps follows whether the
 * start succeeded, stopped early or threw FatalStoreError, so it has to cope with a half-started
 * client.
 */
#include "win/shell/program/win_main.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/dosfs/remote_files.h"
#include "platform/win/services/program.h"
#include "platform/win/win16.h"
#include "store/base/errors.h"
#include "store/users/access_tests.h"
#include "store/users/activity_file.h"
#include "store/users/groups.h"
#include "store/users/user_options.h"
#include "win/kit/kit_resources.h"
#include "win/kit/texts/text_loader.h"
#include "win/kit/windowed_ui.h"
#include "win/shell/commands/dos_client.h"
#include "win/shell/commands/zapchat_call.h"
#include "win/shell/commands/item_kinds.h"
#include "win/shell/editor/editor_support.h"
#include "win/shell/editor/item_editor_resources.h"
#include "win/shell/editor/select_time_resources.h"
#include "win/shell/repeat/repeat_resources.h"
#include "win/shell/suggest_time/suggest_time_resources.h"
#include "win/shell/frame/views.h"
#include "win/shell/intl/intl_settings.h"
#include "win/shell/logon/identity.h"
#include "win/shell/logon/log_on.h"
#include "win/shell/panel/panel_resources.h"
#include "win/shell/picker/picker.h"
#include "win/shell/picker/picker_resources.h"
#include "win/shell/security/security_resources.h"
#include "win/shell/program/frame.h"
#include "win/shell/program/mrvw3_resources.h"
#include "win/shell/shell_resources.h"
#include "win/shell/start/init_data.h"
#include "win/shell/start/switches.h"
#include "win/shell/step_out/step_out_resources.h"
#include "win/views/daily/daily_popup_resources.h"
#include "win/views/daily/daily_resources.h"
#include "win/shell/date_picker/date_picker_resources.h"
#include "win/views/item_actions/drag_cursors_resources.h"
#include "win/views/weekly/weekly_resources.h"
#include "win/views/list/list_resources.h"
#include "win/views/view_item/view_item_resources.h"
#include "win/views/graph/group_graph_resources.h"
#include "win/views/monthly/monthly_resources.h"
#include "win/views/frame_commands.h"
#include "win/views/item_text/status_resources.h"
#include "win/accessories/dial/dial_resources.h"
#include "win/accessories/nambox/nambox_resources.h"
#include "win/accessories/pinkpad/pinkpad_resources.h"
#include "win/accessories/xferon/dialog/xferon_resources.h"
#include "win/accessories/print/print_resources.h"
#include "win/views/month_grid/month_grid.h"
#include "win/views/navigator/navigator_resources.h"
#include "win/views/year_navigator/year_navigator_resources.h"
#include "win/views/trash/trash_resources.h"

namespace mrv::shell {
namespace {

constexpr const char* kIniFile = "Marovane.ini";
constexpr const char* kSection = "Marovane";
constexpr win::DWORD kSystemHeaderBytes = 2048;
constexpr win::DWORD kWorkBlockBytes = 0x2C00;
constexpr int kManagementPopup = 4;
constexpr int kOptionsMenu = 3;

// The system clock for a program run without a given one.
const Clock& system_clock() {
  // A function-local static lives to the end of the program, so the reference handed out stays
  // valid however long a session uses it.
  static SystemClock clock;
  return clock;
}

// A client of one run: the engine's seam, its session, the shell and the start-up state, made once the data
// directory is known.
struct Run {
  // The members are built in declaration order: ui binds a reference to a shell that does not
  // exist yet and so must not use it while being constructed, the session takes ui, the shell
  // takes the session and the client takes the shell. Reordering the members would break this
  // chain. They are destroyed in reverse, the client first.
  Run(const std::string& data, const Clock& clock, win::HINSTANCE instance)
      : ui(shell), session(make_session({data, ui, clock})), shell(session, instance), client(shell) {
    // These callbacks are set in the body because they need the finished client. They capture
    // this, so a Run must stay at one address; WinMain keeps it behind a unique_ptr for that
    // reason.
    ui.guest_picker = [this](const UserSet& guests) { return pick_guests_for_engine(client, guests); };
    client.picker.group_graph = [this](win::HWND owner, int mode) { RUN_GROUP_GRAPH(client, owner, mode); };
    shell.run_zapchat_dlg = [this](int mode) { run_client_chat(client, mode); };
  }
  kit::WindowedUi ui;
  Session session;
  Shell shell;
  ClientShell client;
};

// The key's name is itself a loaded text, so the shell must exist before this is called. The
// buffer takes seven characters and the terminator, which is plenty as just the first letter
// counts: "daily" gives 'D'. The cast keeps accented letters from reaching toupper as negative
// values.
int ini_first_letter(Shell& shell, int key_text) {
  char value[8] = {};
  win::GetPrivateProfileString(kSection, LOAD_TEXT(shell, key_text), "", value, sizeof value, kIniFile);
  return std::toupper(static_cast<unsigned char>(value[0]));
}

// SendMessage returns after the receiver has handled the message, so the notifier knows of the
// change before the next step here runs. A user number announces who is logged on; exit_steps
// passes 0.
void tell_notifier(ClientShell& client, win::WPARAM user) {
  if (notifier_is_live(client)) win::SendMessage(win::HWND(client.notifier_window), MSG_NEW_ACTIVITY, user, 0);
}

// Returns false when the frame's class is refused, and then the month grid's classes are not
// registered either. The grid shares the frame's brush and cursor, so those fields must be filled
// in before that call.
bool register_classes(ClientShell& client, win::HINSTANCE instance) {
  win::WNDCLASS wc;
  wc.style = 3;
  wc.hInstance = instance;
  wc.hCursor = win::LoadCursor(win::HINSTANCE{}, win::IDC_ARROW);
  wc.hbrBackground = win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH));
  wc.lpfnWndProc = WNDPROC;
  wc.hIcon = client.icon;
  // The class carries the menu name because start_up creates the frame with a null menu handle;
  // the window then gets this menu from the module's resources.
  wc.lpszMenuName = "Mrvw3";
  wc.lpszClassName = "Mrvw3";
  if (!win::RegisterClass(&wc)) return false;
  views::register_month_grid_classes(instance, wc.hbrBackground, wc.hCursor);
  return true;
}

// 16-bit Windows reports a failed LoadLibrary as an error code below 32 rather than as null. A
// handle still zero because loading was never tried counts as not loaded too.
bool loaded(win::HINSTANCE library) { return static_cast<win::WORD>(library) >= 32; }

// Chooses between a fixed size and a maximised frame. A screen 1024 wide, or 800 wide with unequal
// character units, gets start_size at the top left corner and placement mode 1. Another width, say
// 640, gets mode 3 and is maximised unless the start was asked to be minimised.
void size_and_show(ClientShell& client, win::HWND frame) {
  int width = win::GetSystemMetrics(win::SM_CXSCREEN);
  client.minimised_start = client.show_command == win::SW_SHOWMINNOACTIVE;
  if (!client.minimised_start) client.peers.restore_window_placement(frame);  // may ask for maximised
  // Read after restore_window_placement, which may have changed show_command; taken earlier, a
  // saved maximised state would be lost in the fixed-size branch.
  int show = client.show_command;
  if (width == 1024 || (width == 800 && client.peers.char_units_unequal())) {
    win::SIZE size = client.peers.start_size();
    win::MoveWindow(frame, 0, 0, size.cx, size.cy, win::TRUE);
    client.placement_mode = 1;
  } else {
    client.placement_mode = 3;
    if (show != win::SW_SHOWMINNOACTIVE) show = win::SW_SHOWMAXIMIZED;
  }
  win::ShowWindow(frame, show);
  win::UpdateWindow(frame);
  client.peers.paint_splash_bitmap(frame, -1, -1);
}

// The second network is asked for a login name just when the first reports no connection, so
// vines_present and network_login_name are left untouched in the first case. An empty name means
// that the second network is absent as well.
void ask_network_shell(ClientShell& client, win::HINSTANCE instance) {
  if (GET_NETWARE_CONNECTION(client) != 0) {
    client.local_drive_limit = 2;
    client.stand_ins.ask("NetWare local drive count");
    return;
  }
  GET_VINES_LOGIN_NAME(instance, client.network_login_name);
  client.vines_present = !client.network_login_name.empty();
  client.local_drive_limit = 2;
}

// Each message is offered first to the accelerators, then to the open dialog-like windows, and
// last to ordinary dispatch. Accelerators come first so that a view's keyboard handling cannot
// swallow a menu shortcut. The result is the wParam of the quit message that ends the loop.
int message_loop(ClientShell& client) {
  win::MSG msg;
  while (win::GetMessage(&msg, win::HWND{}, 0, 0)) {
    if (client.accelerators && win::TranslateAccelerator(client.shell.main_window, client.accelerators, &msg)) continue;
    bool taken = false;
    // The list is built anew for each message, since a message may open or close one of these
    // windows. Null handles are passed over, and the first window to take the message stops the
    // others from being asked.
    for (win::HWND dlg :
         {client.navigator_window, client.shell.list_view, client.button_panel, client.shell.daily_view})
      if (!taken && dlg && win::IsDialogMessage(dlg, &msg)) taken = true;
    // IsDialogMessage has already translated and dispatched what it takes; going on would deliver
    // the message twice.
    if (taken) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

// Runs after a full session as well as after a start that stopped at any step, so handles are
// tested before they are released and cleared afterwards.
void exit_steps(ClientShell& client, win::UINT previous_error_mode) {
  // The views go while the frame and the libraries are still there.
  close_views(client);
  if (client.shell.main_window && win::IsWindow(client.shell.main_window)) {
    win::HWND frame = client.shell.main_window;
    // Cleared before DestroyWindow, so that code running during the destruction no longer finds a
    // main window in the shell.
    client.shell.main_window = win::HWND{};
    win::DestroyWindow(frame);
    win::MSG msg;
    // Empties the queue without dispatching. What is left, including a quit message posted as the
    // frame goes, must not reach a later loop on the same thread.
    while (win::PeekMessage(&msg, win::HWND{}, 0, 0, win::PM_REMOVE)) {
    }
  }
  // The unlock pairs with the GlobalLock in WinMain. The work block further down is never locked
  // here, so it is just freed.
  if (client.system_header_block) {
    win::GlobalUnlock(client.system_header_block);
    win::GlobalFree(client.system_header_block);
    client.system_header_block = win::HGLOBAL{};
  }
  client.stand_ins.ask("free procedure instances");
  // User 0 tells a live notifier that nobody is logged on here any more.
  tell_notifier(client, 0);
  // Loops over pointers so that the client's own handles are cleared. The companion may never have
  // been tried, and a failed load leaves an error code in the handle; loaded() keeps both away
  // from FreeLibrary.
  for (win::HINSTANCE* library : {&client.twirl, &client.bwcc, &client.companion}) {
    if (loaded(*library)) win::FreeLibrary(*library);
    *library = win::HINSTANCE{};
  }
  client.icon = win::HICON{};  // a resource's icon goes with its module
  if (client.work_block) win::GlobalFree(client.work_block);
  client.work_block = win::HGLOBAL{};
  win::SetErrorMode(previous_error_mode);
  client.peers.free_display_objects();
}

// The client's start-up, in its order; false when the client ends early.
bool start_up(ClientShell& client, win::HINSTANCE instance, win::HINSTANCE previous, std::string_view line,
              ClientSurroundings& surroundings) {
  Shell& shell = client.shell;
  ClientState& state = shell.session.client;
  // Windows 3.0 alone goes without the companion library. Its absence is no reason to stop, unlike
  // that of the two libraries loaded below.
  if (!(client.windows_major == 3 && client.windows_minor == 0))
    client.companion = LOAD_LIBRARY_BESIDE(instance, "mrvw3dll");
  client.peers.read_display_settings();
  client.icon = win::LoadIcon(instance, "Mrvw3Icon");
  // A previous instance has already registered the classes, and 16-bit Windows shares them between
  // instances of a program.
  if (!previous) register_classes(client, instance);
  client.twirl = LOAD_LIBRARY_BESIDE(instance, "TWIRL.DLL");
  client.bwcc = LOAD_LIBRARY_BESIDE(instance, "BWCC.DLL");
  for (auto [library, name] : {std::pair{client.twirl, "TWIRL.DLL"}, std::pair{client.bwcc, "BWCC.DLL"}})
    if (!loaded(library)) std::fprintf(stderr, "mrvw3: %s could not be loaded\n", name);
  // Tested after the loop above, so that when both libraries are missing both are named before the
  // start ends.
  if (!loaded(client.twirl) || !loaded(client.bwcc)) return false;

  // The frame receives its client through this creation parameter, so the reference must outlive
  // the CreateWindow call.
  win::ParamRef<ClientShell> made_for(&client);
  win::HWND frame = win::CreateWindow("Mrvw3", "Marovane", win::WS_OVERLAPPEDWINDOW | win::WS_CLIPCHILDREN, 0, 0,
                                      win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::HWND{}, win::HMENU{}, instance,
                                      made_for);
  if (!frame) return false;
  size_and_show(client, frame);

  // Just the letter 'N', in either case, turns management off; any other value leaves it on. The
  // menu item is then greyed by position, both positions counting from zero.
  client.management_disabled = ini_first_letter(shell, 1099) == 'N';
  if (client.management_disabled)
    if (win::HMENU options = win::GetSubMenu(client.main_menu, kOptionsMenu))
      win::EnableMenuItem(options, kManagementPopup, win::MF_BYPOSITION | win::MF_GRAYED);
  // One default screen: the one opened here is the one the personal defaults dialog shows and changes.
  switch (ini_first_letter(shell, 580)) {
    case 'D':
      shell.default_view = 2;
      break;
    case 'W':
      shell.default_view = 3;
      break;
    case 'M':
      shell.default_view = 4;
      break;
    default:
      shell.default_view = 1;
      break;
  }
  client.work_block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_DISCARDABLE, kWorkBlockBytes);
  ask_network_shell(client, instance);

  // The DOS environment is a run of zero-terminated strings closed by an empty one. The copy keeps
  // each terminator, so "A=1" and "B=2" become eight characters and identify_user can still tell
  // where each ends.
  std::string environment;
  if (const char* block = win::GetDOSEnvironment())
    for (const char* p = block; *p; p += std::strlen(p) + 1) environment.append(p).push_back('\0');
  int user = identify_user(client, line, environment);
  if (user == 0) return false;
  // The current user must be set before POST_LOGON_SETUP, which copies it to logon_user and loads
  // that user's groups.
  state.current_user = user;
  if (!POST_LOGON_SETUP(client)) return false;

  SwitchResult password;
  // A password on the command line wins over an inherited one, which is not even asked for then.
  // It is cut to kMaxPasswordLength before it is handed over.
  if (GET_SWITCH(line, kSwitchPassword, password, 10)) {
    password.text.resize(std::min<std::size_t>(password.text.size(), kMaxPasswordLength));
    client.start_password.take(password.text);
  } else if (surroundings.inherited_password) {
    std::string given = surroundings.inherited_password();
    client.start_password.take(given);
  }
  UserOptions options{};
  LOAD_USER_OPTIONS(shell.session, user, options);
  // Three things together let the user in without LOG_ON: the user's options do not demand a
  // password check, the notifier's flags from the command line vouch for the user, and that
  // notifier is still running. Otherwise LOG_ON decides.
  bool vouched =
      !(options.option_bits & kUserOptionVerifyPassword) && (client.notifier_flags & kNotifierVouches) && notifier_is_live(client);
  bool accepted = vouched || LOG_ON(client, user, true);
  // Wiped before the result is looked at, so that the password is gone whether the user was
  // accepted or not.
  wipe(client.start_password);
  if (!accepted) return false;

  // The option bit says "off", so a set bit is passed as 1.
  CHECK_LOOK_AHEAD_MENU(client, (options.option_bits & kUserOptionLookAheadOff) ? 1 : 0);
  SET_IN_OUT_STATUS(client, 1, true);
  client.peers.scan_gateway();
  client.peers.import_sync_file();
  // A marker found here ends the start although the user has been accepted; exit_steps then takes
  // the frame down.
  if (client.peers.check_upgrade_marker()) return false;
  client.stand_ins.ask("procedure instances CALENDARDLG MAINBUTTONDLG RARERARDLG views");
  client.accelerators = win::LoadAccelerators(instance, "AcceleratorTable");
  set_guest_menu_state(client);
  // IS_EDIT_ALLOWED works on the session, so this menu item can be settled only once the user is
  // known and logged on.
  win::EnableMenuItem(client.main_menu, kCmdInterUserSecurity,
                      win::MF_BYCOMMAND | (IS_EDIT_ALLOWED(shell.session) ? win::MF_ENABLED : win::MF_GRAYED));
  if (client.peers.auto_bubble_help()) win::CheckMenuItem(client.main_menu, kCmdAutoHelpBubbles, win::MF_BYCOMMAND | win::MF_CHECKED);
  open_view(client, shell.default_view);
  // A guest's start is not announced to the notifier.
  if (!state.guest_access) tell_notifier(client, static_cast<win::WPARAM>(state.current_user));
  if (client.start_command) POST_START_COMMAND(client, client.start_command);
  return true;
}

}  // namespace

// The resources of the shell, its dialogs, the views and the accessories are gathered in one
// module, so that a lookup by instance, such as the icon, the menu or the accelerators in
// start_up, finds them all under one handle. A new dialog's table has to be added here to be
// found.
win::HINSTANCE add_mrvw3_module() { return win::add_program_module(
      "MRVW3", {&kit::kit_resources(), &shell_resources(), &mrvw3_resources(), &panel_resources(), &step_out_resources(),
                                         &views::navigator_resources(), &views::year_navigator_resources(), &views::status_resources(),
                                         &views::trash_resources(), &views::daily_resources(), &views::weekly_resources(), &views::drag_cursors_resources(), &views::monthly_resources(),
                                         &views::daily_popup_resources(), &views::list_resources(), &views::view_item_resources(), &views::graph_resources(),
                                         &item_editor_resources(), &select_time_resources(), &date_picker_resources(),
                                         &repeat_resources(), &suggest_time_resources(),
                                         &picker_resources(), &security_resources(),
                                         &accessories::print_resources(), &accessories::pinkpad_resources(),
                                         &accessories::dial_resources(), &accessories::nambox_resources(),
                                         &accessories::xferon_resources()}); }

// Needs current_user to be set already. It returns 1 on each path, so a failure in here reaches
// the caller only as an exception.
int POST_LOGON_SETUP(ClientShell& client) {
  Session& session = client.shell.session;
  ClientState& state = session.client;
  state.logon_user = state.current_user;
  LOAD_GROUP_TABLE(session, state.current_user);
  client.stand_ins.ask("load the WAN message");
  client.stand_ins.ask("clear the item rows");
  client.peers.read_intl_date_settings();
  if (state.current_user != kNoUser) {
    UserOptions options{};
    LOAD_USER_OPTIONS(session, state.current_user, options);
  }
  client.stand_ins.ask("GET_SERVER_NAME");
  return 1;
}

void POST_START_COMMAND(ClientShell& client, int number) {
  // Maps the start number to a menu command: 9, for example, becomes kCmdPinkpad. Any number other
  // than 1, 9 and 10 gives 0 and nothing is posted.
  int command = number == 1 ? kCmdNambox : number == 9 ? kCmdPinkpad : number == 10 ? kCmdZapchat : 0;
  // Posted rather than sent, so the command waits in the queue and runs once message_loop has
  // begun, with the start complete.
  if (command) win::PostMessage(client.shell.main_window, win::WM_COMMAND, command, 0);
}

int WinMain(win::HINSTANCE instance, win::HINSTANCE previous, std::string_view command_line, int show,
            ClientSurroundings& surroundings) {
  // The old mode is kept so that exit_steps can put it back.
  win::UINT previous_mode = win::SetErrorMode(kStartErrorMode);
  win::HGLOBAL header_block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_DISCARDABLE, kSystemHeaderBytes);
  win::GlobalLock(header_block);
  int look_ahead = win::GetPrivateProfileInt(kSection, "TaskLookahead", 7, kIniFile);
  int look_behind = win::GetPrivateProfileInt(kSection, "TaskLookBehind", 30, kIniFile);

  // The other switches are read from this copy, while SET_DIRECTORIES below gets the untouched
  // command line because it needs the paths.
  std::string line = blank_path_switches(command_line);
  SwitchResult notifier, show_switch, start;
  GET_SWITCH(line, kSwitchNotifier, notifier, 80);
  // A show switch of zero, or none, leaves the show state that the system passed in.
  if (GET_SWITCH(line, kSwitchShow, show_switch, 80) && show_switch.number != 0)
    show = static_cast<int>(show_switch.number);
  GET_SWITCH(line, kSwitchStart, start, 5);
  win::DWORD version = win::GetVersion();

  // The [intl] settings go into the shell, so they are read once it exists on the data directory's session.
  Directories dirs = SET_DIRECTORIES(command_line);
  // A data directory on a mount that would lose other machines' saves is refused before anything is read.
  if (const std::string why = dosfs::untrusted_mount(dirs.data); !why.empty()) {
    std::fprintf(stderr, "mrvw3: %s\n", why.c_str());
    win::MessageBox(win::HWND{}, why.c_str(), "Marovane", win::MB_OK | win::MB_ICONSTOP);
    return 1;
  }
  auto run = std::make_unique<Run>(dirs.data, surroundings.clock ? *surroundings.clock : system_clock(), instance);
  ClientShell& client = run->client;
  client.stand_ins.recording = surroundings.record_stand_ins;
  install_personal_defaults_hook(run->shell);
  win::HCURSOR before = SHOW_WAIT_CURSOR(run->shell);
  // The caller's peers go in first and fill_defaults follows; read_intl_settings is itself one of
  // the peers and must come after both.
  client.peers = surroundings.peers;
  client.peers.fill_defaults(client);
  client.peers.read_intl_settings();
  // From here the client owns the block, and exit_steps releases it.
  client.system_header_block = header_block;
  client.network = surroundings.network;
  client.exec = surroundings.exec;
  client.data_directory = dirs.data;
  client.program_directory = dirs.program;
  client.dos_client_pif = dirs.dos_client_pif;
  client.dos_client_exe = dirs.dos_client_exe;
  client.notifier_flags = static_cast<std::uint16_t>(notifier.number);
  client.notifier_window = static_cast<win::WORD>(notifier.number2);
  client.show_command = show;
  client.start_command = static_cast<int>(start.number);
  // GetVersion holds the major number in the lowest byte and the minor in the next: 0x0A03 gives 3
  // and 10, that is Windows 3.10. start_up tests the pair for 3.0.
  client.windows_major = version & 0xFF;
  client.windows_minor = (version >> 8) & 0xFF;
  run->session.day_list.task_look_ahead = look_ahead;
  run->session.day_list.task_look_behind = look_behind;
  run->session.day_list.task_range = true;  // AllTasksSwitch: the task lists span the range from the start
  // The last chance for the caller to adjust the client: the fields are filled, but neither
  // INIT_DATA nor start_up has run.
  if (surroundings.on_client) surroundings.on_client(client);

  int result = 0;
  try {
    INIT_DATA(client);
    // A start that ends early is no error to the caller: the loop is skipped and the result stays
    // 0.
    if (start_up(client, instance, previous, line, surroundings)) {
      RESTORE_CURSOR(before);
      result = message_loop(client);
    }
  } catch (const FatalStoreError& e) {
    // Its message has been shown where a dialog could be; a start that fails before that still says why.
    std::fprintf(stderr, "mrvw3: %s\n", e.what());
    result = 0;
  }
  exit_steps(client, previous_mode);
  // Called after the exit steps but while the Run still exists, so the caller can read what the
  // client recorded.
  if (surroundings.on_exit) surroundings.on_exit(client);
  return result;
}

}  // namespace mrv::shell

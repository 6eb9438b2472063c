/*
 * Starts the monitor, runs its message loop and takes it down again. WinMain settles the data
 * directory, builds a Run on it, registers the window class and calls initialise_monitor, which
 * makes the hidden window, reads settings and users, then shows the window and starts the poll
 * timer. The message loop is entered only if that succeeds; a failed start and a normal end then
 * go through the same clean-up. Code that gets no MonitorState passed to it reaches the state
 * through current_monitor(), which is set from before the window exists until the end of the run.
 */
#include "monitor/program/start_up.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "monitor/localcopy/copy_wait_box.h"
#include "monitor/localcopy/local_copy.h"
#include "monitor/program/main_window.h"
#include "monitor/program/mini_monitor.h"
#include "monitor/program/monitor_pager.h"
#include "monitor/program/monitor_ini.h"
#include "monitor/program/monitor_menu.h"
#include "monitor/program/monitor_ui.h"
#include "monitor/program/poll.h"
#include "monitor/program/switches.h"
#include "monitor/users/starting_state.h"
#include "platform/dosfs/remote_files.h"
#include "platform/win/services/program.h"
#include "platform/win/win16.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::monitor {

const win::ResourceTable& mrvwin_resources();

namespace {

constexpr std::size_t kVinesNameSize = 64;

// Static, so the clock outlives the Run that is given a reference to it.
const Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

// The monitor of one run: the engine's seam, its session and the monitor's state, made once the data
// directory is known.
struct Run {
  // The monitor's clock turns milliseconds into ticks of 18.2 a second: 60000 ms gives 1092. The
  // value is widened before the multiplication, as 32 bits would overflow after about six and a
  // half hours.
  Run(const std::string& data, const Clock& clock, win::HINSTANCE instance)
      : session(make_session({data, ui, clock})),
        monitor(session, instance, [] { return static_cast<std::int64_t>(win::GetTickCount()) * 182 / 10000; }) {}
  // The members are built in this order and need it: the session takes `ui`, and the monitor takes
  // the session.
  MonitorUi ui;
  Session session;
  MonitorState monitor;
};

const char* text(MonitorState& monitor, int number) { return kit::LOAD_TEXT(monitor.shell, number); }

// Tries the name as given, in lower case, then in lower case without its extension: "\MRVW3.EXE"
// is looked for as MRVW3.EXE, mrvw3.exe and mrvw3. The name must begin with a backslash, since its
// first character is dropped. An error from the file system counts as absent.
bool host_file_exists(const std::string& directory, const char* dos_name) {
  std::error_code ec;
  std::string name = dos_name + 1;  // after the backslash
  if (std::filesystem::exists(directory + "/" + name, ec)) return true;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (std::filesystem::exists(directory + "/" + name, ec)) return true;
  const auto dot = name.find('.');
  return dot != std::string::npos && std::filesystem::exists(directory + "/" + name.substr(0, dot), ec);
}

// The person at the PC when the command line names nobody: MRVNAME, else the network's log-in name, else
// VINES (its name cut at the first at sign).
std::string name_from_surroundings(MonitorState& monitor) {
  // An empty MRVNAME counts as not set.
  if (const char* name = std::getenv("MRVNAME"); name && *name) return name;
  if (monitor.surroundings && monitor.surroundings->network_name) {
    std::string name = monitor.surroundings->network_name();
    if (!name.empty()) return name.substr(0, 16);
  }
  win::HINSTANCE vines = win::LoadLibrary("VNSAPI.DLL");
  // In Win16 a handle below 32 is an error code, not a module; the same test is used for every
  // library loaded here.
  if (static_cast<win::WORD>(vines) < 32) return {};
  std::string name;
  if (win::FARPROC entry = win::GetProcAddress(vines, "VnsGetUserName")) {
    char buffer[kVinesNameSize] = {};
    // Zero means success. Without an at sign find gives npos and substr keeps the whole name;
    // "anna@sales@corp" gives "anna".
    if (entry.as<win::VnsGetUserNameProc>()(buffer) == 0) name = std::string(buffer).substr(0, std::string(buffer).find('@'));
  }
  win::FreeLibrary(vines);
  return name;
}

// Also sets windows_30. The low byte of the version is the major number and the next byte the
// minor one, so 0x0003 is 3.0 and 0x0A03 is 3.10. On 3.0 MMSYSTEM is not tried at all, and
// sound_available keeps its value.
void detect_sound(MonitorState& monitor) {
  const win::DWORD version = win::GetVersion();
  monitor.windows_30 = (version & 0xFF) == 3 && ((version >> 8) & 0xFF) == 0;
  if (monitor.windows_30) return;
  win::HINSTANCE mm = win::LoadLibrary("MMSYSTEM.DLL");
  if (static_cast<win::WORD>(mm) < 32) return;
  if (win::FARPROC count = win::GetProcAddress(mm, "waveOutGetNumDevs"))
    monitor.sound_available = count.as<win::WaveOutGetNumDevsProc>()() > 0;
  win::FreeLibrary(mm);
}

// A user file that holds passwords must be the user's alone; the start goes on after the warning.
void warn_open_password_file(MonitorState& monitor, const std::string& name) {
  bool passwords = false;
  for (const MonitoredUser& u : monitor.users) passwords = passwords || !u.password.empty();
  if (!passwords) return;
  const std::string under_data = monitor.data_directory + "/" + name;
  // The first of these that exists is the one checked; the rest are then ignored.
  for (const std::string& path : {name, under_data, name + ".USR", under_data + ".USR"}) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) continue;
    // Read permission for the group or for others is enough to warn.
    if (st.st_mode & (S_IRGRP | S_IROTH)) {
      std::string warning = text(monitor, 1106);
      // The text must contain "%s": if find gives npos, replace throws.
      warning.replace(warning.find("%s"), 2, name);
      monitor_error_box(monitor, warning);
    }
    return;
  }
}

// Shows each file's name in a modeless box during the copy. The box may fail to open or be gone
// midway, so it is tested before each use and the copy goes on without it. Refusals and failed
// files are reported, but do not stop the start.
void copy_locally(MonitorState& monitor) {
  win::HWND box = win::CreateDialog(monitor.instance, "COPYFILE", monitor.window, COPYFILEDLGPROC);
  LocalCopyResult result = update_local_copy(monitor.program_directory, monitor.local_directory, [&](std::string_view file) {
    if (box && win::IsWindow(box)) win::SetDlgItemText(box, 100, std::string(file).c_str());
  });
  if (box && win::IsWindow(box)) win::DestroyWindow(box);
  auto tell = [&](int number, const std::string& what) {
    std::string message = text(monitor, number);
    message.replace(message.find("%s"), 2, what);
    monitor_error_box(monitor, message);
  };
  if (result.refused) tell(1108, monitor.local_directory);
  for (const std::string& file : result.failed) tell(1107, file);
}

// Fills monitor.users from the user file if one is named, otherwise with a single person. False
// means that the reason has been shown and the start must end.
bool find_users(MonitorState& monitor) {
  const MonitorSwitches& s = monitor.switches;
  UsersOrFailure found;
  std::string user_file;
  if (!s.user_file.empty()) {
    user_file = s.user_file;
    found = read_user_file(monitor.files, user_file);
  } else {
    std::string name = expand_environment_name(!s.user.empty() ? s.user : name_from_surroundings(monitor));
    // nullopt says that no override was given, which differs from one given with no letters.
    found = take_single_user(monitor.files, name,
                             s.override_given ? std::optional<std::string_view>(s.override_letters) : std::nullopt);
    if (found.failure.empty()) {
      MonitoredUser& single = found.users.front();
      // A password on the command line comes before an inherited one; with neither it is empty.
      single.password = s.password_given ? s.password
                        : monitor.surroundings && monitor.surroundings->inherited_password
                            ? monitor.surroundings->inherited_password()
                            : std::string();
      // Looks at the name as typed, before its environment name was expanded; such a user starts
      // with all sixteen notify bits set.
      if (s.user.find(':') != std::string::npos) single.notify_mask = 0xFFFF;
    }
  }
  // Warnings come first, so they are seen even if a failure then ends the start.
  for (const std::string& warning : found.warnings) monitor_error_box(monitor, warning);
  if (!found.failure.empty()) {
    monitor_error_box(monitor, found.failure);
    return false;
  }
  // Must come before the password check, which looks through monitor.users.
  monitor.users = std::move(found.users);
  if (!user_file.empty()) warn_open_password_file(monitor, user_file);
  if (s.mini_monitors_closed)
    for (MonitoredUser& u : monitor.users) u.mini_monitor_closed = true;
  StartingState start =
      set_starting_state(monitor.files, monitor.users, user_file, [&](MonitoredUser& u) { load_today(monitor, u); });
  if (!start.failure.empty()) {
    monitor_error_box(monitor, start.failure);
    return false;
  }
  // Zero or less means no interval was found, and the present one stays.
  if (start.poll_interval > 0) monitor.poll_interval = start.poll_interval;
  return true;
}

// The division gives 0 for an interval shorter than kTicksBetweenPasses, so the period is held at
// 1 or more.
win::UINT tick_period(const MonitorState& monitor) {
  return static_cast<win::UINT>(std::max(1L, monitor.poll_interval / kTicksBetweenPasses));
}

}  // namespace

// Not owned: it points into WinMain's Run and is cleared before that is destroyed.
MonitorState* g_monitor = nullptr;
MonitorState* current_monitor() { return g_monitor; }
void set_current_monitor(MonitorState* monitor) { g_monitor = monitor; }

win::HINSTANCE add_mrvwin_module() { return win::add_program_module("MRVWIN", {&mrvwin_resources()}); }

// The box has no owner, so it can appear before the main window exists; MB_TASKMODAL blocks the
// program's other windows in place of an owner.
void monitor_error_box(MonitorState& monitor, const std::string& message) {
  (void)monitor;
  win::MessageBox(win::HWND{}, message.c_str(), kMonitorTitle, win::MB_ICONHAND | win::MB_TASKMODAL);
}

// Returns true when the message loop may run. On false, exit_code is kStartFailed, or 0 where the
// monitor steps aside on purpose. What has been created by then is left for WinMain to clean up.
bool initialise_monitor(MonitorState& monitor, int show, int& exit_code) {
  exit_code = kStartFailed;
  detect_sound(monitor);
  // Created without WS_VISIBLE and shown only after the users and settings are loaded;
  // copy_locally needs it earlier as the parent of its box.
  monitor.window = win::CreateWindow(kMonitorClass, kMonitorTitle, win::WS_OVERLAPPEDWINDOW, win::CW_USEDEFAULT,
                                     win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::HWND{},
                                     win::HMENU{}, monitor.instance, 0);
  if (!monitor.window) return false;
  const MonitorSwitches& s = monitor.switches;
  monitor.data_directory = monitor.session.data_directory;
  // Follows detect_sound, so the switch has the last word.
  if (s.no_sounds) monitor.sound_available = false;
  if (s.no_popups) monitor.popups_allowed = false;
  monitor.program_directory = !s.program_directory.empty() ? s.program_directory : monitor.data_directory;
  write_sound_entries(monitor);
  std::error_code ec;
  if (monitor.data_directory.empty() || !std::filesystem::is_directory(monitor.data_directory, ec)) {
    monitor_error_box(monitor, text(monitor, 1102));
    return false;
  }
  if (upgrade_marker_present(monitor)) {
    exit_code = 0;  // an upgrade is under way: the monitor steps aside
    return false;
  }
  monitor.local_directory = s.local_directory;
  // A local copy is preferred for both clients. Without one the Windows client comes from the
  // program directory, but the PIF from the data directory.
  const std::string& programs = monitor.local_directory.empty() ? monitor.program_directory : monitor.local_directory;
  monitor.windows_client = programs + "\\MRVW3.EXE";
  monitor.dos_client_pif = (monitor.local_directory.empty() ? monitor.data_directory : monitor.local_directory) + "\\Mrv.pif";
  monitor.help_file = monitor.data_directory + "\\mrvw3.hlp";
  read_intl(monitor);
  read_mini_monitor_positions(monitor);
  read_monitor_ini(monitor);
  if (!read_system_header(monitor.files)) return false;  // the opener has shown which file failed
  build_client_items(monitor);
  if (!monitor.local_directory.empty()) copy_locally(monitor);
  if (!find_users(monitor)) return false;
  build_user_items(monitor);
  load_pager_settings(monitor);
  win::ShowWindow(monitor.window, show);
  monitor.icon = IconState::kNormal1;  // the class icon
  if (!win::SetTimer(monitor.window, kPollTimer, tick_period(monitor), TIMERFLASH)) {
    monitor_error_box(monitor, text(monitor, 1103));
    return false;
  }
  show_about_box(monitor);
  // Counts down and tests before it decrements, so the unsigned index ends at 0 without wrapping.
  // With three users the order is 2, 1, 0, and the first user's mini monitor opens last.
  for (std::size_t i = monitor.users.size(); i-- > 0;)
    if (monitor.users[i].mini_monitor_on && monitor.users[i].mini_monitor_allowed) open_mini_monitor(monitor, i);
  // Checked after copy_locally, so a client that has just been copied is found.
  monitor.windows_client_exists = host_file_exists(programs, "\\MRVW3.EXE");
  if (!monitor.windows_client_exists) monitor.default_client = 'D';
  exit_code = 0;
  return true;
}

int WinMain(win::HINSTANCE instance, win::HINSTANCE, std::string_view command_line, int show,
            MonitorSurroundings& surroundings) {
  // Disk errors now come back as failed calls instead of a system box. Each way out of WinMain
  // puts the previous mode back.
  const win::UINT previous_mode = win::SetErrorMode(win::SEM_FAILCRITICALERRORS);
  MonitorSwitches switches = parse_monitor_switches(command_line);
  std::error_code ec;
  std::string data = !switches.data_directory.empty() ? switches.data_directory
                                                      : std::filesystem::current_path(ec).string();
  // Comes before the Run is built, so no session is opened on a directory that is refused.
  if (const std::string why = dosfs::untrusted_mount(data); !why.empty()) {
    std::fprintf(stderr, "mrvwin: %s\n", why.c_str());
    win::MessageBox(win::HWND{}, why.c_str(), kMonitorClass, win::MB_OK | win::MB_ICONSTOP);
    win::SetErrorMode(previous_mode);
    return kStartFailed;
  }
  // Lives until WinMain returns, and so through the whole clean-up below.
  auto run = std::make_unique<Run>(data, surroundings.clock ? *surroundings.clock : system_clock(), instance);
  MonitorState& monitor = run->monitor;
  // `switches` is empty of use after this; the data directory was copied out of it above.
  monitor.switches = std::move(switches);
  monitor.surroundings = &surroundings;
  // A window of this class means a monitor is already running. The Run is needed first because the
  // message text is loaded through its state.
  if (win::FindWindow(kMonitorClass, nullptr)) {
    win::MessageBeep(0);
    monitor_error_box(monitor, text(monitor, 1101));
    win::SetErrorMode(previous_mode);
    return kStartFailed;
  }
  // Must precede the window's creation, as a window procedure gets its first messages while
  // CreateWindow is still running.
  set_current_monitor(&monitor);
  win::WNDCLASS wc;
  wc.lpfnWndProc = MAINWNDPROC;
  wc.hInstance = instance;
  // The resources are numbered from 1, so index 0 loads "Notify1Icon".
  for (std::size_t i = 0; i < monitor.icons.size(); ++i)
    monitor.icons[i] = win::LoadIcon(instance, ("Notify" + std::to_string(i + 1) + "Icon").c_str());
  wc.hIcon = monitor.icons[0];
  wc.hCursor = win::LoadCursor(win::HINSTANCE{}, win::IDC_ARROW);
  wc.hbrBackground = win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH));
  wc.lpszClassName = kMonitorClass;
  win::RegisterClass(&wc);
  monitor.pale_yellow = win::CreateSolidBrush(win::RGB(255, 255, 198));
  monitor.dark_blue = win::CreateSolidBrush(win::RGB(0, 0, 128));
  if (surroundings.on_monitor) surroundings.on_monitor(monitor);
  int exit_code = 0;
  // The caller's `show` is not used: the monitor starts minimised and does not take the focus.
  if (initialise_monitor(monitor, win::SW_SHOWMINNOACTIVE, exit_code)) {
    (void)show;
    // If the library or its PlaySound entry is missing, sound is turned off and the run goes on.
    if (monitor.sound_available) {
      monitor.companion = win::LoadLibrary((monitor.data_directory + "\\MRVW3DLL.DLL").c_str());
      win::FARPROC entry = static_cast<win::WORD>(monitor.companion) >= 32
                               ? win::GetProcAddress(monitor.companion, "PlaySound")
                               : win::FARPROC{};
      if (entry) monitor.play_sound = entry.as<win::PlaySoundProc>();
      else monitor.sound_available = false;
    }
    win::MSG msg;
    // GetMessage returns 0 on WM_QUIT, whose wParam holds the exit code.
    while (win::GetMessage(&msg, win::HWND{}, 0, 0)) {
      win::TranslateMessage(&msg);
      win::DispatchMessage(&msg);
    }
    exit_code = static_cast<int>(msg.wParam);
  }
  // The window may already have been destroyed during the loop, but is still there after some
  // failed starts. It must go before UnregisterClass, which fails while a window of the class
  // exists.
  if (monitor.window && win::IsWindow(monitor.window)) win::DestroyWindow(monitor.window);
  if (static_cast<win::WORD>(monitor.companion) >= 32) win::FreeLibrary(monitor.companion);
  win::DeleteObject(monitor.pale_yellow);
  win::DeleteObject(monitor.dark_blue);
  win::UnregisterClass(kMonitorClass, instance);
  // Called while the current monitor is still set and its state alive, though its window, brushes
  // and class are gone.
  if (surroundings.on_exit) surroundings.on_exit(monitor);
  set_current_monitor(nullptr);
  win::SetErrorMode(previous_mode);
  return exit_code;
}

}  // namespace mrv::monitor

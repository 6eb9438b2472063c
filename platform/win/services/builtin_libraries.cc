/*
 * Backs the libraries a program can load by name with functions inside this program. One table
 * gives each file name its class hooks, its default presence and its entry points.
 * find_builtin_library only looks the name up; whether the library counts as present is a separate
 * question that library_present answers from the settings. The WAPI entries and that answer read
 * the same paging command, so naming a paging program both makes the library appear and gives its
 * pages somewhere to go.
 */
#include "platform/win/services/builtin_libraries.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/win/controls/bwcc.h"
#include "platform/win/controls/twirl.h"
#include "platform/win/core/debug_journal.h"
#include "platform/win/print/printer_driver.h"
#include "platform/win/services/profile.h"
#include "platform/win/services/program.h"
#include "platform/win/services/program_services.h"
#include "platform/win/services/sound.h"
#include "platform/win/services/spawn.h"
#include "platform/win/core/system.h"

namespace mrv::win {
namespace {

// Counts the closing zero byte, so a name has at most 63 characters.
constexpr std::size_t kStreetTalkName = 64;

int vns_get_user_name(LPSTR buffer) {
  if (!buffer) return 1;
  std::string name = sys().services().options.network_user;
  if (name.empty()) {
    // An account without a passwd entry leaves the name empty; the caller then gets just a zero
    // byte and still the result 0.
    if (const passwd* pw = getpwuid(getuid())) name = pw->pw_name;
  }
  // Cut before the copy, which writes size() + 1 bytes: a name of 70 characters becomes 63 and
  // fills the 64 bytes exactly.
  name = name.substr(0, kStreetTalkName - 1);
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return 0;
}

// The outside paging program: the command of [Paging] Command= in Marovane.ini.
std::string paging_command() {
  char command[256] = {};
  GetPrivateProfileString("Paging", "Command", "", command, sizeof command, "Marovane.ini");
  return command;
}

int wapi_logon(HINSTANCE, HWND, LPCSTR, LPSTR, DWORD, DWORD, DWORD, DWORD) { return 0; }
// The pager's name and the text reach the command as its two arguments, without a shell.
int wapi_simple_send(LPCSTR pager, LPCSTR text) {
  // Recorded before the command is looked up, so the page is kept even when no program is named or
  // the start fails. Null pointers become empty text because a std::string cannot be built from
  // null.
  sys().services().pages.push_back({pager ? pager : "", text ? text : ""});
  const std::string command = paging_command();
  if (command.empty()) return 0;
  SpawnOptions options;
  options.quiet = true;
  options.new_session = true;
  Spawned s = spawn_program(command, {pager ? pager : "", text ? text : ""}, options);
  if (s.error) journal_failure("WAPISimpleSend: cannot start " + command);
  return s.error ? 1 : 0;
}
int wapi_logoff(LPSTR, DWORD, DWORD) { return 0; }

template <class Fn>
FARPROC entry(Fn fn) {
  // The table names Fn explicitly, so a function whose signature differs from the header's type
  // does not compile.
  return FARPROC(Proc<Fn>(fn));
}

const LibraryDef kLibraries[] = {
    {"BWCC.DLL", register_bwcc_classes, unregister_bwcc_classes, true, {}},
    {"TWIRL.DLL", register_twirl_class, unregister_twirl_class, true, {}},
    {"MRVW3DLL.DLL", nullptr, nullptr, true, {{"PlaySound", [] { return entry<PlaySoundProc>(play_named_sound); }}}},
    {"MMSYSTEM.DLL",
     nullptr,
     nullptr,
     true,
     {{"sndPlaySound", [] { return entry<SndPlaySoundProc>(sndPlaySound); }},
      {"waveOutGetNumDevs", [] { return entry<WaveOutGetNumDevsProc>(waveOutGetNumDevs); }}}},
    {"VNSAPI.DLL",
     nullptr,
     nullptr,
     true,
     {{"VnsGetUserName", [] { return entry<VnsGetUserNameProc>(vns_get_user_name); }}}},
    {"WAPI.DLL",
     nullptr,
     nullptr,
     false,
     {{"WAPILogon", [] { return entry<WapiLogonProc>(wapi_logon); }},
      {"WAPISimpleSend", [] { return entry<WapiSimpleSendProc>(wapi_simple_send); }},
      {"WAPILogoff", [] { return entry<WapiLogoffProc>(wapi_logoff); }}}},
    printer_driver_library(),
};

}  // namespace

// The comparison is exact: "TWIRL.DLL" is found, "twirl.dll" or a name with a directory is not.
const LibraryDef* find_builtin_library(const std::string& file_name) {
  for (const LibraryDef& d : kLibraries)
    if (file_name == d.file_name) return &d;
  return nullptr;
}

bool library_present(const LibraryDef& library, const ServiceOptions& options) {
  auto it = options.libraries.find(library.file_name);
  // An explicit setting wins in both directions, so WAPI.DLL can be switched off although a paging
  // command is named.
  if (it != options.libraries.end()) return it->second;
  // The paging library is there once the settings name the paging program.
  if (std::string(library.file_name) == "WAPI.DLL") return !paging_command().empty();
  return library.present_by_default;
}

std::string module_file_name(const Module& module) {
  std::string program = program_file();
  if (!module.library) return program;
  // The path is only composed, not looked up: a program /opt/app/main gives /opt/app/TWIRL.DLL
  // whether or not such a file exists.
  return (std::filesystem::path(program).parent_path() / module.library->file_name).string();
}

}  // namespace mrv::win

/*
 * Turns a Windows command line into a running Linux program, and answers the related questions
 * about files, environment, flags and help. exec_program cuts the line into a word and a tail,
 * program_for finds the file for the word, and the result goes either to a DOS session or to
 * spawn_program. OpenFile and WinHelp resolve names through the same host_file, so a DOS path
 * means the same file to all of them. Settings, the error mode, the environment block and the help
 * requests live in sys().services(), so a system must exist before these calls are made.
 */
#include "platform/win/services/program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dosfs/dosfs.h"
#include "platform/win/modules/modules.h"
#include "platform/win/core/debug_journal.h"
#include "platform/win/dialogs/message_box.h"
#include "platform/win/services/dos_session.h"
#include "platform/win/services/program_services.h"
#include "platform/win/services/spawn.h"
#include "platform/win/core/system.h"

extern char** environ;

namespace mrv::win {
namespace {

constexpr UINT kFileNotFound = 2;
constexpr UINT kPathNotFound = 3;
constexpr UINT kOutOfMemory = 8;
constexpr UINT kNotAProgram = 11;
constexpr int kSecretDescriptor = 3;  // the first after standard input, output and error

std::string upper(std::string s) {
  // The cast keeps bytes above 127 from reaching toupper as negative numbers, for which it is
  // undefined.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool executable(const std::string& path) {
  struct stat st {};
  // The regular file test is needed because a directory usually passes the X_OK check too.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The host file a name given to WinExec or OpenFile stands for; "" when none resolves. A host path whose file
// is not there as written is looked up by its last name ignoring case, as Windows names files.
std::string host_file(const std::string& name) {
  if (name.find('\\') != std::string::npos) {
    dosfs::Result<std::string> r = dosfs::host_path(name);
    return r.ok() ? r.value : "";
  }
  std::size_t slash = name.rfind('/');
  struct stat st {};
  if (slash == std::string::npos || slash + 1 == name.size() || stat(name.c_str(), &st) == 0) return name;
  dosfs::Result<std::string> r = dosfs::host_path(name.substr(0, slash) + "\\" + name.substr(slash + 1));
  return r.ok() ? r.value : name;
}

// The program to run for the first word of a command line: as given, then without ".EXE", then beside the
// running program, then on PATH.
std::string program_for(const std::string& word) {
  std::string base = word;
  if (upper(base).ends_with(".EXE")) base.resize(base.size() - 4);
  // Both places are tried for one spelling before the next: for EDIT.EXE that is EDIT.EXE beside
  // the program, EDIT.EXE on PATH, then EDIT beside it and EDIT on PATH.
  for (const std::string& name : {word, base}) {
    // The word ".EXE" alone leaves an empty base.
    if (name.empty()) continue;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
      std::string host = host_file(name);
      if (!host.empty() && executable(host)) return host;
      // A name with a directory in it is never searched for beside the program or on PATH.
      continue;
    }
    std::string beside = std::filesystem::path(program_file()).parent_path() / name;
    if (executable(beside)) return beside;
    std::string found = find_on_path(name);
    if (!found.empty()) return found;
  }
  return "";
}

}  // namespace

std::string program_file() {
  const std::string& set = sys().services().options.program_file;
  if (!set.empty()) return set;
  std::error_code ec;
  // With the error code given, a failed read yields an empty path instead of an exception.
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

UINT WinExec(LPCSTR command_line, UINT show) { return exec_program(command_line ? command_line : "", show).result; }

ExecStarted exec_program(const std::string& line, UINT show, const HandedSecret& secret) {
  std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return {kFileNotFound, 0};
  std::size_t end = line.find(' ', start);
  std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // Just one blank is dropped: "EDIT  a.txt" gives the word "EDIT" and the tail " a.txt".
  std::string tail = end == std::string::npos ? std::string() : line.substr(end + 1);
  // Handled before program_for, which would demand the execute right of a PIF.
  if (upper(word).ends_with(".PIF")) {
    std::string pif = host_file(word);
    struct stat st {};
    if (pif.empty() || stat(pif.c_str(), &st) != 0) {
      journal_failure("WinExec: no file " + word);
      return {kFileNotFound, 0};
    }
    return {start_dos_program(pif, tail, show), 0};
  }
  std::string program = program_for(word);
  if (program.empty()) return {word.find('\\') != std::string::npos ? kPathNotFound : kFileNotFound, 0};
  if (is_dos_program(program)) return {start_dos_program(program, tail, show), 0};
  SpawnOptions options;
  std::vector<std::string> args;
  // An empty tail gives no argument at all, not an empty one.
  if (!tail.empty()) args.push_back(tail);
  int pipe_ends[2] = {-1, -1};
  if (!secret.variable.empty()) {
    // Close-on-exec keeps both ends out of started programs, apart from the read end passed on
    // through options.descriptors.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return {kOutOfMemory, 0};
    // A pipe holds far more than a password, so the write never waits for the reader.
    bool written = write(pipe_ends[1], secret.value.data(), secret.value.size()) ==
                   static_cast<ssize_t>(secret.value.size());
    // Closed before the start, so that the reader meets the end of the file right after the
    // secret.
    close(pipe_ends[1]);
    if (!written) {
      close(pipe_ends[0]);
      return {kOutOfMemory, 0};
    }
    options.descriptors.push_back({pipe_ends[0], kSecretDescriptor});
    options.environment.push_back(secret.variable + "=" + std::to_string(kSecretDescriptor));
  }
  Spawned s = spawn_program(program, args, options);
  // The parent's copy goes whether or not the start succeeded.
  if (pipe_ends[0] >= 0) close(pipe_ends[0]);
  if (s.error) return {s.error == ENOENT ? kFileNotFound : kNotAProgram, 0};
  // Maps the process number into 32 to 65534, clear of the error codes: 70000 % 65503 = 4497, so
  // the result is 4529. Different processes can share a result, which is why the full number is
  // returned beside it.
  return {static_cast<UINT>(32 + s.pid % (0xFFFF - 32)), s.pid};
}

UINT SetErrorMode(UINT mode) {
  UINT& m = sys().services().error_mode;
  UINT before = m;
  m = mode;
  return before;
}

LPSTR GetDOSEnvironment() {
  // The block belongs to the services and is rebuilt by each call, so an earlier pointer must not
  // be used after the next one. A=1 and B=2 give "A=1", zero, "B=2", zero, zero.
  std::string& block = sys().services().dos_environment;
  block.clear();
  for (char** e = environ; e && *e; ++e) {
    block += *e;
    block += '\0';
  }
  block += '\0';
  return block.data();
}

int OpenFile(LPCSTR name, OFSTRUCT* info, UINT style) {
  if (!name || !info) return HFILE_ERROR;
  *info = OFSTRUCT{};
  info->cBytes = sizeof(OFSTRUCT);
  info->fFixedDisk = 1;
  std::string host = host_file(name);
  std::string shown = host.empty() ? name : host;
  // At most 127 characters are copied; the last byte stays zero from the reset above.
  std::strncpy(info->szPathName, shown.c_str(), sizeof info->szPathName - 1);
  // OF_PARSE wins over OF_EXIST and returns 0 without looking whether the file is there.
  if (style & OF_PARSE) return 0;
  if (!(style & OF_EXIST)) {
    info->nErrCode = 5;
    return HFILE_ERROR;
  }
  struct stat st {};
  if (host.empty() || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    info->nErrCode = 2;
    return HFILE_ERROR;
  }
  return 1;
}

DWORD GetWinFlags() { return WF_PMODE | WF_CPU386 | WF_ENHANCED | WF_80x87; }

// A help request that cannot be shown says why, as the help service does: the file named, or no viewer.
BOOL WinHelp(HWND owner, LPCSTR help_file, UINT command, DWORD data) {
  ProgramServices& s = sys().services();
  std::string file = help_file ? help_file : "";
  // Recorded before any check, so refused requests are kept too.
  s.help_requests.push_back({file, command, data});
  const std::string& viewer = s.options.help_viewer;
  // Closing help comes before the file check, so it needs no file and shows no box.
  if (command == HELP_QUIT) {
    if (!viewer.empty()) spawn_program(viewer, {file, std::to_string(command), std::to_string(data)}, false);
    return TRUE;
  }
  std::string path = file.substr(0, file.find('>'));  // "file>window" names the window it shows in
  OFSTRUCT found;
  if (OpenFile(path.c_str(), &found, OF_EXIST) == HFILE_ERROR) {
    MessageBox(owner, ("Cannot find the help file " + path + ".").c_str(), "Help", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (viewer.empty()) {
    MessageBox(owner, "Help not available: no help viewer is set.", "Help", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  spawn_program(viewer, {file, std::to_string(command), std::to_string(data)}, false);
  return TRUE;
}

}  // namespace mrv::win

#include "platform/win/services/dos_session.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/win/core/debug_journal.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/services/pif_file.h"
#include "platform/win/services/profile.h"
#include "platform/win/services/program.h"
#include "platform/win/services/program_services.h"
#include "platform/win/services/spawn.h"

namespace fs = std::filesystem;

namespace mrv::win {
namespace {

// The failure codes lie below 32, the lowest value a successful start returns.
constexpr UINT kFileNotFound = 2;
constexpr UINT kOutOfMemory = 8;
constexpr UINT kNotAProgram = 11;
constexpr const char* kCommandsVariable = "MRV_DOS_COMMANDS";
constexpr const char* kDosBoxClass = "tty";

// Gives the code back so that a caller can log and leave in one return statement.
UINT fail(UINT code, const std::string& why) {
  journal_failure("WinExec: " + why);
  return code;
}

std::string upper(std::string s) {
  // The cast matters for characters above 127: toupper is undefined for negative values.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string profile_text(const char* section, const char* key, const char* fallback) {
  char buffer[256];
  GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, "Marovane.ini");
  return buffer;
}

// The host path a name stands for, resolved as dosfs resolves it; "" when nothing is there.
std::string existing(const std::string& name) {
  dosfs::Result<std::string> r = dosfs::host_path(name);
  // A name that dosfs cannot resolve is still tried as it stands.
  std::string path = r.ok() ? r.value : name;
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec) ? path : "";
}

// Tells whether a host name already fits 8.3, without changing it: "ledger.dat" passes; "my file",
// "a.b.c" and "NAME." do not.
bool dos_name(const std::string& name) {
  static constexpr std::string_view kAllowed = "!#$%&'()-@^_`{}~";
  std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot), extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3 || extension.find('.') != std::string::npos ||
      (dot != std::string::npos && extension.empty()))
    return false;
  for (char c : base + extension)
    if (!std::isalnum(static_cast<unsigned char>(c)) && kAllowed.find(c) == std::string_view::npos) return false;
  return true;
}

// A path as it is named (a link stays a link, as the DOS side sees it), without "." and "..".
fs::path plain(const std::string& path) {
  // Purely lexical, so links are not followed.
  fs::path p = fs::absolute(path).lexically_normal();
  // A trailing slash leaves an empty file name; taking the parent turns "/srv/data/" into
  // "/srv/data". Drives compares directories as strings and would otherwise give one directory two
  // letters.
  return p.has_filename() ? p : p.parent_path();
}

// The host directories of a session's drives, C first.
class Drives {
 public:
  // The position in letters_ is the drive letter, so entries are only appended and C has to be the
  // first.
  explicit Drives(const std::string& c) { letters_.push_back(plain(c).string()); }
  // "X:\NAME" for a host path, on the drive of its directory (made when new); the path's own drive root
  // when its name is none DOS knows.
  std::string dos_path(const std::string& host) {
    fs::path p = plain(host);
    std::string name = p.filename().string();
    // Tested before the name, as C's own directory would otherwise be given as a name on a new
    // drive for its parent.
    if (letters_.front() == p.string()) return "C:\\";
    // A directory such as "/srv/My Documents" cannot be named in DOS, so it becomes the root of a
    // drive.
    if (!dos_name(name)) return std::string(1, letter_of(p.string())) + ":\\";
    return std::string(1, letter_of(p.parent_path().string())) + ":\\" + upper(name);
  }
  // Complete only after the last dos_path call, since each of those can add a drive.
  std::vector<std::string> options() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < letters_.size(); ++i) {
      out.push_back("--drive");
      out.push_back(std::string(1, static_cast<char>('C' + i)) + "=" + letters_[i]);
    }
    return out;
  }

 private:
  char letter_of(const std::string& dir) {
    for (std::size_t i = 0; i < letters_.size(); ++i)
      if (letters_[i] == dir) return static_cast<char>('C' + i);
    if (letters_.size() >= 24) return 'C';
    letters_.push_back(dir);
    return static_cast<char>('C' + letters_.size() - 1);
  }
  std::vector<std::string> letters_;
};

// A word of the tail with its host path as a DOS path: the whole word, or a switch's value after it.
std::string translated(const std::string& word, Drives& drives) {
  if (word.empty() || word[0] != '/') return word;
  // The whole word is tried first, because a host path and a DOS switch both begin with a slash.
  if (std::string host = existing(word); !host.empty()) return drives.dos_path(host);
  std::size_t second = word.find('/', 1);
  if (second == std::string::npos) return word;
  // For "/D/srv/data" the second slash is at 2: "/srv/data" is looked up and "/D" is put back in
  // front. When nothing exists there, the word stays as it was.
  std::string host = existing(word.substr(second));
  return host.empty() ? word : word.substr(0, second) + drives.dos_path(host);
}

std::string translated_tail(const std::string& tail, Drives& drives) {
  std::string out, word;
  // The added blank flushes the last word, and pop_back takes its blank off again. Repeated blanks
  // survive, since each makes an empty word that is passed through.
  for (char c : tail + ' ') {
    if (c != ' ') {
      word += c;
      continue;
    }
    out += translated(word, drives) + ' ';
    word.clear();
  }
  out.pop_back();
  return out;
}

std::string dos_host() {
  const std::string& set = sys().services().options.dos_host;
  // A configured host is taken without a check; the places beside the program are searched before
  // the PATH.
  if (!set.empty()) return set;
  fs::path beside = fs::path(program_file()).parent_path();
  for (const fs::path& candidate : {beside / "vpchost", beside.parent_path() / "vpc" / "vpchost"})
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  return find_on_path("vpchost");
}

std::string next_session_name() {
  static int started = 0;
  // The process id keeps running starters apart and the counter keeps the sessions of one starter
  // apart, as in "win4711-2".
  return "win" + std::to_string(getpid()) + "-" + std::to_string(++started);
}

void poll_boxes() {
  auto& all = sys().services().dos_boxes;
  for (auto it = all.begin(); it != all.end();) {
    pollfd p{it->second.pidfd, POLLIN, 0};
    // A pidfd becomes readable when its process ends, so 0 from this poll without waiting means
    // still running. A box without a pidfd cannot be watched and is removed on the first pass.
    if (it->second.pidfd >= 0 && poll(&p, 1, 0) == 0) {
      ++it;
      continue;
    }
    if (it->second.pidfd >= 0) close(it->second.pidfd);
    remove_outside_window(it->second.hwnd);
    // erase returns the next entry, so this branch must not advance the iterator itself.
    it = all.erase(it);
  }
}

std::vector<int> box_fds() {
  std::vector<int> fds;
  for (auto& [pid, box] : sys().services().dos_boxes)
    if (box.pidfd >= 0) fds.push_back(box.pidfd);
  return fds;
}

void keep_box(int pid, const std::string& title) {
  // Gives -1 when the pidfd cannot be opened; it is stored all the same, and poll_boxes and
  // box_fds test for it.
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  sys().services().dos_boxes[pid] = {pidfd, create_outside_window(kDosBoxClass, title.c_str())};
  // The fixed key makes a second session replace the same entry instead of adding another.
  sys().queue().devices["DOS sessions"] = {poll_boxes, box_fds};
}

struct Start {
  std::string program;  // host file
  std::string title;
  std::string directory;  // drive C
  std::string tail;
};

// What a PIF starts; its failure code otherwise.
UINT from_pif(const std::string& pif_path, const std::string& tail, Start& start) {
  std::optional<PifFile> pif = read_pif(pif_path);
  if (!pif || pif->program.empty()) return fail(kNotAProgram, pif_path + " is no program information file");
  std::string pif_directory = fs::path(pif_path).parent_path().string();
  // A start-up directory that does not exist counts as none, and the program's own directory takes
  // its place below.
  std::string start_directory = pif->start_directory.empty() ? "" : existing(pif->start_directory);
  // The PIF's own directory goes first, so a program beside the PIF wins over one of the same name
  // in the start-up directory.
  for (const std::string& dir : {pif_directory, start_directory}) {
    if (dir.empty()) continue;
    std::string found = pif->program.find_first_of("\\/") == std::string::npos ? existing(dir + "\\" + pif->program)
                                                                                : existing(pif->program);
    if (!found.empty()) {
      start.program = found;
      break;
    }
  }
  if (start.program.empty()) return fail(kFileNotFound, "the program " + pif->program + " of " + pif_path + " is missing");
  start.title = pif->title.empty() ? upper(fs::path(pif->program).stem().string()) : pif->title;
  start.directory = start_directory.empty() ? fs::path(start.program).parent_path().string() : start_directory;
  // Parameters given to WinExec replace those of the PIF; the two are not joined.
  start.tail = tail.empty() ? pif->parameters : tail;
  return 0;
}

}  // namespace

bool is_dos_program(const std::string& host_path) {
  std::string host = dos_host();
  std::error_code ec;
  // Only the directories are compared, so a file counts by lying beside the host, whatever its
  // name. Both paths are made canonical first, so a linked directory still matches.
  return !host.empty() && fs::weakly_canonical(host_path, ec).parent_path() == fs::weakly_canonical(host, ec).parent_path();
}

UINT start_dos_program(const std::string& program, const std::string& tail, UINT show) {
  Start start;
  if (upper(program).ends_with(".PIF")) {
    if (UINT failed = from_pif(program, tail, start)) return failed;
  } else {
    start = {program, upper(fs::path(program).stem().string()), fs::path(program).parent_path().string(), tail};
  }
  std::string host = dos_host();
  if (host.empty()) return fail(kFileNotFound, "the DOS stand-in vpchost is not found");
  Drives drives(start.directory);
  // The program and the tail are translated before options() is read, because both can add drives.
  // For /srv/app/LEDGER.EXE started in /srv/app with an existing "/D/srv/data", the command is
  // "C:\LEDGER.EXE /DD:\DATA" and the drives are C=/srv/app and D=/srv.
  std::string command = drives.dos_path(start.program);
  if (!start.tail.empty()) command += " " + translated_tail(start.tail, drives);
  std::string session = next_session_name();
  std::vector<std::string> args = drives.options();
  for (const std::string& a : {std::string("--env"), std::string("PATH=C:\\"), std::string("--session"), session,
                               std::string("--run-env"), std::string(kCommandsVariable)})
    args.push_back(a);
  for (int n = 1; n <= 4; ++n) {
    std::string device = profile_text("Ports", ("COM" + std::to_string(n)).c_str(), "");
    // Ports without a device get no option; COM2=/dev/ttyS1 becomes "--com" and "2=/dev/ttyS1".
    if (!device.empty()) args.insert(args.end(), {"--com", std::to_string(n) + "=" + device});
  }
  SpawnOptions options;
  // The arguments carry only the variable's name, after --run-env; the command itself travels
  // here.
  options.environment = {std::string(kCommandsVariable) + "=" + command};
  options.new_session = true;
  Spawned s;
  const std::string& display_set = sys().services().options.dos_display;
  // A configured display goes before the host's own; when both are empty the session runs
  // headless.
  std::string display = display_set.empty() ? sys().host().display_name() : display_set;
  if (display.empty()) {
    args.insert(args.begin(), "--headless");
    options.quiet = true;
    s = spawn_program(host, args, options);
  } else {
    std::string terminal = profile_text("DOS", "Terminal", "xterm");
    std::string terminal_path = find_on_path(terminal);
    // Checked here because the process started below is the keeper, so its start would not report
    // a missing terminal.
    if (terminal_path.empty())
      return fail(kFileNotFound, "the terminal emulator \"" + terminal + "\" is not installed ([DOS] Terminal= in Marovane.ini)");
    std::string keeper = (fs::path(host).parent_path() / "vpcwindow").string();
    std::vector<std::string> keeper_args = {"--title", start.title, "--terminal", terminal_path};
    if (show == SW_SHOWMINIMIZED || show == SW_MINIMIZE || show == SW_SHOWMINNOACTIVE) keeper_args.push_back("--iconic");
    // Separates the keeper's own options from the command line it is to run, so the host and its
    // arguments have to come after it.
    keeper_args.push_back("--");
    keeper_args.push_back(host);
    keeper_args.insert(keeper_args.end(), args.begin(), args.end());
    // Passed explicitly, since a configured display can differ from the one this process uses.
    options.environment.push_back("DISPLAY=" + display);
    s = spawn_program(keeper, keeper_args, options);
  }
  if (s.error) return s.error == ENOENT ? fail(kFileNotFound, "cannot start " + host) : fail(kOutOfMemory, "no room for the DOS session");
  if (!sys().host().shares_windows()) keep_box(s.pid, start.title);
  sys().services().dos_sessions.push_back(session);
  // Maps the process id into 32 to 65534, so it fits sixteen bits and is not mistaken for a
  // failure: 70000 gives 32 + 4497 = 4529.
  return static_cast<UINT>(32 + s.pid % (0xFFFF - 32));
}

}  // namespace mrv::win

#include "platform/dos/vpc/stale_sessions.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/dos/vpc/process_table.h"

namespace mrv::vpc {
namespace {

// The host gives every program it starts the session and its PSP in the environment, before the program
// runs (a program held at once may not have mapped the session yet).
bool program_of(pid_t pid, const Machine& machine, std::uint16_t psp) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ");
  char psp_text[8];
  std::snprintf(psp_text, sizeof psp_text, "%04X", psp);
  bool session = false, same_psp = false;
  for (std::string entry; std::getline(in, entry, '\0');) {
    session = session || entry == "MRV_VPC_SESSION=" + machine.session();
    same_psp = same_psp || entry == std::string("MRV_VPC_PSP=") + psp_text;
  }
  return session && same_psp;
}

// An automatic name is "p" and its host's process id; a number no process id can hold makes no automatic name.
std::optional<pid_t> automatic_pid(std::string_view name) {
  if (name.size() < 2 || name[0] != 'p') return std::nullopt;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), pid);
  if (error != std::errc{} || end != name.data() + name.size() || pid <= 0) return std::nullopt;
  return pid;
}

bool automatic_name(std::string_view name) { return automatic_pid(name).has_value(); }

// The host is gone when its process is, or when the name is this process's own (a host never makes its session
// twice).
bool automatic_host_gone(pid_t pid) { return pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH); }

}  // namespace

std::string automatic_session_name() { return "p" + std::to_string(getpid()); }

int resume_orphans(Machine& machine) {
  int resumed = 0;
  for (ProcessSlot& s : machine.control().slots) {
    if (slot_state(s) == SlotState::kFree || !(atomic_word(s.flags).load() & kSlotHeld)) continue;
    auto pid = static_cast<pid_t>(atomic_word(s.pid).load());
    int fd = pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
    if (fd < 0) continue;
    // The pidfd pins the process; its environment tells it is this slot's program.
    if (program_of(pid, machine, s.psp) && syscall(SYS_pidfd_send_signal, fd, SIGCONT, nullptr, 0) == 0) ++resumed;
    close(fd);
    s.held_by = 0;
    atomic_word(s.flags).fetch_and(static_cast<std::uint16_t>(~kSlotHeld));
  }
  return resumed;
}

bool remove_stale_session(std::string_view session) {
  auto machine = Machine::attach(session);
  if (machine) {
    if (machine->host_alive()) return false;
    resume_orphans(*machine);
    Machine::remove(session);
    return true;
  }
  // An object no attach takes: left by an older build's layout, or by a host killed between making the object
  // and sizing it. Under an automatic name it would refuse every later host given that process id; it goes
  // once its maker is gone. (A named one may be another build's live session: it stays.)
  const std::optional<pid_t> maker = automatic_pid(session);
  if (!maker || !automatic_host_gone(*maker) || Machine::host_mark_held(session)) return false;
  Machine::remove(session);
  return true;
}

std::vector<std::string> remove_stale_automatic_sessions() {
  std::vector<std::string> removed;
  for (const std::string& name : Machine::list_sessions()) {
    if (automatic_name(name) && remove_stale_session(name)) removed.push_back(name);
  }
  return removed;
}

}  // namespace mrv::vpc

/*
 * Removes sessions whose host is no longer alive. The sweep goes through the listed sessions,
 * picks those with an automatic name and hands each to the removal by name. That attaches to the
 * machine, gives up if the host lives, continues the processes its slots mark as held, and then
 * removes the session.
 */
#include "platform/dos/stale_sessions.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>

#include "platform/dos/process_table.h"

namespace mrv::vpc {
namespace {

// The mapped path ends a maps line, so comparing the line's tail is enough. A maps file that
// cannot be opened gives false.
bool maps_object(pid_t pid, const std::string& object) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    if (line.size() >= object.size() && line.compare(line.size() - object.size(), object.size(), object) == 0)
      return true;
  }
  return false;
}

// Accepts what automatic_session_name makes: "p12" passes, "p" and "p1a" do not.
bool automatic_name(std::string_view name) {
  if (name.size() < 2 || name[0] != 'p') return false;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::string automatic_session_name() { return "p" + std::to_string(getpid()); }

int resume_orphans(Machine& machine) {
  int resumed = 0;
  std::string object = machine.object_path();
  for (ProcessSlot& s : machine.control().slots) {
    if (slot_state(s) == SlotState::kFree || !(atomic_word(s.flags).load() & kSlotHeld)) continue;
    auto pid = static_cast<pid_t>(atomic_word(s.pid).load());
    int fd = pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
    if (fd < 0) continue;
    // The pidfd pins the process; the maps tell it is one of this session's.
    if (maps_object(pid, object) && syscall(SYS_pidfd_send_signal, fd, SIGCONT, nullptr, 0) == 0) ++resumed;
    close(fd);
    s.held_by = 0;
    atomic_word(s.flags).fetch_and(static_cast<std::uint16_t>(~kSlotHeld));
  }
  return resumed;
}

bool remove_stale_session(std::string_view session) {
  auto machine = Machine::attach(session);
  if (!machine || machine->host_alive()) return false;
  // The held processes are found through the machine's slots, so they are woken before the session
  // goes.
  resume_orphans(*machine);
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

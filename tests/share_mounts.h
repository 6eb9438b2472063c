// The test share: the multi-process tests also run with their scratch directories on a network volume that
// two clients mount (the "share" tests; tests/run_on_share.sh starts them). There TMPDIR lies on the first
// mount, and a forked client that moves to the other mount sees the same paths served by the other client
// (a mount namespace of its own with the other mount bound over the first), so its reads and writes cross
// the server as another machine's would. Without the share nothing moves.
#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <cstdlib>
#include <string>

namespace mrv::testing {

// The two mounts of the share when the test runs on it, else empty.
inline std::string share_mount_here() {
  const char* here = std::getenv("MRV_SHARE_HERE");
  return here ? here : "";
}
inline std::string share_mount_other() {
  const char* other = std::getenv("MRV_SHARE_OTHER");
  return other ? other : "";
}
inline bool on_share() { return !share_mount_here().empty() && !share_mount_other().empty(); }

// In a forked child (one thread): from now on the first mount's paths reach the server through the other
// client. False when that cannot be done; nothing changes off the share.
inline bool move_to_other_mount() {
  if (!on_share()) return true;
  if (::unshare(CLONE_NEWNS) != 0) return false;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount(share_mount_other().c_str(), share_mount_here().c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// Half of a test's clients on each mount: the odd ones move.
inline bool take_mount_of(int process) { return process % 2 == 0 || move_to_other_mount(); }

}  // namespace mrv::testing

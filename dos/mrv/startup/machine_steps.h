// What the start asks of the machine: room for the client (26250 free paragraphs, then 512 of its own, which
// also serve as its work area for the network shells' requests), the critical-error vector taken for the run
// and given back at its end, and what the network shells know of this workstation: the NetWare connection and
// its local drives, else the VINES log-in name and two local drives.
#pragma once

#include <cstdint>

#include "dos/mrv/startup/run_state.h"
#include "dos/runtime/base/runtime.h"
#include "dos/store/files/dos_files.h"

namespace mrv::dos::mrv_client {

inline constexpr std::uint16_t kLeastFreeParagraphs = 26250;
inline constexpr std::uint16_t kClientParagraphs = 512;

// The largest free block holds the client's data.
bool enough_memory(rt::Runtime& rt);
// The client's 512 paragraphs into run.work; false when DOS has not that much.
bool take_client_paragraphs(rt::Runtime& rt, ClientRun& run);

// HOOK_CRITICAL_ERROR: interrupt 24h answers "fail" from the client's stub, so that a disk error reaches the
// file layer's retries; UNHOOK_CRITICAL_ERROR puts the former vector back. The guard does both.
void HOOK_CRITICAL_ERROR(rt::Runtime& rt, std::uint32_t& former);
void UNHOOK_CRITICAL_ERROR(rt::Runtime& rt, std::uint32_t former);
class CriticalErrorGuard {
 public:
  explicit CriticalErrorGuard(rt::Runtime& rt) : rt_(rt) { HOOK_CRITICAL_ERROR(rt, former_); }
  ~CriticalErrorGuard() { UNHOOK_CRITICAL_ERROR(rt_, former_); }
  CriticalErrorGuard(const CriticalErrorGuard&) = delete;
  CriticalErrorGuard& operator=(const CriticalErrorGuard&) = delete;

 private:
  rt::Runtime& rt_;
  std::uint32_t former_ = 0;
};

// The connection number (asked once), the local drives (the engine's limit too) and, without NetWare, the
// VINES name.
void ask_network(rt::Runtime& rt, DosFiles& files, ClientRun& run);

}  // namespace mrv::dos::mrv_client

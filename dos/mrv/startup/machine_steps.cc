/*
 * Makes the start's requests to DOS and the network shells. The paragraphs must be taken before
 * the network is asked, because the VINES request leaves its name in run.work.
 */
#include "dos/mrv/startup/machine_steps.h"

#include <cstring>

#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/services/dos_services.h"
#include "dos/runtime/base/program_image.h"
#include "dos/runtime/services/vectors.h"
#include "dos/store/probes/machine_probes.h"

namespace mrv::dos::mrv_client {
namespace {

constexpr std::uint8_t kCriticalErrorVector = 0x24;

}  // namespace

bool enough_memory(rt::Runtime& rt) { return rt::GET_LARGEST_FREE_MEMORY(rt) >= kLeastFreeParagraphs; }

bool take_client_paragraphs(rt::Runtime& rt, ClientRun& run) {
  const std::uint32_t taken = rt::ALLOCATE_PARAGRAPHS(rt, kClientParagraphs);
  // A high word of FFFFh means failure; otherwise the low word is the segment, so 00001234h gives
  // work area 1234:0000.
  if ((taken >> 16) == 0xFFFF) return false;
  run.work = rt::FarPtr{0, static_cast<std::uint16_t>(taken)};
  return true;
}

void HOOK_CRITICAL_ERROR(rt::Runtime& rt, std::uint32_t& former) {
  former = rt::SWAP_INTERRUPT_VECTOR(rt, kCriticalErrorVector, rt::kCriticalErrorStubOffset, rt.control.psp);
}

void UNHOOK_CRITICAL_ERROR(rt::Runtime& rt, std::uint32_t former) {
  // The former vector is packed with its offset in the low word and its segment in the high one:
  // 12345678h goes back as 1234:5678.
  rt::SWAP_INTERRUPT_VECTOR(rt, kCriticalErrorVector, static_cast<std::uint16_t>(former),
                            static_cast<std::uint16_t>(former >> 16));
}

void ask_network(rt::Runtime& rt, DosFiles& files, ClientRun& run) {
  run.connection = rt::GET_CONNECTION_NUMBER(rt);
  if (run.connection != 0) {
    run.local_drives = rt::GET_LOCAL_DRIVE_COUNT(rt);
  } else {
    run.local_drives = 2;
    run.vines_name.clear();
    if (GET_VINES_USER_NAME(files, run.work) == 1) {
      const char* name = reinterpret_cast<const char*>(rt.machine.at(run.work.segment, run.work.offset));
      // The limit of 64 bytes ends the read even when no zero byte follows the name.
      run.vines_name.assign(name, ::strnlen(name, 64));
    }
  }
  files.session.file_layer.local_drive_limit = run.local_drives;
}

}  // namespace mrv::dos::mrv_client

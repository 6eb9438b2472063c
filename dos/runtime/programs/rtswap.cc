// A test program of the run-time library: it grows to nearly all conventional memory, as the DOS client is,
// and runs a child that needs 400 KiB (the stand-in's probe, which waits for a key) by swapping itself out,
// through extended memory, expanded memory and a swap file in turn, checking afterwards that its memory came back
// unchanged. While the child waits, `vpcctl SESSION memory` shows this program cut to its kept part.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dos/runtime/memory/ems.h"
#include "dos/runtime/startup/startup.h"
#include "dos/runtime/memory/swap_run.h"
#include "dos/runtime/memory/xms.h"

namespace {

using namespace mrv::rt;

constexpr std::uint16_t kPathOffset = kProgramDataOffset;
constexpr std::uint16_t kTailOffset = kProgramDataOffset + 0x20;
constexpr std::uint16_t kChildNeeds = 0x6400;

void say(Runtime& rt, const std::string& text) { rt.kernel.write_console(text + "\r\n"); }

std::vector<std::uint8_t> memory_of(Runtime& rt, std::uint16_t from, std::uint16_t paragraphs) {
  const std::uint8_t* p = rt.machine.at(from);
  return std::vector<std::uint8_t>(p, p + paragraphs * 16u);
}

void run_child(Runtime& rt, const char* medium_name, std::uint16_t medium, std::uint16_t handle) {
  SwapRunBlock block{};
  block.program_path = kPathOffset;
  block.command_tail = kTailOffset;
  block.child_paragraphs = kChildNeeds + 0x100;
  block.medium = medium;
  block.medium_handle = handle;
  std::int32_t planned = PLAN_SWAP_RUN(rt, block);
  // What lies below the stack gap and above the data stays; compare the program's own records area.
  std::uint16_t records = static_cast<std::uint16_t>(rt.data_segment() + kProgramDataOffset / 16);
  std::vector<std::uint8_t> before = memory_of(rt, records, 0x10);
  say(rt, std::string("Through ") + medium_name + ": " + std::to_string(planned) +
              " paragraphs to swap; press a key to end the child");
  std::int32_t result = SWAP_AND_RUN(rt, block);
  say(rt, "  child's result " + std::to_string(result) + ", memory " +
              (memory_of(rt, records, 0x10) == before ? "unchanged" : "CHANGED"));
}

int run(Runtime& rt) {
  std::uint16_t psp = rt.control.psp;
  mrv::vpc::ChainResult most = rt.kernel.resize_memory(psp, 0xFFFF);
  rt.kernel.resize_memory(psp, static_cast<std::uint16_t>(most.value - 0x100));
  std::strcpy(&rt.data<char>(kPathOffset), "T:\\VPCPROBE.EXE");
  std::snprintf(&rt.data<char>(kTailOffset), 16, " NEED %X", kChildNeeds);
  for (int i = 0; i < 0x100 - 0x40; ++i) rt.data<std::uint8_t>(kProgramDataOffset + 0x40 + i) = static_cast<std::uint8_t>(i);

  SwapRunBlock plan{};
  plan.child_paragraphs = kChildNeeds + 0x100;
  std::int32_t planned = PLAN_SWAP_RUN(rt, plan);
  if (DETECT_XMS(rt) && GET_XMS_FREE(rt) >= (planned + 63) / 64) {
    std::uint16_t handle = ALLOCATE_XMS(rt, static_cast<std::uint16_t>((planned + 63) / 64));
    run_child(rt, "extended memory", kMediumXms, handle);
    FREE_XMS(rt, handle);
  }
  if (DETECT_EMS(rt)) {
    std::uint16_t handle = ALLOCATE_EMS(rt, static_cast<std::uint16_t>((planned + 1023) / 1024));
    if (handle) run_child(rt, "expanded memory", GET_EMS_PAGE_FRAME(rt), handle);
    FREE_EMS(rt, handle);
  }
  mrv::vpc::DosResult file = rt.kernel.create_file("RTSWAP.$$$", 0);
  if (file.ok()) {
    run_child(rt, "a swap file", kMediumFile, static_cast<std::uint16_t>(file.value));
    rt.kernel.close_file(static_cast<std::uint16_t>(file.value));
    rt.kernel.delete_file("RTSWAP.$$$");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return run_library_program(argc, argv, ProgramImage{0x100, kLargestStack, run}); }

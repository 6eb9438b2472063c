/*
 * Lays out a DOS program in the machine's memory and takes it away again. The environment text is
 * built and measured before the kernel lock is taken; under the lock come the two blocks, then the
 * slot, and only then the PSP and the slot's fields, so a failure has at most two blocks to give
 * back. The functions that read an environment follow the layout written here, which is how a
 * child inherits its parent's strings.
 */
#include "platform/dos/vpc/process_image.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/vpc/interrupts.h"
#include "platform/dos/vpc/kernel_lock.h"
#include "platform/dos/vpc/memory_chain.h"
#include "platform/dos/vpc/process_table.h"

namespace mrv::vpc {
namespace {

constexpr std::uint32_t kEnvironmentLimit = 0x8000;
constexpr std::uint16_t kSmallestProgram = 0x20;  // the PSP and a little
constexpr std::uint16_t kErrorPathNotFound = 3;

// Keeps what lies between the last backslash and the first dot after it: C:\GAMES\CHESS.EXE gives
// CHESS.
std::string program_name(const std::string& dos_path) {
  std::size_t slash = dos_path.rfind('\\');
  std::string name = dos_path.substr(slash == std::string::npos ? 0 : slash + 1);
  return name.substr(0, name.find('.'));
}

void fill_psp(Machine& m, std::uint16_t psp, std::uint16_t block_end, std::uint16_t parent, std::uint16_t env,
              const std::string& tail) {
  auto& p = m.record_at<ProgramSegmentPrefix>(psp);
  p = ProgramSegmentPrefix{};
  p.int20[0] = 0xCD;
  p.int20[1] = 0x20;
  p.memory_top = block_end;
  p.terminate_vector = m.vector(0x22);
  p.break_vector = m.vector(0x23);
  p.critical_error_vector = m.vector(0x24);
  // A program without a parent is its own parent in the PSP, while its slot keeps 0.
  p.parent_psp = parent == 0 ? psp : parent;
  // 0xFF marks a closed handle, so the table is filled before the five standard handles go in.
  std::fill(std::begin(p.handle_table), std::end(p.handle_table), 0xFF);
  const std::uint8_t standard[5] = {1, 1, 1, 0, 2};
  std::copy(std::begin(standard), std::end(standard), p.handle_table);
  p.environment_segment = env;
  p.handle_count = 20;
  p.handle_table_pointer = FarPtr{0x18, psp};
  p.previous_psp = FarPtr{0xFFFF, 0xFFFF};
  // INT 21h and a far return: a program may call this spot in its PSP to reach DOS.
  p.dos_call[0] = 0xCD;
  p.dos_call[1] = 0x21;
  p.dos_call[2] = 0xCB;
  std::fill(p.fcb1 + 1, p.fcb1 + 12, ' ');
  std::fill(p.fcb2 + 1, p.fcb2 + 12, ' ');
  // The PSP has 127 bytes for the tail; 126 leave room for the carriage return, which the length
  // does not count.
  std::string t = tail.substr(0, 126);
  p.tail_length = static_cast<std::uint8_t>(t.size());
  std::memcpy(p.tail, t.data(), t.size());
  p.tail[t.size()] = '\r';
}

}  // namespace

std::vector<std::string> environment_strings(const Machine& machine, std::uint16_t segment) {
  std::vector<std::string> out;
  const std::uint8_t* p = machine.at(segment);
  std::uint32_t i = 0;
  while (i < kEnvironmentLimit && p[i] != 0) {
    std::string s;
    while (i < kEnvironmentLimit && p[i] != 0) s += static_cast<char>(p[i++]);
    out.push_back(s);
    // Steps over the string's own zero; a second zero there is an empty string and ends the list.
    ++i;
  }
  return out;
}

// For "A=1", 0, 0, 1, 0, path the scan stops at offset 4, the count word is at 5 and the path
// starts at 7.
std::string environment_program_path(const Machine& machine, std::uint16_t segment) {
  const std::uint8_t* p = machine.at(segment);
  std::uint32_t i = 0;
  while (i + 1 < kEnvironmentLimit && !(p[i] == 0 && (i == 0 || p[i - 1] == 0))) ++i;
  // i is at the zero that ends the strings; a count word of at least 1 and the path follow.
  if (i + 3 >= kEnvironmentLimit || (p[i + 1] | (p[i + 2] << 8)) == 0) return {};
  std::string path;
  for (std::uint32_t k = i + 3; k < kEnvironmentLimit && p[k] != 0; ++k) path += static_cast<char>(p[k]);
  return path;
}

ImageResult create_process_image(Machine& machine, const ImageRequest& request) {
  std::vector<std::string> strings =
      request.environment_from ? environment_strings(machine, request.environment_from) : request.environment;
  std::string env;
  for (const std::string& s : strings) env += s + '\0';
  env += '\0';
  env += '\x01';
  env += '\0';
  env += request.dos_path + '\0';
  if (env.size() > kEnvironmentLimit) return {nullptr, 0, kErrorNoMemory};
  // A path cut to fit its slot would name another file.
  if (request.host_path.size() >= sizeof(ProcessSlot::host_path)) return {nullptr, 0, kErrorPathNotFound};

  KernelLock lock(machine);
  // Rounds up to whole paragraphs: 160 bytes take 10, 161 take 11. The size limit keeps this
  // within 0x800.
  auto env_paragraphs = static_cast<std::uint16_t>((env.size() + 15) / 16);
  // The environment must come first, since the program's block then takes the largest free one
  // whole.
  ChainResult e = allocate_block(machine, env_paragraphs, kOwnerKernel);
  if (!e.ok()) return {nullptr, 0, e.error};
  ChainResult largest = largest_free_block(machine);
  // Stays an out-of-memory error when the largest free block is under 0x20 paragraphs (512 bytes).
  ChainResult block{0, kErrorNoMemory};
  if (largest.ok() && largest.value >= kSmallestProgram) block = allocate_block(machine, largest.value, kOwnerKernel);
  // Claimed only once both blocks are there, because a claimed slot is no longer free and the
  // failure path below does not hand one back.
  ProcessSlot* slot = block.ok() ? claim_slot(machine) : nullptr;
  if (!slot) {
    free_block(machine, e.value);
    if (block.ok()) free_block(machine, block.value);
    return {nullptr, 0, block.ok() ? kErrorNoMemory : block.error};
  }
  std::uint16_t psp = block.value;
  slot->psp = psp;  // before the blocks are the program's, so that a repair finds them through the slot
  std::memcpy(machine.at(e.value), env.data(), env.size());
  std::string name = program_name(request.dos_path);
  // With the PSP as owner of both blocks, release_program finds them by that number alone.
  set_block_owner(machine, e.value, psp);
  set_block_owner(machine, psp, psp);
  set_block_name(machine, psp, name.c_str());
  // The control block sits one paragraph below its block and counts in paragraphs: PSP 0x1000 with
  // size 0x8000 ends at 0x9000.
  auto block_end = static_cast<std::uint16_t>(psp + machine.record_at<MemoryControlBlock>(psp - 1).size);
  fill_psp(machine, psp, block_end, request.parent_psp, e.value, request.tail);
  slot->parent_psp = request.parent_psp;
  slot->flags = request.parent_psp == 0 ? kSlotRoot : 0;
  put_field_text(slot->dos_name, name.c_str());
  put_field_text(slot->host_path, request.host_path.c_str());  // last: the host starts slots that name a program
  return {slot, psp, 0};
}

void release_program(Machine& machine, std::uint16_t psp) {
  // One lock spans both steps, so no new program can be loaded into the freed memory while vectors
  // still point there.
  KernelLock lock(machine);
  free_blocks_of(machine, psp);
  unhook_program(machine, psp);
}

}  // namespace mrv::vpc

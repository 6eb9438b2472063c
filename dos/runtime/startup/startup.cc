/*
 * Carries a program from its loaded block to its main routine and out again. Start-up fills the
 * header and library words, sizes the block, stamps the PSP, then binds the links and runs the
 * one-shots; a failure in the first two steps ends the program with code 1. The Runtime lives in
 * LIBRARY_STARTUP's frame and is handed to each step, and the steps pass results on through its
 * control words. On the way out, the normal end may branch into residency, while EXIT_PROGRAM does
 * not consider it.
 */
#include "dos/runtime/startup/startup.h"

#include <algorithm>
#include <cstring>

#include "dos/runtime/startup/residency.h"
#include "platform/dos/vpc/machine.h"
#include "platform/dos/console/program.h"

namespace mrv::rt {
namespace {

constexpr std::uint32_t kDataGroupLimit = 0x10000;

// The memory control block sits in the paragraph just below the PSP, and its size counts
// paragraphs.
std::uint16_t block_paragraphs(const Runtime& rt) {
  return rt.machine.record_at<vpc::MemoryControlBlock>(static_cast<std::uint16_t>(rt.control.psp - 1)).size;
}

// The data group's end of static data: the library's words, then the program's records (an even size).
std::uint32_t static_data_end(const ProgramImage& image) {
  // Adding one and clearing the low bit rounds an odd size up: 0x21 becomes 0x22.
  return kProgramDataOffset + ((image.static_data_bytes + 1u) & ~1u);
}

// The block must hold at least kImageParagraphs, or the unsigned subtraction wraps. Blocks larger
// than the image plus 64 KiB still give a 64 KiB group, the reach of a 16-bit offset.
std::uint32_t data_group_of(std::uint32_t block) {
  return std::min<std::uint32_t>(kDataGroupLimit, (block - kImageParagraphs) * 16);
}

}  // namespace

int run_library_program(int argc, char** argv, ProgramImage image) {
  return vpc::run_dos_program(argc, argv, 0, [&](vpc::Kernel& k) -> int { LIBRARY_STARTUP(k, std::move(image)); });
}

void LIBRARY_STARTUP(vpc::Kernel& kernel, ProgramImage image) {
  Runtime rt(kernel, std::move(image));
  if (!start_library(rt)) kernel.terminate(1);
  int result = rt.image.main(rt);
  end_normally(rt, result);
}

bool start_library(Runtime& rt) {
  if (!load_image(rt) || !size_memory_and_stack(rt)) return false;
  // Needs the stack top that sizing has just set, because the command tail is copied there.
  STAMP_PSP(rt);
  run_links(rt);
  run_one_shots(rt);
  return true;
}

bool load_image(Runtime& rt) {
  std::uint32_t static_end = static_data_end(rt.image);
  // Only the image and static data must fit here; room for a stack is checked in
  // size_memory_and_stack. The cap lets oversized static data through to be refused there.
  if (block_paragraphs(rt) < kImageParagraphs + (std::min(static_end, kDataGroupLimit) + 15) / 16) return false;
  auto data = static_cast<std::uint16_t>(rt.control.psp + kImageParagraphs);
  RtHeader& h = rt.header();
  h = RtHeader{};
  h.mark[0] = 'R';
  h.mark[1] = 'T';
  h.signature[4] = 0x64;
  h.signature_block = kLibraryWordsOffset + offsetof(LibraryWords, signature);
  h.data_segment = data;
  h.hot_key_segment = data;
  h.control_words = kLibraryWordsOffset + offsetof(LibraryWords, control);
  h.state = kStateRunning;
  // Holds the data segment only until size_memory_and_stack succeeds and clears it.
  h.segment_word = data;
  LibraryWords& w = rt.words();
  w = LibraryWords{};
  w.signature.length = 12;
  std::memcpy(w.signature.signature, kLibrarySignature, sizeof kLibrarySignature);
  w.signature.words[0] = 0x0100;
  w.signature.words[1] = 0x0200;
  w.keyboard.callback.state_bits = kStatePopUp;
  w.keyboard.save_slot = FarPtr{0xFFFF, 0xFFFF};
  return true;
}

bool size_memory_and_stack(Runtime& rt) {
  ControlWords& c = rt.control;
  c.environment_segment = rt.psp().environment_segment;
  std::uint32_t static_end = static_data_end(rt.image);
  if (static_end + kSmallestStack + kTailCopyBytes > kDataGroupLimit) return false;
  // Starts behind the library's words, so what load_image put there survives.
  std::memset(&rt.data<std::uint8_t>(kProgramDataOffset), 0, static_end - kProgramDataOffset);
  std::uint32_t stack = rt.image.stack_bytes == kLargestStack ? kDataGroupLimit : rt.image.stack_bytes;
  // A stack that would pass the end of the data group is cut to what the static data leaves of the
  // 64 KiB.
  std::uint32_t wanted = std::min(kDataGroupLimit, static_end + stack);
  auto paragraphs = static_cast<std::uint16_t>(kImageParagraphs + (wanted + 15) / 16);
  vpc::ChainResult r = rt.kernel.resize_memory(c.psp, paragraphs);
  if (!r.ok()) {
    // A refused resize reports the largest size DOS can give, so the second request asks for
    // exactly that and the program starts with a smaller stack.
    if (r.value < kImageParagraphs || !rt.kernel.resize_memory(c.psp, r.value).ok()) return false;
    paragraphs = r.value;
  }
  // Worked out from the paragraphs granted, not those wanted, so the check below catches a
  // shrunken block with too little stack.
  c.data_group_bytes = data_group_of(paragraphs);
  if (c.data_group_bytes < static_end + kSmallestStack + kTailCopyBytes) return false;
  // The tail copy takes the top of the group: a full 0x10000 bytes puts the stack top at 0xFF80.
  c.stack_top = static_cast<std::uint16_t>(c.data_group_bytes - kTailCopyBytes);
  c.end_of_static_data = static_cast<std::uint16_t>(static_end);
  c.end_of_used_data = c.end_of_static_data;
  c.hot_key_segment = static_cast<std::uint16_t>(c.psp + kHotKeyTableOffset / 16);
  rt.header().hot_key_segment = c.hot_key_segment;
  rt.header().segment_word = 0;
  return true;
}

void STAMP_PSP(Runtime& rt) {
  vpc::ProgramSegmentPrefix& p = rt.psp();
  // The mask limits the tail to 127 characters, which with the closing zero makes 128 bytes.
  std::size_t n = p.tail_length & 0x7F;
  auto* copy = &rt.data<std::uint8_t>(rt.control.stack_top);
  std::memcpy(copy, p.tail, n);
  copy[n] = 0;
  std::memcpy(rt.machine.at(rt.control.psp, kSignatureOffset), kLibrarySignature, sizeof kLibrarySignature);
  std::uint8_t* banner = rt.machine.at(rt.control.psp, kBannerOffset);
  std::memset(banner, 0, 32);
  std::memcpy(banner, kLibraryBanner, sizeof kLibraryBanner);
}

const char* command_tail(Runtime& rt) {
  return reinterpret_cast<const char*>(&rt.data<std::uint8_t>(rt.control.stack_top));
}

NormalEnd prepare_normal_end(Runtime& rt) {
  vpc::atomic_byte(rt.header().state).store(kStateRunning);
  if (!rt.control.keep_environment) rt.kernel.free_memory(rt.control.environment_segment);
  // The resident way out skips prepare_exit_program, so the header keeps its mark and the exit
  // routine does not run.
  if (rt.control.resident_flag == 1) return NormalEnd{true, go_resident(rt)};
  prepare_exit_program(rt);
  return NormalEnd{};
}

void end_normally(Runtime& rt, int result) {
  NormalEnd end = prepare_normal_end(rt);
  // Only the low byte reaches DOS: a result of 256 ends with code 0.
  auto code = static_cast<std::uint8_t>(result);
  if (end.resident) rt.kernel.stay_resident(code, end.paragraphs);
  rt.kernel.terminate(code);
}

void prepare_exit_program(Runtime& rt) {
  // The mark goes before the exit routine runs, so the header no longer shows it during that
  // routine.
  rt.header().mark[0] = 0;
  rt.header().mark[1] = 0;
  rt.control.exit_routine(rt);
}

void EXIT_PROGRAM(Runtime& rt, std::uint8_t code) {
  prepare_exit_program(rt);
  rt.kernel.terminate(code);
}

void KEEP_ENVIRONMENT_AT_EXIT(Runtime& rt) { rt.control.keep_environment = true; }

}  // namespace mrv::rt

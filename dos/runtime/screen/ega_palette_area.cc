/*
 * Gives the BIOS a private save-pointer table with a palette save area, and takes it away again.
 * The segment in ega_save_copy links the two halves: non-zero means installed, which stops a
 * second install and tells the restore where the previous pointer lies.
 */
#include "dos/runtime/screen/ega_palette_area.h"

#include <cstring>

#include "dos/runtime/screen/palette.h"
#include "dos/runtime/services/vectors.h"

namespace mrv::rt {
namespace {

constexpr std::uint16_t kSavePointerTable = 0x04A8;  // in segment 0
constexpr std::uint16_t kTableBytes = 28;
constexpr std::uint16_t kPreviousPointer = kTableBytes;  // behind the copy
constexpr std::uint16_t kSaveArea = 0x20;                // paragraph-aligned, behind the previous pointer
constexpr std::uint16_t kSaveAreaBytes = 256;
// 32 + 256 bytes make exactly 18 paragraphs.
constexpr std::uint16_t kBlockParagraphs = (kSaveArea + kSaveAreaBytes) / 16;

bool null(const FarPtr& p) { return p.segment == 0 && p.offset == 0; }

FarPtr& save_pointer(Runtime& rt) { return rt.machine.record_at<FarPtr>(0, kSavePointerTable); }

}  // namespace

void SET_UP_ADAPTER_SCREEN_SAVE(Runtime& rt) {
  if (rt.screen.adapter_type == kEga) INSTALL_EGA_PALETTE_SAVE_AREA(rt);
}

void INSTALL_EGA_PALETTE_SAVE_AREA(Runtime& rt) {
  if (rt.screen.ega_save_copy != 0) return;
  FarPtr table = save_pointer(rt);
  // The table is tested first, so that a null pointer is never followed to its second entry, the
  // palette save area.
  if (!null(table) && !null(rt.machine.record_at<FarPtr>(table.segment, static_cast<std::uint16_t>(table.offset + 4))))
    return;
  vpc::ChainResult block = rt.kernel.allocate_memory(kBlockParagraphs);
  // On failure the BIOS pointer is still untouched and ega_save_copy stays 0, so a later restore
  // does nothing.
  if (!block.ok()) return;
  auto segment = static_cast<std::uint16_t>(block.value);
  std::uint8_t* copy = rt.machine.at(segment);
  // Without an old table the copy's other pointers must be null, and the overscan byte behind the
  // 16 default colours starts as 0.
  std::memset(copy, 0, kSaveArea + kSaveAreaBytes);
  if (!null(table)) std::memcpy(copy, rt.machine.at(table.segment, table.offset), kTableBytes);
  rt.machine.record_at<FarPtr>(segment, kPreviousPointer) = table;
  // Must follow the table copy, which would overwrite this entry.
  rt.machine.record_at<FarPtr>(segment, 4) = FarPtr{kSaveArea, segment};
  std::memcpy(copy + kSaveArea, kDefaultEgaPalette, sizeof kDefaultEgaPalette);
  {
    std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
    // The BIOS is switched over only once the block is complete.
    save_pointer(rt) = FarPtr{0, segment};
  }
  rt.screen.ega_save_copy = segment;
  rt.control.exit_routine = library_exit_routine;
}

void RESTORE_EGA_SAVE_POINTER(Runtime& rt) {
  std::uint16_t segment = rt.screen.ega_save_copy;
  if (segment == 0) return;
  {
    std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
    // If another program has moved the pointer since, its value stays; the test and the change
    // share one lock.
    if (save_pointer(rt).segment == segment) save_pointer(rt) = rt.machine.record_at<FarPtr>(segment, kPreviousPointer);
  }
  rt.screen.ega_save_copy = 0;
}

}  // namespace mrv::rt

/*
 * Copies whole paragraphs between conventional memory and one of three media behind a single
 * transfer call. The medium word picks the route, and a running position lets successive transfers
 * follow one another without gaps. To read back what was written, call rewind first and then
 * repeat the transfers in the same order and with the same sizes.
 */
#include "dos/runtime/memory/swap_medium.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "dos/runtime/memory/ems.h"
#include "dos/runtime/memory/xms.h"
#include "platform/dos/vpc/xms_driver.h"

namespace mrv::rt {
namespace {

constexpr std::uint16_t kMoveRecordOffset = 0xF0;  // the BIOS data area's inter-application area

}  // namespace

SwapMedium::SwapMedium(Runtime& rt, std::uint16_t medium, std::uint16_t handle, std::uint32_t offset)
    : rt_(rt), medium_(medium), handle_(handle), offset_(offset) {
  rewind();
}

// For expanded memory the offset names a page and not a byte, so the position starts at 0 and ems
// adds the first page itself.
void SwapMedium::rewind() { position_ = medium_ == kMediumXms || medium_ == kMediumFile ? offset_ : 0; }

bool SwapMedium::transfer(std::uint16_t segment, std::uint32_t paragraphs, bool writing) {
  const std::uint32_t bytes = paragraphs * 16;
  bool done = false;
  if (medium_ == kMediumXms)
    done = xms(segment, bytes, writing);
  else if (medium_ == kMediumFile)
    done = file(segment, bytes, writing);
  else
    done = ems(segment, bytes, writing);
  // The position moves on even after a failure, so later pieces still line up with their own
  // bytes.
  position_ += bytes;
  return done;
}

bool SwapMedium::xms(std::uint16_t segment, std::uint32_t bytes, bool writing) {
  auto& move = rt_.machine.record_at<vpc::XmsMove>(vpc::kBiosDataSegment, kMoveRecordOffset);
  // With handle 0 the driver takes the offset field as a real-mode address, segment in the high
  // word and offset 0 in the low one.
  std::uint32_t memory = std::uint32_t{segment} << 16;
  move = writing ? vpc::XmsMove{bytes, 0, memory, handle_, position_} : vpc::XmsMove{bytes, handle_, position_, 0, memory};
  bool ok = MOVE_XMS(rt_, FarPtr{kMoveRecordOffset, vpc::kBiosDataSegment}) == 1;
  move = vpc::XmsMove{};
  return ok;
}

bool SwapMedium::ems(std::uint16_t segment, std::uint32_t bytes, bool writing) {
  if (!SAVE_EMS_PAGE_MAP(rt_, handle_)) return false;
  // Physical page 3 lies 3 x 16384 / 16 = 0C00h paragraphs above the frame segment.
  std::uint8_t* window = rt_.machine.at(static_cast<std::uint16_t>(medium_ + 3 * vpc::kEmsPageBytes / 16));
  std::uint8_t* at = rt_.machine.at(segment);
  const std::uint32_t first_page = offset_ & 0xFFFF;
  const std::uint32_t offset = position_;
  bool done = true;
  for (std::uint32_t moved = 0; moved < bytes && done;) {
    const std::uint32_t page = first_page + (offset + moved) / vpc::kEmsPageBytes;
    const std::uint32_t within = (offset + moved) % vpc::kEmsPageBytes;
    // Each step stops at a page's end: 20000 bytes from position 10000 go as 6384 and then 13616.
    const std::uint32_t n = std::min(vpc::kEmsPageBytes - within, bytes - moved);
    done = MAP_EMS_PAGE(rt_, handle_, static_cast<std::uint16_t>(page), 3) == 1;
    if (done) {
      if (writing)
        std::memcpy(window + within, at + moved, n);
      else
        std::memcpy(at + moved, window + within, n);
    }
    moved += n;
  }
  // The restore stands first so that it runs even when a mapping failed.
  return RESTORE_EMS_PAGE_MAP(rt_, handle_) && done;
}

bool SwapMedium::file(std::uint16_t segment, std::uint32_t bytes, bool writing) {
  if (!rt_.kernel.seek_file(handle_, static_cast<std::int32_t>(position_), 0).ok()) return false;
  std::uint8_t* at = rt_.machine.at(segment);
  for (std::uint32_t done = 0; done < bytes;) {
    const std::uint32_t n = std::min(kFilePieceBytes, bytes - done);
    const vpc::DosResult r = writing ? rt_.kernel.write_file(handle_, std::span<const std::uint8_t>(at + done, n))
                                     : rt_.kernel.read_file(handle_, std::span<std::uint8_t>(at + done, n));
    // DOS reports a full disk as a short count without an error, so the count is compared too.
    if (!r.ok() || r.value != n) return false;
    done += n;
  }
  return true;
}

}  // namespace mrv::rt

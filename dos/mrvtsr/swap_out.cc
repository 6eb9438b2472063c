/*
 * Moves another program's memory blocks to a swap storage and back, checked against a full copy in
 * the process. out() gathers the blocks, fills copy_, has take_storage() find room for that many
 * bytes and writes them; in() reads them back, compares them with the copy and frees the storage.
 * storage_, medium_ and handle_ describe one storage at a time, so a successful out() needs its
 * in() before the next out().
 */
#include "dos/mrvtsr/swap_out.h"

#include <algorithm>
#include <cstring>

#include "dos/runtime/memory/ems.h"
#include "dos/runtime/memory/swap_medium.h"
#include "dos/runtime/memory/xms.h"
#include "platform/dos/vpc/dos_paths.h"
#include "platform/dos/vpc/kernel.h"
#include "platform/dos/vpc/machine.h"
#include "platform/dosfs/dosfs.h"

namespace mrv::mrvtsr {
namespace {

constexpr std::uint32_t kEmsPage = 16384;

}  // namespace

SwapOut::SwapOut(rt::Runtime& rt, std::uint16_t options, std::string directory)
    : rt_(rt), options_(options), directory_(std::move(directory)) {}

SwapOut::~SwapOut() {
  if (swapped_) in();
  free_storage();
}

// Takes its size from copy_, which must be filled by now. A memory that is absent, too small or
// refused falls through to the next kind: 0x100 paragraphs are 4096 bytes, so 4 KB extended, else
// one 16 KB page, else the file.
bool SwapOut::take_storage() {
  const std::uint32_t bytes = static_cast<std::uint32_t>(copy_.size());
  if ((options_ & kOptionExtendedMemory) && rt::DETECT_XMS(rt_)) {
    const auto kb = static_cast<std::uint16_t>((bytes + 1023) / 1024);
    if (rt::GET_XMS_FREE(rt_) >= kb && (handle_ = rt::ALLOCATE_XMS(rt_, kb)) != 0) {
      storage_ = SwapStorage::kExtended;
      medium_ = rt::kMediumXms;
      return true;
    }
  }
  if ((options_ & (kOptionExpandedMemory | kOptionExpandedSwapOnly)) && rt::DETECT_EMS(rt_)) {
    const auto pages = static_cast<std::uint16_t>((bytes + kEmsPage - 1) / kEmsPage);
    const std::uint16_t frame = rt::GET_EMS_PAGE_FRAME(rt_);
    if (frame != 0 && (handle_ = rt::ALLOCATE_EMS(rt_, pages)) != 0) {
      storage_ = SwapStorage::kExpanded;
      medium_ = frame;
      return true;
    }
  }
  std::string dir = directory_;
  const vpc::DosResult created = rt_.kernel.create_unique_file(dir, 0);
  if (!created.ok()) return false;
  path_ = dir;
  handle_ = static_cast<std::uint16_t>(created.value);
  // Set before the file is made private, so that free_storage() closes and deletes it if that step
  // fails.
  storage_ = SwapStorage::kFile;
  medium_ = rt::kMediumFile;
  // A copy of another program's memory: for the owner's eyes alone.
  const vpc::ResolvedPath resolved = vpc::resolve_dos_path(rt_.machine, path_);
  if (resolved.error != 0 || !dosfs::keep_private(resolved.dosfs).ok()) {
    free_storage();
    return false;
  }
  return true;
}

void SwapOut::free_storage() {
  switch (storage_) {
    case SwapStorage::kExtended: rt::FREE_XMS(rt_, handle_); break;
    case SwapStorage::kExpanded: rt::FREE_EMS(rt_, handle_); break;
    case SwapStorage::kFile:
      rt_.kernel.close_file(handle_);
      rt_.kernel.delete_file(path_);
      path_.clear();
      break;
    case SwapStorage::kNone: break;
  }
  storage_ = SwapStorage::kNone;
}

bool SwapOut::out(std::uint16_t interrupted_psp) {
  vpc::Machine& m = rt_.machine;
  std::uint32_t own_end = 0;
  const std::uint16_t own = rt_.control.psp;
  blocks_.clear();
  // A block's memory starts one paragraph past its control block. own_end is the highest end of
  // the notifier's blocks met so far; while it is 0, blocks lie below the notifier and are passed
  // over.
  vpc::walk_chain(m, [&](const vpc::ChainBlock& b) {
    const std::uint32_t begin = b.mcb + 1u, end = begin + b.size;
    if (b.owner == own && end > own_end) own_end = end;
    if (own_end != 0 && begin >= own_end && b.owner == interrupted_psp && interrupted_psp != own)
      blocks_.push_back({static_cast<std::uint16_t>(begin), b.size});
  });
  // Nothing to swap counts as success: swapped_ stays false, so in() leaves memory alone.
  if (blocks_.empty()) return true;
  copy_.clear();
  for (const Block& b : blocks_) copy_.insert(copy_.end(), m.at(b.segment), m.at(b.segment) + b.paragraphs * 16u);
  if (!take_storage()) {
    copy_.clear();
    return false;
  }
  rt::SwapMedium medium(rt_, medium_, handle_, 0);
  bool written = true;
  for (const Block& b : blocks_) written = written && medium.transfer(b.segment, b.paragraphs, true);
  if (!written) {
    free_storage();
    copy_.clear();
    return false;
  }
  swapped_ = true;
  return true;
}

void SwapOut::in() {
  if (!swapped_) return;
  // Cleared first, so a second in(), such as the destructor's, does nothing.
  swapped_ = false;
  rt::SwapMedium medium(rt_, medium_, handle_, 0);
  bool read = true;
  // transfer() stands before the && so that a failed block does not keep the later ones from being
  // read.
  for (const Block& b : blocks_) read = medium.transfer(b.segment, b.paragraphs, false) && read;
  std::size_t at = 0;
  bool same = read;
  for (const Block& b : blocks_) {
    // copy_ holds the blocks end to end in blocks_ order: two of 0x80 paragraphs lie at 0 and
    // 2048.
    same = same && std::memcmp(rt_.machine.at(b.segment), copy_.data() + at, b.paragraphs * 16u) == 0;
    at += b.paragraphs * 16u;
  }
  // A storage that gave back less, or other bytes, than it took: the program comes back from the copy.
  if (!same) {
    at = 0;
    for (const Block& b : blocks_) {
      std::memcpy(rt_.machine.at(b.segment), copy_.data() + at, b.paragraphs * 16u);
      at += b.paragraphs * 16u;
    }
  }
  free_storage();
  copy_.clear();
}

}  // namespace mrv::mrvtsr

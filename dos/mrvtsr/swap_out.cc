#include "dos/mrvtsr/swap_out.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/vpc/kernel.h"
#include "platform/dos/vpc/machine.h"

namespace mrv::mrvtsr {
namespace {

constexpr std::uint32_t kPiece = 0xFC00;

}  // namespace

SwapOut::SwapOut(rt::Runtime& rt, const NotifierSettings&, std::string directory)
    : rt_(rt), directory_(std::move(directory)) {}

SwapOut::~SwapOut() {
  if (swapped_) in();
  remove_file();
}

bool SwapOut::out(std::uint16_t interrupted_psp) {
  vpc::Machine& m = rt_.machine;
  // The interrupted program's blocks above the notifier's; another resident's keep their own life.
  std::uint32_t own_end = 0;
  const std::uint16_t own = rt_.control.psp;
  blocks_.clear();
  vpc::walk_chain(m, [&](const vpc::ChainBlock& b) {
    const std::uint32_t begin = (b.mcb + 1u) * 16u, end = begin + b.size * 16u;
    if (b.owner == own && end > own_end) own_end = end;
    if (own_end != 0 && begin >= own_end && b.owner == interrupted_psp && interrupted_psp != own)
      blocks_.push_back({begin, end - begin});
  });
  if (blocks_.empty()) return true;
  copy_.clear();
  for (const Block& b : blocks_) copy_.insert(copy_.end(), m.memory() + b.begin, m.memory() + b.begin + b.bytes);
  std::string dir = directory_;
  const vpc::DosResult created = rt_.kernel.create_unique_file(dir, 0);
  if (!created.ok()) return false;
  path_ = dir;
  const auto handle = static_cast<std::uint16_t>(created.value);
  bool written = true;
  for (std::size_t at = 0; at < copy_.size() && written; at += kPiece) {
    const std::size_t n = std::min<std::size_t>(kPiece, copy_.size() - at);
    const vpc::DosResult w = rt_.kernel.write_file(handle, {copy_.data() + at, n});
    written = w.ok() && w.value == n;
  }
  written = rt_.kernel.close_file(handle).ok() && written;
  if (!written) {
    remove_file();
    copy_.clear();
    return false;
  }
  swapped_ = true;
  return true;
}

bool SwapOut::in() {
  if (!swapped_) return true;
  swapped_ = false;
  std::vector<std::uint8_t> back(copy_.size());
  bool read = false;
  const vpc::DosResult opened = rt_.kernel.open_file(path_, 0x40);
  if (opened.ok()) {
    const auto handle = static_cast<std::uint16_t>(opened.value);
    read = true;
    for (std::size_t at = 0; at < back.size() && read; at += kPiece) {
      const std::size_t n = std::min<std::size_t>(kPiece, back.size() - at);
      const vpc::DosResult r = rt_.kernel.read_file(handle, {back.data() + at, n});
      read = r.ok() && r.value == n;
    }
    rt_.kernel.close_file(handle);
  }
  // A medium that gave back less, or other bytes, than it took: the program comes back from the copy.
  const std::vector<std::uint8_t>& source = read && back == copy_ ? back : copy_;
  std::size_t at = 0;
  for (const Block& b : blocks_) {
    std::memcpy(rt_.machine.memory() + b.begin, source.data() + at, b.bytes);
    at += b.bytes;
  }
  remove_file();
  copy_.clear();
  return true;
}

void SwapOut::remove_file() {
  if (path_.empty()) return;
  rt_.kernel.delete_file(path_);
  path_.clear();
}

}  // namespace mrv::mrvtsr

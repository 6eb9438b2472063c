// The interrupted program's memory while the client runs over it: its blocks above the notifier's, written
// to the swap storage the switches allow (extended memory with /X, else expanded memory with /E or /ES, else
// a swap file of its own: a name DOS chooses in the swap directory, readable by its owner alone, deleted
// afterwards) and read back when the client has ended. A copy kept in the notifier's process repairs a
// read-back that fails or comes back changed. The program itself stays held all the while, its hooks
// untouched; another resident's blocks are left to their own life.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/mrvtsr/notifier_switches.h"
#include "dos/runtime/base/runtime.h"

namespace mrv::mrvtsr {

enum class SwapStorage { kNone, kExtended, kExpanded, kFile };

class SwapOut {
 public:
  SwapOut(rt::Runtime& rt, std::uint16_t options, std::string directory);
  ~SwapOut();
  SwapOut(const SwapOut&) = delete;
  SwapOut& operator=(const SwapOut&) = delete;
  // False when no storage takes it (nothing is changed then).
  bool out(std::uint16_t interrupted_psp);
  // Puts the memory back (from the copy when the storage fails it) and frees the storage.
  void in();
  SwapStorage storage() const { return storage_; }
  const std::string& file() const { return path_; }
  // The paragraphs the storage holds.
  std::uint32_t paragraphs() const { return static_cast<std::uint32_t>(copy_.size() / 16); }

 private:
  struct Block {
    std::uint16_t segment;
    std::uint32_t paragraphs;
  };
  bool take_storage();
  void free_storage();
  rt::Runtime& rt_;
  std::uint16_t options_;
  std::string directory_;
  std::vector<Block> blocks_;
  std::vector<std::uint8_t> copy_;
  SwapStorage storage_ = SwapStorage::kNone;
  std::uint16_t medium_ = 0;
  std::uint16_t handle_ = 0;
  std::string path_;
  bool swapped_ = false;
};

}  // namespace mrv::mrvtsr

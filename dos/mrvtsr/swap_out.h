// The interrupted program's memory while the client runs over it: its blocks above the notifier's, written to a swap file of its own (a name DOS chooses in
// the swap directory) and read back afterwards; a copy kept in the notifier's process repairs a read-back
// that fails or comes back changed. The program itself stays held all the while, its hooks untouched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/mrvtsr/notifier_switches.h"
#include "dos/runtime/base/runtime.h"

namespace mrv::mrvtsr {

class SwapOut {
 public:
  SwapOut(rt::Runtime& rt, const NotifierSettings& settings, std::string directory);
  ~SwapOut();
  SwapOut(const SwapOut&) = delete;
  SwapOut& operator=(const SwapOut&) = delete;
  // False when the medium cannot take it (nothing is changed then).
  bool out(std::uint16_t interrupted_psp);
  // Puts the memory back; false only when neither the medium nor the copy could (never here: the copy holds).
  bool in();
  // The swap file's DOS path while it exists.
  const std::string& file() const { return path_; }

 private:
  void remove_file();
  rt::Runtime& rt_;
  std::string directory_;
  std::string path_;
  struct Block {
    std::uint32_t begin;  // linear address
    std::uint32_t bytes;
  };
  std::vector<Block> blocks_;
  std::vector<std::uint8_t> copy_;
  bool swapped_ = false;
};

}  // namespace mrv::mrvtsr

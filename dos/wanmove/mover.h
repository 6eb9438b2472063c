// Moving the WAN mail files of one post office's OUT\X\ into X's IN\: every normal file found is copied and,
// once the copy is whole, deleted from the source, each with its "Moving ... >" line and "Done" or "Failed".
// A file still open elsewhere (it is being written) cannot be opened without sharing and stays for the next
// run. A copy is written under a temporary name in the target directory, closed with a check and renamed into
// place, so a scan there never takes half a file; a file of the same name already there stays, and the new
// one takes a free name with the same extension. Files under a temporary name are another writer's and stay.
#pragma once

#include <cstdint>
#include <string>

#include "dos/runtime/base/runtime.h"

namespace mrv::wanmove {

inline constexpr std::uint16_t kCopyPiece = 16 * 1024;

// The program's DOS memory for names, the find record and the copy buffer.
class WorkArea {
 public:
  // False when DOS has not the memory.
  bool allocate(rt::Runtime& rt);
  rt::FarPtr text(rt::Runtime& rt, int slot, const std::string& value);  // slots 0..3, 128 bytes each
  rt::FarPtr find_record() const { return {0x200, segment_}; }
  rt::FarPtr buffer() const { return {0, buffer_segment_}; }

 private:
  std::uint16_t segment_ = 0;
  std::uint16_t buffer_segment_ = 0;
};

struct MoveTally {
  int moved = 0;
  int failed = 0;
  int missing = 0;       // source or target directories not found
  bool stopped = false;  // Esc was pressed
};

// Moves what the source directory holds (both end with "\"); prints as it goes.
void move_files(rt::Runtime& rt, WorkArea& work, const std::string& source, const std::string& target,
                MoveTally& tally);
// One file: true when the target holds the whole copy with the source's date and time under `placed`.
bool copy_file(rt::Runtime& rt, WorkArea& work, const std::string& source, const std::string& target,
               std::string& placed);

// Whether a name is one of the temporary names that writers of mail files use before renaming into place.
bool is_temporary_name(const std::string& name);

}  // namespace mrv::wanmove

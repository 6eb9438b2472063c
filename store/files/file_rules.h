// A client's own rules for reads, writes and seeks on the handles that the opener returns. The DOS client
// installs its rules (retries, its fatal disk-error path, the large-file checks, its unique-file creation) in its session, so that the
// engine's routines it runs follow them; without rules the engine's file layer keeps its own.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/dosfs/dosfs.h"

namespace mrv {

struct FileCall;

class FileRules {
 public:
  virtual ~FileRules() = default;
  // As READ_FILE: the count, ok; a short read is no failure.
  virtual FileCall read(dosfs::Handle h, std::span<std::uint8_t> buffer) = 0;
  // As WRITE_FILE: ok only when every byte was written.
  virtual FileCall write(dosfs::Handle h, std::span<const std::uint8_t> data) = 0;
  // As SEEK_FILE: 1, or 0 when the seek failed and the rules let the caller go on.
  virtual int seek(dosfs::Handle h, std::uint32_t* result, std::int32_t offset, int origin) = 0;
  // As SEEK_TEXT_POSITION: -1 for a position the rules refuse without a message.
  virtual int seek_text(dosfs::Handle h, std::uint32_t* result, std::int32_t offset, int origin) = 0;
  // As CREATE_UNIQUE_FILE: the new file's handle (the caller owns it) with its path in `directory`, or 0.
  virtual dosfs::Handle create_unique(std::string& directory, std::uint16_t attribute) = 0;
};

}  // namespace mrv

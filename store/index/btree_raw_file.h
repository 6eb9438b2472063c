// The index files' own thin file layer: bounded opening retries and calls that answer a count or -1, with the
// DOS error of a failed call kept for the caller. The engine above turns a failure into the index error.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dosfs/dosfs.h"
#include "store/base/session.h"

namespace mrv {

// Open-mode bits above the DOS byte: create (empty) the file before opening it.
inline constexpr int kRawCreateFirst = 0x100;
inline constexpr int kRawCreateFirstToo = 0x200;

// A handle, count, position or size; -1 on failure, with the DOS error.
struct RawCall {
  std::int64_t value = -1;
  std::uint16_t error = dosfs::kNoError;
  int attempts = 1;  // of an open
  bool ok() const { return value >= 0; }
};

// One try, and 200 more when the first is refused with access denied (another client holds the file).
RawCall OPEN_FILE_RETRY(const Session& session, std::string_view path, int mode);
RawCall READ_BYTES(dosfs::Handle file, std::span<std::uint8_t> buffer);
RawCall WRITE_BYTES(dosfs::Handle file, std::span<const std::uint8_t> data);
RawCall SEEK_POSITION(dosfs::Handle file, std::int32_t position, int origin);
RawCall GET_INDEX_FILE_SIZE(dosfs::Handle file);
RawCall CLOSE_INDEX_FILE(dosfs::Handle file);  // 0 when closed

}  // namespace mrv

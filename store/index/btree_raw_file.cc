/*
 * Passes the index's file operations to dosfs and gives each outcome as a RawCall: the value with
 * kNoError, or -1 with the error. Only opening is repeated after a failure.
 */
#include "store/index/btree_raw_file.h"

#include "store/files/file_layer.h"

namespace mrv {

namespace {

template <typename T>
RawCall from(const dosfs::Result<T>& r) {
  if (!r.ok()) return {-1, r.error};
  return {static_cast<std::int64_t>(r.value), dosfs::kNoError};
}

constexpr int kRetriesAfterRefusal = 200;

}  // namespace

RawCall OPEN_FILE_RETRY(const Session& session, std::string_view path, int mode) {
  // The new file's handle is closed at once, because the open below applies the caller's mode. A
  // failed create returns without a retry.
  if (mode & (kRawCreateFirst | kRawCreateFirstToo)) {
    auto created = dosfs::create(path);
    if (!created.ok()) return {-1, created.error};
    dosfs::close(created.value);
  }
  const auto mode_byte = static_cast<std::uint8_t>(mode & 0xFF);
  auto r = dosfs::open(path, mode_byte);
  int attempts = 1;
  // Only a refused access is tried again, with a pause before each attempt; other errors return at
  // once. One open and 200 retries make at most 201 attempts.
  for (; !r.ok() && r.error == dosfs::kAccessDenied && attempts <= kRetriesAfterRefusal; ++attempts) {
    pause_between_attempts(session);
    r = dosfs::open(path, mode_byte);
  }
  RawCall call = from(r);
  call.attempts = attempts;
  return call;
}

RawCall READ_BYTES(dosfs::Handle file, std::span<std::uint8_t> buffer) { return from(dosfs::read(file, buffer)); }

RawCall WRITE_BYTES(dosfs::Handle file, std::span<const std::uint8_t> data) {
  return from(dosfs::write(file, data));
}

RawCall SEEK_POSITION(dosfs::Handle file, std::int32_t position, int origin) {
  return from(dosfs::seek(file, position, origin));
}

RawCall GET_INDEX_FILE_SIZE(dosfs::Handle file) { return from(dosfs::file_size(file)); }

RawCall CLOSE_INDEX_FILE(dosfs::Handle file) {
  auto s = dosfs::close(file);
  if (!s.ok()) return {-1, s.error};
  return {0, dosfs::kNoError};
}

}  // namespace mrv

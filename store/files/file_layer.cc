#include "store/files/file_layer.h"

#include <cstdio>
#include <thread>

#include "store/base/errors.h"
#include "store/base/texts.h"

namespace mrv {

int SharedFile::close() {
  int r = CLOSE_FILE(handle_);
  handle_ = 0;
  return r;
}

void SHOW_FATAL_ERROR(Session& session, std::string_view text, std::string_view second_line) {
  session.ui.show_message(text, second_line, MessageKind::kError);
  std::string what(text);
  if (!second_line.empty()) what.append(" ").append(second_line);
  throw FatalStoreError(what);
}

FileCall OPEN_FILE(std::string_view path, std::uint8_t mode) {
  auto r = dosfs::open(path, mode);
  if (!r.ok()) return {false, r.error, 0};
  return {true, static_cast<std::uint16_t>(r.value), 0};
}

int CLOSE_FILE(dosfs::Handle h) {
  if (h <= 0) return 0;
  return dosfs::close(h).error;
}

FileCall READ_FILE(dosfs::Handle h, std::span<std::uint8_t> buffer) {
  if (h <= 0) return {};
  auto r = dosfs::read(h, buffer);
  if (!r.ok()) return {};
  return {true, static_cast<std::uint16_t>(r.value), r.value};
}

FileCall WRITE_FILE(Session& session, dosfs::Handle h, std::span<const std::uint8_t> data) {
  if (h < 1) {
    // The report names the handle and count only: the data may be a user's record.
    char text[64];
    std::snprintf(text, sizeof text, "Write to bad handle %d for %zu bytes ->", h, data.size());
    SHOW_FATAL_ERROR(session, text, "");
  }
  auto r = dosfs::write(h, data);
  if (!r.ok()) return {};
  return {true, static_cast<std::uint16_t>(r.value), r.value};
}

namespace {

// Where a seek would land, or -1 when it cannot be known (a failed size or position query).
std::int64_t seek_target(dosfs::Handle h, std::int32_t offset, int origin) {
  std::int64_t base = 0;
  if (origin == dosfs::kFromCurrent) {
    auto here = dosfs::seek(h, 0, dosfs::kFromCurrent);
    if (!here.ok()) return -1;
    base = here.value;
  } else if (origin == dosfs::kFromEnd) {
    auto size = dosfs::file_size(h);
    if (!size.ok()) return -1;
    base = size.value;
  }
  return base + offset;
}

}  // namespace

int SEEK_FILE(Session& session, dosfs::Handle h, std::uint32_t* result, std::int32_t offset, int origin) {
  session.file_layer.last_seek_handle = 0;
  if (h <= 0) return 0;
  std::int64_t target = seek_target(h, offset, origin);
  if (target < 0 || target > kMaxFilePosition)
    SHOW_FATAL_ERROR(session, text_by_number(340), text_by_number(291));
  auto r = dosfs::seek(h, offset, origin);
  if (!r.ok()) SHOW_FATAL_ERROR(session, text_by_number(340), text_by_number(291));
  if (result) *result = r.value;
  session.file_layer.last_seek_handle = h;
  session.file_layer.last_seek_offset = offset;
  if (origin == dosfs::kFromEnd && offset == 0) {
    std::uint8_t probe;
    (void)dosfs::read(h, std::span<std::uint8_t>(&probe, 1));
    (void)dosfs::seek(h, static_cast<std::int32_t>(r.value), dosfs::kFromStart);
  }
  return 1;
}

int SEEK_TEXT_POSITION(Session& session, dosfs::Handle h, std::uint32_t* result, std::int32_t offset, int origin) {
  if (offset > static_cast<std::int32_t>(kMaxFilePosition)) return -1;
  return SEEK_FILE(session, h, result, offset, origin);
}

dosfs::Handle CREATE_SHARED_FILE(Session&, std::string_view path, std::uint16_t attribute) {
  dosfs::Result<dosfs::Handle> r;
  for (int attempt = 0; attempt < 101; ++attempt) {
    r = dosfs::create(path, attribute);
    if (r.ok()) break;
  }
  // No network shell answers on the host, so no file is marked shareable: the host shares every file alike.
  return r.ok() ? r.value : 0;
}

dosfs::Handle CREATE_UNIQUE_FILE(Session& session, std::string& directory, std::uint16_t attribute) {
  session.file_layer.dir_result = 0;
  const std::string original = directory;
  for (int attempt = 0; attempt < 1001; ++attempt) {
    directory = original;
    auto r = dosfs::create_unique(directory, attribute);
    if (r.ok()) return r.value;
  }
  directory = original;
  session.file_layer.dir_result = -1;
  return 0;
}

void MAKE_DIRECTORY_PATH(std::string_view path) {
  auto r = dosfs::make_directory(path);
  if (r.error != dosfs::kPathNotFound) return;
  auto cut = path.rfind('\\');
  if (cut == std::string_view::npos || cut == 0) return;
  std::string_view parent = path.substr(0, cut);
  if (!parent.empty() && parent.back() == ':') return;
  MAKE_DIRECTORY_PATH(parent);
  (void)dosfs::make_directory(path);
}

int LOCK_REGION(dosfs::Handle h, std::uint32_t offset, int mode) {
  auto r = mode == 0 ? dosfs::lock(h, offset, 1) : dosfs::unlock(h, offset, 1);
  return r.error;
}

bool FILE_EXISTS(std::string_view path) {
  dosfs::FindData found;
  return dosfs::find_first(path, dosfs::kAttrNormal, found).ok();
}

std::uint32_t GET_FILE_TIME(dosfs::Handle h) {
  auto r = dosfs::get_file_time(h);
  return r.ok() ? r.value : 0;
}

void pause_between_attempts(const Session& session) {
  if (session.retry.pause.count() > 0) std::this_thread::sleep_for(session.retry.pause);
}

bool read_at(Session& session, dosfs::Handle h, std::uint32_t offset, std::span<std::uint8_t> buffer) {
  if (!SEEK_FILE(session, h, nullptr, static_cast<std::int32_t>(offset), dosfs::kFromStart)) return false;
  auto r = READ_FILE(h, buffer);
  return r.ok && r.count == buffer.size();
}

bool write_at(Session& session, dosfs::Handle h, std::uint32_t offset, std::span<const std::uint8_t> data) {
  if (!SEEK_FILE(session, h, nullptr, static_cast<std::int32_t>(offset), dosfs::kFromStart)) return false;
  auto r = WRITE_FILE(session, h, data);
  return r.ok && r.count == data.size();
}

}  // namespace mrv

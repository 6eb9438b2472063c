/*
 * Carries file operations from the record code down to dosfs and turns their results into plain
 * codes, FileCall values or a fatal exception. When a client has installed FileRules in the
 * session, the session-aware reads, writes, seeks and unique creates go to those rules instead.
 * read_at and write_at build on this by seeking first and then moving one whole record. The
 * session's file_layer also keeps the last seek, the directory result and the network findings,
 * which these functions update as they run.
 */
#include "store/files/file_layer.h"

#include <cctype>
#include <cstdio>
#include <thread>

#include "platform/dosfs/host_storage.h"
#include "store/files/dos_services.h"

#include "store/base/errors.h"
#include "store/base/texts.h"
#include "store/users/namestr_file.h"

namespace mrv {

int SharedFile::close() {
  if (handle_ > 0)
    if (auto last = opened_last_.lock(); last && *last == handle_) *last = 0;
  int r = CLOSE_FILE(handle_);
  // Zeroing the handle makes a second close, such as the destructor's, a harmless call that
  // returns 0.
  handle_ = 0;
  return r;
}

void SHOW_FATAL_ERROR(Session& session, std::string_view text, std::string_view second_line) {
  session.ui.show_message(text, second_line, MessageKind::kError);
  // The exception carries both lines joined by a space, so a catcher has the whole message without
  // the UI.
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
  // value keeps just the low 16 bits: a read of 65536 bytes gives value 0 but count 65536. Use
  // count for large transfers.
  return {true, static_cast<std::uint16_t>(r.value), r.value};
}

FileCall READ_FILE(Session& session, dosfs::Handle h, std::span<std::uint8_t> buffer) {
  FileRules* rules = session.file_layer.rules;
  // A handle of 0 or below skips the rules and gets the plain version's "not ok" result.
  return rules && h > 0 ? rules->read(h, buffer) : READ_FILE(h, buffer);
}

FileCall WRITE_FILE(Session& session, dosfs::Handle h, std::span<const std::uint8_t> data) {
  // Tested before the rules are consulted, so a bad handle is fatal under them too.
  if (h < 1) {
    // The report names the handle and count only: the data may be a user's record.
    char text[64];
    std::snprintf(text, sizeof text, "Write to bad handle %d for %zu bytes ->", h, data.size());
    SHOW_FATAL_ERROR(session, text, "");
  }
  if (FileRules* rules = session.file_layer.rules) return rules->write(h, data);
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
  // Cleared first, so a seek that fails or throws leaves no earlier seek on record.
  session.file_layer.last_seek_handle = 0;
  if (h <= 0) return 0;
  if (FileRules* rules = session.file_layer.rules) {
    const int done = rules->seek(h, result, offset, origin);
    if (done == 1) {
      session.file_layer.last_seek_handle = h;
      session.file_layer.last_seek_offset = offset;
    }
    return done;
  }
  std::int64_t target = seek_target(h, offset, origin);
  // Checked before the real seek, so a refused target leaves the position alone. A target before
  // the start of the file is refused as well.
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
  if (FileRules* rules = session.file_layer.rules) return h <= 0 ? 0 : rules->seek_text(h, result, offset, origin);
  // Only the offset itself is tested. A smaller offset whose sum with the current position or the
  // end passes the limit still reaches SEEK_FILE and is fatal there.
  if (offset > static_cast<std::int32_t>(kMaxFilePosition)) return -1;
  return SEEK_FILE(session, h, result, offset, origin);
}

namespace {

// A file created on a file server is marked shareable: only when a network shell was found (here: the data
// directory is on network storage), and then for a path without a drive letter or on a drive beyond the local
// ones.
bool on_network_drive(Session& session, std::string_view path) {
  FileLayerState& f = session.file_layer;
  // Asked once per session and then kept; a value already set is used without asking.
  if (!f.network_storage) f.network_storage = dosfs::is_network_storage(session.data_directory);
  if (f.netware_connection == 0 && !f.vines_present && !*f.network_storage) return false;
  if (path.size() < 2 || path[1] != ':') return true;
  const int drive = std::toupper(static_cast<unsigned char>(path[0])) - 'A';
  // Drives count from A = 0. With a limit of 5, F: gives 5 and is local, while G: gives 6 and lies
  // on the network.
  return drive > f.local_drive_limit;
}

}  // namespace

dosfs::Handle CREATE_SHARED_FILE(Session& session, std::string_view path, std::uint16_t attribute) {
  dosfs::Result<dosfs::Handle> r;
  // The attempts follow one another without a pause, whatever the error was.
  for (int attempt = 0; attempt < 101; ++attempt) {
    r = dosfs::create(path, attribute);
    if (r.ok()) break;
  }
  if (!r.ok()) return 0;
  if (on_network_drive(session, path)) {
    // The flag is added to the attributes the file already has. A failure here is ignored, since
    // the file itself has been created.
    auto kept = dosfs::get_attributes(path);
    (void)dosfs::set_attributes(path, static_cast<std::uint16_t>((kept.ok() ? kept.value : 0) | dosfs::kAttrShareable));
  }
  return r.value;
}

// Under system option 0x100 the unique name is asked for in the directory made current, given without its
// trailing backslash. dosfs resolves every path from its host directory, so no current directory is changed
// (and none is left changed by a failure); otherwise a missing backslash is appended.
dosfs::Handle CREATE_UNIQUE_FILE(Session& session, std::string& directory, std::uint16_t attribute) {
  session.file_layer.dir_result = 0;
  if (FileRules* rules = session.file_layer.rules) {
    const dosfs::Handle made = rules->create_unique(directory, attribute);
    if (made <= 0) session.file_layer.dir_result = -1;
    return made;
  }
  std::string original = directory;
  if (session.file_layer.system_options & kOptionUniqueInCurrentDirectory) {
    while (original.size() > 1 && original.back() == '\\') original.pop_back();
  } else if (original.empty() || original.back() != '\\') {
    original += '\\';
  }
  for (int attempt = 0; attempt < 1001; ++attempt) {
    // Set afresh for each attempt, because create_unique may write to the string it is given.
    directory = original;
    auto r = dosfs::create_unique(directory, attribute);
    if (r.ok()) return r.value;
  }
  directory = original;
  session.file_layer.dir_result = -1;
  return 0;
}

// Tries the full path first and climbs only when a parent is missing. For X\A\B with only X
// present, it fails on B, makes X\A in the recursive call, then makes B. The climb ends at a path
// without a backslash, at a leading one or at a bare drive such as C:. Errors are not reported, so
// a caller that needs the directory must check for it.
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
  const int error = DOS_LOCK(h, static_cast<std::uint16_t>(offset), static_cast<std::uint16_t>(offset >> 16), mode);
  return error == dosfs::kInvalidFunction ? 0 : error;  // no file sharing loaded: nothing to lock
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

// An offset of 2 GB or more turns negative in the cast, and without file rules SEEK_FILE then
// reports it as fatal.
bool read_at(Session& session, dosfs::Handle h, std::uint32_t offset, std::span<std::uint8_t> buffer) {
  if (!SEEK_FILE(session, h, nullptr, static_cast<std::int32_t>(offset), dosfs::kFromStart)) return false;
  auto r = READ_FILE(session, h, buffer);
  return r.ok && r.count == buffer.size();
}

bool write_at(Session& session, dosfs::Handle h, std::uint32_t offset, std::span<const std::uint8_t> data) {
  // The seek returns 0 for a bad handle, so the result here is false and WRITE_FILE's fatal report
  // is not reached.
  if (!SEEK_FILE(session, h, nullptr, static_cast<std::int32_t>(offset), dosfs::kFromStart)) return false;
  auto r = WRITE_FILE(session, h, data);
  return r.ok && r.count == data.size();
}

}  // namespace mrv

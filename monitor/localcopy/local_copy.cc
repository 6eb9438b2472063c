/*
 * Keeps a fixed list of program files in a local directory in step with the program directory,
 * going by file stamps alone. update_local_copy compares the two stamps, has copy_to write a
 * changed file under a temporary name, then renames it into place. Giving the copy the source's
 * stamp is what lets the next run skip it. A file that fails is noted and the loop goes on to the
 * next.
 */
#include "monitor/localcopy/local_copy.h"

#include <cstring>
#include <optional>

#include "platform/dosfs/dosfs.h"

namespace mrv::monitor {

namespace {

constexpr std::size_t kPiece = 32 * 1024;

std::optional<std::uint32_t> stamp_of(const std::string& path) {
  auto h = dosfs::open(path, 0x40);
  if (!h.ok()) return std::nullopt;
  auto t = dosfs::get_file_time(h.value);
  dosfs::close(h.value);
  if (!t.ok()) return std::nullopt;
  return t.value;
}

bool is_pif(std::string_view name) {
  return name.size() > 4 && (name.ends_with(".PIF") || name.ends_with(".pif"));
}

// The PIF's start-up directory: the local one, a bare drive with "\" behind it.
bool set_start_directory(dosfs::Handle h, const std::string& local_directory) {
  // Zero-filled and written whole, so no tail of a longer earlier path stays behind the new one.
  char field[kPifStartDirectorySize] = {};
  std::string directory = local_directory;
  if (directory.ends_with(':')) directory += '\\';
  // A path as long as the field would leave no room for the closing zero, so it is refused too.
  if (directory.size() >= sizeof field) return false;
  std::memcpy(field, directory.data(), directory.size());
  return dosfs::seek(h, kPifStartDirectory, dosfs::kFromStart).ok() &&
         dosfs::write(h, std::span(reinterpret_cast<const std::uint8_t*>(field), sizeof field)).ok();
}

// Copies under the temporary name; true when every piece, the PIF's field and the stamp went in.
bool copy_to(const std::string& from, const std::string& to, std::uint32_t stamp, bool pif,
             const std::string& local_directory) {
  auto in = dosfs::open(from, 0x40);
  if (!in.ok()) return false;
  auto out = dosfs::create(to);
  if (!out.ok()) {
    dosfs::close(in.value);
    return false;
  }
  std::vector<std::uint8_t> buffer(kPiece);
  bool good = true;
  for (;;) {
    auto r = dosfs::read(in.value, buffer);
    if (!r.ok()) good = false;
    if (!r.ok() || r.value == 0) break;
    if (!dosfs::write(out.value, std::span(buffer).first(r.value)).ok()) {
      good = false;
      break;
    }
  }
  dosfs::close(in.value);
  if (good && pif) good = set_start_directory(out.value, local_directory);
  // The stamp goes in after the last write, since writing can change a file's time.
  if (good) good = dosfs::set_file_time(out.value, stamp).ok();
  if (!dosfs::close(out.value).ok()) good = false;
  return good;
}

// C:\LOCAL\Mrv.exe gives C:\LOCAL\Mrv.$$$, and so does Mrv.pif: one file must be finished with
// before the next is copied.
std::string temporary_name(const std::string& path) {
  const auto dot = path.rfind('.');
  return (dot == std::string::npos ? path : path.substr(0, dot)) + ".$$$";
}

}  // namespace

LocalCopyResult update_local_copy(const std::string& program_directory, const std::string& local_directory,
                                  const std::function<void(std::string_view)>& showing) {
  LocalCopyResult result;
  if (local_directory.size() > kMaxLocalDirectory) {
    result.refused = true;
    return result;
  }
  for (const char* name : kLocalCopyFiles) {
    const std::string from = program_directory + name;
    const std::string to = local_directory + name;
    const auto source = stamp_of(from);
    // A file whose stamp cannot be read in the program directory counts neither as copied nor as
    // failed.
    if (!source) continue;
    // A file absent locally has no stamp, which never equals the source's, so it is copied.
    if (stamp_of(to) == source) continue;
    if (showing) showing(name + 1);
    const std::string temporary = temporary_name(to);
    if (!copy_to(from, temporary, *source, is_pif(name), local_directory)) {
      (void)dosfs::remove(temporary);
      result.failed.push_back(name + 1);
      continue;
    }
    auto moved = dosfs::rename(temporary, to);
    // The rename may fail because the old file still holds the name, so that is removed and the
    // rename tried once more.
    if (!moved.ok() && dosfs::remove(to).ok()) moved = dosfs::rename(temporary, to);
    if (!moved.ok()) {
      (void)dosfs::remove(temporary);
      result.failed.push_back(name + 1);
      continue;
    }
    result.copied.push_back(name + 1);
  }
  return result;
}

}  // namespace mrv::monitor

/*
 * Works out the names of the files an import or export touches and copies files so that the
 * destination is replaced in one step. The work files are named after the export transfer file,
 * differing in one letter. An outside name is first completed or refused for its option, and then
 * turned into a path that dosfs takes. These steps are separate functions, and outside_path does
 * not itself add a missing file name.
 */
#include "win/accessories/xferon/xferon_files.h"

#include <cctype>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/win/services/dos_drive.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"

namespace mrv::xferon {
namespace {

constexpr std::size_t kCopyPiece = 16 * 1024;
constexpr int kPlaceAttempts = 201;

// User 7 gives "007"; a number of more digits is not cut.
std::string three_digits(int user) {
  std::string s = std::to_string(user);
  return s.size() < 3 ? std::string(3 - s.size(), '0') + s : s;
}

// A work file beside the transfer file: the same directory and extension, another letter.
std::string beside_transfer_file(const std::string& transfer, char letter) {
  // The dot is looked for from the last backslash on, so one in a directory's name does no harm.
  // "\T\E.007" with 'X' becomes "\T\X.007".
  const auto slash = transfer.find_last_of('\\');
  return transfer.substr(0, slash + 1) + letter + transfer.substr(transfer.find('.', slash));
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_bare_drive(std::string_view name) {
  return name.size() == 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

bool has_drive(std::string_view name) {
  return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

// Needs a name of at least three characters, which the caller must check; upper and lower case are
// alike.
bool ends_in_mrv(std::string_view name) {
  const std::string_view last = name.substr(name.size() - 3);
  for (std::size_t i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(last[i])) != "MRV"[i]) return false;
  return true;
}

// The directory part of a dosfs or host path, with its separator.
std::string directory_of(const std::string& path) {
  const auto at = path.find_last_of("\\/");
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// Closes its handle exactly once: close() sets it to 0, which the destructor passes over, and
// copying is forbidden because two owners would close the same file.
class OwnedHandle {
 public:
  explicit OwnedHandle(dosfs::Handle h = 0) : h_(h) {}
  ~OwnedHandle() {
    if (h_ > 0) dosfs::close(h_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  dosfs::Handle get() const { return h_; }
  void close() {
    if (h_ > 0) dosfs::close(h_);
    h_ = 0;
  }

 private:
  dosfs::Handle h_;
};

}  // namespace

TransferFileSet BUILD_XFERON_FILE_NAMES(Session& session, int user, const XferonOption& entry) {
  TransferFileSet set;
  set.export_file = BUILD_DATA_PATH(session, kTransferFile, user);
  set.import_file = beside_transfer_file(set.export_file, 'X');
  set.snapshot = beside_transfer_file(set.export_file, 'T');
  set.outside = file_name_of(entry);
  return set;
}

OutsideName outside_file_name(char option, std::string_view name, int user) {
  OutsideName out{std::string(name), std::nullopt};
  const bool directory = !name.empty() && is_separator(name.back());
  if (option == 'C') {
    // For user 7 the name added to the directory is "MAROV007.MRV".
    if (directory) out.name += "MAROV" + three_digits(user) + ".MRV";
    else if (name.size() > 3 && !ends_in_mrv(name)) {
      const auto dot = name.find_last_of('.');
      // Only an extension of up to three characters is exchanged: "PLAN.TXT" becomes "PLAN.MRV",
      // while "PLAN.TEXT" or a name without a dot is refused.
      if (dot != std::string_view::npos && dot + 4 >= name.size()) out.name = std::string(name.substr(0, dot)) + ".MRV";
      else out.fault = "File must end in .MRV  ";
    }
    return out;
  }
  const char* own = option == 'S' ? "OUTRIDER.MRV" : "MAROVANE.EXP";
  if (directory) out.name += own;
  else if (is_bare_drive(name)) out.name += std::string("\\") + own;
  return out;
}

std::optional<std::string> outside_path(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (!has_drive(name)) return std::string(name);
  // Of the drive letters only C, in either case, is accepted.
  if (std::toupper(static_cast<unsigned char>(name[0])) != 'C') return std::nullopt;
  const auto resolved = win::resolve_dos_path(name);
  // An empty last part means that the path names no file.
  if (!resolved || resolved->last.empty()) return std::nullopt;
  return win::dosfs_directory(resolved->directory) + "\\" + resolved->last;
}

bool COPY_FILE_WITH_DATE(Session& session, const std::string& source, const std::string& destination) {
  // Writers are shut out for as long as the copy runs, so the source cannot change between pieces.
  const auto from = dosfs::open(source, dosfs::kRead | dosfs::kDenyWrite);
  if (!from.ok()) return false;
  OwnedHandle in(from.value);
  std::string temporary = directory_of(destination);
  if (temporary.empty()) return false;
  // Starts as the directory without its separator; after create_unique it is used as the new
  // file's path.
  temporary.pop_back();
  const auto made = dosfs::create_unique(temporary);
  if (!made.ok()) return false;
  OwnedHandle out(made.value);
  std::vector<std::uint8_t> piece(kCopyPiece);
  std::uint32_t copied = 0;
  bool ok = true;
  for (;;) {
    const auto got = dosfs::read(in.get(), piece);
    if (!got.ok()) { ok = false; break; }
    if (got.value == 0) break;
    if (!dosfs::write(out.get(), std::span(piece).first(got.value)).ok()) { ok = false; break; }
    copied += got.value;
  }
  const auto size = dosfs::file_size(in.get());
  // Compares the source's size with the bytes copied, so a reading that ended early is not taken
  // for a whole file.
  ok = ok && size.ok() && size.value == copied;
  if (ok) {
    const auto stamp = dosfs::get_file_time(in.get());
    // A date that cannot be read or set does not fail the copy.
    if (stamp.ok()) dosfs::set_file_time(out.get(), stamp.value);
  }
  // Must come before the rename, and after the date is set through the handle.
  out.close();
  if (ok) {
    ok = false;
    // The rename may fail for a while, so it is tried up to 201 times with a pause after each
    // failure.
    for (int attempt = 0; attempt < kPlaceAttempts && !ok; ++attempt) {
      ok = dosfs::replace(temporary, destination).ok();
      if (!ok) pause_between_attempts(session);
    }
  }
  if (!ok) dosfs::remove(temporary);
  return ok;
}

}  // namespace mrv::xferon

/*
 * Brings a target program up to date by comparing size and time with the source and, where they
 * differ, writing a new file beside it and exchanging the two by renaming. Staying in one
 * directory lets the renames do without copying data. Handles are closed by a small guard on every
 * return, and after the temporary file exists the failures go through one lambda that removes it.
 */
#include "dos/mrvtsr/program_copy.h"

#include <cstdio>
#include <vector>

namespace mrv::mrvtsr {

namespace {

constexpr std::uint8_t kReadDenyWrite = 0x20;
constexpr std::size_t kPiece = 16 * 1024;
constexpr int kNameAttempts = 50;

// A handle of 0 means nothing to close. Code that closes the file itself must set it to 0 first or
// afterwards, or the destructor closes it a second time.
struct Open {
  vpc::Kernel& k;
  std::uint16_t handle = 0;
  ~Open() {
    if (handle) k.close_file(handle);
  }
};

// The separator stays: "D:\LOCAL\MRV.EXE" gives "D:\LOCAL\" and "D:MRV.EXE" gives "D:". A bare
// name gives "", the current directory.
std::string directory_of(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

struct FileStamp {
  std::uint32_t size = 0;
  std::uint32_t time = 0;
};

// The size is the position at the file's end. The seek back to the start matters, as the copy loop
// reads from this same handle.
bool stamp_of(vpc::Kernel& k, std::uint16_t handle, FileStamp& stamp) {
  vpc::DosResult end = k.seek_file(handle, 0, 2);
  vpc::DosResult time = k.get_file_time(handle);
  if (!end.ok() || !time.ok() || !k.seek_file(handle, 0, 0).ok()) return false;
  stamp = {end.value, time.value};
  return true;
}

// A free temporary name in the directory, made by creating the file; "" when none could be made.
std::string new_temporary(vpc::Kernel& k, const std::string& directory, const char* prefix, std::uint16_t* handle) {
  for (int n = 0; n < kNameAttempts; ++n) {
    char name[16];
    // Two letters and five digits fit an 8.3 name. A PSP of 0x1234 gives RM04660.TMP, then
    // RM04661.TMP if that is taken.
    std::snprintf(name, sizeof name, "%s%05u.TMP", prefix, static_cast<unsigned>((k.psp() + n) % 100000));
    const std::string path = directory + name;
    vpc::DosResult made = k.create_new_file(path, 0);
    if (made.ok()) {
      if (handle) {
        *handle = static_cast<std::uint16_t>(made.value);
      } else {
        // The caller wants only the name, as the target of a rename, and DOS does not rename onto
        // an existing file.
        k.close_file(static_cast<std::uint16_t>(made.value));
        k.delete_file(path);
      }
      return path;
    }
    // Error 80 alone moves on to the next number; any other would not be cured by another name.
    if (made.error != 80) return "";
  }
  return "";
}

CopyOutcome failed(const char* text, const std::string& name) { return {CopyResult::kFailed, text + name}; }

}  // namespace

CopyOutcome copy_program(rt::Runtime& rt, const std::string& source, const std::string& target) {
  vpc::Kernel& k = rt.kernel;
  Open in{k};
  vpc::DosResult opened = k.open_file(source, kReadDenyWrite);
  // Asked before the open is judged, since a missing source is a failure only without a target.
  const bool target_exists = k.get_attributes(target).ok();
  if (!opened.ok()) {
    if (target_exists) return {CopyResult::kKept, ""};
    return failed("\nCannot find file: ", source);
  }
  in.handle = static_cast<std::uint16_t>(opened.value);
  FileStamp from;
  if (!stamp_of(k, in.handle, from)) return failed("\nError reading file: ", source);
  if (target_exists) {
    // The guard's scope ends before the renames below, so the target is no longer open here when
    // it is moved. If it cannot be opened or read, it counts as different and is replaced.
    Open old{k};
    vpc::DosResult o = k.open_file(target, 0);
    FileStamp there;
    if (o.ok()) {
      old.handle = static_cast<std::uint16_t>(o.value);
      if (stamp_of(k, old.handle, there) && there.size == from.size && there.time == from.time) {
        return {CopyResult::kUpToDate, ""};
      }
    }
  }
  const std::string directory = directory_of(target);
  Open out{k};
  const std::string temporary = new_temporary(k, directory, "RM", &out.handle);
  if (temporary.empty()) return failed("\nCannot create file: ", target);
  // Closes before deleting, and clears the handle so that the guard does not close it again.
  auto give_up = [&](const char* text, const std::string& name) {
    if (out.handle) k.close_file(out.handle);
    out.handle = 0;
    k.delete_file(temporary);
    return failed(text, name);
  };
  std::vector<std::uint8_t> piece(kPiece);
  for (;;) {
    vpc::DosResult got = k.read_file(in.handle, piece);
    if (!got.ok()) return give_up("\nError reading file: ", source);
    if (got.value == 0) break;
    vpc::DosResult put = k.write_file(out.handle, std::span<const std::uint8_t>(piece.data(), got.value));
    // DOS reports a full disk as a successful write of fewer bytes, so the count is checked as
    // well.
    if (!put.ok() || put.value != got.value) return give_up("\nNot enough room for file: ", target);
  }
  // Set after the last write, which could change the time. The next run finds the copy up to date
  // by this stamp.
  if (!k.set_file_time(out.handle, from.time).ok()) return give_up("\nCannot create file: ", target);
  // Cleared before the close, so a failed close is not tried again by give_up or the guard.
  const std::uint16_t closing = out.handle;
  out.handle = 0;
  if (!k.close_file(closing).ok()) return give_up("\nCannot close file: ", target);
  // The whole copy takes the old one's place; the old one is moved aside first and back on failure.
  std::string aside;
  if (target_exists) {
    aside = new_temporary(k, directory, "RO", nullptr);
    if (aside.empty() || !k.rename_file(target, aside).ok()) return give_up("\nCannot create file: ", target);
  }
  if (!k.rename_file(temporary, target).ok()) {
    // The old program gets its name back first; give_up then deletes the new copy.
    if (!aside.empty()) k.rename_file(aside, target);
    return give_up("\nCannot create file: ", target);
  }
  if (!aside.empty()) k.delete_file(aside);
  return {CopyResult::kCopied, ""};
}

}  // namespace mrv::mrvtsr

/*
 * Moves files from one directory to another by copying and then deleting. move_files walks the
 * source with the FIND calls, copy_file writes each file under a temporary name and place renames
 * it, and only then is the source deleted, so a stop in between leaves a whole file on one side at
 * least. The DOS calls share one WorkArea, whose name slots and single find record are overwritten
 * by each use, so the order of calls matters. LastDosError has to be read before the next DOS call
 * replaces it.
 */
#include "dos/wanmove/mover.h"

#include <cstring>

#include "dos/runtime/screen/console_output.h"
#include "dos/runtime/files/dos_files.h"
#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/keys/keyboard.h"

namespace mrv::wanmove {

namespace {

// Access 2 (read and write) in the low bits, sharing 1 (deny all) in bits 4 to 6.
constexpr std::uint8_t kReadWriteDenyAll = 0x12;
constexpr std::uint16_t kNoMoreFiles = 18;
constexpr std::uint16_t kDirectoryAttribute = 0x10;
constexpr int kNameAttempts = 1000;
constexpr char kTemporaryExtension[] = ".TMP";

// Without a backslash find_last_of gives npos, and npos + 1 wraps to 0: the directory is then ""
// and name_part returns the whole string.
std::string directory_of(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

std::string name_part(const std::string& file) { return file.substr(file.find_last_of('\\') + 1); }

// Counts from the first dot and keeps it: "MSG2.003" gives ".003", "MSG1" gives "".
std::string extension_of(const std::string& name) {
  const std::size_t dot = name.find('.');
  return dot == std::string::npos ? "" : name.substr(dot);
}

// Closes both handles it was given, whatever happens.
struct Handles {
  rt::Runtime& rt;
  // 0 means nothing to close, so a handle closed early or never opened must be 0 here.
  std::uint16_t source = 0, target = 0;
  ~Handles() {
    if (source) rt::CLOSE_DOS_FILE(rt, source);
    if (target) rt::CLOSE_DOS_FILE(rt, target);
  }
};

// A temporary file made in the directory: its name, "" when none could be made.
std::string new_temporary(rt::Runtime& rt, WorkArea& work, const std::string& directory, std::uint16_t& handle) {
  // The cast wraps at 65536: second 40 and PSP 30000 give 70000, so 4464 and the name WM04464.TMP;
  // if that exists, WM04465.TMP is next.
  const std::uint16_t stamp = static_cast<std::uint16_t>(rt.kernel.get_time().second * 1000 + rt.kernel.psp());
  for (int n = 0; n < kNameAttempts; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "WM%05u%s", static_cast<unsigned>((stamp + n) % 100000), kTemporaryExtension);
    const std::string path = directory + name;
    const std::uint16_t h = rt::CREATE_NEW_DOS_FILE(rt, work.text(rt, 2, path), 0);
    if (rt.control.LastDosError == 0) {
      handle = h;
      return path;
    }
    if (rt.control.LastDosError != 80) return "";  // not "file exists": the directory refuses
  }
  return "";
}

// Renames the temporary file to the wanted name or, when that is taken, to a free name with its extension.
std::string place(rt::Runtime& rt, WorkArea& work, const std::string& temporary, const std::string& wanted) {
  const std::string directory = directory_of(wanted);
  const std::string extension = extension_of(name_part(wanted));
  // The temporary name stays in slot 2 through all attempts, so the candidates must go to another
  // slot.
  rt::FarPtr from = work.text(rt, 2, temporary);
  for (int n = 0; n < kNameAttempts; ++n) {
    std::string candidate = wanted;
    // The first attempt is the wanted name itself; after that "MSG.002" becomes MV000001.002,
    // MV000002.002 and so on up to MV000999.002.
    if (n > 0) {
      char base[16];
      std::snprintf(base, sizeof base, "MV%06d", n);
      candidate = directory + base + extension;
    }
    rt::RENAME_DOS_FILE(rt, from, work.text(rt, 3, candidate));
    if (rt.control.LastDosError == 0) return candidate;
    // Errors 5 (access denied) and 80 (file exists) count as a taken name and lead to the next
    // one; any other error ends the search.
    if (rt.control.LastDosError != 5 && rt.control.LastDosError != 80) return "";
  }
  return "";
}

// A directory (its path ends with "\\"): found as a directory entry of its parent. It takes the find record.
bool directory_exists(rt::Runtime& rt, WorkArea& work, const std::string& directory) {
  const rt::FindData& found = rt.kernel.machine().record_at<rt::FindData>(work.find_record().segment,
                                                                          work.find_record().offset);
  // The closing backslash is dropped because the search needs the directory's own name: "C:\B\IN\"
  // is looked up as "C:\B\IN".
  const std::string path = directory.substr(0, directory.size() - 1);
  const std::uint16_t error = rt::FIND_FIRST_DOS_FILE(rt, work.text(rt, 1, path), kDirectoryAttribute, work.find_record());
  // A search with the directory attribute also returns normal files, so the attribute found has to
  // be tested too.
  return error == 0 && (found.attribute & kDirectoryAttribute);
}

}  // namespace

bool WorkArea::allocate(rt::Runtime& rt) {
  // 0x30 paragraphs are 768 bytes: four slots of 128 fill the first 0x200, and the find record
  // starts there.
  const std::uint32_t names = rt::ALLOCATE_PARAGRAPHS(rt, 0x30);
  const std::uint32_t buffer = rt::ALLOCATE_PARAGRAPHS(rt, kCopyPiece / 16);
  if ((names >> 16) != 0 || (buffer >> 16) != 0) return false;
  segment_ = static_cast<std::uint16_t>(names);
  buffer_segment_ = static_cast<std::uint16_t>(buffer);
  return true;
}

rt::FarPtr WorkArea::text(rt::Runtime& rt, int slot, const std::string& value) {
  const rt::FarPtr p{static_cast<std::uint16_t>(slot * 128), segment_};
  // At most 127 bytes are copied, so the closing zero still lies inside the slot and the next slot
  // is untouched.
  const std::size_t n = std::min<std::size_t>(value.size(), 127);
  std::uint8_t* at = rt.kernel.machine().at(p.segment, p.offset);
  std::memcpy(at, value.data(), n);
  at[n] = 0;
  return p;
}

bool is_temporary_name(const std::string& name) {
  const std::string extension = extension_of(name);
  return extension == kTemporaryExtension;
}

bool copy_file(rt::Runtime& rt, WorkArea& work, const std::string& source, const std::string& target,
               std::string& placed) {
  Handles h{rt};
  h.source = rt::OPEN_DOS_FILE_MODE(rt, work.text(rt, 0, source), kReadWriteDenyAll);
  // The source is zeroed because a failed open leaves no handle that ~Handles may close.
  if (rt.control.LastDosError != 0) return (h.source = 0, false);
  const std::string temporary = new_temporary(rt, work, directory_of(target), h.target);
  if (temporary.empty()) return false;
  bool whole = true;
  for (;;) {
    // A file of 40000 bytes is read as 16384, 16384, 7232 and then 0, which ends the loop.
    const std::uint16_t got = rt::READ_DOS_FILE(rt, h.source, work.buffer(), kCopyPiece);
    if (rt.control.LastDosError != 0) {
      whole = false;
      break;
    }
    if (got == 0) break;
    const std::uint16_t put = rt::WRITE_DOS_FILE(rt, h.target, work.buffer(), got);
    // DOS reports a full disk as a short count without an error, so the count is compared as well.
    if (rt.control.LastDosError != 0 || put != got) {
      whole = false;
      break;
    }
  }
  if (whole) {
    const std::uint32_t stamp = rt::GET_DOS_FILE_TIME(rt, h.source);
    whole = rt.control.LastDosError == 0;
    if (whole) rt::SET_DOS_FILE_TIME(rt, h.target, stamp);
    whole = whole && rt.control.LastDosError == 0;
  }
  // The target is closed before the rename, and an error of the close counts, since data may reach
  // the disk only then. Zeroing the handle keeps ~Handles from closing the same number twice.
  rt::CLOSE_DOS_FILE(rt, h.target);
  whole = whole && rt.control.LastDosError == 0;
  h.target = 0;
  if (whole) placed = place(rt, work, temporary, target);
  if (!whole || placed.empty()) {
    rt::DELETE_DOS_FILE(rt, work.text(rt, 2, temporary));
    return false;
  }
  return true;
}

void move_files(rt::Runtime& rt, WorkArea& work, const std::string& source, const std::string& target,
                MoveTally& tally) {
  // A reference into DOS memory: each FIND call changes what it shows, and so does
  // directory_exists.
  rt::FindData& found = rt.kernel.machine().record_at<rt::FindData>(work.find_record().segment,
                                                                    work.find_record().offset);
  std::uint16_t error = rt::FIND_FIRST_DOS_FILE(rt, work.text(rt, 0, source + "*.*"), 0, work.find_record());
  // Errors 18 and 2 mean that nothing matched, which is an empty source and no fault; the loop
  // below then does not run.
  if (error != 0 && error != kNoMoreFiles && error != 2) {
    rt::console_printf(rt, "Error, Source Path not Found\n");
    ++tally.missing;
    return;
  }
  // Without its IN\ a post office can take no file: said once, rather than every file "Failed".
  if (error == 0) {
    if (!directory_exists(rt, work, target)) {
      rt::console_printf(rt, "Error, Target Path not Found: %s\n", {target.c_str()});
      ++tally.missing;
      return;
    }
    // directory_exists has overwritten the find record, so the search starts again from the first
    // file.
    error = rt::FIND_FIRST_DOS_FILE(rt, work.text(rt, 0, source + "*.*"), 0, work.find_record());
  }
  for (; error == 0; error = rt::FIND_NEXT_DOS_FILE(rt, work.find_record())) {
    const std::string name(reinterpret_cast<const char*>(found.name));
    if (is_temporary_name(name)) continue;  // still being written
    const std::string from = source + name, to = target + name;
    // The line names the file as written: a same-named file in the target gives the copy a free name.
    std::string placed;
    const bool copied = copy_file(rt, work, from, to, placed);
    rt::console_printf(rt, "Moving %s to %s >", {from.c_str(), copied ? placed.c_str() : to.c_str()});
    if (copied) {
      // copy_file has returned, so its handle on the source is closed and the file can be deleted.
      rt::DELETE_DOS_FILE(rt, work.text(rt, 0, from));
      rt::console_printf(rt, "Done\n");
      ++tally.moved;
    } else {
      rt::console_printf(rt, "Failed\n");
      ++tally.failed;
    }
    // The low byte of the key is its character, 0x1B for Esc. Esc is taken from the buffer, any
    // other key is left there, and the test comes after a file is finished, never within one.
    if (rt::PEEK_KEY(rt) != 0 && (rt::PEEK_KEY(rt) & 0xFF) == 0x1B) {
      rt::READ_KEY(rt);
      tally.stopped = true;
      return;
    }
  }
}

}  // namespace mrv::wanmove

// File services of a program: DOS paths resolve through the drive map to dosfs, DOS handles of this process
// map to dosfs handles (0-4 are the console and null devices). Children start with the standard devices
// only: a Linux program inherits no dosfs handle.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "platform/dos/vpc/dos_paths.h"
#include "platform/dos/vpc/ems_manager.h"
#include "platform/dos/vpc/kernel.h"
#include "platform/dos/vpc/kernel_lock.h"

namespace mrv::vpc {
namespace {

// These numbers travel in DosResult::error and dos_call copies them to AX unchanged, so they must
// stay DOS's own error codes.
constexpr std::uint16_t kTooManyOpenFiles = 4;
constexpr std::uint16_t kInvalidHandle = 6;
constexpr std::uint16_t kInvalidDrive = 15;
constexpr std::size_t kSearchesKept = 32;
// The mark tells find_next that a record was filled by find_first: the record lies in the
// program's memory, where the program may have overwritten it or not searched at all.
constexpr std::uint8_t kSearchMark[2] = {'V', 'S'};
constexpr int kCriticalRetries = 100;
// "\" and 63 characters: what function 47h's 64-byte buffer holds with its terminator.
constexpr std::size_t kLongestDirectory = 64;

DosResult from_status(dosfs::Status s) { return {0, s.error}; }

// The program is inside a DOS file service (dosfs may hold a file's gate) while the mark lives, so a pop-up
// does not hold it stopped there.
class InDos {
 public:
  // A count, not a flag: a critical-error handler that runs during a transfer may call a file
  // service itself. The count then goes from 1 to 2 and back to 1, and the outer service still
  // shows as inside DOS.
  explicit InDos(ProcessSlot& slot) : word_(slot.in_dos) { atomic_word(word_).fetch_add(1); }
  ~InDos() { atomic_word(word_).fetch_sub(1); }
  InDos(const InDos&) = delete;
  InDos& operator=(const InDos&) = delete;

 private:
  le32& word_;
};

template <typename T>
DosResult from_result(const dosfs::Result<T>& r) {
  // A failed result carries the value 0, whatever dosfs left in r.value.
  return {static_cast<std::uint32_t>(r.ok() ? r.value : 0), r.error};
}

// Starting from a blank record keeps an earlier search's data out of it. The id goes in low byte
// first, so 0x0123 is stored as 0x23, 0x01, and find_next joins it the same way. The search state
// itself stays in searches_; a program may therefore copy the record elsewhere and go on from the
// copy.
void fill_record(DosFindRecord& record, const dosfs::FindData& data, std::uint16_t id) {
  record = DosFindRecord{};
  record.reserved[0] = kSearchMark[0];
  record.reserved[1] = kSearchMark[1];
  record.reserved[2] = static_cast<std::uint8_t>(id);
  record.reserved[3] = static_cast<std::uint8_t>(id >> 8);
  record.attribute = data.attribute;
  record.time = data.time;
  record.date = data.date;
  record.size = data.size;
  put_field_text(record.name, data.name.c_str());
}

}  // namespace

// Null both for a number past the table and for a closed entry, which the callers answer alike
// with error 6. The pointer leads into handles_ itself, so close_file can reset the entry through
// it.
Kernel::HandleEntry* Kernel::entry(std::uint16_t handle) {
  if (handle >= handles_.size() || handles_[handle].device == Device::kClosed) return nullptr;
  return &handles_[handle];
}

// Takes over the opened dosfs handle: it ends up either in the table or closed here. The file is
// already open when a free entry is sought, so with a full table the close below keeps the handle
// from leaking. The lowest free number from 5 up is given, since DOS programs count on getting a
// number back after closing it.
DosResult Kernel::add_file_handle(dosfs::Result<dosfs::Handle> opened, int drive) {
  if (!opened.ok()) return {0, opened.error};
  for (std::uint16_t h = 5; h < handles_.size(); ++h) {
    if (handles_[h].device == Device::kClosed) {
      handles_[h] = HandleEntry{Device::kFile, opened.value, static_cast<std::uint8_t>(drive)};
      // A program can read this table in its PSP, so it is kept in step with handles_: an open
      // handle's byte holds its own number, a closed one's 0xFF.
      psp_record().handle_table[h] = static_cast<std::uint8_t>(h);
      return {h, 0};
    }
  }
  dosfs::close(opened.value);
  return {0, kTooManyOpenFiles};
}

// Only entries with a dosfs handle behind them are closed. close_file resets the entry in place
// and moves nothing, so the index stays valid; errors of the single closes are dropped.
void Kernel::close_all_files() {
  for (std::uint16_t h = 5; h < handles_.size(); ++h) {
    if (handles_[h].device == Device::kFile) close_file(h);
  }
}

// The expanded-memory manager's device, whatever directory the name is given in.
bool names_ems_device(std::string_view path) {
  // Only what follows the last backslash, slash or colon counts, so C:\DOS\NAME and D:NAME both
  // compare NAME. Each letter is raised to upper case first, so kEmsDeviceName must itself be in
  // capitals. The cast to unsigned char is needed because toupper is undefined for negative
  // values.
  std::size_t cut = path.find_last_of("\\/:");
  std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
  if (name.size() != kEmsDeviceName.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != kEmsDeviceName[i]) return false;
  }
  return true;
}

DosResult Kernel::open_file(std::string_view path, std::uint8_t mode) {
  // This is tested before the path is resolved, so the device opens even through a drive or
  // directory that does not exist. No dosfs handle stands behind the entry, so the other services
  // must look at the device before they use e->file.
  if (names_ems_device(path)) {
    for (std::uint16_t h = 5; h < handles_.size(); ++h) {
      if (handles_[h].device == Device::kClosed) {
        handles_[h] = HandleEntry{Device::kExpandedMemory, 0, 0};
        psp_record().handle_table[h] = static_cast<std::uint8_t>(h);
        return {h, 0};
      }
    }
    return {0, kTooManyOpenFiles};
  }
  ResolvedPath r = resolve_dos_path(machine_, path);
  if (r.error) return {0, r.error};
  // The mark lives to the end of the function, so it covers the open and also the close that
  // add_file_handle makes when the table is full.
  InDos mark(slot());
  return add_file_handle(dosfs::open(r.dosfs, mode), r.drive);
}

DosResult Kernel::create_file(std::string_view path, std::uint16_t attributes) {
  ResolvedPath r = resolve_dos_path(machine_, path);
  if (r.error) return {0, r.error};
  InDos mark(slot());
  return add_file_handle(dosfs::create(r.dosfs, attributes), r.drive);
}

DosResult Kernel::create_new_file(std::string_view path, std::uint16_t attributes) {
  ResolvedPath r = resolve_dos_path(machine_, path);
  if (r.error) return {0, r.error};
  InDos mark(slot());
  return add_file_handle(dosfs::create_new(r.dosfs, attributes), r.drive);
}

DosResult Kernel::create_unique_file(std::string& directory, std::uint16_t attributes) {
  ResolvedPath r = resolve_dos_path(machine_, directory);
  if (r.error) return {0, r.error};
  std::string dir = r.dosfs;
  InDos mark(slot());
  DosResult result = add_file_handle(dosfs::create_unique(dir, attributes), r.drive);
  if (result.ok()) {
    std::string name = dir.substr(dir.rfind('\\') + 1);
    if (directory.empty() || (directory.back() != '\\' && directory.back() != ':')) directory += '\\';
    directory += name;
  }
  return result;
}

// The entry and its PSP byte are freed even when dosfs::close reports an error, so a second close
// of the same number gets error 6. The error still goes back to the caller. For a device there is
// nothing to close in dosfs.
DosResult Kernel::close_file(std::uint16_t handle) {
  HandleEntry* e = entry(handle);
  if (!e) return {0, kInvalidHandle};
  DosResult r;
  InDos mark(slot());
  if (e->device == Device::kFile) r = from_status(dosfs::close(e->file));
  *e = HandleEntry{};
  psp_record().handle_table[handle] = 0xFF;
  return r;
}

DosResult Kernel::read_file(std::uint16_t handle, std::span<std::uint8_t> buffer) {
  HandleEntry* e = entry(handle);
  if (!e) return {0, kInvalidHandle};
  // Zero bytes without an error is how DOS reports the end of a file.
  if (e->device == Device::kNull || e->device == Device::kExpandedMemory) return {0, 0};
  if (e->device == Device::kConsole) {
    // Two bytes are held back for the CR LF that ends the line: a 10-byte buffer asks for at most
    // 8 characters. A buffer of one byte has no room for both, and the min below cuts the answer
    // to fit.
    std::string line = read_console_line(buffer.size() >= 2 ? buffer.size() - 2 : 0) + "\r\n";
    std::size_t n = std::min(line.size(), buffer.size());
    std::memcpy(buffer.data(), line.data(), n);
    return {static_cast<std::uint32_t>(n), 0};
  }
  InDos mark(slot());
  // The read is passed as a function so that it can be run again with the same buffer when the
  // critical-error handler answers retry.
  return transfer_with_critical_errors(*e, false, [&] { return from_result(dosfs::read(e->file, buffer)); });
}

DosResult Kernel::write_file(std::uint16_t handle, std::span<const std::uint8_t> data) {
  HandleEntry* e = entry(handle);
  if (!e) return {0, kInvalidHandle};
  // The full count is reported although nothing is kept, because DOS programs take a smaller count
  // for a full disk.
  if (e->device == Device::kNull || e->device == Device::kExpandedMemory) return {static_cast<std::uint32_t>(data.size()), 0};
  if (e->device == Device::kConsole) {
    write_console(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    return {static_cast<std::uint32_t>(data.size()), 0};
  }
  InDos mark(slot());
  return transfer_with_critical_errors(*e, true, [&] { return from_result(dosfs::write(e->file, data)); });
}

// A read or write fault is a critical error: the handler may have the transfer tried again, ignored (nothing
// moved, no error) or failed. A handler that keeps answering "retry" is given up on after a bound.
template <typename Transfer>
DosResult Kernel::transfer_with_critical_errors(const HandleEntry& e, bool writing, Transfer transfer) {
  // attempt starts at 0, so a handler that only answers retry gets 100 retries, 101 transfers in
  // all, and then the last error goes to the program. Errors other than the two faults return at
  // once without calling the handler.
  for (int attempt = 0;; ++attempt) {
    DosResult r = transfer();
    if (r.error != dosfs::kWriteFault && r.error != dosfs::kReadFault) return r;
    std::uint8_t answer = critical_error(writing, e.drive, r.error);
    if (answer == kCriticalRetry && attempt < kCriticalRetries) continue;
    if (answer == kCriticalIgnore) return {0, 0};
    return r;
  }
}

std::uint8_t Kernel::critical_error(bool writing, std::uint8_t drive, std::uint16_t error) {
  // AH: ignore, retry and fail allowed, the data area, and whether it was a write; DI the driver's error
  // code (0Ah write fault, 0Bh read fault); AL the drive.
  InterruptFrame frame;
  frame.vector = 0x24;
  // A write fault on drive 2 gives AX 0x3F02, a read fault there 0x3E02.
  frame.registers.ax = static_cast<std::uint16_t>(((0x38 | 0x06 | (writing ? 1 : 0)) << 8) | drive);
  frame.registers.di = error == dosfs::kWriteFault ? 0x0A : 0x0B;
  FarPtr handler = psp_record().critical_error_vector;
  // A vector in the BIOS segment means no handler of a program is installed, so the fault counts
  // as failed without a call. The same holds when the handler cannot be run.
  if (handler.segment == kBiosSegment || !server_.run_local(handler, frame)) return kCriticalFail;
  auto answer = static_cast<std::uint8_t>(frame.registers.ax);
  // Abort would end the program in the middle of a library call; it counts as fail, which the caller sees.
  return answer == kCriticalIgnore || answer == kCriticalRetry ? answer : std::uint8_t{kCriticalFail};
}

DosResult Kernel::seek_file(std::uint16_t handle, std::int32_t offset, int origin) {
  HandleEntry* e = entry(handle);
  if (!e) return {0, kInvalidHandle};
  // Devices have no position, so a seek on them succeeds and reports 0.
  if (e->device != Device::kFile) return {0, 0};
  InDos mark(slot());
  return from_result(dosfs::seek(e->file, offset, origin));
}

DosResult Kernel::lock_region(std::uint16_t handle, std::uint32_t offset, std::uint32_t length, bool lock) {
  HandleEntry* e = entry(handle);
  // A device gets the same error as a closed handle, since it has no dosfs file whose region could
  // be locked.
  if (!e || e->device != Device::kFile) return {0, kInvalidHandle};
  InDos mark(slot());
  return from_status(lock ? dosfs::lock(e->file, offset, length) : dosfs::unlock(e->file, offset, length));
}

DosResult Kernel::get_file_time(std::uint16_t handle) {
  HandleEntry* e = entry(handle);
  if (!e || e->device != Device::kFile) return {0, kInvalidHandle};
  InDos mark(slot());
  return from_result(dosfs::get_file_time(e->file));
}

DosResult Kernel::set_file_time(std::uint16_t handle, std::uint32_t packed) {
  HandleEntry* e = entry(handle);
  if (!e || e->device != Device::kFile) return {0, kInvalidHandle};
  InDos mark(slot());
  return from_status(dosfs::set_file_time(e->file, packed));
}

DosResult Kernel::delete_file(std::string_view path) {
  ResolvedPath r = resolve_dos_path(machine_, path);
  if (r.error) return {0, r.error};
  InDos mark(slot());
  return from_status(dosfs::remove(r.dosfs));
}

DosResult Kernel::rename_file(std::string_view from, std::string_view to) {
  // Both paths are resolved before dosfs changes anything; if both fail, the error of the old name
  // is the one reported.
  ResolvedPath a = resolve_dos_path(machine_, from), b = resolve_dos_path(machine_, to);
  if (a.error || b.error) return {0, a.error ? a.error : b.error};
  InDos mark(slot());
  return from_status(dosfs::rename(a.dosfs, b.dosfs));
}

DosResult Kernel::get_attributes(std::string_view path) {
  ResolvedPath r = resolve_dos_path(machine_, path);
  if (r.error) return {0, r.error};
  InDos mark(slot());
  // The attributes come from the host file, not from dosfs: a directory reports the directory bit,
  // all else the archive bit alone. Error 2 is DOS's file not found.
  auto host = dosfs::host_path(r.dosfs);
  if (!host.ok()) return {0, host.error};
  struct stat st {};
  if (stat(host.value.c_str(), &st) != 0) return {0, 2};
  return {S_ISDIR(st.st_mode) ? std::uint32_t{dosfs::kAttrDirectory} : std::uint32_t{dosfs::kAttrArchive}, 0};
}

DosResult Kernel::find_first(std::string_view pattern, std::uint16_t attributes, DosFindRecord& record) {
  ResolvedPath r = resolve_dos_path(machine_, pattern);
  if (r.error) return {0, r.error};
  dosfs::FindData data;
  InDos mark(slot());
  dosfs::Status s = dosfs::find_first(r.dosfs, attributes, data);
  if (!s.ok()) return from_status(s);
  // A program may abandon a search without running it to its end, so one entry is dropped before a
  // 33rd would be kept. The record of a dropped search gets "no more files" at its next find_next.
  if (searches_.size() >= kSearchesKept) searches_.erase(searches_.begin());
  std::uint16_t id = next_search_++;
  // Id 0 is skipped when the counter wraps.
  if (next_search_ == 0) next_search_ = 1;
  // The record is filled before the move below, which may leave data without its name.
  fill_record(record, data, id);
  searches_[id] = std::move(data);
  return {};
}

DosResult Kernel::find_next(DosFindRecord& record) {
  // The record may hold anything by now, so a wrong mark or an unknown id ends the search as if it
  // had run out of files.
  if (record.reserved[0] != kSearchMark[0] || record.reserved[1] != kSearchMark[1]) return {0, dosfs::kNoMoreFiles};
  auto id = static_cast<std::uint16_t>(record.reserved[2] | (record.reserved[3] << 8));
  auto it = searches_.find(id);
  if (it == searches_.end()) return {0, dosfs::kNoMoreFiles};
  InDos mark(slot());
  dosfs::Status s = dosfs::find_next(it->second);
  if (!s.ok()) {
    // Running out of files is a failure here too, and it frees the search; calling again with the
    // same record finds no id and gets "no more files".
    searches_.erase(it);
    return from_status(s);
  }
  fill_record(record, it->second, id);
  return {};
}

DosResult Kernel::make_directory(std::string_view path) {
  ResolvedPath r = resolve_dos_path(machine_, path);
  if (r.error) return {0, r.error};
  InDos mark(slot());
  return from_status(dosfs::make_directory(r.dosfs));
}

DosResult Kernel::remove_directory(std::string_view path) {
  ResolvedPath r = resolve_dos_path(machine_, path);
  if (r.error) return {0, r.error};
  InDos mark(slot());
  return from_status(dosfs::remove_directory(r.dosfs));
}

DosResult Kernel::change_directory(std::string_view path) {
  ResolvedPath r = resolve_dos_path(machine_, path);
  if (r.error) return {0, r.error};
  InDos mark(slot());
  auto host = dosfs::host_path(r.dosfs);
  std::error_code ec;
  if (!host.ok() || !std::filesystem::is_directory(host.value, ec)) return {0, 3};
  // The drive letter and colon are cut off and the leading backslash stays: C:\GAMES is kept as
  // \GAMES, and get_current_directory gives it back as GAMES.
  std::string dir = r.dos.substr(2);
  if (dir.size() > kLongestDirectory) return {0, 3};
  // The lock is taken only now, after the host directory has been checked, so that other programs
  // do not wait for the file system.
  KernelLock lock(machine_);
  put_field_text(machine_.dos().current_directory[r.drive], dir.c_str());
  return {};
}

DosResult Kernel::get_current_directory(std::uint8_t drive, std::string& path) {
  // The caller's 0 means the current drive and 1 means A:, while current_drive and the directory
  // table count from 0; 3 therefore gives index 2, drive C:.
  int d = drive == 0 ? machine_.dos().current_drive : drive - 1;
  if (d >= 26 || drive_directory(machine_, d).empty()) return {0, kInvalidDrive};
  std::string_view dir = field_text(machine_.dos().current_directory[d]);
  path = std::string(dir.empty() ? dir : dir.substr(1));
  return {};
}

DosResult Kernel::device_information(std::uint16_t handle) {
  HandleEntry* e = entry(handle);
  if (!e) return {0, kInvalidHandle};
  switch (e->device) {
    case Device::kConsole: return {0x80D3, 0};  // a device: console input and output, binary-safe
    case Device::kNull: return {0x8084, 0};
    case Device::kExpandedMemory: return {0xC080, 0};  // a device that takes IOCTL calls
    // A file has bit 7 clear and its drive number in the low bits; the device words above all have
    // bit 7 set, which is how programs tell the two apart.
    default: return {e->drive, 0};
  }
}

DosResult Kernel::input_status(std::uint16_t handle) {
  HandleEntry* e = entry(handle);
  if (!e) return {0, kInvalidHandle};
  if (e->device == Device::kNull || e->device == Device::kExpandedMemory) return {0, 0};
  if (e->device == Device::kConsole) return {peek_key(false) ? 0xFFu : 0u, 0};
  InDos mark(slot());
  // Input is ready while the position lies before the end: 40 in a 100-byte file gives 0xFF, 100
  // gives 0. Finding the end moves the position, so it must be put back or the program's next read
  // would start at the end.
  auto at = dosfs::seek(e->file, 0, dosfs::kFromCurrent);
  auto end = dosfs::seek(e->file, 0, dosfs::kFromEnd);
  if (!at.ok() || !end.ok()) return {0, at.ok() ? end.error : at.error};
  dosfs::seek(e->file, static_cast<std::int32_t>(at.value), dosfs::kFromStart);
  return {at.value < end.value ? 0xFFu : 0u, 0};
}

// A mapped drive counts as fixed, value 1. Function 44h also uses the error alone, to learn
// whether a drive exists.
DosResult Kernel::drive_is_fixed(std::uint8_t drive) {
  int d = drive == 0 ? machine_.dos().current_drive : drive - 1;
  if (d >= 26 || drive_directory(machine_, d).empty()) return {0, kInvalidDrive};
  return {1, 0};
}

std::uint32_t Kernel::mapped_drives() const {
  std::uint32_t bits = 0;
  for (int d = 0; d < 26; ++d) {
    // Bit 0 is A:, so A: and C: together give 0x5.
    if (!drive_directory(machine_, d).empty()) bits |= 1u << d;
  }
  return bits;
}

std::uint8_t Kernel::current_drive() const { return machine_.dos().current_drive; }

std::uint8_t Kernel::set_current_drive(std::uint8_t drive) {
  // A drive that is not mapped leaves the current one as it was and raises no error; a program
  // notices by asking for the current drive afterwards. The answer is the count of drive letters,
  // not of mapped drives.
  if (drive < 26 && !drive_directory(machine_, drive).empty()) machine_.dos().current_drive = drive;
  return 26;
}

}  // namespace mrv::vpc

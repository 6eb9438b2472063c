/*
 * Keeps the users' choices in one shared file of fixed-size records, placed by user number. A load
 * opens or makes the file, grows it under a lock until the user's record exists, reads that record
 * and fills in letters and defaults. A save opens the file and writes the record in place, without
 * making or growing anything, so a load for the same user has to come first.
 */
#include "win/accessories/xferon/xferon_settings.h"

#include <cstring>
#include <vector>

#include "platform/common/le.h"
#include "platform/dosfs/dosfs.h"
#include "store/files/file_layer.h"

namespace mrv::xferon {
namespace {

constexpr std::uint32_t kRecordSize = sizeof(XferonRecord);
constexpr std::uint32_t kGrowthLock = 0;  // a byte of record 0, which is nobody's
constexpr int kLockAttempts = 100;

// With records of 1024 bytes user 900 starts at 921600, and the offset of user 901 is the size the
// file needs to hold him.
std::uint32_t record_offset(int user) { return static_cast<std::uint32_t>(user) * kRecordSize; }

// The file opened read and write, deny none; made with zero records up to the user's when it is missing (the
// winner's file is opened when another client made it meanwhile).
SharedFile open_settings(Session& session, int user) {
  const std::string path = settings_path(session);
  auto opened = dosfs::open(path, dosfs::kReadWrite | dosfs::kDenyNone);
  // Other errors do not lead to a new file, so one that exists but cannot be opened is not
  // replaced by zeros.
  if (!opened.ok() && (opened.error == dosfs::kFileNotFound || opened.error == dosfs::kPathNotFound)) {
    MAKE_DIRECTORY_PATH(path.substr(0, path.find_last_of('\\')));
    const std::vector<std::uint8_t> zeros(record_offset(user + 1), 0);
    dosfs::create_whole(path, zeros);
    opened = dosfs::open(path, dosfs::kReadWrite | dosfs::kDenyNone);
  }
  return opened.ok() ? SharedFile(opened.value) : SharedFile();
}

// Zero records from the end up to and including the user's, the size read under the growth lock.
bool grow_to(Session& session, dosfs::Handle h, int user) {
  int attempt = 0;
  // LOCK_REGION takes the lock with 0 and releases it with 1. After 100 failed attempts the load
  // gives up, and nothing has been written.
  while (LOCK_REGION(h, kGrowthLock, 0) != 0) {
    if (++attempt >= kLockAttempts) return false;
    pause_between_attempts(session);
  }
  const std::uint32_t size = GET_FILE_SIZE(h);
  bool ok = true;
  if (size < record_offset(user + 1)) {
    const std::vector<std::uint8_t> zeros(record_offset(user + 1) - size, 0);
    ok = write_at(session, h, size, zeros);
  }
  LOCK_REGION(h, kGrowthLock, 1);
  return ok;
}

void set_defaults(XferonRecord& r) {
  // entry_of goes by position and not by the stored letter, so these pointers are never null.
  for (std::uint8_t letter : {'C', 'P'}) entry_of(r, letter)->action = 'E';
  entry_of(r, 'C')->level = 'T';
  entry_of(r, 'C')->people = 'N';
  entry_of(r, 'S')->fyi = 1;
}

}  // namespace

std::string settings_path(const Session& session) { return session.data_directory + "\\F282\\XFERON.CFG"; }

XferonOption* entry_of(XferonRecord& record, std::uint8_t letter) {
  const auto at = kOptionLetters.find(static_cast<char>(letter));
  return letter && at != std::string_view::npos ? &record.options[at] : nullptr;
}

const XferonOption* entry_of(const XferonRecord& record, std::uint8_t letter) {
  return entry_of(const_cast<XferonRecord&>(record), letter);
}

std::string file_name_of(const XferonOption& entry) { return std::string(field_text(entry.file_name)); }

void set_file_name(XferonOption& entry, std::string_view name) {
  // The view need not end in a zero, so it is copied into a string before its C text is passed on.
  put_field_text(entry.file_name, std::string(name).c_str());
}

bool LOAD_XFERON_SETTINGS(Session& session, int user, XferonRecord& record) {
  if (user < 1) return false;
  SharedFile file = open_settings(session, user);
  if (!file || !grow_to(session, file.handle(), user)) return false;
  // Read into a local record, so that a failed read leaves the caller's record alone.
  XferonRecord read{};
  if (!read_at(session, file.handle(), record_offset(user), record_bytes(read))) return false;
  for (std::size_t k = 0; k < kOptionLetters.size(); ++k)
    read.options[k].letter = static_cast<std::uint8_t>(kOptionLetters[k]);
  // Any value below '!' counts as a new record. A record saved with last_used still 0 therefore
  // gets the defaults over its entries at the next load.
  if (read.last_used < '!') set_defaults(read);
  record = read;
  return true;
}

bool SAVE_XFERON_SETTINGS(Session& session, int user, const XferonRecord& record) {
  if (user < 1) return false;
  auto opened = dosfs::open(settings_path(session), dosfs::kReadWrite | dosfs::kDenyNone);
  if (!opened.ok()) return false;
  SharedFile file(opened.value);
  return write_at(session, file.handle(), record_offset(user), record_bytes(record));
}

}  // namespace mrv::xferon

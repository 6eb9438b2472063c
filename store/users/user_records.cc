/*
 * Reads and writes user records by number, seeking to the record's offset first, so the handle's
 * earlier position does not matter. READ_USER_NAME wraps the reader in an open and close of its
 * own.
 */
#include "store/users/user_records.h"

#include <cstring>

#include "store/files/file_layer.h"
#include "store/files/opener.h"

namespace mrv {

bool READ_USER_RECORD(Session& session, int n, std::span<UserRecord> buffer, dosfs::Handle h,
                      std::uint32_t* bytes_read) {
  if (bytes_read) *bytes_read = 0;
  if (n < 1 || n > kLastUserNumber || buffer.empty()) return false;
  SEEK_FILE(session, h, nullptr, static_cast<std::int32_t>(user_record_offset(n)), dosfs::kFromStart);
  auto r = READ_FILE(session, h, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size_bytes()));
  const std::uint32_t count = r.ok ? r.count : 0;
  if (bytes_read) *bytes_read = count;
  // One whole record is enough for true, even when the buffer asked for more; callers wanting
  // several must check bytes_read and each later record's deleted flag.
  return count >= kUserRecordSize && (buffer[0].flags & kUserDeleted) == 0;
}

std::uint32_t WRITE_USER_RECORD(Session& session, int n, const UserRecord& record, dosfs::Handle h) {
  SEEK_FILE(session, h, nullptr, static_cast<std::int32_t>(user_record_offset(n)), dosfs::kFromStart);
  auto r = WRITE_FILE(session, h, record_bytes(record));
  return r.ok ? r.count : 0;
}

void READ_USER_NAME(Session& session, int n, UserRecord* buffer, bool take_as_sender) {
  UserRecord scratch{};
  if (!buffer && take_as_sender) buffer = &scratch;
  if (n == 0 || !buffer) return;
  {
    SharedFile f = OPEN_DATA_FILE(session, kNameFile, 0, 0x40);
    // The result is ignored, so a deleted user's name is still delivered.
    READ_USER_RECORD(session, n, *buffer, f.handle());
  }
  if (take_as_sender) std::memcpy(session.directory.sender_name, buffer->name, sizeof buffer->name);
}

}  // namespace mrv

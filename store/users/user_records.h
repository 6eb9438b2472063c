// The UserRecords of namestr.dat, read and written at their 32-bit offsets on a handle the caller opened.
#pragma once

#include <cstdint>
#include <span>

#include "platform/dosfs/dosfs.h"
#include "store/users/namestr_file.h"
#include "store/base/session.h"

namespace mrv {

// Reads the records of n, n + 1, ... into the buffer (one read of buffer.size() records). True when the read
// returned data and the first record is not flagged deleted; the byte count goes to bytes_read when given.
bool READ_USER_RECORD(Session& session, int n, std::span<UserRecord> buffer, dosfs::Handle h,
                      std::uint32_t* bytes_read = nullptr);
inline bool READ_USER_RECORD(Session& session, int n, UserRecord& record, dosfs::Handle h) {
  return READ_USER_RECORD(session, n, std::span<UserRecord>(&record, 1), h);
}

// The byte count written.
std::uint32_t WRITE_USER_RECORD(Session& session, int n, const UserRecord& record, dosfs::Handle h);

// Opens namestr.dat, reads user n's record into the buffer (or a scratch record when there is none and the
// name is taken as the sender's) and closes. The sender's name is what item messages carry. Nothing for n = 0.
void READ_USER_NAME(Session& session, int n, UserRecord* buffer, bool take_as_sender);

}  // namespace mrv

// The one gate through which the clients reach the shared data: a file type code and a user number become a
// path (BUILD_DATA_PATH); the file is opened in the caller's DOS mode, retried a bounded number of times while the
// server refuses, and a final failure is reported fatally with text 337 and the path (OPEN_DATA_FILE).
// No file stays open between operations.
#pragma once

#include <cstdint>
#include <string>

#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/base/session.h"

namespace mrv {

// The opener's one-shot switches, as parameters with their defaults.
struct OpenOptions {
  bool may_be_missing = false;  // OpenMayBeMissing: a failed open returns nothing, without a message
  bool retry_allowed = true;    // OpenRetryAllowed: off = one attempt; a refusal (5) returns nothing silently
  bool create_first = false;    // OpenCreateFirst: create (empty) the file once before the first attempt
};

// The full path of a file type for a user (user -1: no user logged on). Also used alone for path-only codes.
std::string BUILD_DATA_PATH(Session& session, int type, int user);

// The open file, or an empty one when the open failed silently (may-be-missing, or no retry and error 5).
// Other failures are shown with text 337 and the path and abandon the operation. A book that is missing
// beside both files of a compaction (an older client killed between its two renames) is recovered first:
// the backup is the book as it last was, and takes its name again. The path stays in
// session.opener.data_path; LastOpenError, OpenCreated and the attempt count in session.opener.
SharedFile OPEN_DATA_FILE(Session& session, int type, int user, std::uint8_t mode, OpenOptions options = {});

// The outgoing (code 25, positioned at its end) or incoming (code 24) sync file, opened exclusively.
SharedFile OPEN_SYNC_FILE(Session& session, bool outgoing, int user, OpenOptions options = {});
// Deletes and re-creates the sync file empty: 1; -1 when the delete failed (absent), creating nothing.
int RESET_SYNC_FILE(Session& session, bool outgoing, int user);

// A file beside a book that compaction makes: the book's path with the dots of its file name replaced by the
// letter ('N' the compacted book being built, 'B' the backup of the old one).
std::string book_sibling_path(const std::string& path, char letter);

// Closes a handle from OPEN_DATA_FILE (an empty one is skipped).
int CLOSE_SHARED_FILE(SharedFile& file);

// Deletes a user's file by type; the DOS result, not reported.
int DELETE_USER_FILE(Session& session, int user, int type);

// Opens two files together without holding the first while waiting for the second.
struct FileSpec {
  int type;
  int user;
  std::uint8_t mode;
};
bool OPEN_FILE_PAIR(Session& session, FileSpec first, FileSpec second, SharedFile& first_out, SharedFile& second_out);

}  // namespace mrv

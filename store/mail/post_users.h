// postuser.dat, the users of other post offices that the directory is to know: records of "NAME:", "ADDR:" and
// "CMTS:" in this order, read a 1,024-byte window at a time with their letters upper-cased. Each key is looked
// for within its own record (up to the next "NAME:"), so a record that lacks one never borrows the next
// record's; the next record starts where the comment's value ended. A comment's "MRV:" names the user's server
// when that server runs this system.
#pragma once

#include <cstdint>
#include <string>

#include "store/base/session.h"

namespace mrv {

inline constexpr std::uint32_t kPostUserWindow = 1024;

struct PostUser {
  std::string name;     // at most 40 characters
  std::string address;  // at most 64 characters
  std::string server;   // the MRV: value (8 characters used); empty for a plain e-mail user
};

enum class PostUserStatus {
  kRecord,   // a whole record
  kEnd,      // nothing more: the window is empty or holds no "NAME:"
  kDamaged,  // a "NAME:" without "ADDR:" or "CMTS:" behind it in its record
  kMissing,  // there is no postuser.dat
};

struct PostUserRead {
  PostUserStatus status = PostUserStatus::kEnd;
  PostUser user;
  std::uint32_t start = 0;  // where its "NAME:" stands
  std::uint32_t next = 0;   // the file position of the record after this one
};

// The record that begins at or after the file position; one that a window cuts is read again from its start.
PostUserRead READ_POST_USER(Session& session, std::uint32_t position);

// The record in a window of text (positions relative to it), as READ_POST_USER reads it from the file.
PostUserRead parse_post_user(std::string_view window);

}  // namespace mrv

/*
 * Exchanges one user's pending changes between two databases by moving bytes from each side's
 * outgoing file to the other side's incoming file. The run takes the current user's name here,
 * looks it up in the other database to get the number there, marks both databases with the laptop
 * option, then moves the records inward first and outward second. The other database has its own
 * Session, which shares this one's UI, clock and retry setting. A failure on the way shows a
 * message and ends the run with the result filled in so far.
 */
#include "win/accessories/xferon/outrider_sync.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/common/le.h"
#include "platform/dosfs/dosfs.h"
#include "store/base/texts.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/users/name_table.h"
#include "store/users/namestr_file.h"
#include "store/users/system_header.h"
#include "store/users/user_records.h"

namespace mrv::xferon {
namespace {

constexpr const char* kNoDatabase = "Error: Cannot access Marovane database.";
constexpr const char* kNoUser = "Error: Cannot Find User in Other Database";
constexpr int kPressAnyKey = 518;
constexpr std::size_t kPiece = 4096;
constexpr int kLastUser = 1200;

// The sizes are compared first because std::equal is given no end for b. The casts keep toupper
// defined for characters above 127.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

OutriderSync failed(Session& session, OutriderSync out, const char* text) {
  out.fault = text;
  session.ui.show_message(text, text_by_number(kPressAnyKey), MessageKind::kError);
  return out;
}

std::optional<std::string> user_name(Session& session, int user) {
  OpenOptions options;
  options.may_be_missing = true;
  SharedFile names = OPEN_DATA_FILE(session, kNameFile, 0, dosfs::kRead | dosfs::kDenyNone, options);
  if (!names) return std::nullopt;
  UserRecord r{};
  if (!READ_USER_RECORD(session, user, r, names.handle())) return std::nullopt;
  return std::string(field_text(r.name));
}

// The first record of the other database with the name, counted from 1; 0 when none is, or when the one that
// is names no user in use.
int find_by_name(Session& other, std::string_view name) {
  OpenOptions options;
  options.may_be_missing = true;
  SharedFile names = OPEN_DATA_FILE(other, kNameFile, 0, dosfs::kRead | dosfs::kDenyNone, options);
  if (!names) return 0;
  for (int n = 1; n <= kLastUser; ++n) {
    UserRecord r{};
    std::uint32_t got = 0;
    // A short read means the file has ended, while a full record that is not live is just passed
    // over.
    const bool live = READ_USER_RECORD(other, n, std::span<UserRecord>(&r, 1), names.handle(), &got);
    if (got < sizeof r) return 0;
    if (live && same_name(field_text(r.name), name)) return IS_NUMBER_IN_USE(other, n) ? n : 0;
  }
  return 0;
}

void make_exist(Session& session, int type, int user) {
  const std::string path = BUILD_DATA_PATH(session, type, user);
  if (!FILE_EXISTS(path)) dosfs::create_whole(path, {});  // never empties a file another made meanwhile
}

// The outgoing file of `from_user` appended to the incoming file of `to_user` and then emptied, the outgoing
// file held from its read to its emptying. False when the append failed: the incoming file is cut back and
// the outgoing file kept whole.
bool move_records(Session& from, int from_user, Session& to, int to_user, std::uint32_t& moved) {
  if (FILE_EXISTS(BUILD_DATA_PATH(from, kSyncOut, from_user))) {
    SharedFile out = OPEN_SYNC_FILE(from, true, from_user);
    if (!out) return false;
    std::vector<std::uint8_t> records(GET_FILE_SIZE(out.handle()));
    if (!records.empty() && !read_at(from, out.handle(), 0, records)) return false;
    if (!records.empty()) {
      make_exist(to, kSyncIn, to_user);
      SharedFile in = OPEN_SYNC_FILE(to, false, to_user);
      if (!in) return false;
      // The old length is both where the append starts and where the file is cut back to. With 100
      // bytes waiting and 5000 to add, the pieces go to 100 and 4196.
      const std::uint32_t former = GET_FILE_SIZE(in.handle());
      bool ok = true;
      for (std::size_t at = 0; ok && at < records.size(); at += kPiece) {
        const auto piece = std::span(records).subspan(at, std::min(kPiece, records.size() - at));
        ok = write_at(to, in.handle(), static_cast<std::uint32_t>(former + at), piece);
      }
      if (!ok) {
        // In DOS a write of no bytes cuts the file at the current position, hence the seek before
        // it here and at the emptying below.
        dosfs::seek(in.handle(), static_cast<std::int32_t>(former), dosfs::kFromStart);
        dosfs::write(in.handle(), {});
        return false;
      }
      dosfs::seek(out.handle(), 0, dosfs::kFromStart);
      if (!dosfs::write(out.handle(), {}).ok()) return false;
      moved = static_cast<std::uint32_t>(records.size());
    }
  }
  // Makes the outgoing file, empty, for a person who had none; an existing one is left alone.
  make_exist(from, kSyncOut, from_user);
  return true;
}

// With an error code given, equivalent returns false for a path that does not exist instead of
// throwing; the check for namestr.dat then refuses it.
bool is_this_directory(const Session& session, const std::string& other) {
  std::error_code error;
  return std::filesystem::equivalent(session.data_directory, other, error);
}

}  // namespace

// The last character is kept even when it is a separator, so "/" stays "/".
std::string other_directory_of(std::string typed) {
  while (typed.size() > 1 && (typed.back() == '\\' || typed.back() == '/')) typed.pop_back();
  return typed;
}

OutriderSync sync_outrider_with(Session& session, const std::string& other_directory) {
  OutriderSync out;
  const int user = session.client.current_user;
  const auto name = user_name(session, user);
  if (!name) return failed(session, out, kNoDatabase);
  const std::string other_dir = other_directory_of(other_directory);
  if (other_dir.empty() || is_this_directory(session, other_dir) ||
      !FILE_EXISTS(other_dir + "\\namestr.dat"))
    return failed(session, out, kNoDatabase);
  // Set before the name is looked up, so the caller can keep the directory even when the user is
  // not found there.
  out.directory_taken = true;
  Session other = make_session({other_dir, session.ui, session.clock});
  other.retry = session.retry;
  LOAD_SYSTEM_HEADER(other);
  out.other_user = find_by_name(other, *name);
  if (out.other_user == 0) return failed(session, out, kNoUser);
  // Both marks wait until the user is found, so a refused run changes neither database.
  SET_SYSTEM_OPTIONS_A(session, kLaptopSyncOption);
  SET_SYSTEM_OPTIONS_A(other, kLaptopSyncOption);
  if (!move_records(other, out.other_user, session, user, out.brought_in) ||
      !move_records(session, user, other, out.other_user, out.sent_out))
    return failed(session, out, kNoDatabase);
  return out;
}

}  // namespace mrv::xferon

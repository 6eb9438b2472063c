/*
 * Decides whether a marker file counts by asking in turn for the system option, the file's
 * ownership and a successful open. The first test that fails gives false, and only a failed
 * ownership test is noted in the journal.
 */
#include "store/users/marker_files.h"

#include <algorithm>

#include "platform/dosfs/file_owner.h"

namespace mrv {

namespace {

constexpr std::uint32_t kRootAccount = 0;

bool trusted(const Session& session, const dosfs::Ownership& o) {
  const auto& owners = session.marker_file_owners;
  // Root is accepted even when no administrator accounts are configured.
  const bool owner_ok =
      o.owner == kRootAccount || std::find(owners.begin(), owners.end(), o.owner) != owners.end();
  return o.regular_file && owner_ok && !o.writable_by_others;
}

}  // namespace

std::string marker_file_path(const Session& session, int type) {
  const char* name = type == 1 ? "\\S\\S\\S" : type == 2 ? "\\S\\R\\R" : "\\S\\A\\A";
  return session.data_directory + name;
}

bool HAS_MARKER_FILE(Session& session, int type) {
  // With the option off the file system is not touched at all.
  if (!(session.directory.settings.options_a & kMarkerFilesOption)) return false;
  const std::string path = marker_file_path(session, type);
  const auto ownership = dosfs::file_ownership(path);
  // A link is refused (5) before its owner is looked at: it is no regular file either.
  if (!ownership.ok() && ownership.error != dosfs::kAccessDenied) return false;
  if (!ownership.ok() || !trusted(session, ownership.value)) {
    session.journal.note("marker file " + path + " ignored: not a regular file of an administrator, or writable by others");
    return false;
  }
  const auto opened = dosfs::open(path, 0x40);
  if (!opened.ok()) return false;
  dosfs::close(opened.value);
  return true;
}

}  // namespace mrv

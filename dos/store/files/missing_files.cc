/*
 * Opens a data file that may be absent by trying it first with absence allowed, then going by the
 * opener's last error.
 */
#include "dos/store/files/missing_files.h"

#include <string>

#include "store/files/opener.h"

namespace mrv::dos {

namespace {

bool is_missing(std::uint16_t error) { return error == dosfs::kFileNotFound || error == dosfs::kPathNotFound; }

}  // namespace

SharedFile OPEN_UNLESS_MISSING(DosFiles& files, int type, int user, std::uint8_t mode) {
  Session& session = files.session;
  SharedFile file = OPEN_DATA_FILE(session, type, user, mode, {.may_be_missing = true});
  // Any error other than 2 or 3 leads to the second, ordinary open below.
  if (file || is_missing(session.opener.last_open_error)) return file;
  return OPEN_DATA_FILE(session, type, user, mode);
}

SharedFile OPEN_CREATING_WHEN_MISSING(DosFiles& files, int type, int user, std::uint8_t mode) {
  Session& session = files.session;
  SharedFile file = OPEN_UNLESS_MISSING(files, type, user, mode);
  if (file) return file;
  const std::string path = session.opener.data_path;
  // Error 3 means the directory itself is absent, so it is made before the file; for D:\A\B.DAT
  // that is D:\A. Error 2 needs no directory.
  if (session.opener.last_open_error == dosfs::kPathNotFound) MAKE_DIRECTORY_PATH(path.substr(0, path.rfind('\\')));
  (void)dosfs::create_whole(path, {});  // 80 when another client made it meanwhile: his file is opened
  return OPEN_DATA_FILE(session, type, user, mode);
}

}  // namespace mrv::dos

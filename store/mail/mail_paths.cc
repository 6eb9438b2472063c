/*
 * Turns a mail kind and an optional peer name into a path under the session's data directory, and
 * creates the directories that mail needs. The name passes is_gateway_name before it is joined to
 * a path, so MAKE_OUTBOX_DIR creates nothing for a refused name. BUILD_MAIL_PATH itself touches no
 * disk.
 */
#include "store/mail/mail_paths.h"

#include <cctype>

#include "store/base/texts.h"
#include "store/files/file_layer.h"

namespace mrv {

bool is_gateway_name(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  // Read as unsigned because std::isalnum is undefined for negative char values.
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_' && c != '$' && c != '-') return false;
  return true;
}

std::optional<std::string> BUILD_MAIL_PATH(Session& session, int kind, bool subdirectory, std::string_view name) {
  const std::string& d = session.data_directory;
  std::string path;
  switch (kind & ~(kMailPathEndSlash | kMailPathEndCr)) {
    case kMailGatewayDrive:
      path = d + "\\";
      break;
    case 2:
    case 4:
    case 128:
      path = d + "\\in";
      break;
    case kMailCourier:
      path = d + "\\in\\courin.dat";
      break;
    case kMailOut:
    case kMailOutbox:
    case kMailOutItems:
      path = d + "\\out";
      if (subdirectory) {
        // The default is put in before the check, since is_gateway_name refuses an empty name.
        const std::string_view box = name.empty() ? kTextMailOutbox : name;
        if (!is_gateway_name(box)) return std::nullopt;
        path += "\\" + std::string(box);
      }
      break;
    default:
      SHOW_FATAL_ERROR(session, text_by_number(337), text_by_number(338));
  }
  if ((kind & kMailPathEndSlash) && path.back() != '\\') path += '\\';
  if (kind & kMailPathEndCr) path += '\r';
  return path;
}

std::optional<std::string> MAKE_OUTBOX_DIR(Session& session, std::string_view name) {
  auto path = BUILD_MAIL_PATH(session, kMailOutbox, true, name);
  if (path) MAKE_DIRECTORY_PATH(*path);
  return path;
}

std::string miscout_directory(const Session& session) { return session.data_directory + "\\miscout"; }

bool make_mail_directories(const Session& session) {
  bool made = true;
  for (const char* name : {"in", "in\\BAD", "out", "bad", "avail", "avail\\in", "avail\\out", "miscout"}) {
    const std::string path = session.data_directory + "\\" + name;
    MAKE_DIRECTORY_PATH(path);
    dosfs::FindData found;
    // Success is judged by finding the directory afterwards; one failure stops further lookups but
    // not the creation of the rest.
    made = made && dosfs::find_first(path, dosfs::kAttrDirectory, found).ok();
  }
  return made;
}

}  // namespace mrv

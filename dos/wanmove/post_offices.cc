/*
 * Turns the configuration text into the list of post offices in one pass, cutting it at CR or
 * Ctrl-Z and each line at its first colon. A line that fails a length or emptiness test is dropped
 * silently, while one whose box is unusable or already in the list is reported through `refused`.
 */
#include "dos/wanmove/post_offices.h"

#include <cctype>

#include "store/mail/mail_paths.h"

namespace mrv::wanmove {

namespace {

// Everything up to the space character goes, control characters such as tabs and line feeds
// included.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

constexpr std::size_t kBoxLength = 8;

std::string box_of(std::string_view name) {
  std::string box(name.substr(0, kBoxLength));
  for (char& c : box) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return box;
}

}  // namespace

PostOfficeList parse_post_office_list(std::string_view text, std::vector<std::string>* refused) {
  constexpr char kCtrlZ = 0x1A;
  PostOfficeList list;
  std::size_t at = 0;
  // The limit counts accepted post offices; dropped and refused lines do not use it up.
  while (at < text.size() && list.size() < kMaxPostOffices) {
    const std::size_t end = text.find_first_of(std::string_view("\r\x1A", 2), at);
    if (end == std::string_view::npos) break;  // not ended: not used
    const std::string_view line = text.substr(at, end - at);
    const bool last = text[end] == kCtrlZ;
    // After a CR in the very last byte this is one past the size, and the loop condition ends the
    // pass before it is used.
    at = end + 2;  // the byte after the CR, normally LF, is skipped
    // The first colon divides, so the drive's colon in "A:C:\PO" stays in the path.
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view name = trimmed(line.substr(0, colon));
      std::string path(trimmed(line.substr(colon + 1)));
      if (!path.empty() && path.back() != '\\') path += '\\';
      if (!name.empty() && name.size() <= kMaxNameLength && !path.empty() && path.size() <= kMaxPathLength) {
        const std::string box = box_of(name);
        bool taken = !is_gateway_name(box);
        for (const PostOffice& p : list) taken = taken || p.box == box;
        if (taken) {
          if (refused) refused->emplace_back(name);
        } else {
          list.push_back({std::string(name), std::move(path), box});
        }
      }
    }
    if (last) break;
  }
  return list;
}

std::string configuration_path(std::string_view program_path) {
  std::string path(program_path);
  if (path.size() >= 3) path.replace(path.size() - 3, 3, "DAT");
  return path;
}

}  // namespace mrv::wanmove

/*
 * Finds one user record in a window of text and maps its offsets back to the file. READ_POST_USER
 * fetches the window, and parse_post_user works on an upper-cased copy, looking for the three keys
 * in turn, each from where the previous value ended. A caller walks the file by passing the
 * returned next as the following position. The file is opened and closed again within each read.
 */
#include "store/mail/post_users.h"

#include <optional>
#include <vector>

#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/mail/wan_config.h"

namespace mrv {
namespace {

constexpr std::size_t kNameLength = 40;
// Addresses are read at 66 characters and kept at 64, servers read at 40 and kept at 8, so a
// longer value is cut, not refused.
constexpr std::size_t kAddressRead = 66;
constexpr std::size_t kAddressKept = 64;
constexpr std::size_t kCommentLength = 82;
constexpr std::size_t kServerRead = 40;
constexpr std::size_t kServerKept = 8;

struct Found {
  std::string value;
  std::size_t end = 0;  // just after the value
};

// The key's value in text[from, bound), blanks kept; where it ended.
std::optional<Found> key_value(std::string_view text, std::string_view key, std::size_t from, std::size_t bound,
                               std::size_t n) {
  const std::string_view part = text.substr(from, bound - from);
  const std::size_t at = part.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  KeyValueOptions options;
  options.keep_blanks = true;
  auto value = EXTRACT_KEY_VALUE(key, part.substr(at), n, options);
  if (!value) return std::nullopt;
  // For "NAME: A\r\nADDR: a\r\n" searched for "ADDR:" from 7, the key is at 2 in part, the value
  // starts at 8 and ends at 9, giving 16 in text.
  std::size_t i = at + key.size();
  while (i < part.size() && part[i] == ' ') ++i;
  std::size_t end = i;
  while (end < part.size() && end - i < n && part[end] != '\r' && part[end] != '\n' && part[end] != 26 &&
         part[end] != '\0')
    ++end;
  return Found{*value, from + end};
}

// The record's bound: the next "NAME:" at or after the position, else the window's end.
std::size_t record_bound(std::string_view text, std::size_t from) {
  const std::size_t next = text.find("NAME:", from);
  return next == std::string_view::npos ? text.size() : next;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

PostUserRead parse_post_user(std::string_view window) {
  std::string text(window);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  PostUserRead read;
  const auto name = key_value(text, "NAME:", 0, text.size(), kNameLength);
  if (!name) return read;
  // Set before the two other keys are looked for, so each early return below reports damage.
  read.status = PostUserStatus::kDamaged;
  read.start = static_cast<std::uint32_t>(text.find("NAME:"));
  const auto address = key_value(text, "ADDR:", name->end, record_bound(text, name->end), kAddressRead);
  if (!address) return read;
  const auto comment = key_value(text, "CMTS:", address->end, record_bound(text, address->end), kCommentLength);
  if (!comment) return read;
  read.status = PostUserStatus::kRecord;
  read.user.name = trimmed(name->value);
  read.user.address = trimmed(address->value.substr(0, kAddressKept));
  // A comment "DESK 4 MRV: GATEWAYLONG ROOM" gives server GATEWAYL; without the key it stays
  // empty.
  if (const auto server = EXTRACT_KEY_VALUE("MRV:", comment->value, kServerRead))
    read.user.server = server->substr(0, kServerKept);
  read.next = static_cast<std::uint32_t>(comment->end);
  return read;
}

PostUserRead READ_POST_USER(Session& session, std::uint32_t position) {
  PostUserRead read;
  auto h = dosfs::open(BUILD_DATA_PATH(session, kPostUsers, 0), 0x40);
  if (!h.ok()) {
    read.status = PostUserStatus::kMissing;
    return read;
  }
  std::vector<std::uint8_t> bytes(kPostUserWindow);
  dosfs::Result<std::uint32_t> got{};
  if (dosfs::seek(h.value, static_cast<std::int32_t>(position), dosfs::kFromStart).ok())
    got = dosfs::read(h.value, bytes);
  dosfs::close(h.value);
  // A failed read and the end of the file both come back as the default kEnd.
  if (!got.ok() || got.value == 0) return read;
  read = parse_post_user(std::string_view(reinterpret_cast<const char*>(bytes.data()), got.value));
  // A record starting at 1,000 in a full window may only be cut off, so it is read again from
  // there. The second window has its "NAME:" at 0, which stops the repetition.
  if (read.status == PostUserStatus::kDamaged && got.value == kPostUserWindow && read.start > 0)
    return READ_POST_USER(session, position + read.start);
  read.start += position;
  read.next += position;
  return read;
}

}  // namespace mrv

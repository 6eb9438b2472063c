/*
 * Gives checkers a data directory's raw bytes and the facts they need from its name file.
 * users_in_use goes through read_installed_range, which loads the file with read_whole_file, so
 * listing the users also sets the session's range.
 */
#include "store/files/file_check.h"

#include <cstring>

#include "platform/dosfs/dosfs.h"
#include "store/base/bitmap.h"
#include "store/dates/day_number.h"
#include "store/users/namestr_file.h"
#include "store/files/opener.h"

namespace mrv {

std::optional<std::vector<std::uint8_t>> read_whole_file(const std::string& path) {
  auto opened = dosfs::open(path, 0x40);
  if (!opened.ok()) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  auto size = dosfs::file_size(opened.value);
  if (size.ok()) {
    bytes.resize(size.value);
    auto r = dosfs::read(opened.value, bytes);
    // Cut to the count really read, so that no zero filling from the first resize passes for file
    // content.
    bytes.resize(r.ok() ? r.value : 0);
  }
  dosfs::close(opened.value);
  return bytes;
}

std::optional<SystemHeader> read_installed_range(Session& session) {
  auto names = read_whole_file(BUILD_DATA_PATH(session, kNameFile, 0));
  // A file shorter than the header counts as absent, and the session's range keeps its former
  // values.
  if (!names || names->size() < sizeof(SystemHeader)) return std::nullopt;
  SystemHeader header;
  std::memcpy(&header, names->data(), sizeof header);
  session.range.start = header.range_start;
  session.range.length_code = header.level_code;
  session.range.start_day = GET_DAY_NUMBER(header.range_start);
  return header;
}

std::vector<int> users_in_use(CheckSession& check) {
  auto header = read_installed_range(check.session);
  if (!header) return {};
  std::vector<int> users;
  for (int n = 1; n <= kLastUserNumber; ++n)
    if (TEST_BIT(header->user_bitmap, n - 1)) users.push_back(n);
  return users;
}

}  // namespace mrv

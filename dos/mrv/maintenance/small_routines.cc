/*
 * Holds three independent helpers: one draws the next shape of the busy wheel from a phase kept in
 * the client, one cuts the program's path down to its directory, and one copies a user's name out
 * of his record.
 */
#include "dos/mrv/maintenance/small_routines.h"

#include <algorithm>
#include <cstring>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/screen/main_screen.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint8_t kWheel[] = {'|', '/', 196, '\\'};
constexpr std::size_t kNameBytes = 18;

}  // namespace

void SHOW_BUSY_WHEEL(Client& client) {
  OutputKeeper keep(client);
  rt::PUSH_CURSOR(client.rt);
  client.rt.screen.attribute = client.colours.clock;
  go_to(client, 0, 0);
  int& phase = client.display.busy_wheel_phase;
  // The phase runs from 1 to 4 and indexes kWheel less one; a value outside that, such as 0,
  // starts again at the first shape.
  if (phase < 1 || phase > 4) phase = 1;
  rt::WRITE_CHAR(client.rt, kWheel[phase - 1]);
  phase = phase == 4 ? 1 : phase + 1;
  rt::POP_CURSOR(client.rt);
}

std::string program_directory_of(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\:");
  if (cut == std::string_view::npos) return {};
  return std::string(path.substr(0, path[cut] == ':' ? cut + 1 : cut));
}

std::string GET_PROGRAM_DIRECTORY(Client& client) {
  char path[rt::kProgramPathBytes] = {};
  if (rt::GET_PROGRAM_PATH(client.rt, path) == 0) return {};
  return program_directory_of(path);
}

bool COPY_USER_NAME(Client& client, int user, std::span<char> buffer) {
  // The buffer needs at least 19 bytes, because a full 18-byte name brings no terminator and the
  // zero fill below supplies it. An empty span fails the same test.
  if (buffer.size() <= kNameBytes || user == 0 || user == client.run.start_user) return false;
  UserRecord record{};
  READ_USER_NAME(client.session, user, &record, false);
  std::fill(buffer.begin(), buffer.end(), '\0');
  std::memcpy(buffer.data(), record.name, kNameBytes);
  return true;
}

}  // namespace mrv::dos::ui

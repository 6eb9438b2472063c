/*
 * Starts the companion DOS programs from the client and turns their results into messages, imports
 * and exports. A launch passes its checks first, then gets a command tail and a program path, and
 * only then gives up the screen, so a refusal leaves hot keys and palette untouched. ChildScreen
 * brackets the run itself: its scope closes before a failure message is shown. The import/export
 * loop sits on top of the transfer launch and steers by its exit code, with the user's transfer
 * file carrying data between runs.
 */
#include "dos/mrv/accessories/accessory_launch.h"

#include <cstdio>
#include <cstring>

#include "dos/mrv/maintenance/small_routines.h"
#include "dos/runtime/keys/hot_keys.h"
#include "dos/store/programs/swapped_run.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/screen/colour_scheme.h"
#include "dos/ui/screen/main_screen.h"
#include "platform/dos/vpc/dos_paths.h"
#include "store/dates/dates.h"
#include "store/exchange/import_incoming.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/maintenance/transfer_file.h"
#include "store/phone/phone_messages.h"
#include "store/users/access_tests.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint16_t kAccessoriesRight = 0x0200;
constexpr std::uint16_t kWeekHotKeys[] = {0x0448, 0x0748, 0x0450, 0x0750};
constexpr const char* kCardManager = "NAMBOX";
constexpr const char* kNotInstalled = " Option not installed or expired.";
constexpr const char* kNoTransferProgram =
    " Sorry, XFERON is not installed. Please call VTX for sales information. ";

// The length is bounded by the field's size, so a name that fills the whole field without a
// terminating zero is still read correctly.
std::string owner_name(Session& session, int owner) {
  UserRecord record{};
  READ_USER_NAME(session, owner, &record, false);
  const char* name = reinterpret_cast<const char*>(record.name);
  return std::string(name, strnlen(name, sizeof record.name));
}

std::string dos_data_directory(Client& client) {
  return vpc::with_dos_paths(client.rt.machine, client.session.data_directory);
}

// The names passed in begin with a backslash, so one at the end of the directory is dropped first:
// "C:\" and "\nambox.exe" give "C:\nambox.exe", not a doubled separator.
std::string program_path(Client& client, std::string_view name) {
  std::string path = GET_PROGRAM_DIRECTORY(client);
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path + std::string(name);
}

std::int32_t run(Client& client, const AccessoryRunner& runner, std::string_view path, std::string_view tail) {
  return runner ? runner(client, path, tail) : RUN_PROGRAM_SWAPPED(client.files, path, tail);
}

// The child has the screen as DOS left it: without the week keys, with the machine's palette.
class ChildScreen {
 public:
  explicit ChildScreen(Client& client) : client_(client) {
    for (std::uint16_t key : kWeekHotKeys) rt::REMOVE_HOT_KEY(client.rt, key);
    RESTORE_COLOUR_PALETTE(client);
  }
  // The colour scheme is set before anything is redrawn, and the main screen is drawn before the
  // menus and calendar that lie on top of it. The two drawing hooks are optional and are skipped
  // when unset.
  ~ChildScreen() {
    for (std::uint16_t key : kWeekHotKeys) rt::ADD_HOT_KEY(client_.rt, key);
    SET_COLOUR_SCHEME(client_);
    FLUSH_CLIENT_KEYS(client_);
    // The child had the whole screen: the client's comes back before any message of the launch.
    REDRAW_MAIN_SCREEN(client_);
    if (client_.parts.redraw_menu_stack) client_.parts.redraw_menu_stack();
    if (client_.parts.draw_month_calendar) client_.parts.draw_month_calendar();
  }
  ChildScreen(const ChildScreen&) = delete;
  ChildScreen& operator=(const ChildScreen&) = delete;

 private:
  Client& client_;
};

// The order of the tests matters: the first two programs return before the accessories' right is
// looked at. The card file can be switched off for the whole installation, which stops users with
// full rights too; otherwise it and the work-hours program depend on the guest test alone.
bool launch_allowed(const Session& session, Accessory program) {
  if (program == Accessory::kTallypad) return true;
  if (program == Accessory::kPinkpad) return PHONE_MESSAGES_ALLOWED(session);
  if (program == Accessory::kCardFile && (session.directory.header.options_c & kOptionNamboxOff)) return false;
  return !guest_lacks_right(session, kAccessoriesRight);
}

bool user_files_exist(Session& session, int user) {
  return FILE_EXISTS(BUILD_DATA_PATH(session, kAppointmentBook, user)) &&
         FILE_EXISTS(BUILD_DATA_PATH(session, kTextHeap, user));
}

void refuse_long_tail(Client& client, std::string_view path) {
  client.session.journal.note("the command tail for " + std::string(path) + " is longer than DOS takes: not started");
  SHOW_NOT_AVAILABLE(client);
}

}  // namespace

std::string owner_switch(int owner) {
  char digits[8];
  // Five padded digits less the first two leave three: 7 becomes "00007" and then "/H007", 1105
  // becomes "01105" and then "/H105". The remainder keeps the number within the buffer.
  std::snprintf(digits, sizeof digits, "%05d", owner % 100000);
  return std::string("/H") + (digits + 2);
}

std::optional<std::string> accessory_tail(const AccessoryTail& parts) {
  std::string tail = "  " + owner_switch(parts.owner) + "/U" + parts.name;
  if (parts.black_and_white) tail += "/B";
  if (parts.entry != 0) tail += "/D" + std::to_string(parts.entry);
  tail += " /DD" + parts.data_directory;
  // The extra text goes in as it stands, so it must bring its own leading space, as in " /W".
  tail += parts.extra;
  if (!parts.start_code.empty()) tail += " /A" + parts.start_code;
  tail += " ";
  // Measured after the closing space but before CR LF, so a tail of exactly 126 bytes still passes
  // and the finished string may hold 128.
  if (tail.size() > kLongestTail) return std::nullopt;
  return tail + "\r\n";
}

std::string_view accessory_program(Accessory program) {
  switch (program) {
    case Accessory::kTallypad: return "\\tallypad.exe";
    case Accessory::kWorkHours: return "\\basefix.exe";
    default: return "\\nambox.exe";
  }
}

std::int32_t RUN_ACCESSORY(Client& client, int owner, std::uint32_t entry, const AccessoryLaunch& launch) {
  Session& session = client.session;
  if (!launch_allowed(session, launch.program)) {
    SHOW_NOT_AVAILABLE(client);
    return -1;
  }
  if (launch.program == Accessory::kPinkpad) {
    if (client.parts.run_pinkpad) client.parts.run_pinkpad(1, nullptr);
    else SHOW_NOT_AVAILABLE(client);
    FLUSH_CLIENT_KEYS(client);
    return 1;
  }
  AccessoryTail parts;
  // Owner 0 stands for the current user, except for the card manager, who keeps 0 and so gets
  // "/H000" with a fixed name instead of one read from the user records.
  parts.owner = launch.card_manager ? 0 : owner != 0 ? owner : session.client.current_user;
  parts.name = launch.card_manager ? kCardManager : owner_name(session, parts.owner);
  parts.black_and_white = client.display.black_and_white;
  parts.entry = entry;
  parts.data_directory = dos_data_directory(client);
  parts.extra = launch.extra;
  if (!session.client.guest_access) parts.start_code = client.run.accessory_start_code;
  const std::string path = program_path(client, accessory_program(launch.program));
  const std::optional<std::string> tail = accessory_tail(parts);
  if (!tail) {
    refuse_long_tail(client, path);
    return -1;
  }
  std::int32_t result;
  {
    ChildScreen child(client);
    result = run(client, launch.run_program, path, *tail);
  }
  // Only a negative result means the program did not start. Zero and positive values are its own
  // exit code and go back to the caller without a message.
  if (result < 0) SHOW_MESSAGE(client, kNotInstalled, nullptr, client.colours.message);
  return result;
}

std::int32_t RUN_TRANSFER_PROGRAM(Client& client, int user, bool r_flag, int start_mode,
                                  const AccessoryRunner& run_program) {
  Session& session = client.session;
  // Without both the appointment book and the text heap there is nothing to transfer, and the
  // launch ends with -1 and no message.
  if (!user_files_exist(session, user)) return -1;
  std::string tail = "  " + owner_switch(user) + "/U" + owner_name(session, user);
  if (client.display.black_and_white) tail += "/B";
  if (r_flag) tail += "/R";
  tail += "/DD" + dos_data_directory(client);
  // Only the last digit of the mode is passed on, so 12 would give " /E2"; mode 0 leaves the
  // switch out.
  if (start_mode != 0) tail += " /E" + std::to_string(start_mode % 10);
  const std::string path = program_path(client, "\\xferon.exe");
  if (tail.size() > kLongestTail) {
    refuse_long_tail(client, path);
    return -1;
  }
  tail += "\r\n";
  std::int32_t result;
  {
    ChildScreen child(client);
    result = run(client, run_program, path, tail);
  }
  if (result < 0) {
    SHOW_MESSAGE(client, kNoTransferProgram, nullptr, client.colours.message);
    // Whatever the negative result was, callers see -1, which the import/export loop treats as an
    // end.
    return -1;
  }
  return result;
}

void RUN_IMPORT_EXPORT(Client& client, int user, const AccessoryRunner& run_program) {
  Session& session = client.session;
  const std::string transfer_file = BUILD_DATA_PATH(session, kTransferFile, user);
  for (int runs = 1;; ++runs) {
    const std::int32_t code = RUN_TRANSFER_PROGRAM(client, user, false, 0, run_program);
    // The import comes before the export below because both use the user's transfer file: with
    // code 3, exporting first would overwrite what the program left to be imported.
    if (code == 1 || code == 3) IMPORT_INCOMING(session, user, transfer_file);
    if (code != 2 && code != 3) return;
    // The program must not take the file an earlier export left for this one.
    if (!WRITE_TRANSFER_FILE(session, user, session.range.start, GET_RANGE_END(session.range))) {
      SHOW_NOTHING_EXPORTED(client);
      return;
    }
    // Checked after the export, so the last permitted run still has its request written before the
    // loop stops. Codes 2, 2, 0 never get here with the limit reached: runs one and two each
    // export, and run three returns above.
    if (runs == kMostTransferRuns) {
      session.journal.note("the import/export program asked to run again after " + std::to_string(runs) +
                           " runs: stopped");
      return;
    }
  }
}

}  // namespace mrv::dos::ui

#include "dos/mrv/run_client.h"

#include <cstring>
#include <iostream>
#include <string>

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/logon.h"
#include "dos/mrv/menus/menu_loop.h"
#include "dos/mrv/switches.h"
#include "dos/runtime/cursor.h"
#include "dos/runtime/dos_memory.h"
#include "dos/runtime/keyboard.h"
#include "dos/runtime/screen_write.h"
#include "dos/runtime/startup.h"
#include "dos/store/files/dos_files.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/ui/client/client.h"
#include "dos/ui/engine_ui/dos_store_ui.h"
#include "dos/ui/idle/idle_loop.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/colour_scheme.h"
#include "dos/ui/screen/main_screen.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dosfs.h"
#include "store/base/clock.h"
#include "store/base/session.h"
#include "store/users/name_lookup.h"
#include "store/users/system_header.h"
#include "store/users/user_records.h"

namespace mrv::dos::mrv_client {
namespace {

constexpr int kRefused = 1;
constexpr int kNewestDataLevel = 6;

// The engine asks the person through the client's boxes once the client exists; before that, on standard error.
class LateUi final : public StoreUi {
 public:
  StoreUi* target = nullptr;
  int show_message(std::string_view text, std::string_view second, MessageKind kind) override {
    return ui().show_message(text, second, kind);
  }
  void beep() override { ui().beep(); }
  void begin_wait() override { ui().begin_wait(); }
  void end_wait() override { ui().end_wait(); }
  std::optional<std::string> prompt_string(int kind, std::string_view text, std::size_t max_length, bool secret,
                                           std::string_view preset) override {
    return ui().prompt_string(kind, text, max_length, secret, preset);
  }
  std::optional<UserSet> select_guests(const UserSet& guests) override { return ui().select_guests(guests); }

 private:
  StoreUi& ui() { return target != nullptr ? *target : fallback_; }
  HeadlessUi fallback_{std::cerr};
};

void end_screen(ui::Client& client) {
  ui::RESTORE_COLOUR_PALETTE(client);
  client.rt.screen.attribute = 0x07;
  rt::CLEAR_SCREEN(client.rt);
  rt::SET_CURSOR_SHAPE(client.rt, 0x0607);
  rt::MOVE_CURSOR(client.rt, 0, 0);
}

int refuse(ui::Client& client, const char* box, const std::string& line) {
  if (box != nullptr) {
    ui::SOUND_TWO_TONE(client);
    ui::SHOW_MESSAGE_BOX(client, box, nullptr, client.colours.message);
  }
  end_screen(client);
  std::cerr << "mrv: " << line << '\n';
  return kRefused;
}

}  // namespace

int RUN_CLIENT(rt::Runtime& rt) {
  Switches switches;
  if (!PARSE_SWITCHES(rt::command_tail(rt), switches)) return kRefused;
  char program_path[rt::kProgramPathBytes] = {};
  const std::uint16_t length = rt::GET_PROGRAM_PATH(rt, program_path);
  const DataDirectories directories = SET_DATA_DIRECTORIES(switches, std::string_view(program_path, length));
  const vpc::ResolvedPath resolved = vpc::resolve_dos_path(rt.machine, directories.first);
  const auto host = dosfs::host_path(resolved.dosfs);
  if (resolved.error != 0 || !host.ok()) {
    std::cerr << "mrv: the data directory " << directories.first << " cannot be found\n";
    return kRefused;
  }
  LateUi late;
  SystemClock clock;
  Session session = make_session({host.value, late, clock});
  DosFiles files(session, &rt);
  ui::Client client(rt, files, std::cerr);
  ui::DosStoreUi store_ui(client);
  late.target = &store_ui;

  rt::REDETECT_VIDEO(rt, nullptr);
  client.display.black_and_white = switches.black_and_white;
  client.display.blinking_highlights = !switches.steady_highlights;
  client.display.wide = switches.wide;
  client.display.requested_set = switches.display & 0x07;
  ui::SET_COLOUR_SCHEME(client);
  ui::KeyLineGuard line(client, 0);
  ui::REDRAW_MAIN_SCREEN(client);
  rt::HIDE_CURSOR(rt);
  LOAD_SYSTEM_HEADER(session);
  // Data written by a newer version is not touched.
  if (session.directory.header.level_code > kNewestDataLevel)
    return refuse(client, " EC03 ", "the data are of a newer version");

  // A start code is honoured only over the notifier's link, which this client does not open yet: every start
  // names its user and passes the password check.
  int user = 0;
  if (switches.name_given) user = FIND_LOGON_USER(session, switches.user_name);
  if (user < 1 || user > 1200) user = ASK_USER_NAME(client);
  if (user >= 1 && user <= 1200 && !account_usable(session, user)) {
    UserRecord record{};
    READ_USER_NAME(session, user, &record, false);
    if (record.number == user) return refuse(client, " User account is deleted. ", "the user account is deleted");
    user = 0;
  }
  if (user == 0) return refuse(client, " Invalid Login. ", "invalid login");

  const LogonResult logon = CHECK_LOGON_PASSWORD(client, user, switches.password);
  if (logon == LogonResult::kRefused) return refuse(client, nullptr, "the password was not accepted");
  session.client.current_user = user;
  session.client.logon_user = user;
  session.client.guest_access = logon == LogonResult::kGuest;
  UserRecord record{};
  READ_USER_NAME(session, user, &record, false);
  client.run.current_user_name.assign(reinterpret_cast<const char*>(record.name),
                                      strnlen(reinterpret_cast<const char*>(record.name), sizeof record.name));
  while (!client.run.current_user_name.empty() && client.run.current_user_name.back() == ' ')
    client.run.current_user_name.pop_back();
  client.run.current_is_resource = (record.flags & kUserResource) != 0;
  ui::READ_NOW(client);
  session.client.selected_date = {client.run.today.day, client.run.today.month, client.run.today.year};
  menus::MenuEngine engine(client);
  client.parts.redraw_menu_stack = [&engine] { menus::draw_menus_of_main_screen(engine); };
  ui::REDRAW_MAIN_SCREEN(client);
  try {
    ui::REVIEW_NEW_ITEMS_AT_START(client);
  } catch (const ui::AbortToMenu&) {
  }
  menus::run_menu_loop(engine);
  client.parts.redraw_menu_stack = nullptr;
  end_screen(client);
  return 0;
}

}  // namespace mrv::dos::mrv_client

/*
 * Takes the client from its command line to its exit code. RUN_CLIENT first claims memory,
 * switches and the notifier's link, then finds the data directory, and builds the session, the
 * files and the client in that order, each resting on the one before. With the client up it sets
 * the display, runs a batch start if one was asked for, identifies the user, enters the session
 * and hands control to the menu loop. Its objects are locals, so they are torn down in reverse and
 * the notifier's pop-up is left only after the client is gone. A refusal goes through
 * refuse_at_start before the screen is the client's and through refuse afterwards.
 */
#include "dos/mrv/run_client.h"

#include <cstring>
#include <iostream>
#include <string>

#include "dos/mrv/accessories/accessory_launch.h"
#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/directory/dir_screens.h"
#include "dos/mrv/entry/entry_actions.h"
#include "dos/mrv/setup/personal_defaults.h"
#include "dos/mrv/menus/menu_loop.h"
#include "dos/mrv/month_calendar_parts.h"
#include "dos/mrv/pinkpad/pinkpad_form.h"
#include "dos/mrv/print/print_screen.h"
#include "dos/mrv/startup/batch_start.h"
#include "dos/mrv/views/personal_views.h"
#include "dos/mrv/startup/data_level.h"
#include "dos/mrv/startup/identify.h"
#include "dos/mrv/startup/machine_steps.h"
#include "dos/mrv/startup/run_state.h"
#include "dos/mrv/startup/session_entry.h"
#include "dos/mrv/startup/start_code.h"
#include "dos/mrv/startup/start_date.h"
#include "dos/mrv/switches.h"
#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/keys/hot_keys.h"
#include "dos/runtime/keys/keyboard.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/runtime/services/vectors.h"
#include "dos/runtime/startup/startup.h"
#include "dos/store/files/dos_files.h"
#include "dos/ui/boxes/message_box.h"
#include "dos/mrv/find/find_text.h"
#include "dos/mrv/lists/name_page.h"
#include "dos/mrv/lists/user_lists.h"
#include "dos/mrv/manager/pick_list.h"
#include "dos/ui/client/client.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/engine_ui/dos_store_ui.h"
#include "dos/ui/idle/idle_loop.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/colour_scheme.h"
#include "dos/ui/screen/main_screen.h"
#include "platform/dos/vpc/dos_paths.h"
#include "platform/dosfs/dosfs.h"
#include "platform/dosfs/remote_files.h"
#include "store/base/clock.h"
#include "store/base/session.h"
#include "store/users/system_header.h"
#include "store/users/user_records.h"

namespace mrv::dos::mrv_client {
namespace {

constexpr int kRefused = kRefusedExitCode;

// The engine asks the person through the client's boxes once the client exists; before that, on standard error.
class LateUi final : public StoreUi {
 public:
  // Borrowed, not owned. It stays null until RUN_CLIENT has built the client and its boxes.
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
  std::optional<UserSet> select_guests(const UserSet& guests, GuestList list) override {
    return ui().select_guests(guests, list);
  }

 private:
  // Chosen anew at each call, so the session can be made with this object before a client exists
  // and its later questions still reach the boxes.
  StoreUi& ui() { return target != nullptr ? *target : fallback_; }
  HeadlessUi fallback_{std::cerr};
};

// The interrupted program's screen comes back when the notifier's pop-up is left, on every way out.
class NotifierPopup {
 public:
  NotifierPopup(rt::Runtime& rt, rt::NotifierClientLink& link) : rt_(rt), link_(link) {}
  // Runs for an ordinary start too, and after an enter() that failed, since RUN_CLIENT makes this
  // object whether or not the notifier started the client.
  ~NotifierPopup() { rt::LEAVE_NOTIFIER_POPUP(rt_, link_); }
  // A copy would leave the same pop-up a second time.
  NotifierPopup(const NotifierPopup&) = delete;
  NotifierPopup& operator=(const NotifierPopup&) = delete;
  bool enter() { return rt::ENTER_NOTIFIER_POPUP(rt_, link_, nullptr) != 0; }

 private:
  rt::Runtime& rt_;
  rt::NotifierClientLink& link_;
};

// The palette is restored in both cases. The clearing, the cursor shape and the home position are
// only for a client that owns the screen, which is why popped_up has to be set before any path can
// lead here.
void end_screen(ui::Client& client) {
  ui::RESTORE_COLOUR_PALETTE(client);
  if (client.run.popped_up) return;  // leaving the pop-up gives the interrupted screen back
  client.rt.screen.attribute = 0x07;
  rt::CLEAR_SCREEN(client.rt);
  rt::SET_CURSOR_SHAPE(client.rt, 0x0607);
  rt::MOVE_CURSOR(client.rt, 0, 0);
}

// Before the screen is the client's: a line on standard error.
int refuse_at_start(const std::string& line) {
  std::cerr << "mrv: " << line << '\n';
  return kRefused;
}

// The order matters: the box needs the client's screen still standing, and the line on standard
// error comes after the clearing, which would otherwise wipe it. A null box skips both the tone
// and the box.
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
  ClientRun run;
  if (!enough_memory(rt)) return refuse_at_start("too little memory for the client");
  rt::DISABLE_BREAK_CHECK(rt);
  CriticalErrorGuard critical_error(rt);
  if (!take_client_paragraphs(rt, run)) return refuse_at_start("the client's 512 paragraphs of memory cannot be taken");
  if (!PARSE_SWITCHES(rt::command_tail(rt), run.switches)) return kRefused;
  // Has to follow PARSE_SWITCHES, which reads the same command tail; from here on the password is
  // at hand only in run.switches.
  blank_password_in_tail(rt, run.switches);
  int linked_user = 0;
  if (!honour_start_code(rt, run, linked_user)) return refuse_at_start("the notifier's link cannot be attached");
  // Declared before the session and the client so that it outlives them. It holds a reference to
  // the link inside run, which is declared earlier still.
  NotifierPopup popup(rt, run.link);
  if (run.link.started_by_notifier && !popup.enter()) return refuse_at_start("the screen cannot be taken over");

  char program_path[rt::kProgramPathBytes] = {};
  const std::uint16_t length = rt::GET_PROGRAM_PATH(rt, program_path);
  run.directories = SET_DATA_DIRECTORIES(run.switches, std::string_view(program_path, length),
                                        rt::notifier_path_text(rt, run.link));
  const vpc::ResolvedPath resolved = vpc::resolve_dos_path(rt.machine, run.directories.first);
  const auto host = dosfs::host_path(resolved.dosfs);
  // Either failure ends the start: a DOS path that does not resolve, or one that resolves but has
  // no place on the host.
  if (resolved.error != 0 || !host.ok())
    return refuse_at_start("the data directory " + run.directories.first + " cannot be found");
  // An empty reason lets the start go on; any other text becomes the refusal line as it is.
  if (const std::string why = dosfs::untrusted_mount(host.value); !why.empty()) return refuse_at_start(why);
  // The late interface and the clock are handed to the session, so they are declared before it and
  // are destroyed after it.
  LateUi late;
  SystemClock clock;
  Session session = make_session({host.value, late, clock});
  // The help file lies in the program's own folder, which is the data directory only when /D is not given.
  const std::string_view program(program_path, length);
  if (const std::size_t cut = program.find_last_of("\\:"); cut != std::string_view::npos) {
    const vpc::ResolvedPath folder = vpc::resolve_dos_path(rt.machine, program.substr(0, cut + 1));
    if (folder.error == 0) session.opener.program_directory = folder.dosfs;
  }
  DosFiles files(session, &rt);
  if (run.link.started_by_notifier) files.notifier_link = &run.link;
  ui::Client client(rt, files, std::cerr);
  client.run.popped_up = run.link.popup_active != 0;
  ui::DosStoreUi store_ui(client);
  // From this line the engine's questions appear in the client's boxes instead of on standard
  // error.
  late.target = &store_ui;
  client.day_view.pickers.select_item_guests = ui::SELECT_ITEM_GUESTS;
  client.day_view.pickers.select_group_members = ui::SELECT_GROUP_MEMBERS;
  client.day_view.pickers.browse_users = ui::BROWSE_USERS;
  client.day_view.pickers.find_text = ui::FIND_TEXT_IN_ENTRIES;
  client.day_view.pickers.directory_members = ui::CHOOSE_DIRECTORY_MEMBERS;
  ui::install_entry_screens(client);
  ui::install_view_screens(client);
  if (run.switches.display & 0x20) client.day_view.personal_view = 1;  // /C: the monthly view first
  ask_network(rt, files, run);

  rt::REDETECT_VIDEO(rt, nullptr);
  const std::uint16_t shared = rt::notifier_flags(rt, run.link);
  // The command line and the notifier's shared flags are joined so that either one can turn colour
  // off, while blinking needs both to leave it alone.
  client.display.black_and_white = run.switches.black_and_white || (shared & rt::kFlagBlackAndWhite);
  client.display.blinking_highlights = !run.switches.steady_highlights && !(shared & rt::kFlagNoBlinkBit);
  client.display.wide = run.switches.wide;
  // The low three bits name the colour set, and 0x20 above them is the monthly view: a display
  // value of 0x23 asks for set 3 and that view. Zero means no set was asked for, and only then
  // does the notifier's own set count.
  client.display.requested_set = run.switches.display & 0x07;
  if (run.link.started_by_notifier && client.display.requested_set == 0)
    client.display.requested_set = run.link.copy.colour_set & 0x07;
  ui::SET_COLOUR_SCHEME(client);
  ui::KeyLineGuard line(client, 0);
  install_month_calendar(client);
  if (run.switches.batch_mode != 0) {
    // A copy, because the batch start may change the display; it is put back if an ordinary start
    // follows. A false result from run_batch_start means the work is done and run.exit_code holds
    // its outcome.
    const ui::DisplayFlags display = client.display;
    if (!run_batch_start(client, run)) {
      end_screen(client);
      return run.exit_code;
    }
    // New activity (/L, /X 2): the user's ordinary start, in his own colours.
    run.switches.batch_mode = 0;
    client.display = display;
    ui::SET_COLOUR_SCHEME(client);
  }
  ui::REDRAW_MAIN_SCREEN(client);
  rt::HIDE_CURSOR(rt);
  if (load_installation(client) == DataLevelResult::kNewer)
    return refuse(client, " EC03 ", "EC03: the data are of a newer version");
  set_start_date(client);

  int user = 0;
  switch (identify_user(client, run, linked_user, user)) {
    case Identified::kDeleted: return refuse(client, " User account is deleted. ", "the user account is deleted");
    case Identified::kNobody: return refuse(client, " Invalid Login. ", "invalid login");
    case Identified::kUser:
    case Identified::kManager: break;
  }
  // Must be set before enter_session. After that call the number is read from the session again,
  // not from the local.
  session.client.current_user = user;
  if (enter_session(client, run) == Entry::kEnded) {
    end_screen(client);
    return run.exit_code;
  }
  client.manager.automatic = run.switches.automatic;
  if (session.client.current_user == SYSMANAGER) {
    client.run.current_user_name = kSysManagerName;
  } else {
    UserRecord record{};
    READ_USER_NAME(session, session.client.current_user, &record, false);
    // The stored name may fill its field without a terminating zero, so the length is bounded by
    // the field. Trailing blanks then go, and the test for empty keeps back() off an empty string
    // when the name was all blanks.
    client.run.current_user_name.assign(reinterpret_cast<const char*>(record.name),
                                        strnlen(reinterpret_cast<const char*>(record.name), sizeof record.name));
    while (!client.run.current_user_name.empty() && client.run.current_user_name.back() == ' ')
      client.run.current_user_name.pop_back();
    client.run.current_is_resource = (record.flags & kUserResource) != 0;
    menus::LOAD_CLIENT_OPTIONS(client);  // the user's date and time forms
  }
  menus::MenuEngine engine(client);
  engine.calendar = month_calendar_keys();
  // Ctrl-Up and Ctrl-Down (the week keys) and the client's other hot keys reach the menus as the pending word.
  rt::INSTALL_HOT_KEYS(rt, ui::kClientHotKeys, nullptr, 0, 0);
  // Holds the engine by reference, and the engine is destroyed before the client that keeps this
  // function. That is why it is cleared as soon as the menu loop returns.
  client.parts.redraw_menu_stack = [&engine] { menus::draw_menus_of_main_screen(engine); };
  client.parts.print_screen = [&client] { print::PRINT_SCREEN(client); };
  client.parts.run_pinkpad = [&client](int mode, const ItemRecord* item) {
    return ui::RUN_DOS_PINKPAD(client, mode, item);
  };
  client.parts.run_memo_calculator = [&client] {
    ui::AccessoryLaunch launch;
    launch.program = ui::Accessory::kTallypad;
    ui::RUN_ACCESSORY(client, 0, 0, launch);
  };
  client.parts.show_entry_card = [&client](int entry) { ui::SHOW_ENTRY_CARD(client, entry); };
  ui::REDRAW_MAIN_SCREEN(client);
  // Leaving the review by AbortToMenu only cuts the review short: the exception stops here and the
  // redraw still follows.
  engine.start_screen = [&client] {
    try {
      ui::REVIEW_NEW_ITEMS_AT_START(client);
    } catch (const ui::AbortToMenu&) {
    }
    // The review's lists and boxes went over the menus: the main screen again before its loop.
    ui::REDRAW_MAIN_SCREEN(client);
  };
  if (session.client.current_user == SYSMANAGER) {
    // The system manager has no book of his own: his run starts with the way to his lists typed ahead.
    engine.start_screen = nullptr;
    engine.pending_key = menus::TAKE_TYPED_AHEAD_KEY(client);
  } else {
    engine.start_screen();
  }
  menus::run_menu_loop(engine);
  client.parts.redraw_menu_stack = nullptr;
  client.parts.print_screen = nullptr;
  end_screen(client);
  // Looked at only after end_screen, so the line stays readable on the cleared screen.
  if (client.manager.refused) {
    std::cerr << "mrv: the manager's password was not accepted\n";
    return kRefused;
  }
  return 0;
}

}  // namespace mrv::dos::mrv_client

/*
 * Starts one resident part, from its command tail to the installed hot keys and background steps.
 * RUN_RESIDENT_PART reads the switches, blanks the password, deals with a copy that is already
 * resident, then settles directories, engine and users. Only when all of that has succeeded does
 * it fill the data group and install its handlers. The ResidentNotifier it builds is handed to
 * set_resident_notifier, and the installed routines work on it through a reference. Fixed offsets
 * in the data group hold what is shared: the published block, the mark, the path, the stack and
 * the step records.
 */
#include "dos/mrvtsr/resident_part.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "dos/mrvtsr/call_up.h"
#include "dos/mrvtsr/hand_over.h"
#include "dos/mrvtsr/notices.h"
#include "dos/mrvtsr/notifier.h"
#include "dos/mrvtsr/resident_copy.h"
#include "dos/mrvtsr/watched_users.h"
#include "dos/runtime/keys/hot_keys.h"
#include "dos/runtime/keys/keyboard.h"
#include "dos/runtime/notifier/notifier_side.h"
#include "dos/runtime/screen/console_output.h"
#include "dos/runtime/startup/background_step.h"
#include "dos/runtime/startup/startup.h"
#include "dos/runtime/text/text_paths.h"
#include "platform/dos/vpc/dos_paths.h"
#include "platform/dos/vpc/machine.h"
#include "platform/dosfs/dosfs.h"
#include "platform/dosfs/remote_files.h"
#include "store/users/system_header.h"

namespace mrv::mrvtsr {
namespace {

// Places in the data group, each reckoned from the one before: the shared block, the path at 0x40
// behind its start, the stack, then a 4-byte slot and a 16-byte record for each of the two steps.
constexpr std::uint16_t kBlock = rt::kProgramDataOffset;
constexpr std::uint16_t kPath = kBlock + 0x40;
constexpr std::uint16_t kPathBytes = 0x60;
constexpr std::uint16_t kStack = kPath + kPathBytes;
constexpr std::uint16_t kStepSlot = kStack + rt::kNotifierStackBytes;
constexpr std::uint16_t kStepRecord = kStepSlot + 4;
constexpr std::uint16_t kKeySlot = kStepRecord + 16;
constexpr std::uint16_t kKeyRecord = kKeySlot + 4;
// These checks stop the build when one area grows into the next. The mark sits between the block
// and the path: 0x30 + 10 bytes ends at 0x3A, below the path's 0x40.
static_assert(kKeyRecord + 16 <= kHandOverOffset);
static_assert(kHandOverOffset + sizeof(HandOver) <= rt::kProgramDataOffset + kPartStaticData);
static_assert(kResidentMarkOffset >= kBlock + sizeof(rt::NotifierSharedBlock));
static_assert(kResidentMarkOffset + sizeof(ResidentMark) <= kPath);
constexpr std::uint16_t kPopupStackNeed = 0x100;
constexpr std::uint32_t kKeyStepTicks = 2;

// The text goes in as an argument, so a percent sign in a path or name is not read as a format.
void line(rt::Runtime& rt, const std::string& text) { rt::console_printf(rt, "%s\n", {text.c_str()}); }

// The banner box: what the switches do, the defaults marked "*".
void banner(rt::Runtime& rt) {
  static const char* const kLines[] = {
      " MRVTSR  Ver 2.56/3.00.00",
      " /U user:k1,k2  the user to watch and his keys",
      " /N+ /N- /N0    notices on* / off / none at all",
      " /L+ /L- /Lg    call MRV up on news / not* / in graphics too",
      " /E+ /E- /ES    expanded memory on* / off / for the swap only",
      " /P+ /P-        password at every call-up on* / off",
      " /B+ /B-        black and white on / off*",
      " /I ATMQRNFCH   kinds to ignore",
      " /DS swap_dir   directory of the swap file",
      " /DE exec_dir   directory of MRV.EXE",
      " /TW mm:ss      how long a notice waits (0:20*)",
      " /R             remove MRVTSR",
      " F12 or Ctrl-Shift-C: run MRV",
      " Ctrl-Shift-N / Ctrl-Shift-D: notify / do not disturb",
  };
  const std::string rule(62, '\xCD');
  line(rt, "\xC9" + rule + "\xBB");
  for (const char* l : kLines) {
    std::string text = l;
    // Brings each line to the rule's 62 characters so that the right border lines up; a longer
    // line would be cut.
    text.resize(rule.size(), ' ');
    line(rt, "\xBA" + text + "\xBA");
  }
  line(rt, "\xC8" + rule + "\xBC");
}

// Every start failure: its message (behind the banner) and exit code 1.
int fail(rt::Runtime& rt, const std::string& message) {
  line(rt, message);
  return 1;
}

// Gives the full path with a closing backslash, so callers can append a file name directly. An
// empty name or one that FULL_PATH refuses gives an empty string.
std::string full_directory(rt::Runtime& rt, const std::string& dir) {
  std::string full;
  if (dir.empty() || !rt::FULL_PATH(rt, dir.c_str(), full)) return {};
  if (full.back() != '\\') full += '\\';
  return full;
}

bool exists(rt::Runtime& rt, const std::string& path) { return rt.kernel.get_attributes(path).ok(); }

// A variable of the program's DOS environment.
std::string environment_value(rt::Runtime& rt, std::string_view name) {
  const std::uint16_t segment = rt.kernel.environment_segment();
  if (segment == 0) return {};
  const char* at = &rt.machine.record_at<char>(segment, 0);
  // The environment is a run of zero-ended strings closed by an empty one; the guard stops after
  // 256 entries if that end is not met.
  for (int guard = 0; *at != 0 && guard < 256; ++guard) {
    const std::string_view entry(at);
    // The equals sign must follow the name at once, so MRVNAMES=X does not answer for MRVNAME.
    // Case counts.
    if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=')
      return std::string(entry.substr(name.size() + 1));
    at += entry.size() + 1;
  }
  return {};
}

// The values of /P in a tail blanked, so that no other program of the session reads the password there.
void blank_password(char* text, std::size_t length) {
  // Writing i + 1 < length rather than length - 1 keeps an empty tail from wrapping round.
  for (std::size_t i = 0; i + 1 < length; ++i) {
    if (text[i] != '/' || (text[i + 1] != 'P' && text[i + 1] != 'p')) continue;
    // A P behind a double slash is not taken for the switch.
    if (i > 0 && text[i - 1] == '/') continue;
    std::size_t j = i + 2;
    // /P+ and /P- are settings and carry no password.
    if (j < length && (text[j] == '+' || text[j] == '-')) continue;
    // Overwrites in place up to the next slash, carriage return or zero: "/Pabc /Q" keeps its
    // length and its /Q, with four blanks between them.
    for (; j < length && text[j] != '/' && text[j] != '\r' && text[j] != 0; ++j) text[j] = ' ';
  }
}

std::string own_path;  // the environment goes when the part stays resident

}  // namespace

// Returns 0 when the part is to stay resident and 1 when the start ends here. Every return of 1
// comes before the first install, so a failed start leaves no hot key or step behind.
int RUN_RESIDENT_PART(rt::Runtime& rt, int part) {
  own_path = rt.kernel.program_path();
  if (rt.screen.column != 0) rt::console_printf(rt, "\n");  // behind the loader's "Press any key..."
  std::string tail = rt::command_tail(rt);
  auto n = std::make_unique<ResidentNotifier>(rt);
  NotifierSettings& s = n->settings;
  // The switches must be read before the blanking below, which wipes the password out of the text
  // they come from.
  s = read_notifier_switches(tail);
  vpc::ProgramSegmentPrefix& psp = rt.psp();
  // The text exists three times: in the PSP, in the runtime's buffer and in the local string. All
  // three are blanked before any return. The mask keeps the length within the 127 characters a PSP
  // tail can hold.
  blank_password(reinterpret_cast<char*>(psp.tail), psp.tail_length & 0x7F);
  char* copy = const_cast<char*>(rt::command_tail(rt));
  blank_password(copy, std::strlen(copy));
  blank_password(tail.data(), tail.size());
  if (!s.quiet) banner(rt);
  if (!s.syntax_error.empty()) return fail(rt, "Syntax error: " + s.syntax_error);
  // A copy that is to stay is dealt with before any directory or user is looked up, since this
  // start needs none of its own.
  if (const std::uint16_t copy = find_resident_copy(rt); copy != 0 && !s.remove) {
    // A second copy never stays: what it was given goes to the resident one.
    set_copy_disabled(rt, copy, false);
    line(rt, HAND_OVER(rt, copy, s));
    return 1;
  }
  // Reached with a wish to remove or with no copy found; going on means that this part may become
  // the resident one.
  if (const std::optional<int> ended = settle_resident_copy(rt, tail)) return *ended;

  // The directories: data (/DD or the program's own), the client's, the swap file's.
  const std::string own_dir = own_path.substr(0, own_path.find_last_of("\\:") + 1);
  n->data_dir = full_directory(rt, s.data_dir.empty() ? own_dir : s.data_dir);
  // At most 90 characters pass, which leaves 6 of the path area's 96 bytes for the user part and
  // the ending zero.
  if (n->data_dir.empty() || n->data_dir.size() + 5 >= kPathBytes)
    return fail(rt, "Cannot find MRV executable/data-file main directory.");
  // The first directory that holds the client wins: the one from the switches, then the program's
  // own, then the data directory. One not given comes back empty and is skipped.
  for (const std::string& dir : {s.program_dir, own_dir, n->data_dir}) {
    const std::string full = full_directory(rt, dir);
    // The program file as DOS names it, or as the host keeps a program: without its extension.
    if (!full.empty() && (exists(rt, full + "MRV.EXE") || exists(rt, full + "MRV"))) {
      // The name with its extension is kept even when only the bare MRV was found.
      n->client = full + "MRV.EXE";
      break;
    }
  }
  if (n->client.empty()) return fail(rt, "Cannot find MRV executable/data-file main directory.");
  n->swap_dir = full_directory(rt, s.swap_dir.empty() ? own_dir : s.swap_dir);

  // The engine on the data directory's host path.
  if (!exists(rt, n->data_dir + "NAMESTR.DAT")) return fail(rt, "Cannot find file: " + n->data_dir + "NAMESTR.DAT");
  if (!OPEN_ENGINE(*n)) return fail(rt, "Cannot find file: " + n->data_dir + "NAMESTR.DAT");

  // The users.
  if (s.users.empty() || s.users.front().name.empty()) {
    // When the first user has no name, the entry's other settings are kept and the name comes from
    // MRVNAME. The list shrinks to that single entry, or to none if the variable is missing too.
    UserSwitch wanted = s.users.empty() ? UserSwitch{} : s.users.front();
    wanted.name = user_name_of(environment_value(rt, "MRVNAME"));
    s.users.clear();
    if (!wanted.name.empty()) s.users.push_back(wanted);
  }
  if (!s.user_file.empty()) {
    const std::string why = READ_USER_FILE(rt, n->data_dir, s.user_file, s.users);
    if (!why.empty()) return fail(rt, why);
  }
  // Checked only after the switches, the environment and the user file have all had their turn.
  if (s.users.empty() && !s.no_user) return fail(rt, "User name is required to load MRVTSR.");
  if (s.users.size() > kMaxUsers) return fail(rt, "Error: Too many MRVTSR users specified (max=10).");
  if (const std::string why = SET_UP_USERS(*n); !why.empty()) return fail(rt, why);
  if (s.show_directories) {
    rt::console_printf(rt, "\n MRVTSR directories (Press any key...)\n Data: <%s>\n Exec: <%s>\n Swap: <%s>\n",
                       {n->data_dir.c_str(), n->client.c_str(), n->swap_dir.c_str()});
    std::string users;
    for (const WatchedUser& u : n->users) users += (users.empty() ? "" : ",") + u.name;
    rt::console_printf(rt, "  Wan: <>  User: (%s)\n", {users.c_str()});
    rt::READ_KEY(rt);
  }
  // Needs the final number of users, so it comes after SET_UP_USERS.
  n->timings = user_timings(s.timings, static_cast<int>(n->users.size()));
  if (s.popups) n->popups = *s.popups;

  // The link's block with the first user's path, the hot keys, the background steps.
  std::string path = n->data_dir + (n->users.empty() ? std::string() : n->users.front().user_part);
  // The + 1 copies the ending zero as well. Without users the path is the data directory alone.
  std::memcpy(&rt.data<char>(kPath), path.c_str(), path.size() + 1);
  n->path_text = kPath;
  // Points just behind the directory, where the user part begins: with "C:\" it is kPath + 3.
  n->path_cut = static_cast<std::uint16_t>(kPath + n->data_dir.size());
  rt::NotifierBlockSetup setup;
  setup.options = s.options;
  setup.path_text = kPath;
  setup.path_cut = n->path_cut;
  // A negative colour set, meaning none was chosen, is published as 0.
  setup.colour_set = static_cast<std::uint8_t>(s.colour_set < 0 ? 0 : s.colour_set);
  setup.graphics_flags = s.graphics_flag ? 1 : 0;
  rt::PUBLISH_NOTIFIER_BLOCK(rt, kBlock, setup);
  ResidentMark& mark = own_mark(rt);
  // From these bytes is_copy in a later start tells this program from others that use the same
  // library.
  std::memcpy(mark.program, kProgramMark, sizeof kProgramMark);
  mark.disabled = 0;
  rt.data<HandOver>(kHandOverOffset) = HandOver{};

  // Taken before the move, which leaves n empty. The object itself keeps its address, so the
  // routines below may hold the reference as long as the notifier lives.
  ResidentNotifier& notifier = *n;
  set_resident_notifier(std::move(n));
  const std::vector<std::uint16_t> keys = hot_key_table(notifier);
  rt::INSTALL_HOT_KEYS(rt, keys, [&notifier](rt::Runtime& r, std::uint16_t key) {
    // Another start can set this flag at any moment, so it is loaded afresh at every key; the
    // background step does the same.
    if (vpc::atomic_word(own_mark(r).disabled).load() != 0) return;
    HOT_KEY_HANDLER(notifier, key);
  }, kPopupStackNeed, rt::kStatePopUp);
  rt::set_popup_stack(rt, kStack, kStack + rt::kNotifierStackBytes);
  // The period comes from the timings worked out above, whereas the key step below runs at a fixed
  // 2 ticks.
  notifier.step.period = notifier.timings.step;
  notifier.step.runs_during_popups = true;
  notifier.step.routine = [&notifier](rt::Runtime& r) {
    if (vpc::atomic_word(own_mark(r).disabled).load() != 0) return;
    BACKGROUND_STEP(notifier);
  };
  rt::INSTALL_BACKGROUND_STEP(rt, notifier.step, kStepSlot, kStepRecord);
  notifier.key_step.period = kKeyStepTicks;
  notifier.key_step.runs_during_popups = true;
  notifier.key_step.routine = [&notifier](rt::Runtime&) { TAKE_KEYS_WHILE_CLIENT_RUNS(notifier); };
  rt::INSTALL_BACKGROUND_STEP(rt, notifier.key_step, kKeySlot, kKeyRecord);
  rt::console_printf(rt, "MRVTSR part %d is resident (F12 calls the client)\n", {part});
  // Set last, when the block, the mark, the keys and both steps are in place.
  rt.control.resident_flag = 1;
  return 0;
}

}  // namespace mrv::mrvtsr

/*
 * Turns the users named in the switches or in a user file into the notifier's list of watched
 * users. READ_USER_FILE loads the text and read_user_lines splits it into the same UserSwitch
 * entries that SET_UP_USERS takes from the settings. SET_UP_USERS finds each user's number, marks
 * his activity file and appends him to n.users; only when the whole list stands does PROVE_AT_LOAD
 * try a given password on it. Failures come back as message text, and an empty string means
 * success.
 */
#include "dos/mrvtsr/watched_users.h"

#include <algorithm>

#include "dos/runtime/keys/hot_keys.h"
#include "platform/dos/vpc/kernel.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"
#include "store/users/name_lookup.h"
#include "store/users/passwords.h"
#include "store/users/user_options.h"
#include "store/users/user_records.h"
#include "dos/runtime/notifier/notifier_link.h"

namespace mrv::mrvtsr {
namespace {

constexpr std::uint16_t kWatched = 0x0800;
constexpr std::uint16_t kChatWaitingBit = 0x0040;
constexpr std::size_t kBlock = 512;

// Ctrl-1, Ctrl-2, ... on the main keyboard's digits.
std::uint16_t numbered_key(std::size_t i) { return rt::hot_key(static_cast<std::uint8_t>(0x02 + i % 10), 0x04); }

}  // namespace

// Cuts the last directory name out of the activity file's path: "D:\MRV\U7\A.DAT" gives "U7", and
// so does "U7\A.DAT". A path without a directory gives an empty string.
std::string user_part_of(Session& session, int user) {
  const std::string path = BUILD_DATA_PATH(session, kActivityFile, user);
  const std::size_t file = path.find_last_of("\\/");
  if (file == std::string::npos || file == 0) return {};
  const std::size_t dir = path.find_last_of("\\/", file - 1);
  return path.substr(dir == std::string::npos ? 0 : dir + 1, file - (dir == std::string::npos ? 0 : dir + 1));
}

// The result is 16 characters wide whatever the name: a longer one is cut, and an odd space goes
// to the right, so five letters get 5 spaces before and 6 after.
std::string centred_name(const std::string& name) {
  const std::string n = name.substr(0, 16);
  const std::size_t left = (16 - n.size()) / 2;
  return std::string(left, ' ') + n + std::string(16 - n.size() - left, ' ');
}

std::string SET_UP_USERS(ResidentNotifier& n) {
  Session& session = *n.session;
  const NotifierSettings& s = n.settings;
  std::size_t numbered = 0;
  for (const UserSwitch& wanted : s.users) {
    WatchedUser u;
    int number = 0;
    try {
      number = find_logon_user(session, wanted.name);
    } catch (const std::exception&) {
      number = 0;
    }
    if (number <= 0) return "Cannot find user name: " + wanted.name;
    u.number = static_cast<std::uint16_t>(number);
    u.name = wanted.name;
    u.centred = centred_name(wanted.name);
    u.keys = wanted.keys;
    // The counter moves only for users without keys: if the second of three has his own, the
    // others get Ctrl-1 and Ctrl-2. A single user without keys stays without.
    if (u.keys.empty() && s.users.size() > 1) u.keys.push_back(numbered_key(numbered++));
    u.watch_mask = wanted.watch_mask;
    u.no_fyi = wanted.no_fyi;
    u.user_part = user_part_of(session, number);
    const auto no_fyi = static_cast<std::uint16_t>(wanted.no_fyi ? kNoFyiFlag : 0);
    try {
      // The first mask says which bits survive, the second which are set: flags of 0x1040 become
      // 0x0800 without /IF and 0x1800 with it.
      UPDATE_ACTIVITY_FLAGS(session, number, static_cast<std::uint16_t>(~(kChatWaitingBit | kNoFyiFlag)),
                            static_cast<std::uint16_t>(kWatched | no_fyi));
    } catch (const std::exception&) {
      return "Cannot read Password setup from the file: " + BUILD_DATA_PATH(session, kActivityFile, number);
    }
    const UserOptions& options = session.activity.header_copy.options;
    std::uint16_t password = 0;
    // A password switch on the command line decides alone, even when it turns the question off;
    // the user's own option counts only without one.
    if (s.password_switch)
      password = s.options & kOptionPasswordEveryCall;
    else if (options.option_bits & kUserOptionVerifyPassword)
      password = kOptionPasswordEveryCall;
    u.default_lead = default_lead_minutes(options);
    u.quick_alarm = options.quick_alarm;
    // Unproven until his first call-up, whatever his place in the list.
    u.flags = static_cast<std::uint16_t>((s.options & 0x00BF & ~0x0003) | password | kOptionNotFirstUser);
    n.users.push_back(std::move(u));
  }
  if (!s.password.empty()) return PROVE_AT_LOAD(n);
  return {};
}

std::string PROVE_AT_LOAD(ResidentNotifier& n) {
  // Taken over and wiped: the password is never kept, shown or handed on.
  ClearPassword typed(n.settings.password);
  n.settings.password.clear();
  Session& session = *n.session;
  bool fits = false;
  // The loop goes on after a fit, since one password may prove several users. Both bits are
  // cleared before the guest bit is set, so a full password leaves neither.
  for (WatchedUser& u : n.users) {
    UserRecord record{};
    READ_USER_NAME(session, u.number, &record, false);
    const PasswordFit fit = FIT_LOGON_PASSWORD(session.directory.header, record, u.number, typed);
    if (fit == PasswordFit::kNone) continue;
    fits = true;
    u.flags &= static_cast<std::uint16_t>(~(kOptionNotFirstUser | rt::kFlagGuestRights));
    if (fit == PasswordFit::kGuest) u.flags |= rt::kFlagGuestRights;
  }
  return fits ? std::string() : "Error: The password fits no MRVTSR user.";
}

bool read_user_lines(std::string_view text, std::vector<UserSwitch>& users, std::size_t block) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == 0x1A) break;
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n' && text[end] != 0x1A) ++end;
    // Leading blanks do not count: with a block of 512, a line of 511 characters passes and one of
    // 512 fails. Users from earlier lines are already in the list by then.
    if (end - i >= block) return false;
    std::string_view l = text.substr(i, end - i);
    UserSwitch u;
    // "/I" letters after the name and keys.
    std::string_view ignore;
    for (std::size_t k = 0; k + 1 < l.size(); ++k) {
      // A slash that follows another slash starts no switch, so "//I" stays part of the line. In
      // "ANN:F5 /IF" the letters are "F" and "ANN:F5 " is left for name and keys.
      if (l[k] == '/' && (l[k + 1] == 'I' || l[k + 1] == 'i') && (k == 0 || l[k - 1] != '/')) {
        ignore = l.substr(k + 2);
        l = l.substr(0, k);
        break;
      }
    }
    std::size_t colon = std::string_view::npos;
    // Looks for the first single colon; a doubled one is stepped over as a pair, so "A::B:F5"
    // splits into "A::B" and "F5".
    for (std::size_t k = 0; k < l.size(); ++k) {
      if (l[k] != ':') continue;
      if (k + 1 < l.size() && l[k + 1] == ':') {
        ++k;
        continue;
      }
      colon = k;
      break;
    }
    u.name = user_name_of(l.substr(0, colon));
    if (colon != std::string_view::npos) {
      std::string_view keys = l.substr(colon + 1);
      while (!keys.empty() && (keys.back() == ' ' || keys.back() == '\t' || keys.back() == ',' || keys.back() == ';'))
        keys.remove_suffix(1);
      // Keys that do not parse are no error: the user stays in the list with none.
      if (const auto k = parse_hot_keys(keys)) u.keys = *k;
    }
    bool no_fyi = false;
    std::string letters;
    for (char ch : ignore) {
      if (ch != ' ' && ch != '\t' && ch != ',' && ch != ';' && ch != '"' && ch != '\'') letters += ch;
    }
    // ignored_kinds() also sets no_fyi, so this has to come before no_fyi is stored.
    u.watch_mask &= static_cast<std::uint16_t>(~ignored_kinds(letters, no_fyi));
    u.no_fyi = no_fyi;
    if (!u.name.empty()) users.push_back(u);
    i = end;
  }
  return true;
}

std::string READ_USER_FILE(rt::Runtime& rt, const std::string& data_dir, const std::string& name,
                           std::vector<UserSwitch>& users) {
  std::string path = name.substr(0, name.find_first_of(" /,;()+*?"));
  // The extension is settled before data_dir goes in front, so a dot in that directory does not
  // count as one. data_dir must end in its separator, as none is added.
  if (path.find('.') == std::string::npos) path += ".USR";
  if (path.size() < 2 || path[1] != ':') path = data_dir + path;
  const vpc::DosResult opened = rt.kernel.open_file(path, 0x40);
  if (!opened.ok()) return "Cannot find file: " + path;
  const auto handle = static_cast<std::uint16_t>(opened.value);
  std::string text;
  std::vector<std::uint8_t> buffer(kBlock);
  for (;;) {
    const vpc::DosResult r = rt.kernel.read_file(handle, buffer);
    if (!r.ok()) {
      rt.kernel.close_file(handle);
      return "Error reading file: " + path;
    }
    if (r.value == 0) break;
    text.append(buffer.begin(), buffer.begin() + r.value);
    // Ends the reading once the text passes 65,536 bytes; in full blocks of 512 that is at 66,048.
    // What was read so far is still parsed.
    if (text.size() > 0x10000) break;
  }
  rt.kernel.close_file(handle);
  if (!read_user_lines(text, users, kBlock)) return "Line too long in file: " + path;
  return {};
}

}  // namespace mrv::mrvtsr

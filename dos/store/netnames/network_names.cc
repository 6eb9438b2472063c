/*
 * Brings the user directory into line with a text file of names: lines are read and all general
 * questions answered before any user is touched, then each line either finds an existing user or
 * adds one. The numbers found or added are collected, and users missing from that collection are
 * afterwards offered for deactivation. Esc at a prompt travels back as an empty optional or false
 * and ends the run with result 0, leaving what was already done in place. Counts go straight into
 * the caller's structure, so they are valid for a stopped run too.
 */
#include "dos/store/netnames/network_names.h"

#include <set>
#include <vector>

#include "store/base/texts.h"
#include "store/base/name_compare.h"
#include "store/base/text_ops.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/mail/wan_config.h"
#include "store/maintenance/user_maintenance.h"
#include "store/users/accounts.h"
#include "store/users/add_user.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv::dos {

namespace {

constexpr std::size_t kNameLength = 18, kPasswordLength = 10, kExtensionLength = 5, kTypedExtension = 4;
// The low 14 bits hold the number, up to 16383, and the next bit records the leading zero that a
// number alone would lose.
constexpr std::uint16_t kExtensionDigits = 0x3FFF, kExtensionPadded = 0x4000;
enum PromptKinds : int {
  kGlobalQuestion = 18, kGlobalMaster = 19, kGlobalGuest = 20, kIndividualQuestion = 21, kExtensionQuestion = 22,
  kRemovalQuestion = 23, kMasterFor = 24, kGuestFor = 25, kExtensionFor = 26, kDeleteUser = 27,
};

// The cut comes before the trimming, so leading blanks use up the length: three blanks and ABC cut
// to 5 give AB.
std::string field(std::string_view text, std::size_t length) {
  std::string f(text.substr(0, std::min(text.size(), length)));
  while (!f.empty() && (f.back() == ' ' || f.back() == '\t')) f.pop_back();
  while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.erase(f.begin());
  return f;
}

// The answer of a prompt; none for Esc, which stops the import.
std::optional<std::string> ask(Session& session, int kind, std::string_view text, std::size_t length,
                               bool secret = false) {
  return session.ui.prompt_string(kind, text, length, secret);
}
// An empty or different answer is neither yes nor no, so each caller's choice of test decides the
// default.
bool yes(const std::string& answer) { return !answer.empty() && (answer[0] == 'Y' || answer[0] == 'y'); }
bool no(const std::string& answer) { return !answer.empty() && (answer[0] == 'N' || answer[0] == 'n'); }

bool refused_name(std::string_view name) {
  // The emptiness test must come first, as the next one reads the first character. The prefix test
  // also refuses longer names that begin with SYSMANAGER.
  return name.empty() || name[0] == '$' || is_reserved_logon_name(name) || name.substr(0, 10) == "SYSMANAGER";
}

// The extension word: its digits, 0x4000 when typed with a leading zero; 0 when it does not fit.
std::uint16_t extension_word(const std::string& text) {
  const std::string digits = field(text, kExtensionLength);
  if (digits.empty()) return 0;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > kExtensionDigits) return 0;
  // "0123" gives 123 with 0x4000, that is 0x407B, while "0" stays 0 without the mark. Five digits
  // at most keep the sum far from overflow.
  return static_cast<std::uint16_t>(value | (digits[0] == '0' && value != 0 ? kExtensionPadded : 0));
}

// Gives nothing only when the file cannot be opened; an empty file gives an empty list.
std::optional<std::vector<std::string>> read_lines(const std::string& path, int& unreadable) {
  auto opened = dosfs::open(path, dosfs::kDenyNone);
  if (!opened.ok()) return std::nullopt;
  std::string text;
  std::vector<std::uint8_t> piece(kNetNamesLineLimit);
  for (;;) {
    auto got = dosfs::read(opened.value, piece);
    if (!got.ok() || got.value == 0) break;
    text.append(reinterpret_cast<const char*>(piece.data()), got.value);
  }
  dosfs::close(opened.value);
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // A run of CR and LF counts as one break, so empty lines vanish. The position moves on before
    // the tests below, whose continue would otherwise repeat the same line for ever.
    at = end == std::string::npos ? text.size() : text.find_first_not_of("\r\n", end);
    if (at == std::string::npos) at = text.size();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (line.size() >= kNetNamesLineLimit) {
      // The count matters beyond reporting: a single overlong line makes run() skip the removal of
      // unlisted users.
      ++unreadable;
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

// The two global passwords are either both set or both absent, which lets add_line test only the
// first before using both.
struct Answers {
  std::optional<std::string> global_master, global_guest;
  bool individual = false;
  bool ask_extensions = false;
  bool confirm_removal = true;
};

std::optional<Answers> ask_answers(Session& session) {
  Answers a;
  auto global = ask(session, kGlobalQuestion, "", 1);
  if (!global) return std::nullopt;
  if (yes(*global)) {
    a.global_master = ask(session, kGlobalMaster, "", kPasswordLength, true);
    if (!a.global_master) return std::nullopt;
    a.global_guest = ask(session, kGlobalGuest, "", kPasswordLength, true);
    if (!a.global_guest) return std::nullopt;
  } else {
    // Asked only when global passwords were declined, so the two ways never apply together.
    auto individual = ask(session, kIndividualQuestion, "", 1);
    if (!individual) return std::nullopt;
    a.individual = yes(*individual);
  }
  auto extensions = ask(session, kExtensionQuestion, "", 1);
  if (!extensions) return std::nullopt;
  a.ask_extensions = yes(*extensions);
  auto removal = ask(session, kRemovalQuestion, "", 1);
  if (!removal) return std::nullopt;
  // Only an N turns the confirmation off; an empty answer keeps it on.
  a.confirm_removal = !no(*removal);
  return a;
}

class Import {
 public:
  Import(DosFiles& files, const NetworkNamesImport& options, NetworkNamesCounts& counts)
      : files_(files), session_(files.session), options_(options), counts_(counts) {}
  int run();

 private:
  bool add_line(const NetNameLine& line, const Answers& answers);
  bool remove_unlisted(const Answers& answers);

  DosFiles& files_;
  Session& session_;
  const NetworkNamesImport& options_;
  NetworkNamesCounts& counts_;
  // User numbers met in the file, filled by add_line; remove_unlisted spares them.
  std::set<int> listed_;
  bool passwords_from_file_ = false;
};

// False means only that a prompt was left with Esc. A refused name or a failed add returns true,
// so the import goes on with the next line.
bool Import::add_line(const NetNameLine& line, const Answers& answers) {
  if (refused_name(line.name)) {
    ++counts_.refused;
    return true;
  }
  // An existing user is only noted as listed; the passwords and extension on his line are not
  // used.
  if (const int n = find_logon_user(session_, line.name); n > 0) {
    listed_.insert(n);
    ++counts_.listed;
    return true;
  }
  std::string master = line.master, guest = line.guest;
  // Global answers win over individual ones, and the file's passwords count only when neither was
  // chosen. Using one from the file sets the mark on which run() deletes the file.
  if (answers.global_master) {
    master = *answers.global_master;
    guest = *answers.global_guest;
  } else if (answers.individual) {
    auto m = ask(session_, kMasterFor, line.name, kPasswordLength, true);
    if (!m) return false;
    auto g = ask(session_, kGuestFor, line.name, kPasswordLength, true);
    if (!g) return false;
    master = *m;
    guest = *g;
  } else if (!master.empty() || !guest.empty()) {
    passwords_from_file_ = true;
  }
  std::string extension = line.extension;
  if (answers.ask_extensions) {
    auto typed = ask(session_, kExtensionFor, line.name, kTypedExtension);
    if (!typed) return false;
    extension = *typed;
  }
  // Named locals, because the options hold pointers to them and they must live until ADD_USER
  // returns.
  ClearPassword master_password(master), guest_password(guest);
  AddUserOptions add;
  add.name = line.name;
  add.quiet = true;
  add.password = &master_password;
  add.guest_password = &guest_password;
  add.extension = extension_word(extension);
  const int n = ADD_USER(session_, add);
  if (n == 0) return true;
  listed_.insert(n);
  ++counts_.listed;
  ++counts_.added;
  if (options_.show_user) options_.show_user(counts_.added, line.name);
  return true;
}

bool Import::remove_unlisted(const Answers& answers) {
  // Starts at 2, so user 1 is never offered for removal. Free numbers, listed users, those already
  // inactive and resources are passed over as well.
  for (int n = 2; n <= kLastUserNumber; ++n) {
    if (!IS_NUMBER_IN_USE(session_, n) || listed_.count(n) || IS_INACTIVE_USER(session_, n) || IS_RESOURCE(session_, n))
      continue;
    if (answers.confirm_removal) {
      UserRecord record{};
      READ_USER_NAME(session_, n, &record, false);
      auto answer = ask(session_, kDeleteUser, std::string(field_text(record.name)) + " Y/[N]", 1);
      if (!answer) return false;
      // Anything but Y keeps the user, matching the [N] shown as default.
      if (!yes(*answer)) continue;
    }
    if (TOGGLE_USER_INACTIVE(session_, n) == 1) ++counts_.deactivated;
  }
  return true;
}

int Import::run() {
  COUNT_USERS(session_);
  const std::string path = BUILD_DATA_PATH(session_, kNetNames, 0);
  auto lines = read_lines(path, counts_.unreadable);
  // Checked before any question is asked, so a missing file costs the operator no answers.
  if (!lines) {
    session_.ui.show_message(" Cannot find the file NETNAMES.DAT ", {}, MessageKind::kError);
    return 0;
  }
  const HeaderSettings& settings = session_.directory.settings;
  if (settings.wan_exchange && settings.server_name.empty() && !ENSURE_LOCAL_SERVER(session_)) return 0;
  const auto answers = ask_answers(session_);
  if (!answers) return 0;
  if (options_.show_box) options_.show_box();
  bool stopped = false;
  for (const std::string& text : *lines) {
    ++counts_.lines;
    if (auto line = parse_net_name_line(text); line && !add_line(*line, *answers)) {
      stopped = true;
      break;
    }
  }
  if (!stopped) {
    // A file that named nobody, or was not read whole, is no list of the office.
    if (listed_.empty() || counts_.unreadable > 0) {
      counts_.removal_skipped = true;
      session_.ui.show_message(" No names were removed: the file listed nobody or had a line too long to read ",
                               {}, MessageKind::kInformation);
    } else if (!remove_unlisted(*answers)) {
      stopped = true;
    }
  }
  if (passwords_from_file_ && dosfs::remove(path).ok()) counts_.file_deleted = true;
  // Set after a stopped run too, since users may already have been added or deactivated.
  session_.directory.name_list_stale = true;
  return stopped ? 0 : 1;
}

}  // namespace

std::optional<NetNameLine> parse_net_name_line(std::string_view line) {
  if (line.size() >= kNetNamesLineLimit) return std::nullopt;
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  // At most four fields are taken, and text after a fourth bar is ignored. "SMITH|NO_MPWD|ABC"
  // gives name SMITH, no master password, guest password ABC and, through the resize below, an
  // empty extension.
  for (int n = 0; n < 4; ++n) {
    const std::size_t bar = line.find('|', at);
    parts.push_back(line.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at));
    if (bar == std::string_view::npos) break;
    at = bar + 1;
  }
  parts.resize(4);
  NetNameLine out;
  out.name = uppercase_name(field(parts[0], kNameLength), kNameLength);
  out.master = uppercase_name(field(parts[1], kPasswordLength), kPasswordLength);
  out.guest = uppercase_name(field(parts[2], kPasswordLength), kPasswordLength);
  if (out.master == "NO_MPWD") out.master.clear();
  if (out.guest == "NO_GPWD") out.guest.clear();
  out.extension = field(parts[3], kExtensionLength);
  return out;
}

int IMPORT_NETWORK_NAMES(DosFiles& files, const NetworkNamesImport& options, NetworkNamesCounts* counts) {
  // Stands in when the caller wants no counts, so Import can count through its reference without
  // testing for null.
  NetworkNamesCounts local;
  Import import(files, options, counts ? *counts : local);
  return import.run();
}

}  // namespace mrv::dos

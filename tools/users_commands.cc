// mrvtool init, adduser, users and groups: a fresh data directory as an installation makes it, users added as
// the manager adds them, the list of users in use, and the groups and lists with their members.
#include <nlohmann/json.hpp>

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "store/base/bitmap.h"
#include "store/base/kept_value.h"
#include "store/directory/dir_indexes.h"
#include "store/directory/dir_keys.h"
#include "store/directory/group_files.h"
#include "store/users/add_user.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"
#include "store/base/errors.h"
#include "store/files/file_layer.h"
#include "store/users/namestr_file.h"
#include "store/users/new_installation.h"
#include "store/files/opener.h"
#include "store/users/passwords.h"
#include "store/users/system_header.h"
#include "store/users/user_records.h"
#include "store/mail/mail_paths.h"
#include "tools/mrvtool.h"
#include "tools/oem_text.h"
#include "tools/tool_session.h"

namespace mrv::tool {

namespace {

// --range-start YYYY-MM, or this month.
DosDate range_start(const Args& args, const Clock& clock) {
  if (!args.has("range-start")) return {1, clock.now().date.month, clock.now().date.year};
  const std::string text = args.option("range-start");
  unsigned year = 0;
  unsigned month = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%4u-%2u%c", &year, &month, &end) != 2 || year < 1980 || month < 1 || month > 12)
    throw UsageError("--range-start takes YYYY-MM: " + text);
  return {1, static_cast<std::uint8_t>(month), static_cast<std::uint16_t>(year)};
}

// Answers the add command's prompts from the command line.
class AnsweringUi : public HeadlessUi {
 public:
  AnsweringUi(std::string name, std::string password) : HeadlessUi(std::cerr), name_(std::move(name)) {
    password_.take(password);
  }
  std::optional<std::string> prompt_string(int kind, std::string_view, std::size_t, bool,
                                           std::string_view preset) override {
    switch (kind) {
      case kPromptName: return name_;
      case kPromptPassword: return std::string(password_.text());
      case kPromptExtension: return std::string(preset);
      default: return std::string();
    }
  }

 private:
  std::string name_;
  ClearPassword password_;
};

}  // namespace

namespace {

// Passwords are case-blind and at most 9 characters: the clients fold what is typed to capitals, so a password
// stored as typed with small letters could never be entered.
std::string as_clients_take_it(std::string typed) {
  if (typed.size() > kMaxPasswordLength) {
    ClearPassword wiped(typed);  // the text typed goes no further
    throw UsageError("a password has at most " + std::to_string(kMaxPasswordLength) +
                     " characters (case does not count)");
  }
  for (char& c : typed)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return typed;
}

}  // namespace

// A password never comes on the command line, where other accounts can read it: "--password -" reads it from
// the first line of standard input.
std::string password_option(const Args& args) {
  if (!args.has("password")) return {};
  if (args.option("password") != "-")
    throw UsageError("--password takes \"-\" and reads the password from standard input");
  std::string line;
  if (!isatty(STDIN_FILENO)) {
    std::getline(std::cin, line);
    return as_clients_take_it(std::move(line));
  }
  // Typed at a terminal: not shown, and the terminal as it was afterwards whatever happens.
  termios before{};
  if (tcgetattr(STDIN_FILENO, &before) != 0) throw std::runtime_error("cannot read the terminal's settings");
  termios quiet = before;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  quiet.c_lflag |= ECHONL;
  std::cerr << "Password: " << std::flush;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) throw std::runtime_error("cannot turn the terminal's echo off");
  struct Restore {
    const termios& settings;
    ~Restore() { tcsetattr(STDIN_FILENO, TCSAFLUSH, &settings); }
  } restore{before};
  std::getline(std::cin, line);
  return as_clients_take_it(std::move(line));
}

int cmd_init(const Args& args) {
  if (!args.words.empty()) throw UsageError("init takes no words");
  ToolSession t(args, nullptr, DataDirectory::kMayBeMissing);
  const DosDate start = range_start(args, t.clock);
  auto made = dosfs::make_directory(t.session.data_directory);
  if (!made.ok() && made.error != dosfs::kAccessDenied)
    throw std::runtime_error("cannot make the data directory " + t.session.data_directory);
  need_data_directory(t.session.data_directory);

  const std::uint16_t error = create_name_file(t.session, start);
  if (error == dosfs::kFileExists)
    throw std::runtime_error("the data directory already holds namestr.dat: " + t.session.data_directory);
  if (error != 0) throw std::runtime_error("cannot create namestr.dat (DOS error " + std::to_string(error) + ")");
  LOAD_SYSTEM_HEADER(t.session);
  if (!make_mail_directories(t.session)) throw std::runtime_error("cannot make the mail directories");

  char date[16];
  std::snprintf(date, sizeof date, "%04u-%02u-01", static_cast<unsigned>(start.year.get()),
                static_cast<unsigned>(start.month));
  nlohmann::ordered_json out;
  out["range_start"] = date;
  print_json(out);
  return 0;
}

int cmd_adduser(const Args& args) {
  if (args.words.size() != 1) throw UsageError("expected NAME");
  AnsweringUi ui(utf8_to_oem(args.words[0]), password_option(args));
  ToolSession t(args, &ui);
  AddUserOptions options;
  options.resource = args.has("resource");
  if (args.has("number")) options.number = Args::number(args.option("number"));
  LOAD_SYSTEM_HEADER(t.session);
  const int n = ADD_USER(t.session, options);
  if (n == 0) {
    std::cerr << "mrvtool: " << args.words[0] << " was not added\n";
    return 1;
  }
  print_json(nlohmann::ordered_json{{"number", n}});
  return 0;
}

int cmd_users(const Args& args) {
  if (!args.words.empty()) throw UsageError("users takes no words");
  ToolSession t(args);
  SharedFile f = OPEN_DATA_FILE(t.session, kNameFile, 0, 0x40);
  read_header_fresh(t.session, f.handle());
  nlohmann::ordered_json users = nlohmann::ordered_json::array();
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (!(t.session.directory.header.user_bitmap[(n - 1) / 8] & (1 << ((n - 1) % 8)))) continue;
    UserRecord record{};
    READ_USER_RECORD(t.session, n, record, f.handle());
    users.push_back({{"number", n},
                     {"name", oem_to_utf8(field_text(record.name))},
                     {"flags", record.flags.get()},
                     {"resource", (record.flags & kUserResource) != 0},
                     {"inactive", (record.flags & kUserInactive) != 0}});
  }
  print_json(users);
  return 0;
}

namespace {

// A list's entries: the names keyed in its file, as the owner sees them.
nlohmann::ordered_json list_entries(ToolSession& t, int owner, int number) {
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  if (number == kDirectoryListNumber) return names;
  const KeptValue<int> as_owner(t.session.client.current_user, owner);
  GroupSelectionSaver selection(t.session);
  SELECT_GROUP_FILE(t.session, number);
  BTreeIndex record;
  if (BTreeIndex* index = OPEN_GROUP_INDEX(t.session, nullptr, record)) {
    IndexKey key{};
    REWIND_INDEX(*index);
    while (GET_NEXT_KEY(key, *index) == 1)
      if (!(key_flags(key) & kKeyTakenOut)) names.push_back(oem_to_utf8(std::string(key.key_text())));
  }
  return names;
}

// The groups of the table in number order that the test passes: number, name, flags, members (a list's: its
// entries' names), owner (0 for the system-wide ones).
void add_groups(ToolSession& t, int owner, bool personal, nlohmann::ordered_json& out) {
  for (int number = kFirstGroupNumber; number < kFirstGroupNumber + kGroupTableSize; ++number) {
    const GroupEntry& e = t.session.directory.groups.entries[number - kFirstGroupNumber];
    if (!(e.flags & kGroupDefined) || e.name[0] != '$') continue;
    if (((GET_GROUP_KIND(number) & kGroupSystemWide) == 0) != personal) continue;
    UserSet members{};
    READ_GROUP_MEMBERS(t.session, owner, number, members);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int n = 1; n < kFirstGroupNumber + kGroupTableSize; ++n)
      if (TEST_BIT(members.bits, n)) list.push_back(n);
    out.push_back({{"number", number},
                   {"name", oem_to_utf8(field_text(e.name))},
                   {"flags", e.flags.get()},
                   {"owner", personal ? owner : 0},
                   {"members", (e.flags & kGroupList) ? list_entries(t, owner, number) : list}});
  }
}

}  // namespace

int cmd_groups(const Args& args) {
  if (args.words.size() > 1) throw UsageError("groups takes at most a user number");
  const int only = args.words.empty() ? -1 : std::stoi(args.words[0]);
  ToolSession t(args);
  LOAD_SYSTEM_HEADER(t.session);
  nlohmann::ordered_json groups = nlohmann::ordered_json::array();
  LOAD_GROUP_TABLE(t.session, 0);
  if (only <= 0) add_groups(t, 0, false, groups);
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (only >= 0 && n != only) continue;
    if (!(t.session.directory.header.user_bitmap[(n - 1) / 8] & (1 << ((n - 1) % 8)))) continue;
    LOAD_GROUP_TABLE(t.session, n);
    add_groups(t, n, true, groups);
  }
  print_json(groups);
  return 0;
}

}  // namespace mrv::tool

namespace mrv::tool {

// Whether a manager password field is set and whether the password read from standard input is the one it
// holds; never the field's bytes.
int cmd_manager(const Args& args) {
  const std::string which = args.option("check");
  if (which != "system" && which != "resource" && which != "global")
    throw UsageError("--check is system, resource or global");
  std::string typed = password_option(args);
  const ClearPassword password(typed);
  ToolSession t(args);
  LOAD_SYSTEM_HEADER(t.session);
  const UserDirectory& d = t.session.directory;
  const SystemHeader& h = d.header;
  bool set = false, matches = false;
  if (which == "global") {
    set = h.global_password[0] != 0;
    matches = PASSWORD_MATCHES(h.global_password, password, 0, PasswordField::kGlobal, h.installation);
  } else {
    const PasswordField field = which == "system" ? PasswordField::kSystemManager : PasswordField::kResourceManager;
    set = (which == "system" ? h.system_manager_password[0] : h.resource_manager_password[0]) != 0;
    matches = MANAGER_PASSWORD_MATCHES(d, field, password);
  }
  print_json(nlohmann::ordered_json{{"field", which}, {"set", set}, {"matches", matches}});
  return matches ? 0 : 1;
}

}  // namespace mrv::tool

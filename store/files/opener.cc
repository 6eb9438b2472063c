/*
 * Turns a file type code and a user number into a path and opens it with a bounded number of
 * tries. BUILD_DATA_PATH joins the data directory, whose last character may become a tree digit,
 * with a sub-directory and a file name picked by type and user. OPEN_DATA_FILE builds that path
 * afresh, loops over OPEN_FILE and decides whether a failure comes back empty or is fatal; the
 * sync and pair functions are built on it. The outcome stays in session.opener until the next open
 * overwrites it.
 */
#include "store/files/opener.h"

#include <algorithm>
#include <stdexcept>

#include "store/base/errors.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

bool is_one_of(int type, std::initializer_list<int> codes) {
  for (int c : codes)
    if (c == type) return true;
  return false;
}

// Files with a fixed name directly under the data directory.
bool is_fixed_name(int type) {
  return is_one_of(type, {kNameFile, kPostOffices, kPostUsers, kAvailUpdateLog, kWanConfig, kDirectoryFile,
                          kHelpFile, kNetNames, kRestrictFile});
}

bool is_numbered(int type) {
  return is_one_of(type, {kAppointmentBook, kTaskBook, kInTray, kTextHeap, kLogFile, kActivityFile, kSyncIn, kSyncOut,
                          kENoteBook, kUserSettings, kTransferFile});
}

// The name index codes name a group's file when one is selected and the sname selector is off.
bool names_group_file(const OpenerState& s, int type) {
  return type == kGroupFile || ((type == kNameIndex || type == kBackupNameIndex) && !s.use_sname_index &&
                                s.selected_group != 0);
}

// Users 1000 to 1200 share their extension with users 1 to 201, so their files that lie outside the numbered
// directories (in-tray, log, sync, transfer, personal groups) go under their own data tree too.
bool shares_extension(int user) { return user >= 1000; }

// Fixed-name and availability files are shared, so they stay in the main tree. In-tray, log, sync,
// transfer and group files move only from user 1000 on: the in-tray of user 505 stays in the main
// tree while the appointment book of the same user moves.
bool takes_tree_digit(const OpenerState& s, int type, int user) {
  if (is_one_of(type, {kAvailRecords, kAvailIndex}) || is_fixed_name(type)) return false;
  if (is_one_of(type, {kNameIndex, kBackupNameIndex})) return shares_extension(user) && names_group_file(s, type);
  if (is_one_of(type, {kInTray, kGroupDirectory, kGroupFile, kLogFile, kSyncIn, kSyncOut, kTransferFile}))
    return shares_extension(user);
  return true;
}

// Every open builds a path, so without a formatted print.
std::string three_digits(unsigned n) {
  n %= 1000;
  return {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// Stands in for user -1: the first number in use that is neither inactive nor a resource, else the
// last number in use, else 1. With 3 inactive, 12 a resource and 20 active the answer is 20.
int resolve_no_user(const Session& session) {
  const UserLookup* users = session.users;
  if (!users) return 1;
  int last_in_use = 0;
  for (int n = 1; n <= 1200; ++n) {
    if (!users->is_number_in_use(n)) continue;
    last_in_use = n;
    if (!users->is_inactive_user(n) && !users->is_resource(n)) return n;
  }
  return last_in_use ? last_in_use : 1;
}

// A server's availability file: its name cut to 8 characters.
std::string avail_name(const OpenerState& s, const char* extension) {
  std::string name(1, '\\');
  name.append(s.avail_file_name, 0, 8);
  name.append(extension);
  return name;
}

// For numbered types the extension is only a placeholder that BUILD_DATA_PATH replaces. The sname
// selector is tested before the selected group, as in names_group_file; if the two disagreed, a
// name would land in the wrong directory.
std::string name_template(const Session& session, int type) {
  const OpenerState& s = session.opener;
  bool dos = session.flavour == ClientFlavour::kDos;
  switch (type) {
    case kAppointmentBook: return "\\a.001";
    case kTaskBook: return "\\t.001";
    case kInTray: return "\\i.001";
    case kNameFile: return "\\namestr.dat";
    case kGroupFile: return s.group_file_name;
    case kNameIndex:
      if (s.use_sname_index) return "\\sname.idx";
      return s.selected_group ? s.index_group_file_name : "\\cname.idx";
    case kBackupNameIndex:
      if (s.use_sname_index) return "\\snamebck.idx";
      return s.selected_group ? s.index_group_file_name : "\\cnamebck.idx";
    case kTextHeap: return "\\d.001";
    case kLogFile: return dos ? "\\LOGFILE.001" : "\\L.001";
    case kPostOffices: return "\\post.dat";
    case kPostUsers: return "\\postuser.dat";
    case kAvailUpdateLog: return "\\AVupdt.DAT";
    case kActivityFile: return "\\n.001";
    case kWanConfig: return "\\wancfg.dat";
    case kCardIndex1: return "\\NAMBOX1.IDX";
    case kCardIndex2: return "\\NAMBOX2.IDX";
    case kRestrictFile: return "\\RESTRICT.";
    case kAvailRecords: return avail_name(s, ".DAT");
    case kAvailIndex: return avail_name(s, ".IDX");
    case kSyncIn: return "\\SYNCOTRI.0001";
    case kSyncOut: return "\\SYNCOTRO.0001";
    case kDirectoryFile: return "\\dirstr.dat";
    case kENoteBook: return "\\m.001";
    case kHelpFile: return std::string(text_by_number(508));
    case kUserSettings: return "\\c.001";
    case kNetNames: return "\\netnames.dat";
    case kTransferFile: return "\\e.001";
    default: return {};  // 5, 10, 14, 8192 end at their directory
  }
}

// names_group_file has to be asked before the plain index codes, because a selected group sends
// those same codes to a group directory. An empty result means the data directory itself.
std::string sub_directory(const Session& session, int type, int user) {
  const OpenerState& s = session.opener;
  if (is_fixed_name(type)) return {};
  if (is_one_of(type, {kInTray, kWorkDirectory, kSyncIn, kSyncOut, kTransferFile})) return "\\T";
  if (type == kLogFile) return user ? "\\T" : "";
  if (type == kIncomingDirectory) return "\\in";
  if (type == kGroupDirectory || names_group_file(s, type)) return user ? "\\GROUPS\\" : "\\deptmnts\\";
  if (is_one_of(type, {kNameIndex, kBackupNameIndex, kCardIndex1, kCardIndex2})) return {};
  if (is_one_of(type, {kAvailRecords, kAvailIndex})) return "\\avail";
  // Nine users share a directory: user 9 gives 8 / 9 + 1 = 1, user 10 gives 2. User 0 wraps to
  // 65535 in the 16-bit cast, which gives 7282 and, cut to three digits, F282.
  unsigned d = static_cast<std::uint16_t>(user - 1) / 9u + 1u;
  return "\\F" + three_digits(1000 + d);
}

}  // namespace

std::string BUILD_DATA_PATH(Session& session, int type, int user) {
  OpenerState& s = session.opener;
  if (user == -1) user = resolve_no_user(session);
  const std::string sub = sub_directory(session, type, user);

  std::string path = type == kHelpFile && !s.program_directory.empty() ? s.program_directory : session.data_directory;
  // Extensions start again after 999: user 999 gets 999, user 1000 gets 001 and user 1200 gets
  // 201.
  std::string eee = user ? three_digits(static_cast<unsigned>((user - 1) % 999 + 1)) : "000";
  // A tree holds 504 users, so 505 is the first in tree 1 and 1009 the first in tree 2. The digit
  // overwrites the last character of the data directory, so it must go in before the sub-directory
  // is appended.
  int tree = user > 0 ? (user - 1) / 504 : 0;
  if (tree != 0 && !path.empty() && takes_tree_digit(s, type, user)) path.back() = static_cast<char>('0' + tree);
  path += sub;

  std::string name = name_template(session, type);
  if (!name.empty()) {
    bool personal_group = names_group_file(s, type) && user != 0;
    if (is_numbered(type) || (personal_group && !s.keep_extension)) {
      auto dot = name.find('.');
      if (dot != std::string::npos) name = name.substr(0, dot + 1) + eee;
    }
    if (name.front() == '\\' && !path.empty() && path.back() == '\\') path.pop_back();
    path += name;
  }
  // Cleared even when this type did not look at it, so the mark has to be set directly before the
  // build it is meant for.
  s.keep_extension = false;
  return path;
}

namespace {

bool is_book(int type) { return type == kAppointmentBook || type == kTaskBook || type == kENoteBook; }

bool file_exists(const std::string& path) { return dosfs::host_path(path).ok(); }

// A compaction interrupted between moving the book to its backup and the new book into its place leaves both
// and no book. The backup holds every change the book had (the new book may be older), so it takes the name
// back; a client recovering at the same time finds the name taken, which is as good.
bool recover_interrupted_compaction(const std::string& path) {
  const std::string backup = book_sibling_path(path, 'B');
  const std::string compacted = book_sibling_path(path, 'N');
  if (!file_exists(backup) || !file_exists(compacted)) return false;
  dosfs::rename(backup, path);
  dosfs::remove(compacted);
  return file_exists(path);
}

// Directories and the name, card and availability index files are left out: BUILD_DATA_PATH gives
// their paths, but OPEN_DATA_FILE throws for them.
bool opens_by_code(int type) {
  return is_fixed_name(type) || is_one_of(type, {kAppointmentBook, kTaskBook, kInTray, kGroupFile, kTextHeap,
                                                 kLogFile, kActivityFile, kAvailRecords, kSyncIn, kSyncOut,
                                                 kENoteBook, kUserSettings, kTransferFile});
}

}  // namespace

SharedFile OPEN_DATA_FILE(Session& session, int type, int user, std::uint8_t mode, OpenOptions options) {
  OpenerState& s = session.opener;
  s.open_created = false;
  s.last_open_attempts = 0;
  if (!opens_by_code(type)) throw std::logic_error("OPEN_DATA_FILE: no file type " + std::to_string(type));
  if (type == kRestrictFile && session.flavour != ClientFlavour::kDos)
    throw std::logic_error("OPEN_DATA_FILE: file type 23 is the DOS client's");
  s.data_path = BUILD_DATA_PATH(session, type, user);

  // A failed creation is no error here: open_created stays false and the open below decides. The
  // handle's scope ends before the first try, so it does not compete with it.
  if (options.create_first) {
    SharedFile created(CREATE_SHARED_FILE(session, s.data_path, dosfs::kAttrNormal));
    s.open_created = static_cast<bool>(created);
  }

  const bool show_hourglass = session.flavour == ClientFlavour::kWindows;
  bool waiting = false;
  // Failures other than a refusal get up to 1000 tries. The first refusal resets the count to 200,
  // which makes 201 when the very first try is refused; a policy's own number is never reset.
  int remaining = 1000;
  FileCall r;
  const OpenPolicy& policy = s.policy;
  if (policy.attempts > 0) remaining = policy.attempts;
  bool recovered = false;
  for (;;) {
    const std::int64_t started = policy.watchdog_ticks > 0 && policy.ticks ? policy.ticks() : 0;
    r = OPEN_FILE(s.data_path, mode);
    ++s.last_open_attempts;
    --remaining;
    // This times a single try, not the whole loop, and comes before the look at the result: a slow
    // try ends the loop even if it succeeded, and its handle is then returned as usual.
    if (policy.watchdog_ticks > 0 && policy.ticks && policy.ticks() - started > policy.watchdog_ticks) {
      if (policy.on_watchdog) policy.on_watchdog();
      break;
    }
    if (r.ok) break;
    // The mark is set first, so recovery runs at most once per open. When it succeeds, another try
    // follows without a pause, even with retries off.
    if (r.value == dosfs::kFileNotFound && is_book(type) && !recovered) {
      recovered = true;
      if (recover_interrupted_compaction(s.data_path)) continue;
    }
    if (!options.retry_allowed) break;
    if (r.value == dosfs::kFileNotFound || r.value == dosfs::kPathNotFound) break;
    if (r.value == dosfs::kAccessDenied && !waiting) {
      waiting = true;
      if (policy.attempts <= 0) remaining = 200;
      if (show_hourglass) session.ui.begin_wait();
    }
    if (remaining <= 0) break;
    pause_between_attempts(session);
  }
  if (waiting && show_hourglass) session.ui.end_wait();
  s.last_open_error = r.ok ? 0 : r.value;

  if (r.ok) {
    const auto h = static_cast<dosfs::Handle>(r.value);
    *s.opened_last = h;
    s.opened_last_path = s.data_path;
    return SharedFile(h, s.opened_last);
  }
  // Without retries only a refusal is silent; a missing file still reaches the fatal report unless
  // may_be_missing is set.
  if (!options.retry_allowed && r.value == dosfs::kAccessDenied) return {};
  if (options.may_be_missing) return {};
  if (policy.quiet) throw FatalStoreError("cannot open " + s.data_path);
  if (!policy.fatal_format.empty()) {
    std::string text = policy.fatal_format;
    if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, s.data_path);
    SHOW_FATAL_ERROR(session, text, "");
  }
  SHOW_FATAL_ERROR(session, text_by_number(337), s.data_path);
}

// may_be_missing is forced on, so a file still held after the retries also comes back empty. The
// outgoing file is left at its end so that writes append.
SharedFile OPEN_SYNC_FILE(Session& session, bool outgoing, int user, OpenOptions options) {
  options.may_be_missing = true;
  SharedFile f = OPEN_DATA_FILE(session, outgoing ? kSyncOut : kSyncIn, user, 0x12, options);
  if (f && outgoing) SEEK_FILE(session, f.handle(), nullptr, 0, dosfs::kFromEnd);
  return f;
}

// The delete comes first and its failure ends the function, so a reset never creates a file that
// was absent.
int RESET_SYNC_FILE(Session& session, bool outgoing, int user) {
  std::string path = BUILD_DATA_PATH(session, outgoing ? kSyncOut : kSyncIn, user);
  if (!dosfs::remove(path).ok()) return -1;
  OpenOptions options;
  options.create_first = true;
  SharedFile f = OPEN_SYNC_FILE(session, outgoing, user, options);
  CLOSE_SHARED_FILE(f);
  return 1;
}

// With 'B', \F001\a.001 becomes \F001\aB001. Replacing starts after the last backslash, so dots in
// directory names stay.
std::string book_sibling_path(const std::string& path, char letter) {
  const std::size_t cut = path.rfind('\\');
  const std::size_t name = cut == std::string::npos ? 0 : cut + 1;
  std::string sibling = path;
  std::replace(sibling.begin() + static_cast<std::ptrdiff_t>(name), sibling.end(), '.', letter);
  return sibling;
}

int CLOSE_SHARED_FILE(SharedFile& file) {
  file.close();
  return 1;
}

int DELETE_USER_FILE(Session& session, int user, int type) {
  return dosfs::remove(BUILD_DATA_PATH(session, type, user)).error;
}

// Each round opens the first file with full retries and the second with one try; a refusal closes
// the first before the pause, so others can get at it meanwhile. After 100 rounds both are opened
// normally, and the first is then held during the wait. Under the default policy a second file
// that stays busy is tried 100 + 201 = 301 times. The result is always true, as failure leaves by
// exception.
bool OPEN_FILE_PAIR(Session& session, FileSpec first, FileSpec second, SharedFile& first_out,
                    SharedFile& second_out) {
  // Locals until both are open, so a fatal report never leaves the first file open with the caller.
  OpenOptions single;
  single.retry_allowed = false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    SharedFile a = OPEN_DATA_FILE(session, first.type, first.user, first.mode);
    SharedFile b = OPEN_DATA_FILE(session, second.type, second.user, second.mode, single);
    if (b) {
      first_out = std::move(a);
      second_out = std::move(b);
      return true;
    }
    a.close();
    pause_between_attempts(session);
  }
  SharedFile a = OPEN_DATA_FILE(session, first.type, first.user, first.mode);
  SharedFile b = OPEN_DATA_FILE(session, second.type, second.user, second.mode);
  first_out = std::move(a);
  second_out = std::move(b);
  return true;
}

}  // namespace mrv

/*
 * Gives lists of names their index files, each named after its list, and keeps the selections that
 * say which file is meant. A new list is checked for clashes, entered in the group table and only
 * then given its file. The selection routines leave file names and personal marks in
 * session.group_files and session.opener, where BUILD_DATA_PATH picks up the name when a path is
 * built. That state is shared by the whole session, so code that changes it for a moment holds a
 * GroupSelectionSaver.
 */
#include "store/directory/group_files.h"

#include <stdexcept>

#include "store/index/btree.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/users/groups.h"
#include "store/users/name_lookup.h"
#include "store/files/opener.h"
#include "store/base/text_ops.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

constexpr int kTextNameInUse = 150;
constexpr int kTextCannotWrite = 498;
constexpr int kPromptPoolName = 47;
constexpr int kFirstSystemList = 1266;
constexpr int kLastSystemList = 1328;
constexpr int kFirstPersonalList = 1329;
constexpr int kLastPersonalList = 1359;

// Makes no range check of its own; the number must belong to the group table.
const GroupEntry& entry_of(const Session& session, int number) {
  return session.directory.groups.entries[number - kFirstGroupNumber];
}

// Both forms of list name, "$[HR]" and "$HR", begin with the dollar sign, so a slot without it is
// passed over.
bool named(const GroupEntry& e) { return e.name[0] == '$'; }

std::string file_template(std::string_view group_name) { return "\\" + MAKE_GROUP_FILE_NAME(group_name); }

bool is_personal_kind(int number) { return (GET_GROUP_KIND(number) & kGroupSystemWide) == 0; }

// Throws before the number is used as an index into the group table.
void require_list_number(int number) {
  if (number < kDirectoryListNumber || number > kTemporaryGroupNumber)
    throw std::invalid_argument("not a list number: " + std::to_string(number));
}

// New lists are system-wide in system-wide mode, and for the system manager, who has no lists of his own.
bool makes_system_lists(const Session& session) {
  const int user = session.client.current_user;
  return session.client.holiday_mode || user < 1 || user > kLastUserNumber;
}

// Another list of the same place (\deptmnts, or the user's \GROUPS) whose file has that name.
bool file_name_taken(const Session& session, const std::string& made, bool system_wide) {
  const int first = system_wide ? kFirstSystemList : kFirstPersonalList;
  const int last = system_wide ? kLastSystemList : kLastPersonalList;
  for (int number = first; number <= last; ++number) {
    const GroupEntry& e = entry_of(session, number);
    // The file names are compared, not the list names: "$[MARKETING]" and "$[MARKETINGS]" both
    // come to "MARKETIN." and would clash.
    if (named(e) && (e.flags & kGroupList) && MAKE_GROUP_FILE_NAME(field_text(e.name)) == made) return true;
  }
  return false;
}

std::optional<std::string> ask_list_name(Session& session, int prompt_kind) {
  const int text = prompt_kind == kPromptPoolName ? 544 : 535;
  auto typed = session.ui.prompt_string(prompt_kind, text_by_number(text), 8, false);
  // A cancelled prompt and an empty answer come out the same, and the caller then creates nothing.
  if (!typed || typed->empty()) return std::nullopt;
  return uppercase_name(*typed, 8);
}

void refuse(Session& session) {
  session.ui.beep();
  session.ui.show_message(text_by_number(kTextNameInUse), "", MessageKind::kError);
}

// Leaves an index without keys on disk, closed, so that later users can open it in their own way.
void create_empty_index(Session& session, const std::string& path) {
  BTreeIndex index;
  CREATE_INDEX(session, path, index, true);
  CLOSE_INDEX(index);
}

}  // namespace

// Only these ASCII characters survive; blanks and code page letters above 127 are dropped from
// file names.
bool kept_in_file_name(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '~' || c == '$';
}

std::string MAKE_GROUP_FILE_NAME(std::string_view group_name) {
  std::size_t i = 0;
  if (!group_name.empty() && (group_name[0] == '\\' || group_name[0] == '$'))
    i = 1;
  else if (group_name.size() > 1 && group_name[1] == '$')
    i = 2;
  if (i < group_name.size() && group_name[i] == '[') ++i;
  std::string name;
  // A dropped character still counts towards the eight: "$[R&D]" gives "RD.", and "$[A B C D E F]"
  // stops after the blank behind D and gives "ABCD.".
  for (int taken = 0; i < group_name.size() && taken < 8; ++i, ++taken) {
    const char c = group_name[i];
    if (c == ']' || c == '.' || c == '\0') break;
    if (kept_in_file_name(c)) name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  // An empty result means that no character could be used, and callers must test for it. Otherwise
  // the dot is there even though no extension follows.
  return name.empty() ? name : name + ".";
}

int CREATE_GROUP(Session& session, const CreateGroupInputs& inputs) {
  const bool system_wide = makes_system_lists(session);
  std::uint16_t kind = kGroupList;
  if (system_wide) kind |= kGroupSystemWide;
  if (inputs.resource) kind |= kGroupResources;
  ScratchSet members = ALLOC_SCRATCH_SET(session);

  std::string name;
  // A name handed in is used as it stands; only a typed one is put into upper case and held to 8
  // characters.
  if (inputs.name) {
    name = *inputs.name;
  } else {
    auto typed = ask_list_name(session, inputs.prompt_kind);
    if (!typed) return 0;
    name = *typed;
  }
  const std::string stored = system_wide ? "$[" + name + "]" : "$" + name;
  if (FIND_USER_BY_NAME(session, name) != 0) {
    refuse(session);
    return 0;
  }
  // Two lists that share a file would share their members, and the second would empty the first's.
  const std::string made = MAKE_GROUP_FILE_NAME(stored);
  // Stays 0 when the name yields no file name, when the file is taken or when ADD_GROUP returns 0,
  // so one refusal below covers all three. With no_file the clash of files is not looked for, but
  // the name must still yield a file name.
  int number = 0;
  if (!made.empty() && (inputs.no_file || !file_name_taken(session, made, system_wide))) {
    const int owner = system_wide ? 0 : session.client.current_user;
    number = ADD_GROUP(session, owner, stored, kind, members.get());
  }
  if (number == 0) {
    refuse(session);
  } else if (!inputs.no_file) {
    // The file is made only after the table has accepted the list, so a refused name cannot empty
    // the file of an existing one. The name is not empty here, so the call leaves it unchanged.
    std::string file_name = stored;
    CREATE_GROUP_INDEX_FILE(session, file_name);
  }
  // Reached after a refused ADD_GROUP as well, but not after the early returns above.
  session.directory.name_list_stale = true;
  if (session.hooks.refresh_name_list) session.hooks.refresh_name_list(session);
  return number;
}

bool CREATE_GROUP_INDEX_FILE(Session& session, std::string& file_name) {
  // An empty name asks for a unique file in the current user's group directory; its name goes back
  // to the caller through the reference.
  if (file_name.empty()) {
    std::string path = BUILD_DATA_PATH(session, kGroupDirectory, session.client.current_user);
    MAKE_DIRECTORY_PATH(path);
    // Kept for the error text, because CREATE_UNIQUE_FILE extends path to the full name of the new
    // file.
    const std::string directory = path;
    SharedFile made(CREATE_UNIQUE_FILE(session, path, dosfs::kAttrNormal));
    if (!made) SHOW_FATAL_ERROR(session, text_by_number(kTextCannotWrite), directory);
    // Closed before the index is created over the same path.
    made.close();
    // The leading backslash stays, as in the names that file_template makes.
    file_name = path.substr(path.rfind('\\'));
    create_empty_index(session, path);
    return true;
  }
  const std::string made = MAKE_GROUP_FILE_NAME(file_name);
  if (made.empty()) return false;
  // CREATE_GROUP decides the owner by the same test, so the table entry and the file agree on
  // whose list it is.
  const int owner = makes_system_lists(session) ? 0 : session.client.current_user;
  std::string path;
  {
    // The path depends on the selected file name, so that is set just for this block and then put
    // back.
    GroupSelectionSaver saver(session);
    session.opener.group_file_name = "\\" + made;
    path = BUILD_DATA_PATH(session, kGroupFile, owner);
  }
  // The directory has to exist before an index can be created in it.
  MAKE_DIRECTORY_PATH(BUILD_DATA_PATH(session, kGroupDirectory, owner));
  create_empty_index(session, path);
  return true;
}

void SELECT_GROUP_FILE(Session& session, int number) {
  GroupFileState& g = session.group_files;
  // Zero clears the number and the mark but leaves the last file name in place.
  if (number == 0) {
    g.current_group = 0;
    g.current_group_personal = false;
    return;
  }
  require_list_number(number);
  g.current_group = number;
  // The temporary group is tested first, here and for the file name: its file is the guest index
  // and is not derived from a name in the table.
  g.current_group_personal = number == kTemporaryGroupNumber || is_personal_kind(number);
  session.opener.group_file_name =
      number == kTemporaryGroupNumber ? g.guest_index_name : file_template(field_text(entry_of(session, number).name));
}

void SELECT_GROUP_NUMBER(Session& session, int number) {
  // The directory list counts as no group at all. This selection, with index_group_file_name, is
  // separate from the one SELECT_GROUP_FILE makes, and neither changes the other.
  if (number == kDirectoryListNumber) number = 0;
  GroupFileState& g = session.group_files;
  session.opener.selected_group = number;
  if (number == 0) {
    g.index_group_personal = false;
    return;
  }
  require_list_number(number);
  g.index_group_personal = number == kTemporaryGroupNumber || is_personal_kind(number);
  session.opener.index_group_file_name =
      number == kTemporaryGroupNumber ? g.guest_index_name : file_template(field_text(entry_of(session, number).name));
}

void SELECT_NAMED_GROUP_FILE(Session& session, std::string_view name) {
  // A file chosen by name borrows the temporary group's number, so IS_PERSONAL_LIST_SELECTED
  // counts it as personal.
  session.opener.selected_group = kTemporaryGroupNumber;
  session.opener.index_group_file_name = std::string(name);
  session.group_files.index_group_personal = true;
}

bool IS_PERSONAL_LIST_SELECTED(const Session& session) {
  const int n = session.opener.selected_group;
  return n >= kFirstPersonalList && n <= kTemporaryGroupNumber;
}

void OPEN_GUEST_INDEX(Session& session) {
  GroupFileState& g = session.group_files;
  // One guest index serves the session; later calls return here and do not select it again.
  if (g.guest_index_exists) return;
  std::string name;
  CREATE_GROUP_INDEX_FILE(session, name);
  session.opener.group_file_name = name;
  session.opener.index_group_file_name = name;
  g.guest_index_name = name;
  // The name begins with a backslash, which is taken off before it is joined to the directory.
  g.guest_index_path = BUILD_DATA_PATH(session, kGroupDirectory, session.client.current_user) + name.substr(1);
  // Set last, when the name and the path are both filled in.
  g.guest_index_exists = true;
}

int FIND_SYSTEM_LIST(const Session& session, std::string_view department) {
  const std::string wanted = "$[" + std::string(department) + "]";
  // The exact name is looked for through the whole range first, so it wins over an earlier list
  // that merely shares its file. The result is the position in the group table, not the list
  // number, and 0 means none was found.
  for (int number = kFirstSystemList; number <= kLastSystemList; ++number)
    if (field_text(entry_of(session, number).name) == wanted) return number - kFirstGroupNumber;
  // A department of 9 or 10 characters has a file of its first 8.
  const std::string made = MAKE_GROUP_FILE_NAME(wanted);
  if (made.empty()) return 0;
  for (int number = kFirstSystemList; number <= kLastSystemList; ++number) {
    const GroupEntry& e = entry_of(session, number);
    // "PURCHASING" comes to "PURCHASI." and so finds a list stored as "$[PURCHASI]".
    if (named(e) && MAKE_GROUP_FILE_NAME(field_text(e.name)) == made) return number - kFirstGroupNumber;
  }
  return 0;
}

GroupSelectionSaver::GroupSelectionSaver(Session& session)
    : session_(session),
      current_group_(session.group_files.current_group),
      current_group_personal_(session.group_files.current_group_personal),
      index_group_personal_(session.group_files.index_group_personal),
      selected_group_(session.opener.selected_group),
      use_sname_index_(session.opener.use_sname_index),
      group_file_name_(session.opener.group_file_name),
      index_group_file_name_(session.opener.index_group_file_name) {}

// Runs on every way out of the scope, also when a selection routine throws. The guest index fields
// are not among those put back, so a guest index made in the meantime stays known.
GroupSelectionSaver::~GroupSelectionSaver() {
  session_.group_files.current_group = current_group_;
  session_.group_files.current_group_personal = current_group_personal_;
  session_.group_files.index_group_personal = index_group_personal_;
  session_.opener.selected_group = selected_group_;
  session_.opener.use_sname_index = use_sname_index_;
  session_.opener.group_file_name = group_file_name_;
  session_.opener.index_group_file_name = index_group_file_name_;
}

}  // namespace mrv

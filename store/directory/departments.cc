/*
 * Keys the entries of other servers into one index file per department and keeps the system-wide
 * lists of the group table in step with those files. The two add routines filter the entry and
 * then share key_into_department, which makes a missing file or list on the way. The sync goes by
 * the files: it marks the lists, unmarks those whose file is found, and removes the rest. The
 * reset deletes files only and leaves it to the sync to drop their lists.
 */
#include "store/directory/departments.h"

#include <set>
#include <vector>

#include "store/index/btree.h"
#include "store/files/data_file_type.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dirstr.h"
#include "store/files/file_layer.h"
#include "store/directory/group_files.h"
#include "store/users/groups.h"
#include "store/files/opener.h"
#include "store/base/trim_spaces.h"

namespace mrv {

namespace {

constexpr const char* kResourceDepartment = "RESOURCE";
constexpr std::size_t kDepartmentLength = 10;
constexpr int kFirstSystemListIndex = 65;
constexpr int kLastSystemListIndex = 127;

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The configured name is cut to 10 characters before the comparison, so a longer one still matches
// an entry that holds its first ten. The comparison is exact, case included.
bool is_own_entry(const Session& session, const DirEntry& entry) {
  return field_text(entry.gateway) == std::string_view(session.directory.settings.gateway_name).substr(0, 10);
}

std::string department_file(Session& session, const std::string& department) {
  GroupSelectionSaver saver(session);
  session.opener.group_file_name = "\\" + MAKE_GROUP_FILE_NAME(department);
  return BUILD_DATA_PATH(session, kGroupFile, 0);
}

// Returns 1 when the key is in the file afterwards, whether new or already there, and 0 for an
// empty department or a file that can't be made or opened. A file that exists is keyed into
// without looking for its list; SYNC_DEPARTMENT_GROUPS supplies a missing one.
int key_into_department(Session& session, std::uint32_t id, const DirEntry& entry, const std::string& department,
                        bool resources) {
  if (department.empty()) return 0;
  HolidayModeScope manager(session.client);
  const std::string path = department_file(session, department);
  if (!FILE_EXISTS(path)) {
    // A list that lost its file gets just the file back. Calling CREATE_GROUP here would be asking
    // for a second list of the same name.
    if (FIND_SYSTEM_LIST(session, department) != 0) {
      // Another client may have made it since we looked, and keyed an entry into it.
      MAKE_DIRECTORY_PATH(BUILD_DATA_PATH(session, kGroupDirectory, 0));
      create_index_when_missing(path);
    } else {
      CreateGroupInputs inputs;
      inputs.name = department;
      inputs.resource = resources;
      CREATE_GROUP(session, inputs);
    }
    if (!FILE_EXISTS(path)) return 0;
  }
  BTreeIndex index;
  if (OPEN_INDEX(session, path, index, IndexKind::kDepartmentList) != 1) return 0;
  const IndexKey key = entry_key(session, entry, id);
  // The search gets a copy, so that the key inserted is the one entry_key made, whatever the
  // search leaves in its argument.
  IndexKey probe = key;
  if (FIND_EXACT_KEY(probe, index) != 1) INSERT_KEY(key, index);
  return 1;
}

// The names of the files without extension in \deptmnts.
std::vector<std::string> department_files(Session& session) {
  std::vector<std::string> names;
  dosfs::FindData found;
  const std::string pattern = BUILD_DATA_PATH(session, kGroupDirectory, 0) + "*.";
  for (auto r = dosfs::find_first(pattern, dosfs::kAttrNormal, found); r.ok(); r = dosfs::find_next(found))
    names.push_back(found.name);
  return names;
}

// The file names of the departments that the directory's entries of other servers belong to.
std::set<std::string> departments_in_directory(Session& session) {
  std::set<std::string> files;
  OpenOptions may_be_missing;
  may_be_missing.may_be_missing = true;
  SharedFile dir = OPEN_DATA_FILE(session, kDirectoryFile, 0, 0x40, may_be_missing);
  if (!dir) return files;
  const std::uint32_t last = LAST_DIR_ENTRY_OFFSET(dir.handle());
  if (last == 0) return files;
  auto add = [&](const std::string& department) {
    // The made name loses its last character to compare equal with what department_files finds:
    // MARKETING1 has the file MARKETIN.
    std::string made = MAKE_GROUP_FILE_NAME(department);
    if (!made.empty()) files.insert(made.substr(0, made.size() - 1));
  };
  for (std::uint32_t id = 1; id <= DIR_ID_FROM_OFFSET(last); ++id) {
    DirEntry entry{};
    READ_DIR_ENTRY(session, dir.handle(), id, entry, nullptr, {kDirEntryHalf, false});
    if ((entry.flags & kDirFree) || is_own_entry(session, entry)) continue;
    // One entry can add two names: a resource with the address FACILITY+ROME adds FACILITY and
    // RESOURCE.
    if (entry.address[0] != 0) add(department_of(field_text(entry.address)));
    if (entry.flags & kDirResource) add(kResourceDepartment);
  }
  return files;
}

}  // namespace

// The cut comes before the trimming, so leading spaces count among the ten characters. In
// "MARKETING12+X" the "+" is at 11, so 10 wins and MARKETING1 is left. Without a "+" find gives
// npos, and the limit of ten applies alone.
std::string department_of(std::string_view address) {
  std::string part(address.substr(0, std::min(address.find('+'), kDepartmentLength)));
  TRIM_SPACES(part);
  std::string department;
  for (char c : upper(part))
    if (kept_in_file_name(c)) department += c;
  return department;
}

int ADD_TO_DEPARTMENT_LIST(Session& session, std::uint32_t id, const DirEntry& entry) {
  if (is_own_entry(session, entry) || entry.address[0] == 0) return 0;
  return key_into_department(session, id, entry, department_of(field_text(entry.address)), false);
}

int ADD_TO_RESOURCE_LIST(Session& session, std::uint32_t id, const DirEntry& entry) {
  if (is_own_entry(session, entry) || !(entry.flags & kDirResource)) return 0;
  return key_into_department(session, id, entry, kResourceDepartment, true);
}

bool SYNC_DEPARTMENT_GROUPS(Session& session) {
  HolidayModeScope manager(session.client);
  LOAD_GROUP_TABLE(session, session.client.current_user > 0 ? session.client.current_user : 1, true);
  auto& entries = session.directory.groups.entries;
  for (int i = kFirstSystemListIndex; i <= kLastSystemListIndex; ++i)
    if (entries[i].name[0] == '$') entries[i].flags |= kGroupSelected;  // not seen yet

  // Cut to 8 characters and put in capitals to compare with a file name: "headquarters" becomes
  // HEADQUAR. An empty gateway name excludes no file.
  const std::string gateway = upper(std::string_view(session.directory.settings.gateway_name).substr(0, 8));
  for (const std::string& file : department_files(session)) {
    if (!gateway.empty() && file == gateway) continue;
    if (const int i = FIND_SYSTEM_LIST(session, file)) {
      entries[i].flags &= static_cast<std::uint16_t>(~kGroupSelected);
      continue;
    }
    CreateGroupInputs inputs;
    inputs.name = file;
    // The file is what brought us here, so just the list is made.
    inputs.no_file = true;
    inputs.resource = file == kResourceDepartment;
    CREATE_GROUP(session, inputs);
  }
  // What is still marked had no file. The mark is taken off before the removal, and the group
  // number is the table index plus kFirstGroupNumber.
  for (int i = kFirstSystemListIndex; i <= kLastSystemListIndex; ++i) {
    if (entries[i].name[0] != '$' || !(entries[i].flags & kGroupSelected)) continue;
    entries[i].flags &= static_cast<std::uint16_t>(~kGroupSelected);
    REMOVE_GROUP(session, 0, kFirstGroupNumber + i);
  }
  return manager.former();
}

bool RESET_DEPARTMENT_FILES(Session& session) {
  // Collected before anything is deleted. Without a directory file the set is empty, and no
  // department file is deleted.
  const std::set<std::string> departments = departments_in_directory(session);
  const std::string directory = BUILD_DATA_PATH(session, kGroupDirectory, 0);
  for (const std::string& file : department_files(session))
    if (departments.count(file)) dosfs::remove(directory + file);
  return SYNC_DEPARTMENT_GROUPS(session);
}

}  // namespace mrv

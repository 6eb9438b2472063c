// Departments: every person of another server belongs to the department named by the first part of his first
// address, and every resource of another server to "RESOURCE"; each department is a system-wide list
// "$[NAME]" whose members are keyed in its file under \deptmnts. These routines key entries into their
// department's file, bring the lists in line with the files found there, and reset the department files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/directory/dir_format.h"
#include "store/base/session.h"

namespace mrv {

// The department of an address list: its first part (up to "+", at most 10 characters), trimmed, upper-cased
// and reduced to the characters a file name keeps; empty when none is left.
std::string department_of(std::string_view address);

// ADD_TO_DEPARTMENT_LIST: keys an entry of another server with an address into its department's file, making
// the department's list and file when there is no file. 1 when the entry is keyed (or was already).
int ADD_TO_DEPARTMENT_LIST(Session& session, std::uint32_t id, const DirEntry& entry);
// ADD_TO_RESOURCE_LIST: the same for a resource of another server, in "RESOURCE", a list of resources.
int ADD_TO_RESOURCE_LIST(Session& session, std::uint32_t id, const DirEntry& entry);

// SYNC_DEPARTMENT_GROUPS: every file without extension in \deptmnts (but the one named like the gateway) has
// its system-wide list, a new one made where missing ("RESOURCE" a list of resources), and every system-wide
// list without a file is removed. Returns the former holiday mode.
bool SYNC_DEPARTMENT_GROUPS(Session& session);

// RESET_DEPARTMENT_FILES: deletes the files of the departments that the directory's entries name (lists that
// were made by hand keep theirs), then brings the lists in line. Returns the former holiday mode.
bool RESET_DEPARTMENT_FILES(Session& session);

}  // namespace mrv

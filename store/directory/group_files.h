// Group files: every list (numbers 1265 to 1360) keeps its members in an index file of its own, named after
// the list: system-wide lists and departments in \deptmnts, personal lists in their owner's \GROUPS with his
// extension, the remote-guest index of an edited item under a name DOS chooses. This file makes lists with
// their files, selects which list's file the opener's file types 6 and 7 name, and finds a department's list.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/base/session.h"

namespace mrv {

// MAKE_GROUP_FILE_NAME: "NAME." from "$[NAME]", "$NAME" or "\NAME": at most 8 characters up to a "]" or a
// ".", of which only letters, digits, "_", "-", "~" and "$" are kept (the others count against the 8),
// in upper case. Empty when nothing is kept: such a name has no file.
std::string MAKE_GROUP_FILE_NAME(std::string_view group_name);
// Whether a group file name keeps the character.
bool kept_in_file_name(char c);

// CREATE_GROUP's inputs, set by the caller.
struct CreateGroupInputs {
  std::optional<std::string> name;  // else the user is asked (at most 8 characters)
  bool resource = false;            // a list of resources
  bool no_file = false;             // its file is there already
  int prompt_kind = 0;              // the prompt the user is asked with
};
// CREATE_GROUP: a new list, system-wide ("$[NAME]") in holiday mode or for the system manager, else the current
// user's ("$NAME"), with its file. 0 when nothing was made: cancelled, a user's name, a name without file name, a file name another list
// of the same place has already, or no free number ("Sorry, name is in use ").
int CREATE_GROUP(Session& session, const CreateGroupInputs& inputs = {});

// CREATE_GROUP_INDEX_FILE: an empty index (equal texts allowed) as the file of the named list, under \deptmnts
// for a system-wide list, else in the current user's \GROUPS; false for a name without file name. With an empty name,
// a file of DOS's choosing in the current user's \GROUPS, whose name (with its "\") is handed back.
bool CREATE_GROUP_INDEX_FILE(Session& session, std::string& file_name);

// SELECT_GROUP_FILE: the list whose file is file type 6 (0 = none; 1360 = the guest index).
void SELECT_GROUP_FILE(Session& session, int number);
// SELECT_GROUP_NUMBER: the list whose file stands in for the name index as file type 7 (0 or 1265 = the
// directory itself).
void SELECT_GROUP_NUMBER(Session& session, int number);
// SELECT_NAMED_GROUP_FILE: the named file of the current user's \GROUPS as the name index, under number 1360.
void SELECT_NAMED_GROUP_FILE(Session& session, std::string_view name);
bool IS_PERSONAL_LIST_SELECTED(const Session& session);

// OPEN_GUEST_INDEX: makes the current user's remote-guest index once and names it in both templates.
void OPEN_GUEST_INDEX(Session& session);

// FIND_SYSTEM_LIST: the GroupTable index (65 to 127) of the system-wide list of that department: "$[NAME]",
// or else the list whose file name is the department's; 0 when none.
int FIND_SYSTEM_LIST(const Session& session, std::string_view department);

// Saves which group files are selected, and the sname selector, and puts them back when it goes.
class GroupSelectionSaver {
 public:
  explicit GroupSelectionSaver(Session& session);
  ~GroupSelectionSaver();
  GroupSelectionSaver(const GroupSelectionSaver&) = delete;
  GroupSelectionSaver& operator=(const GroupSelectionSaver&) = delete;

 private:
  Session& session_;
  int current_group_;
  bool current_group_personal_;
  bool index_group_personal_;
  int selected_group_;
  bool use_sname_index_;
  std::string group_file_name_;
  std::string index_group_file_name_;
};

}  // namespace mrv

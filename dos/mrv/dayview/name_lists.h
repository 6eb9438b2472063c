// The pages of names in the list area: a page of group names, a page of the marked entries of the name list, and
// the member chooser over a group's members (or the edited item's guest set), three columns of nine names with
// the entry's marks in the cell's columns 19 to 23. The chooser only shows and moves; F3 and F10 end its view
// and selection forms like Esc. Whatever it changes (the list area, the key line, the colour, the item's guest
// set that a selection swaps in, its switches) comes back however it ends, Ctrl-X included.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"
#include "store/base/user_set.h"

namespace mrv::dos::ui {

inline constexpr int kCurrentSelection = -2;
inline constexpr int kChooserKeyLine = 21, kNamboxChooserKeyLine = 46;
inline constexpr std::uint16_t kResourceGroups = 0x4, kDirectoryGroups = 0x8000;

// LIST_GROUP_NAMES: the groups whose flags share a bit with the kind (every group for kind 0) and none with the
// exclusion flags, 27 at most; the screen colour.
std::uint8_t LIST_GROUP_NAMES(Client& client, std::uint16_t kind, std::uint16_t exclusion);
// SHOW_NAME_LIST_PAGE: the entries of the name list marked 0x2, 27 at most; the heading (none: none) on row 13.
void SHOW_NAME_LIST_PAGE(Client& client, const char* heading);

// LIST_SELECTIONS: the "Selections:" page: the entries of the name list marked 0x2 (one not selectable now only
// when it is among the edited guests), groups in their colour, 27 at most. SHOW_SELECTIONS marks the edited
// guest set's entries first.
void LIST_SELECTIONS(Client& client);
void SHOW_SELECTIONS(Client& client);

// CHOOSE_SET_MEMBERS: the members of the group (or, for -2, of the item's guest set); the key that ended it.
std::uint16_t CHOOSE_SET_MEMBERS(Client& client, int group);
std::uint16_t VIEW_SET_MEMBERS(Client& client, const UserSet& set);
std::uint16_t EDIT_SELECTION_SET(Client& client, int group, const UserSet& set);
std::uint16_t VIEW_CURRENT_SELECTION(Client& client);

}  // namespace mrv::dos::ui

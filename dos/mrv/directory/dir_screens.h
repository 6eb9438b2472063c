// The system manager's screens over the directory and its lists: the department chooser, "Maintain
// [DIRECTORY]" (the engine's list commands under the DOS keys: Del deletes, Enter renames and edits the
// address list, Space adopts an entry as a local user), and the directory guest selection, by which an entry
// invites people of other servers and a WAN guest list gets its members. Local users chosen for an entry go
// into its guest sets; every other entry is a key of the current group's index (the entry's remote-guest
// index, or the WAN guest list being edited).
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"
#include "store/base/user_set.h"

namespace mrv::dos::ui {

inline constexpr int kGlobalDirectoryGroup = 1265;
inline constexpr std::uint16_t kSelectionBarredOption = 0x0010;  // the installation's option word

// CHOOSE_DEPARTMENT: the chosen list (made current), 0 after Esc or with no lists.
int CHOOSE_DEPARTMENT(Client& client);

// MAINTAIN_DIRECTORY_ENTRIES: the "Maintain [DIRECTORY]" screen over the name index the server selector
// chooses.
void MAINTAIN_DIRECTORY_ENTRIES(Client& client);

struct DirGuestSelection {
  int picked_group = 0;       // a list picked before (the item editor's group key): its members are offered
  UserSet* guests = nullptr;  // the entry's local guests; none: every entry is a key of the current group
  UserSet* fyi = nullptr;     // and its information-only set
  bool item_time = true;      // remote entries are tested against the entry's time
};

// SELECT_DIR_GUESTS: 1 when the selection changed, else 0 (also when the installation's option bars it).
int SELECT_DIR_GUESTS(Client& client, DirGuestSelection& selection);

// OPEN_DIR_GUEST_SELECTION: the edit entry's remote guests in its remote-guest index (made, and validated
// from the stored list, when there is none), then SELECT_DIR_GUESTS over the global directory, offering the
// members of a list picked before (0 or the global directory: none); the entry is marked as having guests when
// any remote guest is keyed. The result of the selection.
int OPEN_DIR_GUEST_SELECTION(Client& client, UserSet& guests, UserSet* fyi, int picked_group = 0);

// The member chooser's view of a directory list: the edited entry's people of other servers (its remote-guest
// index, validated from the stored list) in the directory list under the chooser's key line; Enter shows an
// entry's addresses. Esc gives 27, one of the chooser's exit keys (F3, F10) that key.
std::uint16_t CHOOSE_DIRECTORY_MEMBERS(Client& client);

// SHOW_DIR_ENTRY_NOTE: the text kept with the entry's key in the current group's index; the error tone for
// a key without text.
void SHOW_DIR_ENTRY_NOTE(Client& client, std::uint32_t id);

// SHOW_EC01_ERROR: the message box "EC01" with "EC02".
void SHOW_EC01_ERROR(Client& client);

}  // namespace mrv::dos::ui

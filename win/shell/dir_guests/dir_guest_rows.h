// The directory guests' rows without windows: which directory entries a run lists (one filter for filling,
// stepping, paging, the thumb and typing), the 30 rows filled from an entry of the name index, the steps of a
// line or a page, the five letters and the status text of a row from its key in the selection index (the
// item's remote-guest index or a WAN list's file) or, for a local guest, from the item's guest set, and what
// choosing an entry does. The name index is the directory's, or the list selected for it; every index is opened
// for one call and closed again, since an open index holds its file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "store/base/session.h"
#include "store/directory/dir_format.h"
#include "store/directory/dir_rows.h"
#include "win/shell/picker/guest_marks.h"

namespace mrv::shell {

// The mode word of a run.
inline constexpr int kDirViewing = 0x0001;
inline constexpr int kDirRemoteSchedule = 0x0002;

// Row flags besides the key flags.
inline constexpr std::uint16_t kDirRowSelected = 0x0001;
inline constexpr std::uint16_t kDirRowAccepted = 0x0002;
inline constexpr std::uint16_t kDirRowDeclined = 0x0004;
inline constexpr std::uint16_t kDirRowNote = 0x0020;
inline constexpr std::uint16_t kDirRowConflict = 0x0400;
inline constexpr std::uint16_t kDirRowOriginator = 0x0800;
inline constexpr std::uint16_t kDirRowLocalGuest = 0x1000;

// What one run lists and how it chooses: the mode, the callers' switches and the system-management flag.
struct DirGuestOptions {
  int mode = 0;
  bool list_editing = false;          // ListEditing
  bool local_users_as_keys = false;   // LocalUsersAsKeys
  bool system_management = false;
};

// The rows of a run with their letters and the display states of the local guests they show.
struct DirGuestRows {
  DirRows rows;
  DisplayStates states{};
};

// Whether the run lists the entry with that key: in remote-schedule mode only peer users' entries that are
// neither free nor mail addresses; another user's private card only when he grants the current user his card
// file (the manager sees every card).
bool DIR_ENTRY_LISTED(Session& session, const DirGuestOptions& options, const IndexKey& key, const DirEntry& entry);

// FILL_DIRECTORY_LIST: the rows cleared and filled from the entry `start` (0: the first key; an entry whose key
// is not found: the first key too) with the listed entries, their key flags without 0x0400; keys without an
// entry id leave the index. 0 when `input_waiting` says a key or click waits (the rows as far as they came).
int FILL_DIRECTORY_LIST(Session& session, const DirGuestOptions& options, DirRows& rows, std::uint32_t start,
                        const std::function<bool()>& input_waiting = {});

// The listed entry before (backward) or after the entry `id` in the name index; 0 at either end. `count` steps.
std::uint32_t STEP_LISTED_ENTRY(Session& session, const DirGuestOptions& options, std::uint32_t id, bool backward,
                                int count = 1);
// The listed entry at a position of the name index (counting listed entries from 0); the last listed one when
// the position lies beyond; 0 when nothing is listed.
std::uint32_t LISTED_ENTRY_AT(Session& session, const DirGuestOptions& options, int position);
// The entry typed-ahead text finds: the first whose last name word begins with it, else the nearest name.
std::uint32_t FIND_TYPED_ENTRY(Session& session, const std::string& typed);
// The scroll range's end: dirstr.dat's size in entries, less one, at least 1.
int DIR_SCROLL_END(Session& session);

// BUILD_DIR_ROW_MARKERS' reckoning for one row: its flags word brought up to date and its five letters (OEM),
// empty when it shows none. A local guest in the item's guest set gets the member picker's letters.
std::string DIR_ROW_LETTERS(Session& session, const DirGuestOptions& options, DirGuestRows& rows, int row);
// The status line of a row as the letters left it.
std::string DIR_ROW_STATUS(Session& session, const DirGuestOptions& options, const DirGuestRows& rows, int row);
// The row's name as the row shows it (OEM, without the leading blank).
std::string DIR_ROW_NAME(Session& session, std::uint32_t id);

// What choosing an entry came to.
enum class DirChoice { kNothing, kLockedOut, kChanged, kPicked, kNoAddress };
// Choosing the entry `id`: a local user through the item's guest cycle (guest, information
// only, out), any other (and local users with LocalUsersAsKeys) keyed into or out of the selection index; in
// remote-schedule mode the entry picked when it has an address.
DirChoice CHOOSE_DIR_ENTRY(Session& session, const DirGuestOptions& options, std::uint32_t id);

// The conflict flag of a new appointment for a directory guest: its published busy map of the item's day over
// the quarter hours from the start for the duration, cut at the day's end.
bool REMOTE_GUEST_CONFLICTS(Session& session, std::uint32_t id);

}  // namespace mrv::shell

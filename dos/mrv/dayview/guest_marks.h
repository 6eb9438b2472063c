// The marks of a name cell while people and resources are picked for an entry: in the cell's columns 19 to 23
// the selection ("S", or "O" for the entry's owner), then by the list's mode word the group column ("G", "P"),
// the conflict column ("C") and the answer column (a note mark and the answer: "Y", "N", "?", "D", "!", "i",
// "I", ...). The answer of each guest comes from his copy of the entry being edited; a new entry tests his
// busy map instead. What the marks found is kept per entry in the marks' own table (never in the name table,
// whose flags are the users' own) for the detail line to put into words.
#pragma once

#include <array>
#include <cstdint>

#include "dos/ui/client/client.h"
#include "store/base/user_set.h"

namespace mrv::dos::ui {

// The list mode word's mark columns.
inline constexpr std::uint16_t kConflictColumn = 0x0100, kAnswerColumn = 0x0200, kGroupColumn = 0x0800,
                               kInformationMarks = 0x8000;
inline constexpr int kEntryInfoLayout = 1, kItemLayout = 0;
inline constexpr int kLastNameNumber = 1360;  // users 1..1200, groups 1201..1360

// The detail-line bits the marks leave for an entry.
inline constexpr std::uint16_t kShownConflict = 0x0040, kShownAccepted = 0x0080, kShownDeclined = 0x0100,
                               kShownSelected = 0x0200, kShownNote = 0x0800, kShownDeleted = 0x1000,
                               kShownDone = 0x2000;

// What a list's marks and detail line show, as the pick list's caller sets it up.
struct NameMarks {
  std::uint16_t mode = 0;          // the mark columns (above)
  const UserSet* fyi = nullptr;    // the information set, when one is in use
  bool expand_groups = false;      // a set's groups count with their members
  bool new_entry = false;          // the entry is being entered: busy maps instead of copies
  int layout = kEntryInfoLayout;   // the detail line's layout
  bool manager = false;            // the manager's lists: the detail line from column 39, no details offered
  bool directory_lists = false;    // the location line under the detail line instead of the person line
  std::array<std::uint16_t, kLastNameNumber + 1> shown{};  // per entry: the detail-line bits
  std::array<std::uint8_t, kLastNameNumber + 1> note{};    // per entry: 13 or 14 for a note, else 0
};

// A guest's answer as the marks show it: 1 accepted (read), 2 declined, 4 no answer, 8 unavailable, 16 deleted
// (no copy), 32 done, 128 will be informed, 512 informed and read; 0 none of them.
struct GuestAnswer {
  int status = 0;
  bool conflict = false;
  std::uint8_t note = 0;  // 13 a note, 14 a marked note
};
// The answer of a person or group of the entry in the edit buffer.
GuestAnswer guest_answer_of(Session& session, int entry, const NameMarks& marks);

// DRAW_GUEST_STATUS_ROW: the marks of the entry in the cell by the set; true when he has a conflict.
bool DRAW_GUEST_STATUS_ROW(Client& client, int cell, int entry, const UserSet& set, NameMarks& marks);

}  // namespace mrv::dos::ui

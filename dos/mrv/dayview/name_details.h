// The words under a name list: the detail line of the highlighted name on row 13 (selected or not, what kind
// of entry, and what the marks found: an answer, a conflict, a note) in one of two layouts, and on row 14 the
// location line of a directory entry or the person line of a local user (remote or local, in or out of the
// office, his telephone extension). Both lines stop at column 78.
#pragma once

#include <cstdint>
#include <string>

#include "dos/mrv/dayview/guest_marks.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr int kDetailColumn = 16, kManagerDetailColumn = 39;

// The words of the detail line for the entry (set: its selection), as the two layouts put them.
std::string entry_info_text(Session& session, int entry, const NameMarks& marks);
std::string permissions_text(Session& session, int entry, const NameMarks& marks);

// SHOW_NAME_DETAILS: the detail line of the entry by the marks' layout, and the line under it.
void SHOW_NAME_DETAILS(Client& client, int entry, const NameMarks& marks);
void SHOW_NAME_ENTRY_INFO(Client& client, int entry, const NameMarks& marks);
void SHOW_NAME_PERMISSIONS(Client& client, int entry, const NameMarks& marks);

// SHOW_NAME_LOCATION: row 14 for a user number (below 1201) or a directory id: where the entry lives and its
// address; a line alone when nothing is found.
void SHOW_NAME_LOCATION(Client& client, int number, std::uint32_t id);
// SHOW_PERSON_LINE: row 14 for a local user: remote or local, in or out (with the in/out display on), the
// extension (0x4000 pads it to four digits, 0 is none).
void SHOW_PERSON_LINE(Client& client, int number, std::uint16_t extension, bool in_out_display = false);

}  // namespace mrv::dos::ui

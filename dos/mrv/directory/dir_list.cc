/*
 * Shows the directory as pages of 27 names and handles the keys that move through them.
 * FILL_DIRECTORY_LIST puts entry ids from the name index into the list's rows,
 * SHOW_GLOBAL_DIRECTORY_PAGE draws them, and HANDLE_DIR_LIST_KEY loops until a key ends the list,
 * passing the remaining keys to MOVE_IN_DIR_LIST. A move off the page finds its new first entry
 * under a LockedDirIndex, releases that, and then refills and draws. Rows are filled without gaps
 * and 0 marks an empty one, which the highlight limits and the drawing loop rely on.
 */
#include "dos/mrv/accessories/accessory_launch.h"
#include "dos/mrv/directory/dir_list.h"

#include <algorithm>

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/dayview/name_columns.h"
#include "dos/mrv/dayview/name_details.h"
#include "dos/mrv/dayview/rows.h"
#include "dos/mrv/lists/name_page.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/help/help_page.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/screen/screen_routines.h"
#include "store/directory/dir_indexes.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lock.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dir_names.h"
#include "store/directory/dirstr.h"
#include "store/directory/name_index.h"

namespace mrv::dos::ui {

namespace {

constexpr std::uint16_t kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kHome = 0x47, kEnd = 0x4F,
                        kPgUp = 0x49, kPgDn = 0x51, kF1 = 0x3B, kF7 = 0x41, kIns = 0x52, kCtrlX = 24;
constexpr int kLastCell = kNameCells - 1, kColumnCells = 9;
// Names start one column into the cell, so 18 characters fill columns 1 to 18 and stop just before
// the marks at 19.
constexpr std::size_t kCellNameLength = kNameMarkColumn - 1;

// Gives the record of the first or last key this session may see, passing over hidden ones, or 0
// when there is none. The caller must have the index open.
std::uint32_t first_visible(Session& session, BTreeIndex& index, bool last) {
  IndexKey key{};
  REWIND_INDEX(index);
  std::uint32_t found = 0;
  if (last) {
    if (GET_LAST_KEY(key, index) != 1) return 0;
    do {
      if (key_visible(session, key)) return key.record;
    } while (GET_PREV_KEY(key, index) == 1);
    return 0;
  }
  while (found == 0 && GET_NEXT_KEY(key, index) == 1)
    if (key_visible(session, key)) found = key.record;
  return found;
}

// The entry `count` steps from `id` (stopping at the index's end), and how many steps were made.
std::uint32_t step_entries(Session& session, LockedDirIndex& open, std::uint32_t id, int count, bool backward,
                           int* made = nullptr) {
  int steps = 0;
  for (; steps < count; ++steps) {
    const std::uint32_t next = STEP_DIR_INDEX(session, backward, open.handle(), *open.index(), nullptr, id);
    // The walk stays on the last entry reached: asked for 9 steps with 4 entries left, it returns
    // the fourth and sets made to 4.
    if (next == 0) break;
    id = next;
  }
  if (made) *made = steps;
  return id;
}

std::string entry_name(Session& session, std::uint32_t id) {
  DirEntry e{};
  READ_DIR_ENTRY(session, 0, id, e);
  std::string name(dir_name(e));
  if (name.size() > kCellNameLength) name.resize(kCellNameLength);
  return name;
}

void write_marks(Client& client, DirList& list, int cell) {
  const std::uint32_t id = dir_row(list, cell);
  if (id == 0 || !list.marks) {
    CLEAR_DIR_ROW_MARKS(client, cell);
    return;
  }
  std::string marks = list.marks(client, id);
  // Resizing pads or cuts to exactly five characters, so old marks are overwritten and the next
  // cell is not touched.
  marks.resize(kNameMarkWidth, ' ');
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.list_normal;
  go_to(client, GET_NAME_COLUMN_X(cell) + kNameMarkColumn, GET_NAME_ROW_Y(cell));
  rt::WRITE_TEXT(client.rt, marks.c_str());
}

void write_cell(Client& client, DirList& list, int cell) {
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.list_normal;
  go_to(client, GET_NAME_COLUMN_X(cell), GET_NAME_ROW_Y(cell));
  // The whole cell is blanked first, or a shorter name would leave the end of a longer one behind.
  rt::REPEAT_CHAR_RIGHT(client.rt, ' ', kNameCellWidth);
  const std::uint32_t id = dir_row(list, cell);
  if (id == 0) return;
  go_to(client, GET_NAME_COLUMN_X(cell) + 1, GET_NAME_ROW_Y(cell));
  rt::WRITE_TEXT(client.rt, entry_name(client.session, id).c_str());
  write_marks(client, list, cell);
}

// Returns -1 for an empty page, so callers must not use the result as a row unchecked.
int last_filled(const DirList& list) {
  int last = -1;
  for (int n = 0; n < kNameCells; ++n)
    if (dir_row(list, n) != 0) last = n;
  return last;
}

void show_location(Client& client, const DirList& list) {
  const std::uint32_t id = highlighted_entry(list);
  if (id == 0) return;
  DirEntry e{};
  READ_DIR_ENTRY(client.session, 0, id, e);
  // Only a local user with a number in range is passed on; other entries are shown by their id
  // with user 0.
  const int user = (e.flags & kDirLocalUser) && e.user >= 1 && e.user <= kLastUserNumber ? e.user.get() : 0;
  SHOW_NAME_LOCATION(client, user, id);
}

// The page refilled from `first` and drawn, the highlight on `cell` or the last entry before it.
void show_from(Client& client, DirList& list, std::uint32_t first, int cell) {
  FILL_DIRECTORY_LIST(client, list, first);
  // A highlight on cell 20 falls back to cell 4 when the new page has five entries; an empty page
  // gives cell 0.
  list.cell = std::clamp(cell, 0, std::max(0, last_filled(list)));
  SHOW_GLOBAL_DIRECTORY_PAGE(client, list);
}

// Within the page only the cell number changes. Past an edge the page shifts by the overshoot:
// from cell 20 of a full page, 9 further is 29, so the page moves on 3 and the highlight lands on
// 20 + 9 - 3 = 26. With only 2 entries behind the page it moves 2, and show_from limits cell 27 to
// 26, the last entry.
void move_by(Client& client, DirList& list, int delta) {
  Session& session = client.session;
  const int target = list.cell + delta;
  if (target >= 0 && target <= last_filled(list)) {
    list.cell = target;
    return;
  }
  if (dir_row(list, 0) == 0) return;
  int made = 0;
  std::uint32_t first = 0;
  {
    // The inner block releases this before show_from, because filling the page opens a
    // LockedDirIndex of its own.
    LockedDirIndex open(session, LockedDirIndex::kNameIndex);
    if (!open.index()) return;
    if (target < 0) {
      first = step_entries(session, open, dir_row(list, 0), -target, true, &made);
    } else {
      // Past the page's last entry: the page moves on by as many entries as there are behind it.
      const std::uint32_t last = dir_row(list, last_filled(list));
      // Only the count matters here; the page's first entry is then moved by the same number.
      step_entries(session, open, last, target - last_filled(list), false, &made);
      first = step_entries(session, open, dir_row(list, 0), made, false);
    }
  }
  if (made == 0) {
    SOUND_TWO_TONE(client);
    return;
  }
  show_from(client, list, first, target < 0 ? 0 : list.cell + delta - made);
}

// With 60 entries numbered from 0, paging down from 0 gives 27. The next step reaches 54 with only
// 5 behind it, so the page starts 26 before the end, at 33. Once more leads to 33 again and sounds
// the tone.
void page_by(Client& client, DirList& list, bool backward) {
  Session& session = client.session;
  if (dir_row(list, 0) == 0) return;
  int made = 0;
  std::uint32_t first = 0;
  {
    LockedDirIndex open(session, LockedDirIndex::kNameIndex);
    if (!open.index()) return;
    first = step_entries(session, open, dir_row(list, 0), kNameCells, backward, &made);
    int ahead = 0;
    step_entries(session, open, first, kLastCell, false, &ahead);
    if (!backward && ahead < kLastCell) {
      // Less than a page behind it: the last page, from the entry 26 before the end.
      const std::uint32_t last = first_visible(session, *open.index(), true);
      first = step_entries(session, open, last, kLastCell, true);
    }
  }
  // On the last page steps can still be made although the start comes out unchanged, so the count
  // alone would not show that the end was reached.
  if (made == 0 || first == dir_row(list, 0)) {
    SOUND_TWO_TONE(client);
    return;
  }
  show_from(client, list, first, list.cell);
}

void go_to_end(Client& client, DirList& list, bool last) {
  Session& session = client.session;
  std::uint32_t first = 0, end = 0;
  {
    LockedDirIndex open(session, LockedDirIndex::kNameIndex);
    if (!open.index()) return;
    end = first_visible(session, *open.index(), last);
    first = last ? step_entries(session, open, end, kLastCell, true) : end;
  }
  FILL_DIRECTORY_LIST(client, list, first);
  list.cell = 0;
  // The entry is found by id because the last page may be short: with ten entries End highlights
  // cell 9, not 26.
  for (int n = 0; n < kNameCells; ++n)
    if (dir_row(list, n) == end) list.cell = n;
  SHOW_GLOBAL_DIRECTORY_PAGE(client, list);
}

void search_letter(Client& client, DirList& list, char letter) {
  Session& session = client.session;
  std::uint32_t found = 0;
  {
    LockedDirIndex open(session, LockedDirIndex::kNameIndex);
    if (!open.index()) return;
    found = LOOKUP_DIR_NAME(session, open.handle(), open.index(), std::string(1, letter), nullptr);
  }
  // The lookup result counts only if its name begins with exactly this character, which
  // MOVE_IN_DIR_LIST passes as a capital or a digit. The name is tested for empty before its first
  // character is read.
  if (found == 0 || entry_name(session, found).empty() || entry_name(session, found)[0] != letter) {
    SOUND_TWO_TONE(client);
    return;
  }
  show_from(client, list, found, 0);
}

}  // namespace

// Members are initialised in the order the class declares them, so file_ must come before lock_,
// which takes its handle. The index can be null; callers test index() before using it.
LockedDirIndex::LockedDirIndex(Session& session, Which which)
    : file_(session, 0), lock_(session, file_.handle()),
      index_(which == kNameIndex ? OPEN_NAME_INDEX(session, nullptr, record_)
                                 : OPEN_GROUP_INDEX(session, nullptr, record_)) {}

void FILL_DIRECTORY_LIST(Client& client, DirList& list, std::uint32_t first) {
  Session& session = client.session;
  // Clearing first means an index that does not open leaves an empty page, not the old one. The
  // highlight cell is left to the caller.
  list.rows.fill(0);
  LockedDirIndex open(session, LockedDirIndex::kNameIndex);
  if (!open.index()) return;
  // A first entry of 0 means the first visible one in the index.
  std::uint32_t id = first != 0 ? first : first_visible(session, *open.index(), false);
  for (int n = 0; n < kNameCells && id != 0; ++n) {
    list.rows[static_cast<std::size_t>(n)] = id;
    id = STEP_DIR_INDEX(session, false, open.handle(), *open.index(), nullptr, id);
  }
}

void SHOW_GLOBAL_DIRECTORY_PAGE(Client& client, DirList& list) {
  {
    OutputKeeper keep(client);
    client.rt.screen.attribute = client.colours.list_normal;
    rt::CLEAR_SCREEN_WINDOW(client.rt, 1, kListTop, 78, kListBottom);
    rt::CLEAR_SCREEN_WINDOW(client.rt, 1, kWorkTop, 78, kWorkTop);
    go_to(client, 3, kWorkTop);
    rt::WRITE_TEXT(client.rt, "Global Directory");
  }
  DRAW_DIVIDER_LINE(client);
  for (int n = 0; n < kNameCells; ++n) {
    if (dir_row(list, n) == 0) break;
    write_cell(client, list, n);
  }
}

// Sets the list colour because CLEAR_NAME_MARK blanks in whatever attribute is current.
void CLEAR_DIR_ROW_MARKS(Client& client, int row) {
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.list_normal;
  CLEAR_NAME_MARK(client, row);
}

// Goes over all 27 cells so that marks beside empty rows are blanked too; names are not redrawn.
void REFRESH_DIR_ROW_MARKS(Client& client, DirList& list) {
  for (int n = 0; n < kNameCells; ++n) write_marks(client, list, n);
}

void MOVE_IN_DIR_LIST(Client& client, DirList& list, std::uint16_t key, int key_class) {
  // The class is tested before the value, since the letter H is 0x48, the same number as kUp.
  if (key_class == kClassCharacter) {
    const char ch = static_cast<char>(key & 0xFF);
    if (ch >= 'a' && ch <= 'z') search_letter(client, list, static_cast<char>(ch - 'a' + 'A'));
    else if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) search_letter(client, list, ch);
    else SOUND_TWO_TONE(client);
    return;
  }
  switch (key) {
    case kUp: move_by(client, list, -1); return;
    case kDown: move_by(client, list, 1); return;
    case kLeft: move_by(client, list, -kColumnCells); return;
    case kRight: move_by(client, list, kColumnCells); return;
    case kPgUp: page_by(client, list, true); return;
    case kPgDn: page_by(client, list, false); return;
    case kHome: go_to_end(client, list, false); return;
    case kEnd: go_to_end(client, list, true); return;
    default: SOUND_TWO_TONE(client); return;
  }
}

std::uint16_t HANDLE_DIR_LIST_KEY(Client& client, DirList& list) {
  Session& session = client.session;
  for (;;) {
    show_location(client, list);
    HIGHLIGHT_NAME_CELL(client, list.cell, client.colours.list_highlight);
    std::uint16_t key = 0;
    const int key_class = READ_COMMAND_KEY(client, key);
    // The highlight comes off before the key is acted on, so no return, throw or move leaves a lit
    // cell behind.
    HIGHLIGHT_NAME_CELL(client, list.cell, client.colours.list_normal);
    if (key_class == kClassEscape) return kDirEscape;
    if (key_class == kClassEnter) return kDirEnter;
    if (key == kCtrlX) throw AbortToMenu{};
    // Space and the FYI key must be caught here, or MOVE_IN_DIR_LIST would take them as search
    // characters.
    if (key_class == kClassCharacter && (key == kDirFyi || (key & 0xFF) == ' '))
      return key == kDirFyi ? kDirFyi : kDirSpace;
    if (key_class == kClassView) {
      if (list.f3_ends) return kDirF3;
      SOUND_TWO_TONE(client);
      continue;
    }
    switch (key) {
      case kDirF10: return kDirF10;
      case kDirDelete: return kDirDelete;
      case kF1: SHOW_HELP_PAGE(client); continue;
      case kF7:
        if (highlighted_entry(list) != 0) RUN_ACCESSORY(client, 0, highlighted_entry(list), AccessoryLaunch{});
        continue;
      case kIns:
        if (!session.directory.settings.wan_exchange) {
          SOUND_TWO_TONE(client);
          continue;
        }
        // Only a result of 1 redraws, with the added entry first and highlighted; otherwise the
        // page stays as it was.
        if (ADD_DIRECTORY_NAME(session) == 1) show_from(client, list, session.dirstore.added_last, 0);
        continue;
      default: break;
    }
    // Keys not handled above end up here, and those that MOVE_IN_DIR_LIST does not know sound the
    // tone.
    MOVE_IN_DIR_LIST(client, list, key, key_class);
  }
}

}  // namespace mrv::dos::ui

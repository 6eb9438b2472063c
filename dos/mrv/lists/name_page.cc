/*
 * Fills, draws and moves over a page of 27 names. The entries in the cells are kept in the
 * session's group rows, while NamePage holds only the filter, the highlighted cell and the typed
 * text, so filling one page replaces the rows of any other. FILL_NAME_PAGE has to come before
 * DRAW_NAME_PAGE, which draws whatever the rows hold. Keys go from HANDLE_LIST_COMMAND to
 * HANDLE_NAME_LIST_KEY, which moves the cell, scrolls rows and screen together, or refills the
 * page from an entry found. The walk over the name list runs forward only, so every step back is a
 * new walk from the head.
 */
#include "dos/mrv/accessories/accessory_launch.h"
#include "dos/mrv/lists/name_page.h"

#include <algorithm>
#include <array>

#include "dos/mrv/dayview/name_columns.h"
#include "dos/mrv/dayview/name_details.h"
#include "dos/mrv/dayview/rows.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/help/help_page.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/prompts/prompt.h"
#include "dos/ui/screen/main_screen.h"
#include "store/base/bitmap.h"
#include "store/directory/dir_indexes.h"
#include "store/directory/name_list.h"
#include "store/directory/name_walk.h"
#include "store/users/activity_file.h"
#include "store/users/group_file.h"
#include "store/users/name_lookup.h"
#include "store/users/namestr_file.h"
#include "store/users/system_activity.h"
#include "store/users/user_records.h"

namespace mrv::dos::ui {

namespace {

// Command keys are bare scan codes here, and some equal letters: 0x48 is Up and also 'H'. The
// handlers below therefore test the key's class before they compare the key.
constexpr std::uint16_t kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kHome = 0x47, kEnd = 0x4F,
                        kPgUp = 0x49, kPgDn = 0x51, kF1 = 0x3B, kF7 = 0x41, kCtrlF = 6;
// A name starts one column into its cell, so kNameMarkColumn - 1 characters end just before the
// mark's column.
constexpr int kNamePromptKind = 0, kNameLength = 16, kCellNameLength = kNameMarkColumn - 1;

// A number above the last user's is not enough: the group must also be defined.
bool is_group(const Session& session, int entry) {
  return entry > kLastUserNumber && (name_entry_flags(session, entry) & kGroupDefined);
}

// Walks the whole list and keeps the last entry shown; 0 when the page would be empty.
int last_page_entry(Session& session, const NamePage& page) {
  int last = 0;
  for (int e = next_page_entry(session, page, 0); e != 0; e = next_page_entry(session, page, e)) last = e;
  return last;
}

// The page's rows from the top as entries.
std::array<int, kNameCells> page_rows(Session& session) {
  std::array<int, kNameCells> rows{};
  for (int n = 0; n < kNameCells; ++n) rows[static_cast<std::size_t>(n)] = page_entry(session, n);
  return rows;
}

// Both drawing and scrolling write through here, so a page with its own writer keeps its marks on
// cells that scroll in.
void write_cell(Client& client, NamePage& page, int cell, int entry) {
  if (page.write_cell) page.write_cell(client, cell, entry);
  else write_name_cell(client, page, cell, entry);
}

// The page scrolled forward by one with the entry at its foot.
void scroll_forward(Client& client, NamePage& page, int entry) {
  Session& session = client.session;
  // Screen cells and rows move by the same one step before the freed cell gets its entry. If only
  // one of them moved, the highlighted name would no longer be the entry page_entry gives.
  SCROLL_NAME_COLUMNS_FORWARD(client);
  SCROLL_GROUP_ROWS_DOWN(session);
  SET_GROUP_ROW(session, entry, kLastCell);
  write_cell(client, page, kLastCell, entry);
}

void scroll_back(Client& client, NamePage& page, int entry) {
  Session& session = client.session;
  SCROLL_NAME_COLUMNS_BACK(client);
  SCROLL_GROUP_ROWS_UP(session);
  SET_GROUP_ROW(session, entry, 0);
  write_cell(client, page, 0, entry);
}

// The entry before the page's top that the walk back accepts, 0 for none.
int entry_before_page(Session& session, const NamePage& page) {
  const int top = page_entry(session, 0);
  int found = 0;
  // Keeps the latest accepted entry until the top is reached: with A, B, C in the list and C at
  // the top, the result is B.
  for (int e = STEP_NAME_LIST(session, 0); e != 0 && e != top; e = STEP_NAME_LIST(session, e))
    if (page_accepts_backward(session, page, e)) found = e;
  return found;
}

// Inside the page the highlight moves only onto a filled cell. On the last cell it stays where it
// is and the names scroll under it; at the end of the list nothing happens.
void step_down(Client& client, NamePage& page) {
  Session& session = client.session;
  if (page.cell < kLastCell) {
    if (page_entry(session, page.cell + 1) != 0) ++page.cell;
    return;
  }
  const int next = next_page_entry(session, page, page_entry(session, kLastCell));
  if (next != 0) scroll_forward(client, page, next);
}

// Mirror of step_down: on the first cell the highlight stays and the earlier entry scrolls in at
// the top.
void step_up(Client& client, NamePage& page) {
  Session& session = client.session;
  if (page.cell > 0) {
    --page.cell;
    return;
  }
  const int before = entry_before_page(session, page);
  if (before != 0) scroll_back(client, page, before);
}

// The page from the entry found, highlighted on its first cell; the two-tone when none.
void jump_to(Client& client, NamePage& page, int found) {
  // A failed search leaves the rows, the highlight and the typed text as they were.
  if (found == 0) {
    SOUND_TWO_TONE(client);
    return;
  }
  FILL_NAME_PAGE(client, page, found);
  DRAW_NAME_PAGE(client, page);
  page.cell = 0;
}

int search_name(Client& client, const NamePage& page, const std::string& text) {
  Session& session = client.session;
  // This search takes any user, and the page's own rule is applied to its one result afterwards.
  const auto user_filter = [&](std::uint16_t) { return true; };
  int found = SEARCH_USER_NAMES(session, text, user_filter);
  // A hit the page does not show counts as none, so that the second search, which tests each
  // candidate against the page, can still find another.
  if (found != 0 && !page_accepts(session, page, found)) found = 0;
  // Names another client kept in mixed case are found by the upper-cased letters too.
  if (found == 0)
    found = FIND_ENTRY_BY_TYPING(session, text, [&](int e) { return page_accepts(session, page, e); }, true);
  return found;
}

void ask_and_jump(Client& client, NamePage& page) {
  char answer[kNameLength + 1] = {};
  client.prompt.kind = kNamePromptKind;
  // With no answer the page stays as it is and no tone sounds.
  if (ASK_ON_PROMPT_LINE(client, answer, kNameLength) == 0) return;
  jump_to(client, page, search_name(client, page, answer));
}

// The search runs on the whole text after each letter: 's' looks for S, a following 'm' for SM.
// With 17 letters held, the next one empties the text and becomes its first. A letter that finds
// nothing stays in the text.
void type_letter(Client& client, NamePage& page, std::uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
  if (page.typed.size() >= kTypedSearchLength) page.typed.clear();
  page.typed.push_back(static_cast<char>(ch));
  jump_to(client, page, search_name(client, page, page.typed));
}

}  // namespace

int page_entry(Session& session, int cell) { return GET_GROUP_ROW(session, cell); }

// On a page of groups only the kind and the exclusion count; the filter and users_only are not
// looked at. A group sharing one bit with the kind is enough, and one bit of the exclusion rules
// it out.
bool page_accepts(const Session& session, const NamePage& page, int entry) {
  if (entry == 0) return false;
  const std::uint16_t flags = name_entry_flags(session, entry);
  if (page.groups_only) {
    if (!is_group(session, entry)) return false;
    return (page.group_kind == 0 || (flags & page.group_kind)) && !(flags & page.group_exclusion);
  }
  if (page.users_only && entry > kLastUserNumber) return false;
  return page.filter == 0 || MATCH_NAME_FILTER(session, entry, page.filter);
}

bool page_accepts_backward(const Session& session, const NamePage& page, int entry) {
  // Pages of groups, and groups left out by users_only, follow the same rule in both directions.
  if (page.groups_only || (page.users_only && entry > kLastUserNumber)) return page_accepts(session, page, entry);
  const std::uint16_t f = name_entry_flags(session, entry);
  // A group is told by its number as well as its flag. Filter 3 drops a group that is not a
  // resource, while filters 0 and 5 accept it.
  const bool resource = f & kUserResource, group = entry > kLastUserNumber && (f & kGroupDefined);
  switch (page.filter) {
    case 1: return f & kUserSelected;
    case 2: return resource && !group;
    case 3: return !resource && !group;
    case 4: return resource;
    default: return !resource;  // 0 and 5
  }
}

int next_page_entry(Session& session, const NamePage& page, int entry) {
  for (int next = STEP_NAME_LIST(session, entry); next != 0; next = STEP_NAME_LIST(session, next))
    if (page_accepts(session, page, next)) return next;
  return 0;
}

void FILL_NAME_PAGE(Client& client, NamePage& page, int first) {
  Session& session = client.session;
  USE_LIST_AREA_RINGS(session);
  // Rows past the last entry must read 0, because the moves take 0 as the end of the page.
  CLEAR_GROUP_ROWS(session);
  int entry = first;
  // A start the page does not show gives way to the next one it does; 0 begins at the head. The
  // highlighted cell is not touched, so a caller that refills sets it itself.
  if (entry == 0 || !page_accepts(session, page, entry)) entry = next_page_entry(session, page, entry);
  for (int row = 0; row < kNameCells && entry != 0; ++row) {
    SET_GROUP_ROW(session, entry, row);
    entry = next_page_entry(session, page, entry);
  }
}

void DRAW_NAME_PAGE(Client& client, NamePage& page) {
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.list_normal;
  rt::CLEAR_SCREEN_WINDOW(client.rt, 1, kListTop, 78, kListBottom);
  const std::array<int, kNameCells> rows = page_rows(client.session);
  for (int n = 0; n < kNameCells; ++n)
    if (const int entry = rows[static_cast<std::size_t>(n)]; entry != 0) write_cell(client, page, n, entry);
}

void write_name_cell(Client& client, const NamePage& page, int cell, int entry) {
  Session& session = client.session;
  OutputKeeper keep(client);
  std::uint8_t colour = client.colours.list_normal;
  // The group test comes first, so the in and out colours are left to user numbers.
  if (is_group(session, entry)) {
    colour = (name_entry_flags(session, entry) & kGroupList) ? client.colours.detail : client.colours.list_group;
  } else if (page.in_out && entry >= 1 && entry <= kLastUserNumber) {
    colour = (GET_USER_NOTIFY_BITS(session, entry) & kUserIsIn) ? client.colours.list_in : client.colours.list_out;
  }
  go_to(client, GET_NAME_COLUMN_X(cell), GET_NAME_ROW_Y(cell));
  client.rt.screen.attribute = client.colours.list_normal;
  // The whole cell is blanked first, or a shorter name would leave the tail of the longer one
  // before it.
  rt::REPEAT_CHAR_RIGHT(client.rt, ' ', kNameCellWidth);
  std::string name = GET_NUMBER_NAME(session, entry);
  if (name.size() > static_cast<std::size_t>(kCellNameLength)) name.resize(kCellNameLength);
  go_to(client, GET_NAME_COLUMN_X(cell) + 1, GET_NAME_ROW_Y(cell));
  client.rt.screen.attribute = colour;
  rt::WRITE_TEXT(client.rt, name.c_str());
}

void SHOW_USERS_PAGE(Client& client, NamePage& page) {
  {
    OutputKeeper keep(client);
    client.rt.screen.attribute = client.colours.list_normal;
    go_to(client, 3, kWorkTop);
    // The blanks behind the word cover what stood there, as the row is not cleared.
    rt::WRITE_TEXT(client.rt, "Users           ");
  }
  DRAW_NAME_PAGE(client, page);
}

int HANDLE_NAME_LIST_KEY(Client& client, NamePage& page, std::uint16_t key, int key_class) {
  Session& session = client.session;
  if (key_class == kClassCharacter && (key & 0xFF) >= 0x20 && (key & 0xFF) < 0x7F) {
    type_letter(client, page, static_cast<std::uint8_t>(key & 0xFF));
    return page.cell;
  }
  // Any key that is not a printable character ends the typed text, so the next letter begins a new
  // search.
  page.typed.clear();
  switch (key) {
    case kCtrlF: ask_and_jump(client, page); break;
    case kHome: jump_to(client, page, next_page_entry(session, page, 0)); break;
    case kEnd: {
      const int last = last_page_entry(session, page);
      if (last == 0) break;
      // The last page: the 27 entries that end with the last one.
      int first = last;
      // Each round walks from the head to find the entry before `first`, at most 26 times. Of 30
      // entries shown, the page starts at the 4th and ends with the 30th; a list of 10 stops at
      // its first.
      for (int n = 1; n < kNameCells; ++n) {
        int before = 0;
        for (int e = next_page_entry(session, page, 0); e != 0 && e != first; e = next_page_entry(session, page, e))
          before = e;
        if (before == 0) break;
        first = before;
      }
      FILL_NAME_PAGE(client, page, first);
      DRAW_NAME_PAGE(client, page);
      page.cell = 0;
      while (page.cell < kLastCell && page_entry(session, page.cell + 1) != 0) ++page.cell;
      break;
    }
    case kDown: step_down(client, page); break;
    case kUp: step_up(client, page); break;
    case kLeft:
      // Cells count down the columns, nine to each: Left from cell 12 goes to cell 3, and cells 0
      // to 8 stay.
      if (page.cell >= 9) page.cell -= 9;
      break;
    case kRight:
      // Right stays put when the target lies beyond cell 26 or is empty.
      if (page.cell + 9 < kNameCells && page_entry(session, page.cell + 9) != 0) page.cell += 9;
      break;
    default: break;
  }
  return page.cell;
}

bool HANDLE_LIST_COMMAND(Client& client, NamePage& page, std::uint16_t key, int key_class) {
  if (key_class == kClassCharacter && (key & 0xFF) >= 0x20 && (key & 0xFF) < 0x7F) {
    HANDLE_NAME_LIST_KEY(client, page, key, key_class);
    return true;
  }
  switch (key) {
    case kF1: SHOW_HELP_PAGE(client); return true;
    case kF7: SHOW_ENTRY_CARD(client, page_entry(client.session, page.cell)); return true;
    case kPgDn: case kPgUp:
      // A page is 27 single steps. From cell 5, PgDn takes 21 steps to reach cell 26 and scrolls
      // by the other 6; steps beyond the end of the list do nothing.
      for (int n = 0; n < kNameCells; ++n) HANDLE_NAME_LIST_KEY(client, page, key == kPgDn ? kDown : kUp, kClassCommand);
      return true;
    case kUp: case kDown: case kLeft: case kRight: case kHome: case kEnd: case kCtrlF:
      HANDLE_NAME_LIST_KEY(client, page, key, key_class);
      return true;
    // This key, like F1 and F7, does not reach HANDLE_NAME_LIST_KEY, so the typed text survives
    // it.
    default: return false;
  }
}

int READ_PAGE_KEY(Client& client, NamePage& page, const NameMarks* marks, std::uint16_t& key) {
  const int entry = page_entry(client.session, page.cell);
  if (marks != nullptr && entry != 0) SHOW_NAME_DETAILS(client, entry, *marks);
  HIGHLIGHT_NAME_CELL(client, page.cell, client.colours.list_highlight);
  const int key_class = READ_COMMAND_KEY(client, key);
  // The highlight is taken off before the key is acted on, because scrolling moves the screen
  // cells and would carry it along.
  HIGHLIGHT_NAME_CELL(client, page.cell, client.colours.list_normal);
  return key_class;
}

void SHOW_ENTRY_CARD(Client& client, int entry) {
  Session& session = client.session;
  std::uint32_t id = 0;
  if (entry >= 1 && entry <= kLastUserNumber) {
    UserRecord record{};
    READ_USER_NAME(session, entry, &record, false);
    id = record.dir_id.get();
  } else if (entry > kLastUserNumber) {
    id = FIND_GROUP_DIR_ID(session, entry);
  }
  // The id is still 0 for an empty cell (entry 0) and for an entry without a directory id; there
  // is no card to open then.
  if (id == 0) {
    SOUND_ERROR_TONE(client);
    return;
  }
  RUN_ACCESSORY(client, 0, id, AccessoryLaunch{});
}

void show_not_built(Client& client, const char* routine) {
  client.session.journal.note(std::string(routine) + ": not built, not available");
  SHOW_NOT_AVAILABLE(client);
}

}  // namespace mrv::dos::ui

/*
 * Draws names into the cells of the list area and runs a key loop over them. Each page routine
 * clears the row table, writes one name per cell and records the entry under that cell's number,
 * so the table matches the page drawn last. The chooser's entry points set its switches in the day
 * view state, may swap the edited item's guest set, and meet in CHOOSE_SET_MEMBERS, which collects
 * the members and hands them to run_chooser. Scope objects hold what must be undone, so Esc, an
 * exit key and the AbortToMenu exception all leave through the same clean-up.
 */
#include "dos/mrv/dayview/name_lists.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/dayview/rows.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/commands/command_key.h"
#include "dos/ui/help/help_page.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/screen/screen_routines.h"
#include "store/base/bitmap.h"
#include "store/directory/name_list.h"
#include "store/directory/name_walk.h"
#include "store/users/group_file.h"
#include "store/users/groups.h"

namespace mrv::dos::ui {

namespace {

constexpr std::uint16_t kEntrySelected = 0x2, kEntryUnselectable = 0x400, kEntryHasDetail = 0x800;
// Function and arrow keys are compared by scan code, so F7 typed as 0x4100 arrives as 0x41; Ctrl-X
// is compared by its character code, 24.
constexpr std::uint16_t kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kPgUp = 0x49, kPgDn = 0x51,
                        kF1 = 0x3B, kF7 = 0x41, kCtrlX = 24;
constexpr int kListWidth = 78, kListRows = 9;

// Cuts the name so that it ends just before the marks: the text starts one column into the cell,
// so with the marks at column 19 a name keeps 18 characters, in columns 1 to 18.
std::string cell_text(std::string name) {
  name.resize(std::min<std::size_t>(name.size(), kNameMarkColumn - 1));
  return name;
}

// The list area (from that row) as it was, and the colour, back when the scope ends.
class SavedListArea {
 public:
  explicit SavedListArea(Client& client, int top = kListTop)
      : client_(client), colour_(client.rt.screen.attribute), top_(top), rows_(kListBottom - top + 1),
        cells_(static_cast<std::size_t>(kListWidth * rows_)) {
    go_to(client, 1, top_);
    rt::SAVE_SCREEN_BLOCK(client.rt, kListWidth, rows_, cells_);
  }
  ~SavedListArea() {
    OutputKeeper keep(client_);
    go_to(client_, 1, top_);
    rt::RESTORE_SCREEN_BLOCK(client_.rt, kListWidth, rows_, cells_);
    client_.rt.screen.attribute = colour_;
  }
  SavedListArea(const SavedListArea&) = delete;
  SavedListArea& operator=(const SavedListArea&) = delete;

 private:
  Client& client_;
  std::uint8_t colour_;
  // rows_ must stay declared before cells_: members are initialised in declaration order, and the
  // buffer's size is computed from rows_.
  int top_, rows_;
  std::vector<std::uint16_t> cells_;
};

// The chooser's switches for one run of a wrapper, cleared however it ends.
class ChooserRun {
 public:
  ChooserRun(Client& client, int mode, const UserSet& marked) : client_(client) {
    ChooserState& c = client.day_view.chooser;
    c.mode = mode;
    c.marked = marked;
    c.exit_keys = {0x3D, 0x44};
  }
  ~ChooserRun() {
    // The whole state goes back to its defaults, not to what it was before, so one ChooserRun must
    // not be nested in another.
    client_.day_view.chooser = ChooserState{};
    client_.view.redraw_pending = true;
  }
  ChooserRun(const ChooserRun&) = delete;
  ChooserRun& operator=(const ChooserRun&) = delete;

 private:
  Client& client_;
};

// The item's guest set with another set in its place for the scope.
class SwappedGuestSet {
 public:
  // The initialiser copies the item's guests before the body overwrites them; CHOOSE_SET_MEMBERS
  // then reads the swapped set as the current selection.
  SwappedGuestSet(Session& session, const UserSet& set) : session_(session), kept_(session.edit.item.guests) {
    session.edit.item.guests = set;
  }
  ~SwappedGuestSet() { session_.edit.item.guests = kept_; }
  SwappedGuestSet(const SwappedGuestSet&) = delete;
  SwappedGuestSet& operator=(const SwappedGuestSet&) = delete;

 private:
  Session& session_;
  UserSet kept_;
};

// The order comes from the name list, not from the bit numbers, so a member missing from that list
// is left out. Entries below 1 are skipped before their bit is tested.
std::vector<int> members_in_list_order(Session& session, const UserSet& set) {
  std::vector<int> members;
  for (int entry : session.directory.name_list)
    if (entry >= 1 && TEST_BIT(set.bits, entry)) members.push_back(entry);
  return members;
}

// Cell n shows entries[first + n]. With 30 entries and first at 27, cells 0 to 2 are filled, and
// the cleared row table leaves the other cells without an entry.
void draw_page(Client& client, const std::vector<int>& entries, int first) {
  Session& session = client.session;
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.list_normal;
  rt::CLEAR_SCREEN_WINDOW(client.rt, 1, kListTop, kListWidth, kListBottom);
  CLEAR_GROUP_ROWS(session);
  const ChooserState& c = client.day_view.chooser;
  for (int n = 0; n < kNameCells && first + n < static_cast<int>(entries.size()); ++n) {
    const int entry = entries[static_cast<std::size_t>(first + n)];
    go_to(client, 1 + GET_NAME_COLUMN_X(n), GET_NAME_ROW_Y(n));
    rt::WRITE_TEXT(client.rt, cell_text(GET_NUMBER_NAME(session, entry)).c_str());
    // Mode 1 stars the names in the marked set; mode 2, set by VIEW_SET_MEMBERS, leaves them
    // plain.
    if (c.mode == 1 && TEST_BIT(c.marked.bits, entry)) {
      go_to(client, GET_NAME_COLUMN_X(n) + kNameMarkColumn, GET_NAME_ROW_Y(n));
      rt::WRITE_TEXT(client.rt, "  *  ");
    }
    SET_GROUP_ROW(session, entry, n);
  }
}

void paint_cell(Client& client, int cell, std::uint8_t colour) {
  OutputKeeper keep(client);
  go_to(client, GET_NAME_COLUMN_X(cell), GET_NAME_ROW_Y(cell));
  client.rt.screen.attribute = colour;
  rt::PAINT_ATTRIBUTE_RIGHT(client.rt, kNameCellWidth);
}

// The index at runs over all entries and first is the index of the page's first one, so at - first
// is the highlighted cell. An empty list still waits for a key to end it, but has no highlight,
// and Enter, F7 and the movement keys do nothing.
std::uint16_t run_chooser(Client& client, const std::vector<int>& entries) {
  const int count = static_cast<int>(entries.size());
  int at = 0, first = 0;
  draw_page(client, entries, 0);
  for (;;) {
    if (count > 0) paint_cell(client, at - first, client.colours.list_highlight);
    std::uint16_t key = 0;
    const int key_class = READ_COMMAND_KEY(client, key);
    // The highlight comes off before the key is acted on, so that no second one stays behind when
    // at moves.
    if (count > 0) paint_cell(client, at - first, client.colours.list_normal);
    const auto& exits = client.day_view.chooser.exit_keys;
    if (key_class == kClassEscape) return 27;
    // Exit keys are tested before Enter and the switch, so a caller can make even a movement key
    // end the loop. The zero check keeps an empty slot from matching a key of 0.
    if (key != 0 && (key == exits[0] || key == exits[1])) return key;
    int step = 0;
    if (key_class == kClassEnter) {
      if (count == 0) continue;
      const int entry = entries[static_cast<std::size_t>(at)];
      const std::uint16_t flags = name_entry_flags(client.session, entry);
      if (entry > kLastUserNumber && (flags & kGroupDefined)) {
        // The inner chooser runs under the same mode, marks and exit keys. Its closing key is
        // dropped, so F3 there comes back to this list. It restores the screen but has refilled
        // the row table, hence the redraw.
        CHOOSE_SET_MEMBERS(client, entry);
        draw_page(client, entries, first);
      } else if (flags & kEntryHasDetail) {
        SHOW_NOT_AVAILABLE(client);
      } else {
        SOUND_ERROR_TONE(client);
      }
      continue;
    }
    switch (key) {
      case kF1: SHOW_HELP_PAGE(client); continue;
      case kF7:
        if (count == 0) continue;
        if (client.parts.show_entry_card) client.parts.show_entry_card(entries[static_cast<std::size_t>(at)]);
        else SHOW_NOT_AVAILABLE(client);
        draw_page(client, entries, first);
        continue;
      case kCtrlX: throw AbortToMenu{};
      case kUp: step = -1; break;
      case kDown: step = 1; break;
      case kLeft: step = -kListRows; break;
      case kRight: step = kListRows; break;
      case kPgUp: step = -kNameCells; break;
      case kPgDn: step = kNameCells; break;
      default: SOUND_ERROR_TONE(client); continue;
    }
    if (count == 0) continue;
    // With 40 entries, PgDn from 30 gives 57, held to 39; Left from 4 gives -5, held to 0.
    at = std::clamp(at + step, 0, count - 1);
    if (at < first || at >= first + kNameCells) {
      // Pages start at multiples of 27: Down from 26 makes at 27, so first becomes 27 and the
      // highlight lands in cell 0.
      first = at / kNameCells * kNameCells;
      draw_page(client, entries, first);
    }
  }
}

}  // namespace

// Clears the heading row but not the list area, so a caller with names already showing there must
// clear them first.
std::uint8_t LIST_GROUP_NAMES(Client& client, std::uint16_t kind, std::uint16_t exclusion) {
  Session& session = client.session;
  OutputKeeper keep(client);
  rt::CLEAR_SCREEN_WINDOW(client.rt, 1, kWorkTop, kListWidth, kWorkTop);  // the heading of the page before
  go_to(client, 3, kWorkTop);
  rt::WRITE_TEXT(client.rt, (kind & kResourceGroups) ? "Resource groups    "
                            : (kind & kDirectoryGroups) ? "Directories    "
                                                        : "Group lists    ");
  DRAW_DIVIDER_LINE(client);
  CLEAR_GROUP_ROWS(session);
  int n = 0;
  for_each_group_in_order(session, [&](int group) {
    // This return ends one call of the lambda, not the walk: groups after the 27th are visited and
    // skipped.
    if (n >= kNameCells) return;
    const std::uint16_t flags = name_entry_flags(session, group);
    if ((kind != 0 && !(flags & kind)) || (flags & exclusion)) return;
    go_to(client, 1 + GET_NAME_COLUMN_X(n), GET_NAME_ROW_Y(n));
    rt::WRITE_TEXT(client.rt, cell_text(GET_NUMBER_NAME(session, group)).c_str());
    SET_GROUP_ROW(session, group, n++);
  });
  return client.rt.screen.attribute;
}

// Works from selection marks that are already set. The heading is written over row 13 without
// clearing it, so a longer text there would show past its end.
void SHOW_NAME_LIST_PAGE(Client& client, const char* heading) {
  Session& session = client.session;
  OutputKeeper keep(client);
  rt::CLEAR_SCREEN_WINDOW(client.rt, 1, kListTop, kListWidth, kListBottom);
  if (heading != nullptr) {
    go_to(client, 2, kWorkTop);
    rt::WRITE_TEXT(client.rt, heading);
  }
  CLEAR_GROUP_ROWS(session);
  int n = 0;
  for (int entry : session.directory.name_list) {
    if (n >= kNameCells) break;
    if (!(name_entry_flags(session, entry) & kEntrySelected)) continue;
    // Cells fill downwards: n = 10 goes to the second column, on row kListTop + 1.
    go_to(client, 2 + kNameCellWidth * (n / kListRows), kListTop + n % kListRows);
    rt::WRITE_TEXT(client.rt, cell_text(GET_NUMBER_NAME(session, entry)).c_str());
    SET_GROUP_ROW(session, entry, n++);
  }
}

void LIST_SELECTIONS(Client& client) {
  Session& session = client.session;
  OutputKeeper keep(client);
  client.rt.screen.attribute = client.colours.list_normal;
  rt::CLEAR_SCREEN_WINDOW(client.rt, 1, kWorkTop, kListWidth, kListBottom);
  go_to(client, 3, kWorkTop);
  rt::WRITE_TEXT(client.rt, "Selections:   ");
  DRAW_DIVIDER_LINE(client);
  // A stale list is rebuilt before the walk below reads its entries.
  if (session.directory.name_list_stale) BUILD_NAME_LIST(session);
  USE_LIST_AREA_RINGS(session);
  CLEAR_GROUP_ROWS(session);
  int n = 0;
  for (int entry : session.directory.name_list) {
    if (n >= kNameCells) break;
    const std::uint16_t flags = name_entry_flags(session, entry);
    if (!(flags & kEntrySelected)) continue;
    if ((flags & kEntryUnselectable) && !(entry >= 1 && TEST_BIT(session.edit.item.guests.bits, entry))) continue;
    const bool group = entry > kLastUserNumber;
    // Set afresh for each name, so a group's colour does not carry over to a user after it.
    client.rt.screen.attribute = group ? client.colours.list_group : client.colours.list_normal;
    go_to(client, 1 + GET_NAME_COLUMN_X(n), GET_NAME_ROW_Y(n));
    rt::WRITE_TEXT(client.rt, cell_text(GET_NUMBER_NAME(session, entry)).c_str());
    SET_GROUP_ROW(session, entry, n++);
  }
}

void SHOW_SELECTIONS(Client& client) {
  MARK_SELECTED_ENTRIES(client.session, client.session.edit.item.guests, KindFilter::kAll);
  LIST_SELECTIONS(client);
}

// A group flagged kGroupList goes to the directory picker and returns before the chooser's key
// line is put up. Otherwise the members are gathered into a local set, which keeps the chooser's
// list independent of later changes to the guest set.
std::uint16_t CHOOSE_SET_MEMBERS(Client& client, int group) {
  Session& session = client.session;
  USE_LIST_AREA_RINGS(session);
  if (group > kLastUserNumber && (name_entry_flags(session, group) & kGroupList)) {
    // The directory's lists show the entry's people of other servers on the directory's own page.
    if (!client.day_view.pickers.directory_members) {
      SHOW_NOT_AVAILABLE(client);
      return 27;
    }
    SavedListArea area(client, kWorkTop);
    return client.day_view.pickers.directory_members(client);
  }
  KeyLineGuard line(client, kChooserKeyLine);
  SavedListArea area(client);
  UserSet set{};
  if (group == kCurrentSelection) set = session.edit.item.guests;
  else READ_GROUP_MEMBERS(session, session.client.current_user, group, set);
  return run_chooser(client, members_in_list_order(session, set));
}

std::uint16_t VIEW_SET_MEMBERS(Client& client, const UserSet& set) {
  ChooserRun run(client, 2, set);
  SwappedGuestSet shown(client.session, set);
  return CHOOSE_SET_MEMBERS(client, kCurrentSelection);
}

// The set itself is not changed; the caller gets the closing key. A group other than 0 shows that
// group's members and stars those in the set, while group 0 shows the set's own members, each
// starred.
std::uint16_t EDIT_SELECTION_SET(Client& client, int group, const UserSet& set) {
  ChooserRun run(client, 1, set);
  if (group != 0) return CHOOSE_SET_MEMBERS(client, group);
  SwappedGuestSet shown(client.session, set);
  return CHOOSE_SET_MEMBERS(client, kCurrentSelection);
}

std::uint16_t VIEW_CURRENT_SELECTION(Client& client) {
  ChooserRun run(client, 1, client.session.edit.item.guests);
  return CHOOSE_SET_MEMBERS(client, kCurrentSelection);
}

}  // namespace mrv::dos::ui

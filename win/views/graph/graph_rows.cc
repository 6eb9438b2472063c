/*
 * Supplies the group graph with its rows, busy maps and item lines. remote_guest_rows comes first;
 * its rows feed graph_busy_set for the whole group's maps and COUNT_GRAPH_MEMBERS for the list of
 * members. GraphCaches keeps the maps read for a week or for single members, so repeated drawing
 * does not read them again. On the item level, load_member_items fills a page and works out whose
 * books the logged-on user may see, and item_line relies on that result for each line.
 */
#include "win/views/graph/graph_rows.h"

#include <algorithm>
#include <cstring>

#include "store/base/bitmap.h"
#include "store/books/book_reader.h"
#include "store/books/originator_block.h"
#include "store/books/text_heap.h"
#include "store/dates/dates.h"
#include "store/directory/name_walk.h"
#include "store/items/guest_copies.h"
#include "store/schedule/avail_remote.h"
#include "store/schedule/guest_sets.h"
#include "store/users/name_table.h"

namespace mrv::views {

namespace {

constexpr int kResourceInUseText = 459, kDeniedItemText = 458;
constexpr std::size_t kDescriptionCut = 38;

// The hook is tested here because remote_guest_rows calls it without a further check.
bool has_remote_guests(Session& session) {
  const ItemRecord& item = session.edit.item.record;
  return (item.remote_list_offset != 0 || session.group_files.guest_index_exists) && session.hooks.remote_guest_keys;
}

// Cut to n characters and filled with blanks to n.
std::string fitted(std::string text, std::size_t n) {
  // Text after an embedded zero is dropped before the padding; otherwise the zero would stay
  // inside the line.
  if (const auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  text.resize(n, ' ');
  return text;
}

}  // namespace

// A remote row has number 0 and carries the key's record as its entry, by which its busy map and
// items are read later.
std::vector<GraphRow> remote_guest_rows(Session& session) {
  std::vector<GraphRow> rows;
  if (!has_remote_guests(session)) return rows;
  for (const IndexKey& key : session.hooks.remote_guest_keys(session, session.edit.item.record))
    rows.push_back(GraphRow{0, key.record, std::string(key.key_text())});
  return rows;
}

BusySet graph_busy_set(Session& session, const std::vector<GraphRow>& remote_rows) {
  BusySet set;
  set.guests = EXPAND_GROUPS(session, session.client.current_user, session.edit.item.guests);
  set.info = session.edit.info_guests;
  for (const GraphRow& row : remote_rows) set.remote.push_back(row.entry);
  return set;
}

// Local members follow the order of the name list and the remote rows come after them, so a row
// index below members.local is a local member. Positions in GraphCaches::member follow this same
// order.
GraphMembers COUNT_GRAPH_MEMBERS(Session& session, const std::vector<GraphRow>& remote_rows) {
  GraphMembers members;
  const BusySet set = graph_busy_set(session, {});
  int steps = 0;
  // Number 0 ends the walk; the step limit also ends it if the list should run in a circle.
  for (int n = STEP_NAME_LIST(session, 0); n != 0 && steps < kMaxNameListEntries; n = STEP_NAME_LIST(session, n), ++steps) {
    if (!TEST_BIT(set.guests.bits, n) || !is_busy_member(session, n)) continue;
    members.rows.push_back(GraphRow{n, 0, GET_NUMBER_NAME(session, n)});
  }
  members.local = static_cast<int>(members.rows.size());
  members.rows.insert(members.rows.end(), remote_rows.begin(), remote_rows.end());
  members.remote = static_cast<int>(remote_rows.size());
  return members;
}

bool keep_selected_shown(MemberWindow& window, int total) {
  const GraphScroll s = SCROLL_GRAPH_MEMBERS(window.selected, window.first, total);
  // The comparison must come before the window is overwritten. A change of either value counts as
  // moved.
  const bool moved = s.first != window.first || s.selected != window.selected;
  window = MemberWindow{s.first, s.selected};
  return moved;
}

// The first date alone is the cache key. The set is not compared, so a changed guest set has no
// effect while the stored date stays the same. The returned reference is to the cache itself, and
// a call with another date overwrites it.
const std::array<SlotMap, kShownRows>& GraphCaches::week(Session& session, const BusySet& set, const DosDate& first) {
  if (week_date_ && *week_date_ == first) return week_;
  week_ = {};
  week_date_ = first;
  DosDate day = first;
  for (int r = 0; r < kShownRows; ++r, ADD_DAYS(day, 1)) {
    // A day outside the valid range keeps the empty map from the reset above, so it shows as free.
    if (!IS_VALID_DATE(session.range, day)) continue;
    // The run of valid days from here on is read at once.
    int days = 1;
    DosDate next = day;
    while (r + days < kShownRows && (ADD_DAYS(next, 1), IS_VALID_DATE(session.range, next))) ++days;
    // One read serves the whole run of days, and map i belongs to row r + i.
    const std::vector<SlotMap> maps = set_busy_maps(session, set, day, days);
    ++reads_;
    for (int i = 0; i < days; ++i) week_[static_cast<std::size_t>(r + i)] = maps[static_cast<std::size_t>(i)];
    // Row and day move to the last day of the run, and the loop's own step adds one more. A run of
    // 3 from row 0 leaves r at 2 here and at 3 for the next pass.
    r += days - 1;
    ADD_DAYS(day, days - 1);
  }
  return week_;
}

// Maps are read one row at a time when first asked for. Another date or another number of rows
// empties the cache; other members in the same number of rows do not.
const SlotMap& GraphCaches::member(Session& session, const BusySet& set, const GraphMembers& members, int row,
                                   const DosDate& date) {
  if (!member_date_ || !(*member_date_ == date) || members_.size() != members.rows.size()) {
    members_.assign(members.rows.size(), std::nullopt);
    member_date_ = date;
  }
  // Static, because the function returns a reference that must outlive the call.
  static const SlotMap kFree{};
  if (row < 0 || row >= static_cast<int>(members_.size())) return kFree;
  auto& map = members_[static_cast<std::size_t>(row)];
  if (!map) {
    ++reads_;
    const GraphRow& r = members.rows[static_cast<std::size_t>(row)];
    if (!IS_VALID_DATE(session.range, date)) map = SlotMap{};
    else if (r.remote()) map = BUILD_REMOTE_BUSY_MAP(session, r.entry, date, date).at(0);
    else map = member_busy_maps(session, r.number, date, 1, set).at(0);
  }
  return *map;
}

// The page is emptied before the date is checked, so an invalid date or a pool leaves an empty
// page and not the previous member's items.
void load_member_items(Session& session, const GraphRow& row, const DosDate& date, ItemPage& page) {
  page.list.reset();
  page.count = page.first_shown = 0;
  CLEAR_USER_SET(page.owners_seen);
  CLEAR_USER_SET(page.granting);
  if (!IS_VALID_DATE(session.range, date)) return;
  if (row.remote()) {
    LOAD_REMOTE_ITEMS(session, row.entry, date, 0, 32, page.list);
  } else {
    if (row.number > kLastUserNumber) return;  // a pool lists nothing
    // Toggling works as setting here because the set has just been cleared.
    TOGGLE_BIT(page.owners_seen.bits, row.number);
    DayItemsWindow window;
    window.end = make_hour_minute(23, 59);
    window.maximum = 32;
    LOAD_DAY_ITEMS(session, page.list, row.number, date, window);
  }
  for (int i = 0; i < page.list.size(); ++i) {
    const ItemRecord& r = page.list[i];
    // These items stay in the list but are neither counted nor asked about for access.
    if (r.flags2 & kItem2Fyi) continue;
    ++page.count;
    const int book = r.former_owner;
    // The test keeps a second item from the same book from toggling its bit off again.
    if (book >= 1 && book <= kLastUserNumber && !TEST_BIT(page.owners_seen.bits, book))
      TOGGLE_BIT(page.owners_seen.bits, book);
  }
  // Access is worked out once for the page, so item_line needs just a bit test. It must follow the
  // loop that collects the books.
  page.granting = FILTER_USERS_BY_ACCESS(session, session.client.logon_user, page.owners_seen);
}

ItemLine item_line(Session& session, const ItemPage& page, const ItemRecord& item, const ItemLineTexts& texts) {
  ItemLine line;
  const auto time = [&](HourMinute t) {
    std::string s = texts.time_text(t);
    // "9:00" becomes " 9:00", so that it lines up with "10:00".
    if (s.size() > 1 && s[1] == ':') s = " " + s;  // a one-digit hour
    return s;
  };
  line.times = time(make_hour_minute(item.start_hour, item.start_minute)) + "-" + time(GET_END_TIME(item));
  const bool published = (item.flags2 & kItem2Published) != 0;
  const int book = item.former_owner;
  std::optional<AvailRecord> avail;
  if (published) avail = READ_AVAIL_RECORD(session, item);
  std::string description;
  // An unpublished item from a book that grants no access gets a general text in place of its own;
  // for a resource the owner's name is added. Published items skip this test and take their text
  // from the avail record, or stay blank when there is none.
  if (!published && !TEST_BIT(page.granting.bits, book)) {
    description = IS_RESOURCE(session, book) ? texts.text(kResourceInUseText) + texts.user_name(item.owner)
                                             : texts.text(kDeniedItemText);
  } else if (published) {
    // strnlen stops at the field's end, as a full field may have no terminating zero.
    description = avail ? std::string(reinterpret_cast<const char*>(avail->description),
                                      strnlen(reinterpret_cast<const char*>(avail->description), sizeof avail->description))
                        : std::string();
  } else {
    description = texts.shown_text(item);
  }
  std::string originator;
  if (published) {
    originator = avail ? std::string(reinterpret_cast<const char*>(avail->originator),
                                     strnlen(reinterpret_cast<const char*>(avail->originator), sizeof avail->originator))
                       : std::string();
  } else if (item.originator_offset != 0) {
    originator = GET_ITEM_DESCRIPTION_TEXT(session, item);
  } else {
    originator = texts.user_name(item.owner);
  }
  // Cutting to 38 and then filling to 39 guarantees a blank before the originator. The line has 39
  // + 16 = 55 characters, the length of a busy bar.
  line.bar = fitted(fitted(description, kDescriptionCut), kDescriptionCut + 1) + fitted(originator, 16);
  return line;
}

// Returns the owner_name stored in the item's originator block, or an empty string when there is
// no block, it is too short to reach the name, or the read fails.
std::string GET_ITEM_DESCRIPTION_TEXT(Session& session, const ItemRecord& item) {
  OriginatorBlock block{};
  // The stored length is capped at the block's size so the read cannot run past it; a shorter
  // block leaves zeros behind.
  const std::size_t length = std::min<std::size_t>(item.originator_length, sizeof block);
  if (item.originator_offset == 0 || length <= offsetof(OriginatorBlock, owner_name)) return {};
  std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(&block), length);
  if (!READ_ITEM_TEXT_SCRAMBLED(session, item.owner, item.originator_offset, bytes)) return {};
  const char* name = reinterpret_cast<const char*>(block.owner_name);
  return std::string(name, strnlen(name, sizeof block.owner_name));
}

// 9:00 to 10:30 is 90 / 15 = 6 quarters. 9:00 to 9:10 would give 0 and counts as 1, as does an end
// before the start.
int selection_quarters(HourMinute start, HourMinute end) {
  const int minutes = ((end >> 8) * 60 + (end & 0xFF)) - ((start >> 8) * 60 + (start & 0xFF));
  return std::max(minutes / 15, 1);
}

}  // namespace mrv::views

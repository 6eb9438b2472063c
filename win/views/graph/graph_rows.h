// The group graph's rows without windows: the members of a set (users, resources and pools in the order of the
// merged name list, a plain group giving no row of its own, then the remote guests in key order), the window of
// seven shown member rows kept around the selected one, the week's seven bars and each member's bar, read once
// per date and kept, and the item level's page of one member's appointments.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/base/session.h"
#include "store/books/day_list.h"
#include "store/schedule/graph_rows.h"
#include "store/schedule/group_busy.h"

namespace mrv::views {

inline constexpr int kShownRows = kGraphShownRows;

// A member row: a local number, or a remote guest's directory entry with the name of its index key.
struct GraphRow {
  int number = 0;
  std::uint32_t entry = 0;
  std::string name;
  bool remote() const { return number == 0; }
};

struct GraphMembers {
  std::vector<GraphRow> rows;
  int local = 0, remote = 0;
  int total() const { return local + remote; }
};

// The set whose time the graph shows: EditGuests with its groups expanded, InfoGuests, and the remote guests'
// keys (read once per count, so that two guests of one name stay two rows).
BusySet graph_busy_set(Session& session, const std::vector<GraphRow>& remote_rows);

// COUNT_GRAPH_MEMBERS: the rows of the edited set.
GraphMembers COUNT_GRAPH_MEMBERS(Session& session, const std::vector<GraphRow>& remote_rows);

// The remote guests of the edited item's remote-guest index, as rows (none without one).
std::vector<GraphRow> remote_guest_rows(Session& session);

// The shown window of member rows: the first shown and the selected row number.
struct MemberWindow {
  int first = 0;
  int selected = 0;
};

// The window kept around the selected row by the graphs' one rule (SCROLL_GRAPH_MEMBERS); true when it moved.
bool keep_selected_shown(MemberWindow& window, int total);

// Both caches: the week's maps by the window's first day, each member's map by row for the selected date.
class GraphCaches {
 public:
  void forget() { *this = GraphCaches{}; }
  // BUILD_WEEK_GRAPH's maps: built when the first day changed. Days outside the installed range stay free.
  const std::array<SlotMap, kShownRows>& week(Session& session, const BusySet& set, const DosDate& first);
  // A member row's map of the date (read once per date).
  const SlotMap& member(Session& session, const BusySet& set, const GraphMembers& members, int row,
                        const DosDate& date);
  int reads() const { return reads_; }

 private:
  std::optional<DosDate> week_date_;
  std::array<SlotMap, kShownRows> week_{};
  std::optional<DosDate> member_date_;
  std::vector<std::optional<SlotMap>> members_;
  int reads_ = 0;  // the times a book or published file was read for a bar
};

// The item level: one member's appointments of the date, seven at a time.
struct ItemPage {
  DayList list;
  int count = 0;          // the items listed (no FYI copies)
  int first_shown = 0;    // the index of the first item of the page shown next
  UserSet owners_seen{};  // the books the items came from
  UserSet granting{};     // of those, the owners who let LogonUser see their descriptions (bit 0x0100)
};

// Loads the row's items of the date: a remote row's published items, a local user's items, none for a pool.
void load_member_items(Session& session, const GraphRow& row, const DosDate& date, ItemPage& page);

// The texts of one shown item: the times on the row button, the description (cut to 38 and filled to 39) and
// the originator on the bar.
struct ItemLine {
  std::string times, bar;
};
struct ItemLineTexts {
  std::function<std::string(int)> text;                         // numbered texts
  std::function<std::string(HourMinute)> time_text;             // FORMAT_TIME_HM
  std::function<std::string(const ItemRecord&)> shown_text;     // GET_ITEM_SHOWN_TEXT for LogonUser, OEM
  std::function<std::string(int)> user_name;                    // a user's name from namestr.dat
};
ItemLine item_line(Session& session, const ItemPage& page, const ItemRecord& item, const ItemLineTexts& texts);

// GET_ITEM_DESCRIPTION_TEXT: the remote originator's name from the item's stored originator block (bounded by
// the block's size); empty without one.
std::string GET_ITEM_DESCRIPTION_TEXT(Session& session, const ItemRecord& item);

// The selection as the edit record takes it: the start, and the quarter hours to the end, at least one.
int selection_quarters(HourMinute start, HourMinute end);

}  // namespace mrv::views

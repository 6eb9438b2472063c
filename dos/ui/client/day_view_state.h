// What the day view and the main screen's preview keep between calls: the highlighted row, the originator's
// name of each shown row, the forms of the task and appointment lists, the day-mark menus' switches and the
// kind kept aside while a menu item previews another kind. The item rows themselves are the engine's display
// rings (9 item rows, 27 name cells), and the entries the engine's current day list.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "store/base/user_set.h"
#include "store/dates/dos_date.h"

namespace mrv {
struct ItemRecord;
}

namespace mrv::dos::ui {

inline constexpr int kItemRows = 9;
inline constexpr int kNameCells = 27;
inline constexpr int kNameSlotLength = 17;  // 16 characters and a terminator

struct Client;

// The pickers of the people and resources keys, which the selection lists fill: the guest set as chosen, or none
// when the picker was left without a change. View only: the selection is shown and cannot change.
struct GuestPickers {
  std::function<std::optional<UserSet>(Client&, const UserSet&, bool view_only)> select_item_guests;
  std::function<std::optional<UserSet>(Client&, const UserSet&, bool view_only)> select_group_members;
  // The calendar's keys: the date keys' step (Home, Left, Right, the month and week keys; none: the calendar's own),
  // Ctrl-D's typed date, and a digit typed as a day of the month (the key back when it is none, else 0).
  std::function<void(Client&, std::uint16_t key)> step_date;
  std::function<void(Client&)> prompt_for_date;
  std::function<std::uint16_t(Client&, std::uint16_t key)> type_day_number;
  // The user browser of Ctrl-E (people, mode 3) and Ctrl-R (resources, mode 2), and Ctrl-F's text search; none:
  // not available.
  std::function<void(Client&, int mode)> browse_users;
  std::function<void(Client&)> find_text;
  // F3's personal views (true when they ended with a menu's keys typed ahead) and the user browser's day of
  // another user; none: not available.
  std::function<bool(Client&)> personal_views;
  std::function<void(Client&)> browse_day;
  // The member chooser's view of a directory list (the key that ended it); none: not available.
  std::function<std::uint16_t(Client&)> directory_members;
};

// The entry screens of Enter and Ins and of a reply note, which the entry folder fills (none: not available).
// Enter and Ins give the day view's ActionResult as its number.
struct EntryScreens {
  std::function<int(Client&)> modify;
  std::function<int(Client&)> create;
  std::function<bool(Client&, ItemRecord&)> reply_note;
};

// What the text search hands the view: the entry it found and what to do with it.
enum class FoundRequest { kNone = 0, kModify = 1, kDelete = 2 };

// The member chooser's switches, which its three entry points set for one run and clear again.
struct ChooserState {
  int mode = 0;  // 1: the given set's members marked as selected; 2: view only; 0: normal
  std::array<std::uint16_t, 2> exit_keys{};  // keys that end the chooser besides Esc
  UserSet marked{};  // mode 1: the members shown as selected
};

struct DayViewState {
  int current_row = 0;
  std::array<std::array<char, kNameSlotLength>, kItemRows> names{};  // the originator of each shown row
  bool reload = true;             // the list is loaded again at the next preview
  bool status_suppressed = false;  // the day-mark menus show no status line
  bool narrow_tasks = false;      // the task list shows the current date alone
  int kept_kind = 0;              // the kind a preview hook set aside (0: none)
  DosDate shown_date{};           // the date the list was last drawn for
  ItemRecord* found = nullptr;    // an entry the Find action handed over: the list starts there
  FoundRequest found_request = FoundRequest::kNone;  // and the view's first act on it
  ItemRecord found_entry{};       // that entry, to find it again in the view's own list
  bool manager_mode = false;      // the system manager's schedules (system-wide marks may change)
  bool resource_mode = false;     // the resource manager's Resource Appointments
  bool opened_directly = false;   // the start state opened the view: no entry is created at once
  bool edit_preset = false;       // another screen filled the edit entry: the next reset keeps it
  bool create_preset = false;     // a view handed over a new appointment, which the day view makes at once:
  ItemRecord preset_entry{};      // its date, start and length
  UserSet preset_guests{};        // and its guests
  int personal_view = 0;          // the personal views' view: 0 daily, 1 monthly, 2 the week's graph
  bool other_users_day = false;   // the daily view shows another user's day, from the user browser
  bool open_new_activity = false;  // the view ended for the new-activity screen
  bool open_repeat_menu = false;  // the view ended for the REPEAT PERIOD menu of the entry just stored
  ItemRecord repeat_entry{};      // that entry as stored, and its guests, for the repeat screens
  UserSet repeat_guests{};
  GuestPickers pickers;
  EntryScreens entries;
  ChooserState chooser;
};

}  // namespace mrv::dos::ui

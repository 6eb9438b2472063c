// The DOS client's context (Client), handed to every routine of its user interface: the run-time library, the
// engine's session with the client's file layer over it, and the run state the screens read (display flags,
// colour roles, the run's dates and options), the input state (look-ahead key, mouse counters, the wait count),
// the call options of the message box and the prompt, which each call puts back to their defaults, and the help
// and key-line stacks. Parts the start-up fills in later (the month calendar, the menu stack) are reached
// through the two drawing calls of MainScreenParts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "dos/runtime/services/dos_clock.h"
#include "dos/runtime/base/runtime.h"
#include "dos/store/files/dos_files.h"
#include "dos/ui/client/day_view_state.h"
#include "dos/ui/client/printer_state.h"
#include "store/base/session.h"
#include "store/books/list_state.h"

namespace mrv::dos::ui {

inline constexpr int kSystemManager = 0xFFFF;  // the current user while the system manager works

// One attribute byte per role; SET_COLOUR_SCHEME fills them.
struct ColourRoles {
  std::uint8_t background = 0x17;
  std::uint8_t menu_item = 0x1B;
  std::uint8_t menu_hot = 0x1E;  // hot letter and title
  std::uint8_t highlight = 0x70;
  std::uint8_t key_line = 0x30;
  std::uint8_t key_line_key = 0x3F;
  std::uint8_t key_line_third = 0x3E;
  std::uint8_t message = 0x4F;
  std::uint8_t prompt_text = 0x3F;
  std::uint8_t prompt_input = 0x1F;
  std::uint8_t list_normal = 0x17;
  std::uint8_t list_highlight = 0x70;
  std::uint8_t list_group = 0x1E;  // group names in the name lists
  std::uint8_t list_in = 0x1A;     // users in the office, while the in/out display is on
  std::uint8_t list_out = 0x1C;    // and those out of it
  std::uint8_t detail = 0x1B;      // the detail line of the highlighted name
  std::uint8_t banner_bracket = 0x1F;
  std::uint8_t banner_kind = 0x1E;
  std::uint8_t banner_name = 0x1F;
  std::uint8_t wait_line = 0x3E;
  std::uint8_t exit_box = 0x4F;
  std::uint8_t help_title = 0x1E;
  std::uint8_t help_text = 0x1F;
  std::uint8_t clock = 0x1E;
  std::uint8_t panel = 0x17;
  std::uint8_t weekday = 0x1B;
  std::uint8_t today = 0x4F;
  std::uint8_t busy_day = 0x1E;
  std::uint8_t holiday = 0x1C;
  std::uint8_t vacation = 0x1A;
  std::uint8_t special_day = 0x1D;
  std::uint8_t multi_day = 0x19;
  std::uint8_t other_month = 0x18;  // the calendar's days of the months before and after
  std::uint8_t blink = 0x00;  // the set's blink bit: 0x80 while blinking is on
};

struct DisplayFlags {
  std::uint8_t colour_set = 0;       // after SET_COLOUR_SCHEME: 0..4 (2 for monochrome)
  std::uint16_t requested_set = 0;   // the /C word; bit 0x10 an option kept apart
  bool black_and_white = false;      // /B, notifier flag 0x0004, or video mode 7
  bool blinking_highlights = true;   // cleared by /H
  bool wide = false;                 // /W or colour set 5
  bool palette_kept = false;         // the set loaded its own EGA/VGA palette
  bool restore_palette = false;      // the palette found at start goes back at exit
  std::uint8_t extended_palette = 0; // 6 or 7 for sets 6 and 7
  bool popped_up = false;            // over another program, called up by the notifier
  std::uint16_t notifier_flags = 0;  // the notifier's flags word while popped up
  std::uint8_t notifier_colour_set = 0;
  bool suppress_output = false;      // nothing is drawn on row 24
  bool banner_on = true;
  std::uint16_t display_options = 0; // 0x10: the status refresh redraws the frame lines
  vpc::FarPtr palette_records{};      // in the program's memory: the palette found at start, then the set's
  int busy_wheel_phase = 1;          // 1..4: the busy wheel's next character
};

// Run state the screens read; the start-up and log-on fill it.
struct RunState {
  bool batch = false;              // a batch run: boxes do not wait, their lines go to the batch log
  std::string current_user_name;   // the name of session.client.current_user
  bool current_is_resource = false;
  bool logon_guest = false;            // the log-on was a guest's: Change User gives him back so
  std::uint16_t logon_rights = 0xFFFF;  // and with these rights
  rt::DosDate today{};             // as last read from DOS
  rt::DosTime time_of_day{};
  bool hours24 = false;            // the 24-hour option
  char time_separator = ':';
  char date_separator = '/';
  std::uint16_t date_options = 0;  // the user's option word: kUserOptionDayFirst
  bool idle_duties = false;        // on while the main screen is up
  std::string accessory_start_code = "MV";  // behind " /A": started from the client with the user's rights
  bool notifier_link_off = false;
  std::uint16_t notifier_request = 0;
  bool popped_up = false;  // over another program, for the resident notifier: its screen comes back at the end
  bool first_wait = true;
  int start_user = -1;
  std::uint32_t status_ticks = 0;  // the tick count of the last status refresh
};

struct MouseState {
  bool present = false;
  bool in_use = false;  // the loops turn it on while they read
  std::int16_t horizontal = 0;
  std::int16_t vertical = 0;
  std::uint16_t buttons = 0;        // read last
  std::uint16_t event_buttons = 0;  // of the last event
  std::int16_t step = 75;
};

struct KeyClassPair {
  std::uint16_t key;
  int key_class;
};

struct InputState {
  std::uint16_t look_ahead = 0;
  MouseState mouse;
  // Left, right and both buttons as keys.
  std::array<std::uint16_t, 3> button_keys{0x1C0D, 0x4400, 0x3D00};
  // READ_COMMAND_KEY's pairs for the seven mouse events 0xFF01..0xFF07.
  std::array<KeyClassPair, 7> mouse_classes{{{13, 2}, {0x44, 0}, {0x3D, 8}, {0x4B, 5}, {0x4D, 5}, {0x48, 0}, {0x50, 0}}};
  std::uint16_t wait_count = 16384;  // WAIT_KEY_OR_TIMEOUT's steps of 10 ms
  std::uint16_t pending_pseudo_key = 0;
};

inline constexpr const char* kDefaultBoxPrompt = " Press any key to continue ";

struct BoxOptions {
  const char* prompt_line = kDefaultBoxPrompt;
  std::uint16_t frame_colour = 0;
  std::uint16_t length_correction = 0;
  std::uint8_t second_palette = 0x4E;
  std::uint16_t frame_style = 0;  // 0: the pop-up box's blocks, the message box uses 0x103
  bool enter_apart = false;       // Enter comes back as its key word, not as 13 (which F10 still gives)
};

struct PromptOptions {
  int kind = 0;
  int name_help_topic = 22;
  std::string name;    // inserted after the question
  std::string suffix;  // " Y/[N]", " a REMOTE account Y/N"
  int box_column = 0;  // 0: the current menu's left column
  int row_offset = 0;
  bool echo_password = false;
  bool cover_key_line = true;
  bool server_list = false;  // kind 27 deletes a server
};

// The line editor's state shared by all fields.
struct EditorState {
  std::uint16_t insert_mode = 0;  // 0 overwrite, 0xFFFF insert
  bool tab_leaves = false;
  std::uint16_t last_key = 0;
  bool modified = false;
};

inline constexpr int kStackDepth = 30;

struct HelpStacks {
  int topic = 0;
  std::array<int, kStackDepth> topics{};
  int depth = 0;
  int key_line = 0;
  std::array<int, kStackDepth> key_lines{};
  int key_depth = 0;
  std::array<int, kStackDepth> blink_memory{};  // per kept entry: 0 none, 1 was off, 2 was on
};

// Where the current menu box stands, for the prompt box beside its item.
struct MenuPlace {
  int left = 2;
  int top = 1;
  int item = 0;
  int bottom = 3;  // the box's bottom row, for the date prompt under it
};

// The month calendar panel beside the menus (dos/ui/calendar/).
struct CalendarState {
  int left = 48, top = 1;  // the panel's corner
  // The day titles of this month of this user's appointment book, day 1 first.
  std::array<MonthTitleRow, 31> titles{};
  int loaded_year = 0, loaded_month = 0, loaded_user = kNoUser;
  bool force_load = true;
  bool skip_next_draw = false;  // a screen that keeps the panel's cells for itself
  bool on_screen = false;       // the panel shows; the date keys draw it again
  int cursor_column = 0, cursor_row = 0;  // the selected day's digits
  bool cursor_shown = false;
};

struct Client;
// A menu item's highlight hook: what the work area shows while the item is highlighted.
using HighlightHook = void (*)(Client&);

inline constexpr std::size_t kTypedAheadKeys = 10;

// The menu engine's flags that menus, hooks and screens set; the session's menu loop reads them.
struct MenuFlags {
  bool leave = false;           // leave the current menu (or screen)
  bool exit_program = false;
  bool return_to_main = false;  // back to the main menu; the typed-ahead keys stay for it
  bool date_keys = false;       // the preview hooks allow the calendar's date keys in the menus
  bool in_move = false;         // a highlight hook runs because a hot letter moved the bar
};

// What the menu engine keeps of the session's view.
struct ViewState {
  int menu_box = 0;              // the menu-box record in use
  bool redraw_pending = false;
  bool continued_operation = false;
  HighlightHook last_hook = nullptr;  // none: the next highlight runs its hook
  std::array<std::uint16_t, kTypedAheadKeys> typed_ahead{};  // keys the menus play back as if typed
  std::size_t typed_ahead_count = 0;
  std::size_t typed_ahead_index = 0;  // the next key the menus take
  MenuFlags menu_flags;
  bool full_redraw = false;
  int resets = 0;                // RESET_VIEW_STATE calls so far
};

// What other screens of the client do for this kit: the month calendar and the menu stack of the main screen,
// and the printout of the screen for Ctrl-P. None: nothing is done.
struct MainScreenParts {
  std::function<void()> draw_month_calendar;
  std::function<void()> redraw_menu_stack;
  std::function<void()> print_screen;
  // The phone-message form (1 new, 2 one of the user's, 3 shown by the search): the key that ended it.
  std::function<std::uint16_t(int mode, const ItemRecord* item)> run_pinkpad;
  // The memo calculator (Alt-W in the day view) and an entry's card in the card file (F7 in its name lists).
  std::function<void()> run_memo_calculator;
  std::function<void(int entry)> show_entry_card;
};

// The system manager's and the resource manager's menus: their modes, whether the manager's own password (or
// his marker file) opened System Management in this run, the resource manager's path into it, the user kept
// while a resource is current, and a /A start (the users' pass after each entry).
struct ManagerState {
  bool system_mode = false;
  bool resource_mode = false;
  bool verified = false;
  bool via_resource_manager = false;
  int kept_user = 0;  // 0: none kept
  bool automatic = false;
  bool refused = false;  // a SYSMANAGER run whose password was not accepted
};

}  // namespace mrv::dos::ui

namespace mrv::dos::menus {
struct MenuEngine;  // dos/mrv/menus: the menu stack and the bars, while the menus run
}

namespace mrv::dos::ui {

struct Client {
  Client(rt::Runtime& runtime, DosFiles& file_layer, std::ostream& batch_log);
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  rt::Runtime& rt;
  DosFiles& files;
  Session& session;
  std::ostream& batch_log;
  DisplayFlags display;
  ColourRoles colours;
  RunState run;
  InputState input;
  BoxOptions box;
  PromptOptions prompt;
  EditorState editor;
  HelpStacks stacks;
  MenuPlace menu;
  ViewState view;
  CalendarState calendar;
  MainScreenParts parts;
  DayViewState day_view;
  PrinterState printer;
  ManagerState manager;
  menus::MenuEngine* menu_engine = nullptr;
  std::array<std::uint8_t, 1000> help_page{};  // the page READ_HELP_PAGE read last
};

// The first hour of the day that the personal views, the graphs and the day pages show (0-23): the
// installation's default top hour, as the windowed views take it for a user who set none.
int first_shown_hour(const Client& client);
// The 13 hours from the first shown hour as the views and forms write them over a bar of quarter hours: a
// one-digit hour followed by three `filler`, a two-digit one by two, the last hour by none; after 12 comes 1
// unless the 24-hour setting is on.
std::string hour_scale_text(const Client& client, char filler);

}  // namespace mrv::dos::ui

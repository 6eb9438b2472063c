// A part's reading of its command line: every switch of the notifier into its settings (the option word
// 0x3883 with the bits of /P, /B, /H, /CS, /E, /X, /N0 and /L, and the settings beside it), the hot-key
// texts, the /I letters, the "mm:ss" timings in clock ticks and the rules that make a user name of a text.
// A switch is "/", a letter (two for the pairs below), then "+", "-" or its value, up to the next "/" that is
// not "//". Unknown letters are ignored; a value that cannot be read ends the reading with a syntax error,
// whose text is the rest of the command line from that switch on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mrv::mrvtsr {

inline constexpr std::uint16_t kInitialOptions = 0x3883;
enum NotifierOption : std::uint16_t {
  kOptionNotFirstUser = 0x0001,
  kOptionPasswordEveryCall = 0x0002,
  kOptionBlackAndWhite = 0x0004,
  kOptionNoBlink = 0x0008,
  kOptionSnowCheck = 0x0010,
  kOptionNoSnowCheck = 0x0020,
  kOptionPassedOn = 0x0080,
  kOptionExpandedMemory = 0x0800,
  kOptionExtendedMemory = 0x1000,
  kOptionExpandedSwapOnly = 0x2000,
  kOptionNoNotification = 0x4000,
  kOptionCallUpOnNotice = 0x8000,
};

// Kinds a user is watched for (the activity header's bits) and the default mask.
inline constexpr std::uint16_t kDefaultWatchMask = 0x037F;
inline constexpr std::uint16_t kNoFyiFlag = 0x1000;

// Clock ticks of the timings and their defaults.
struct Timings {
  std::uint16_t all_users = 1080;  // /TA
  std::uint16_t file = 3240;       // /TF
  std::uint16_t wait = 360;        // /TW
  std::uint16_t repeat = 5400;     // /TR
  std::uint16_t repeats = 5;
  std::uint16_t snooze_minutes = 5;  // /TS
  bool given = false;                // any /T switch
};

struct UserSwitch {
  std::string name;                 // by the name rules
  std::vector<std::uint16_t> keys;  // the user's own call-up keys (one or two)
  std::uint16_t watch_mask = kDefaultWatchMask;
  bool no_fyi = false;
};

enum class InOut { kNone, kIn, kOut };

struct NotifierSettings {
  std::uint16_t options = kInitialOptions;
  bool password_switch = false;  // /P+ or /P-: the option word's bit holds for every user
  std::optional<bool> popups;    // /N+, /N-
  bool graphics_call_up = false;  // /LG
  bool no_repeat = false;         // /NT, /LT
  bool no_description = false;    // /NH
  InOut in_out = InOut::kNone;    // /NI, /NO
  int colour_set = -1;            // /C
  bool mono_box = false;          // /CW
  std::string password;           // /P and up to 8 characters
  bool quiet = false;             // /Q
  int read_buffer_extra = -1;     // /K, at most 2000
  std::string data_dir, program_dir, swap_dir;  // /DD, /DE, /DS
  bool menu = false;                            // /A
  std::string menu_file;
  std::string user_file;  // /M
  std::vector<UserSwitch> users;
  bool no_user = false;  // /U*
  std::uint16_t notify_key = 0x0631;
  std::uint16_t quiet_key = 0x0620;
  Timings timings;
  bool show_directories = false;  // /#F
  bool keep_keyboard = false;     // /#N
  bool remove = false;            // /R, /HC
  bool graphics_flag = false;     // /VE
  bool no_vector_copy = false;    // /!
  std::string syntax_error;       // nonempty: the rest of the line from the switch that failed
};

NotifierSettings read_notifier_switches(std::string_view tail);

// A hot-key text: modifier letters (S, C, A; R before S, C or A for the right Shift or both Shift bits), "-"
// ending them, then the key ("F1" to "F12", "\" and a named or keypad key, or a character of the main
// keyboard). Nothing for a syntax error; `used` gets the characters taken.
std::optional<std::uint16_t> parse_hot_key(std::string_view text, std::size_t* used = nullptr);
// The keys after a ":" (one or two, separated by ","); nothing for a syntax error.
std::optional<std::vector<std::uint16_t>> parse_hot_keys(std::string_view text);

// The watch-mask bits the /I letters clear; "F" sets no_fyi, "*" clears every bit.
std::uint16_t ignored_kinds(std::string_view letters, bool& no_fyi);
// "mm:ss" (or seconds alone) as clock ticks: seconds x 1675 / 92 in 32 bits, at most 65535, 0 as 18.
std::optional<std::uint16_t> timing_ticks(std::string_view text);
// /TS: whole minutes, seconds above 30 rounding up, 1 to 59.
std::optional<std::uint16_t> snooze_minutes(std::string_view text);
// A name as the notifier keeps it: leading blanks, "$" and quotes skipped, ended at an at sign or a control
// character, "//" for "/" and "::" for ":", trailing blanks removed, upper case, at most 16 characters.
std::string user_name_of(std::string_view text);

// The timings kept per user: the step share of /TA, and /TF and /TR as counts of that user's steps.
struct UserTimings {
  std::uint16_t step = 0;        // ticks between a user's steps
  std::uint16_t read_steps = 1;  // steps between readings of the activity file
  std::uint16_t wait_cycles = 1;  // beep cycles of 180 ticks a notice waits
  std::uint16_t repeat_steps = 1;
  std::uint16_t repeats = 5;
};
UserTimings user_timings(const Timings& t, int users);

}  // namespace mrv::mrvtsr

/*
 * Moves the monitor's settings between the profile files and MonitorState. WIN.INI goes through
 * win_ini, Marovane.ini through ini_string and write_ini, which fix its section and file name.
 * read_monitor_ini fills the state and ends by writing the pager line back, so defaults become
 * visible in the file. Stored window places are parsed and then pulled onto the present screen,
 * which may be smaller than the one they were saved on.
 */
#include "monitor/program/monitor_ini.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "monitor/program/pager_secret.h"
#include "platform/win/services/profile.h"
#include "platform/win/win16.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::monitor {
namespace {

// size counts the characters kept; the buffer has one more for the closing zero. With size 1 a
// stored "2400" comes back as "2". The string is cut to the returned length, so no padding zeros
// stay in it.
std::string ini_string(const char* key, const char* fallback, int size) {
  std::string value(static_cast<std::size_t>(size) + 1, '\0');
  int n = win::GetPrivateProfileString(kMonitorSection, key, fallback, value.data(), size + 1, kMonitorIni);
  value.resize(static_cast<std::size_t>(std::max(n, 0)));
  return value;
}

// Only the first letter counts, in either case: "Yes" and "y" are true, a missing or empty entry
// is false.
bool ini_yes(const char* key) {
  std::string value = ini_string(key, "", 7);
  return !value.empty() && std::toupper(static_cast<unsigned char>(value[0])) == 'Y';
}

void write_ini(const char* key, const std::string& value) {
  win::WritePrivateProfileString(kMonitorSection, key, value.c_str(), kMonitorIni);
}

std::string win_ini(const char* section, const char* key, const char* fallback) {
  char value[256] = {};
  win::GetProfileString(section, key, fallback, value, sizeof value);
  return value;
}

}  // namespace

// 0 becomes 1 and 90 becomes 60.
int clamp_snooze(long minutes) { return static_cast<int>(std::clamp(minutes, 1L, 60L)); }

void write_sound_entries(MonitorState& monitor) {
  for (std::size_t i = 0; i < kSoundKeys.size(); ++i) {
    // The texts from 1001 on must stand in the order of kSoundKeys, as the index picks both.
    // Directory and file name are joined with nothing added between them.
    std::string fallback =
        monitor.program_directory + kit::LOAD_TEXT(monitor.shell, kFirstSoundText + static_cast<int>(i));
    std::string value = win_ini("sounds", kSoundKeys[i], fallback.c_str());
    win::WriteProfileString("sounds", kSoundKeys[i], value.c_str());
  }
}

void read_intl(MonitorState& monitor) {
  MonitorIntl& intl = monitor.intl;
  intl.date_order = static_cast<int>(win::GetProfileInt("intl", "iDate", 0));
  intl.time_24 = static_cast<int>(win::GetProfileInt("intl", "iTime", 0));
  intl.leading_zero = static_cast<int>(win::GetProfileInt("intl", "iTLZero", 0));
  // Only the first character of a separator is kept; an empty entry stays empty.
  intl.date_separator = win_ini("intl", "sDate", "/").substr(0, 1);
  intl.time_separator = win_ini("intl", "sTime", ":").substr(0, 1);
  intl.morning = win_ini("intl", "s1159", "AM");
  intl.afternoon = win_ini("intl", "s2359", "PM");
}

void read_monitor_ini(MonitorState& monitor) {
  monitor.snooze_minutes =
      clamp_snooze(static_cast<long>(win::GetPrivateProfileInt(kMonitorSection, "MrvwinSnoozeTime", 5, kMonitorIni)));
  monitor.mini_monitor_on_top = ini_yes("MrvwinMiniMonitorOnTop");
  monitor.notify_persistent = ini_yes("MrvwinNotifyPersistant");
  PagerLine& p = monitor.pager;
  p.phone = ini_string("PagerPhone", "", 63);
  std::string stored = ini_string("PagerPassword", "", 255);
  // Opened with the same Windows directory that write_pager_line seals with. The limit of 31
  // characters applies to the opened password, while the sealed form may take 255.
  p.password = open_pager_secret(stored, win::windows_directory()).substr(0, 31);
  p.port = ini_string("PagerPort", "1", 1);
  p.baud = ini_string("PagerBaud", "2400", 7);
  p.parity = ini_string("PagerParity", "N", 1);
  p.data_bits = ini_string("PagerDataBits", "8", 1);
  p.stop_bits = ini_string("PagerStopBits", "1", 1);
  p.pre_dial = ini_string("PagerPreDial", "", 63);
  p.post_dial = ini_string("PagerPostDial", "", 63);
  // Must come after all the reads: it writes from the state, so a field not read yet would
  // overwrite its stored entry. With false the two dial strings are left alone in the file.
  write_pager_line(monitor, false);
}

void write_pager_line(MonitorState& monitor, bool all_keys) {
  const PagerLine& p = monitor.pager;
  const std::string path = win::profile_path(kMonitorIni);
  // Written ahead of the chmod, so that a Marovane.ini that was missing exists when its mode is
  // set.
  write_ini("PagerPhone", p.phone);
  // Stays empty for an empty password and for a failed sealing alike; an empty entry then replaces
  // the stored one.
  std::string sealed;
  if (!p.password.empty()) {
    // Nothing is written when the password cannot be sealed: never the plain text.
    if (std::optional<std::string> s = seal_pager_secret(p.password, win::windows_directory())) sealed = *s;
  }
  chmod(path.c_str(), 0600);  // before the password goes in
  write_ini("PagerPassword", sealed);
  write_ini("PagerPort", p.port);
  write_ini("PagerBaud", p.baud);
  write_ini("PagerParity", p.parity);
  write_ini("PagerDataBits", p.data_bits);
  write_ini("PagerStopBits", p.stop_bits);
  if (all_keys) {
    write_ini("PagerPreDial", p.pre_dial);
    write_ini("PagerPostDial", p.post_dial);
  }
}

// Keeps the size and moves only the corner. On a screen 640 wide, a place at 600 with width 100
// would end at 705 with the margin, so it starts at 535 instead. A window wider than the screen
// gets a negative start, which becomes 0: its left edge stays visible, and the margin is given up.
win::RECT onto_screen(win::RECT place, int screen_width, int screen_height) {
  constexpr int kMargin = 5;
  auto pull = [](int start, int size, int screen) {
    if (start + size + kMargin > screen) start = screen - size - kMargin;
    return std::max(start, 0);  // a place left of or above the screen comes back too
  };
  const int width = place.right - place.left, height = place.bottom - place.top;
  const int x = pull(place.left, width, screen_width), y = pull(place.top, height, screen_height);
  return {x, y, x + width, y + height};
}

void read_mini_monitor_positions(MonitorState& monitor) {
  const int screen_width = win::GetSystemMetrics(win::SM_CXSCREEN);
  const int screen_height = win::GetSystemMetrics(win::SM_CYSCREEN);
  for (std::size_t n = 1; n <= monitor.mini_positions.size(); ++n) {
    std::string key = "MrvwinMiniMonitorLocation" + std::to_string(n);
    std::string value = ini_string(key.c_str(), "", 63);
    if (value.empty() && n == 1) value = ini_string("MrvwinMiniMonitorLocation", "", 63);
    int x = 0, y = 0, width = 0, height = 0;
    // The blanks in the format match any run of blanks or none, so "10,20,100,50" reads as well as
    // "10, 20, 100, 50". With fewer than four numbers or an empty size the user's place keeps its
    // earlier value, normally none.
    if (std::sscanf(value.c_str(), "%d , %d , %d , %d", &x, &y, &width, &height) != 4 || width <= 0 || height <= 0)
      continue;
    // From width and height to right and bottom: "10, 20, 100, 50" is the rectangle 10, 20, 110,
    // 70 before the pull.
    monitor.mini_positions[n - 1] = onto_screen({x, y, x + width, y + height}, screen_width, screen_height);
  }
}

void write_notify_choices(MonitorState& monitor) {
  // ini_yes reads these back by their first letter.
  write_ini("MrvwinMiniMonitorOnTop", monitor.mini_monitor_on_top ? "Yes" : "No");
  write_ini("MrvwinNotifyPersistant", monitor.notify_persistent ? "Yes" : "No");
  write_ini("MrvwinSnoozeTime", std::to_string(monitor.snooze_minutes));
}

}  // namespace mrv::monitor

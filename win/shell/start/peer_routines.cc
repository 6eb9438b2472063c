#include "win/shell/start/peer_routines.h"

#include <cstdio>

#include "platform/win/win16.h"

namespace mrv::shell {
namespace {

template <class Fn, class Default>
void fill(Fn& fn, Default d) {
  if (!fn) fn = d;
}

// H, H:MM or HMM on the 24-hour clock; minutes past 59 and times past 24:00 are refused.
std::optional<std::uint16_t> parse_plain_time(const std::string& text) {
  unsigned h = 0, m = 0;
  char tail = 0;
  int n = std::sscanf(text.c_str(), "%u:%u%c", &h, &m, &tail);
  if (n == 1 && text.find(':') == std::string::npos && h >= 100) {
    m = h % 100;
    h /= 100;
  } else if (n != 1 && n != 2) {
    return std::nullopt;
  }
  if (m > 59 || h > 24 || (h == 24 && m != 0)) return std::nullopt;
  return static_cast<std::uint16_t>(h << 8 | m);
}

}  // namespace

void PeerRoutines::fill_defaults(StandIns& stand_ins) {
  log = &stand_ins;
  StandIns* s = log;
  fill(read_intl_settings, [s] { s->ask("READ_INTL_SETTINGS"); });
  fill(read_intl_date_settings, [s] { s->ask("READ_INTL_DATE_SETTINGS"); });
  fill(read_display_settings, [s] { s->ask("READ_DISPLAY_SETTINGS"); });
  fill(free_display_objects, [s] { s->ask("FREE_DISPLAY_OBJECTS"); });
  fill(char_units_unequal, [s] {
    s->ask("GET_CHAR_UNITS");
    return false;
  });
  fill(start_size, [] { return win::SIZE{648, 488}; });
  fill(restore_window_placement, [s](win::HWND) { s->ask("RESTORE_WINDOW_PLACEMENT"); });
  fill(paint_splash_bitmap,
       [s](win::HWND, int x, int y) { s->ask("PAINT_SPLASH_BITMAP " + std::to_string(x) + " " + std::to_string(y)); });
  fill(check_upgrade_marker, [s] {
    s->ask("CHECK_UPGRADE_MARKER");
    return false;
  });
  fill(refresh_dlg_item, [](win::HWND dlg, int id) {
    win::HWND item = win::GetDlgItem(dlg, id);
    if (item) win::InvalidateRect(item, nullptr, win::TRUE);
  });
  fill(parse_time_text, parse_plain_time);
  fill(format_time_short, [](std::uint16_t hm) {
    char text[8];
    std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(hm >> 8), static_cast<unsigned>(hm & 0xFF));
    return std::string(text);
  });
  fill(auto_bubble_help, [] { return false; });
}

}  // namespace mrv::shell

// What the start-up and the shell's services ask of routines that other parts of the client give: the display
// and international settings, window placement, the splash, the upgrade marker, dialog refreshes and the time
// texts (`peers`); and what they ask of the frame, the views, the button panel and the engine's later parts
// (`stand_ins`: every request is recorded as one line, so tests see them and the program runs before they
// exist). Each peer's default is the shell's own routine; a test gives its own to see or steer a call.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/core/types.h"

namespace mrv::shell {

struct StandIns {
  // What the stand-ins were asked, in order: kept only where a test looks (a running program would grow it
  // for the whole session).
  bool recording = true;
  std::vector<std::string> asked;
  void ask(std::string what) {
    if (recording) asked.push_back(std::move(what));
  }
  // A test's answer in place of the name prompt of a change of user (-1 cancelled, 0 no such name); unset, the
  // prompt itself asks.
  std::function<int()> ask_user_name;
};

struct ClientShell;

struct PeerRoutines {
  StandIns* log = nullptr;  // where the defaults record their calls

  std::function<void()> read_intl_settings;       // READ_INTL_SETTINGS
  std::function<void()> read_intl_date_settings;  // READ_INTL_DATE_SETTINGS: [intl] iDate, iTime, sDate, sTime
  std::function<void()> read_display_settings;    // READ_DISPLAY_SETTINGS: the display objects
  std::function<void()> free_display_objects;     // FREE_DISPLAY_OBJECTS
  std::function<bool()> char_units_unequal;       // GET_CHAR_UNITS: the font's dialog units differ
  std::function<win::SIZE()> start_size;          // 648 x 488, or 830 x 610 on a wide screen
  std::function<void(win::HWND)> restore_window_placement;                          // RESTORE_WINDOW_PLACEMENT
  std::function<void(win::HWND, int, int)> paint_splash_bitmap;                     // PAINT_SPLASH_BITMAP
  std::function<bool()> check_upgrade_marker;                                       // CHECK_UPGRADE_MARKER
  std::function<void(win::HWND, int)> refresh_dlg_item;                             // REFRESH_DLG_ITEM
  std::function<std::optional<std::uint16_t>(const std::string&)> parse_time_text;  // PARSE_TIME_TEXT: HourMinute
  std::function<std::string(std::uint16_t)> format_time_short;  // FORMAT_TIME_SHORT of an HourMinute
  std::function<bool()> auto_bubble_help;                       // automatic bubble help is on
  // The gateway scan (SCAN_GATEWAY) and the laptop synchronisation import (IMPORT_SYNC_FILE) for the current
  // user; each call is also noted in the log.
  std::function<void()> scan_gateway;
  std::function<void()> import_sync_file;

  // Fills every routine not given with the shell's own, on this client's shell.
  void fill_defaults(ClientShell& client);
};

}  // namespace mrv::shell

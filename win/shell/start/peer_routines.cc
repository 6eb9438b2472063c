/*
 * Connects the client's replaceable routines to the shell's own. A routine that is already set
 * stays as it is, so a test can put in its own before the defaults are filled. The defaults keep
 * pointers to the client and its shell and read their state when called, not when filled, so they
 * must not be called after the client is gone.
 */
#include "win/shell/start/peer_routines.h"

#include <string>

#include "platform/win/gdi/dc.h"
#include "platform/win/win16.h"
#include "store/exchange/sync_files.h"
#include "store/mail/gateway_scan.h"
#include "win/shell/display/about_splash.h"
#include "win/shell/display/display_settings.h"
#include "win/shell/display/window_placement.h"
#include "win/shell/helpers/window_helpers.h"
#include "win/shell/intl/intl_settings.h"
#include "win/shell/intl/time_text.h"
#include "win/shell/start/client.h"

namespace mrv::shell {
namespace {

// An empty std::function tests false, which is how a routine not given is recognised.
template <class Fn, class Default>
void fill(Fn& fn, Default d) {
  if (!fn) fn = d;
}

// GET_CHAR_UNITS on the screen; it also leaves the main window's start size in the shell.
void measure_char_units(Shell& shell, int& x, int& y) {
  // The null window gives the device context of the whole screen, so this works before there is a
  // main window; it has to be released again.
  win::HDC hdc = win::GetDC(win::HWND{});
  win::TEXTMETRIC metrics{};
  GET_CHAR_UNITS(shell, hdc, &metrics, &x, &y);
  win::ReleaseDC(win::HWND{}, hdc);
}

}  // namespace

void PeerRoutines::fill_defaults(ClientShell& client) {
  // Set on each call, unlike the routines below, which keep what they were given.
  log = &client.stand_ins;
  Shell* shell = &client.shell;
  ClientShell* c = &client;
  fill(read_intl_settings, [shell] { READ_INTL_SETTINGS(*shell); });
  // The date order, clock and separators of [intl] go into the engine with the user's display flags.
  fill(read_intl_date_settings, [shell] { APPLY_PERSONAL_DEFAULTS(*shell); });
  fill(read_display_settings, [shell] { READ_DISPLAY_SETTINGS(*shell); });
  fill(free_display_objects, [shell] { FREE_DISPLAY_OBJECTS(*shell); });
  fill(char_units_unequal, [shell] {
    int x = 0, y = 0;
    measure_char_units(*shell, x, y);
    return x != y;
  });
  // The units are dropped here: the call is made because it leaves the size in main_size, which is
  // read only afterwards.
  fill(start_size, [shell] {
    int x = 0, y = 0;
    measure_char_units(*shell, x, y);
    return shell->main_size;
  });
  fill(restore_window_placement, [shell, c](win::HWND frame) { RESTORE_WINDOW_PLACEMENT(*shell, frame, &c->show_command); });
  fill(paint_splash_bitmap, [shell](win::HWND, int x, int y) { PAINT_SPLASH_BITMAP(*shell, x, y, 0); });
  fill(check_upgrade_marker, [shell] { return CHECK_UPGRADE_MARKER(*shell) != 0; });
  fill(refresh_dlg_item, [](win::HWND dlg, int id) { REFRESH_DLG_ITEM(dlg, id); });
  fill(parse_time_text, [shell](const std::string& typed) -> std::optional<std::uint16_t> {
    // The parser works on a copy, since the typed text is const; a text it rejects gives nullopt,
    // which keeps it apart from the valid time 0.
    std::string text = typed;
    HourMinute time = 0;
    if (!PARSE_TIME_TEXT(*shell, text, time)) return std::nullopt;
    return static_cast<std::uint16_t>(time);
  });
  fill(format_time_short, [shell](std::uint16_t hm) { return FORMAT_TIME_SHORT(*shell, hm); });
  fill(auto_bubble_help, [shell] { return shell->auto_bubble; });
  // A local copy, so that the lambda holds the log itself and not a pointer to this object.
  StandIns* noted = log;
  fill(scan_gateway, [shell, noted] {
    noted->ask("SCAN_GATEWAY");
    SCAN_GATEWAY(shell->session);
  });
  fill(import_sync_file, [shell] { IMPORT_SYNC_FILE(shell->session); });
}

}  // namespace mrv::shell

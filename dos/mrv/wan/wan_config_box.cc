/*
 * Draws the WAN settings held in the session's directory settings as a fixed box on a cleared work
 * area, and waits for no key. The box and its blank inside come first, then three lines fitted to
 * the inner width; the menus function only forwards to the ui one.
 */
#include "dos/mrv/wan/wan_config_box.h"

#include <string>

#include "dos/mrv/menus/menu_routines.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/screen/main_screen.h"

namespace mrv::dos {
namespace ui {
namespace {

constexpr int kInside = kWanBoxWidth - 2;

void write_line(Client& client, int row, std::string text) {
  text.resize(static_cast<std::size_t>(kInside), ' ');
  go_to(client, kWanBoxLeft + 1, row);
  rt::WRITE_TEXT(client.rt, text.c_str());
}

}  // namespace

void SHOW_WAN_CONFIG(Client& client) {
  const HeaderSettings& s = client.session.directory.settings;
  CLEAR_WORK_AREA(client);
  client.rt.screen.attribute = client.colours.message;
  go_to(client, kWanBoxLeft, kWanBoxTop);
  rt::DRAW_SCREEN_BOX(client.rt, kWanBoxWidth, kWanBoxHeight, 0x103, nullptr);
  go_to(client, kWanBoxLeft + 1, kWanBoxTop + 1);
  rt::FILL_SCREEN_BLOCK(client.rt, kInside, kWanBoxHeight - 2, ' ');
  std::string server = "SERVER NAME:";
  // The label takes 29 of the 39 inner columns, so ten characters of the server name are shown.
  server.resize(29, ' ');
  write_line(client, 17, server + s.server_name);
  write_line(client, 19, "Marovane Gateway Name: " + s.gateway_name);
  write_line(client, 21, "Time Zone: " + std::to_string(s.time_zone_hours));
}

}  // namespace ui

namespace menus {

void SHOW_WAN_CONFIG(Client& client) { ui::SHOW_WAN_CONFIG(client); }

}  // namespace menus
}  // namespace mrv::dos

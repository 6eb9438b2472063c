/*
 * Draws a framed wait box once and then overwrites only its tail for each user:
 * SHOW_PREPARING_USER_BOX returns the column where its text ended, and the caller hands that
 * column to each SHOW_PREPARING_USER call.
 */
#include "dos/ui/boxes/preparing_box.h"

#include <string>

#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/ui/screen/main_screen.h"

namespace mrv::dos::ui {
namespace {

constexpr int kLeft = 20, kTop = 17, kWidth = 40, kHeight = 3;
constexpr std::uint8_t kWhiteOnRed = 0x4F;
constexpr const char* kText = " Wait, now preparing user: ";

std::uint8_t box_colour(const Client& client) {
  return client.display.popped_up ? client.colours.message : kWhiteOnRed;
}

}  // namespace

int SHOW_PREPARING_USER_BOX(Client& client) {
  client.rt.screen.attribute = box_colour(client);
  go_to(client, kLeft, kTop);
  rt::DRAW_SCREEN_BOX(client.rt, kWidth, kHeight, 0x103, nullptr);
  go_to(client, kLeft + 1, kTop + 1);
  rt::FILL_SCREEN_BLOCK(client.rt, kWidth - 2, kHeight - 2, ' ');
  rt::WRITE_TEXT(client.rt, kText);
  return client.rt.screen.column;
}

void SHOW_PREPARING_USER(Client& client, int column, int count, std::string_view name) {
  // The right frame stands in column 59, so text that ends at column 48 leaves 11 cells, columns
  // 48 to 58.
  const int room = kLeft + kWidth - 1 - column;
  if (room <= 0) return;
  std::string text = std::to_string(count) + " " + std::string(name);
  // The resize cuts a long name before the frame and pads a short one, which wipes the rest of a
  // longer name before it.
  text.resize(static_cast<std::size_t>(room), ' ');
  client.rt.screen.attribute = box_colour(client);
  go_to(client, column, kTop + 1);
  rt::WRITE_TEXT(client.rt, text.c_str());
}

}  // namespace mrv::dos::ui

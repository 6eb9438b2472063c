// The one framed box of the client's messages, on rows 17 and below from column 2: a first line (mark-up), a
// second line, and a prompt line under them (" Press any key to continue " unless the caller set another); the
// box is always kept on the screen. It sounds the two-tone, waits for a key or the wait count, and returns the
// key: F10 as Enter (13), F7 and F3 as full key words, any other key as its character, 0 after the time-out.
// The cells it covers come back however it ends; the call options return to their defaults after each call. In
// a batch run the box does not wait: its lines go to the batch log and the result is 0.
#pragma once

#include <cstdint>
#include <vector>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr std::uint16_t kKeyF3 = 0x3D00, kKeyF7 = 0x4100, kKeyF10 = 0x4400;
inline constexpr int kBoxLeft = 2, kBoxTop = 17;

// Where a message box stands and how its lines are indented.
struct BoxGeometry {
  int width = 0;   // outer width
  int height = 0;  // 5 with a separate prompt line, 4 without
  int indent = 0;
  bool separate_prompt = false;
};

BoxGeometry message_box_geometry(const Client& client, const char* first, const char* second);
std::uint16_t SHOW_MESSAGE_BOX(Client& client, const char* first, const char* second, std::uint8_t colour);
// Saves the block into `save` when given, draws the frame (frame-style option, else eight full blocks), fills
// the inside with blanks; the output position ends inside the top-left corner.
void OPEN_POPUP_BOX(Client& client, int left, int top, int width, int height, std::vector<std::uint16_t>* save);

}  // namespace mrv::dos::ui

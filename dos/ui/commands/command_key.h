// The keys the menus, lists and entry loops dispatch on: READ_COMMAND_KEY sorts a key, a hot key the keyboard
// handler caught, or a mouse event into one of nine classes and gives the key in the form the loops compare.
// The in/out keys (Ctrl-W in, Ctrl-Y out, and the Ctrl-left-Shift I and O hot keys that become them) are
// handled here and never returned: they set or clear bit 0x0800 of the current user's status word, show
// the change for about two seconds and reading goes on. Only users 1..1200 have such a word; for anyone
// else (the system manager, no user) the keys sound the two-tone.
#pragma once

#include <cstdint>

#include "dos/ui/client/client.h"
#include "store/users/activity_file.h"

namespace mrv::dos::ui {

enum CommandClass : int {
  kClassCommand = 0,
  kClassEscape = 1,
  kClassEnter = 2,
  kClassCharacter = 3,
  kClassShiftTab = 4,
  kClassMove = 5,
  kClassDate = 6,
  kClassCtrlL = 7,
  kClassView = 8,
};

// The hot keys the start-up installs (shift mask high, scan code low): Ctrl-Up and Ctrl-Down (also as the grey
// keys report them), Ctrl-Space, Alt-Space, Ctrl and Alt with both Shift keys and Space, Ctrl with the left
// Shift and I (in) or O (out), Alt-X.
inline constexpr std::uint16_t kClientHotKeys[] = {0x0448, 0x0748, 0x0450, 0x0750, 0x0439, 0x0839,
                                                   0x0739, 0x0B39, 0x0617, 0x0618, 0x082D};
inline constexpr std::uint16_t kCtrlW = 23, kCtrlY = 25;

// The key as the loops compare it and its class, from a key word that does not come from the mouse or the
// hot-key word; `shift` is the BIOS shift-flags byte (1, 2 Shift, 4 Ctrl, 8 Alt) when it was read.
struct CommandKey {
  std::uint16_t key;
  int key_class;
};
CommandKey classify_key(std::uint16_t key_word, std::uint8_t shift);
// A hot-key word as the keys it stands for.
std::uint16_t translate_hot_key(std::uint16_t hot_key);

int READ_COMMAND_KEY(Client& client, std::uint16_t& key);
// The codes of the directory lists: 27 Esc, 13 Enter, 83 "S", 0x3920 Space, 0x4400 F10; other keys as read.
void READ_LIST_KEY(Client& client, std::uint16_t& key);

}  // namespace mrv::dos::ui

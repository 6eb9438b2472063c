// The notifier's hot keys and its call-up of the DOS client. The hot-key handler switches notices on (the
// notify key) and off (do not disturb), closes an open notice, takes the IN and OUT keys for the next
// reading, and otherwise calls the client up for the key's user. The call-up checks the room the client
// gets, keeps the interrupted program's memory on the swap medium while it runs (extended memory, expanded
// memory or a swap file of its own in the swap directory, deleted afterwards), puts the user's copy of the
// shared flags and his part of the path into the link's block, runs "MRV.EXE" with his start code, and takes
// the flags back when it ends. Every failure leaves the interrupted program as it was and sounds the error
// tones.
#pragma once

#include <cstdint>
#include <string>

#include "dos/mrvtsr/notifier.h"

namespace mrv::mrvtsr {

inline constexpr int kCallUpFailed = 1;
inline constexpr int kCallUpRan = 3;
inline constexpr std::uint16_t kLeastRoom = 0x800;  // paragraphs: 32 KB

inline constexpr std::uint16_t kCallUpKey = 0x0058;        // F12
inline constexpr std::uint16_t kSecondCallUpKey = 0x062E;  // Ctrl-Shift-C
inline constexpr std::uint16_t kInKey = 0x0617;            // Ctrl-Shift-I
inline constexpr std::uint16_t kOutKey = 0x0618;           // Ctrl-Shift-O

// The table of keys in its order: notify, do not disturb, the call-up keys, the users' keys.
std::vector<std::uint16_t> hot_key_table(const ResidentNotifier& n);

void HOT_KEY_HANDLER(ResidentNotifier& n, std::uint16_t key);
// The keys that act while the client runs (notify, do not disturb, IN, OUT), taken from the pending word.
void TAKE_KEYS_WHILE_CLIENT_RUNS(ResidentNotifier& n);
// Calls the client up for the user (program 0: the client); kCallUpFailed or kCallUpRan.
int CALL_UP(ResidentNotifier& n, std::size_t user, int program);

// The client's command tail for a user: two blanks, the start code, CR.
std::string client_tail(std::uint16_t user);

}  // namespace mrv::mrvtsr

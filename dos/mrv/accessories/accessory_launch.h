// The accessories the client starts: the card file, the memo calculator and the work-hours program are DOS
// programs of their own in the client's program folder, run with the client swapped out and the user, his
// data directory and the display options in their command tail; the phone-message form runs inside the
// client. The child gets the screen without the client's week hot keys and with the palette the machine had;
// both come back afterwards, and the keys typed meanwhile are dropped. A tail that would not fit in DOS's 126
// bytes refuses the launch rather than cutting the data directory short.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

enum class Accessory { kCardFile, kTallypad, kWorkHours, kPinkpad };

// How a program run ends: RUN_PROGRAM_SWAPPED's result (negative: it could not start).
using AccessoryRunner = std::function<std::int32_t(Client&, std::string_view path, std::string_view tail)>;

struct AccessoryLaunch {
  Accessory program = Accessory::kCardFile;
  std::string extra;          // appended to the tail when set
  bool card_manager = false;  // the card file as its manager "NAMBOX"
  AccessoryRunner run_program;  // none: RUN_PROGRAM_SWAPPED
};

// The parts of an accessory's tail, in the order they stand in it.
struct AccessoryTail {
  int owner = 0;
  std::string name;
  bool black_and_white = false;
  std::uint32_t entry = 0;        // a directory card to open, 0 none
  std::string data_directory;     // as DOS names it
  std::string extra;
  std::string start_code;         // " /A" and it, for a user with his full rights; empty for a guest
};

inline constexpr std::size_t kLongestTail = 126;

// "/H" and the last three digits of the five-digit user number.
std::string owner_switch(int owner);
// The tail ending in " " CR LF; nothing when what comes before the CR exceeds 126 bytes.
std::optional<std::string> accessory_tail(const AccessoryTail& parts);

// The program's file name ("\nambox.exe", "\tallypad.exe", "\basefix.exe").
std::string_view accessory_program(Accessory program);

// RUN_ACCESSORY: -1 when refused (a guest without the accessories' right, or the phone messages turned off or
// not open to him); 1 for the phone-message form; else the program's result.
std::int32_t RUN_ACCESSORY(Client& client, int owner, std::uint32_t entry, const AccessoryLaunch& launch);

// RUN_TRANSFER_PROGRAM: the import/export program for the user; its exit code, -1 when it could not run.
std::int32_t RUN_TRANSFER_PROGRAM(Client& client, int user, bool r_flag, int start_mode = 0,
                                  const AccessoryRunner& run_program = {});

// IMPORT_EXPORT_DATA's loop: code 1 imports the transfer file and ends, 2 exports and runs the program again,
// 3 does both and runs it again; any other code ends. At most kMostTransferRuns runs.
inline constexpr int kMostTransferRuns = 16;
void RUN_IMPORT_EXPORT(Client& client, int user, const AccessoryRunner& run_program = {});

}  // namespace mrv::dos::ui

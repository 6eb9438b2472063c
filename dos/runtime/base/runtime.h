// The run-time library's state for one DOS program (Runtime): the kernel it runs on, the program's image as
// built, the library's control words, the links start-up binds, the screen state and the keyboard's state.
// Every routine of the library takes it. The records that other programs and the library's own interrupt
// handlers read lie in the program's DOS block (program_image.h) and are reached through the header, as a
// real-mode handler finds its data through header word 0Ah.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "dos/runtime/base/program_image.h"
#include "dos/runtime/screen/screen_state.h"
#include "dos/runtime/startup/startup_table.h"
#include "platform/dos/vpc/kernel.h"

namespace mrv::rt {

class Runtime;
class PopupRunner;

// What the linker fixes in a program's image.
struct ProgramImage {
  std::uint16_t static_data_bytes = 0;  // the program's own records, from kProgramDataOffset of the data group
  std::uint16_t stack_bytes = 0x800;    // the requested stack size; kLargestStack: as large as possible
  std::function<int(Runtime&)> main;    // its result is the exit code
};

// Told how many paragraphs the allocated area moves down when the program goes resident.
using RelocationHook = std::function<void(Runtime&, std::uint16_t paragraphs)>;

struct ControlWords {
  std::uint16_t psp = 0;
  std::uint16_t hot_key_segment = 0;  // PSP + 8
  std::uint16_t environment_segment = 0;
  std::uint32_t data_group_bytes = 0;  // code part excluded, stack and command-tail copy included
  std::uint16_t end_of_static_data = 0;
  std::uint16_t end_of_used_data = 0;
  std::uint16_t stack_top = 0;
  std::uint16_t resident_code_cut = 0;  // 0: the default
  std::uint16_t keep_from_offset = 0;   // 0: the default
  std::uint8_t resident_flag = 0;       // 1 before main returns: stay resident
  bool keep_environment = false;
  bool resident = false;
  std::uint16_t resident_paragraphs = 0;  // the paragraphs to keep, while going resident
  Routine going_resident_hook = do_nothing;
  Routine exit_routine = do_nothing;
  RelocationHook relocation_hook;
  std::uint16_t allocation_start = 0;  // the end of the program's block once start-up has sized it
  std::uint16_t allocation_base = 0;
  std::uint16_t allocation_limit = 0;
  std::uint16_t allocation_total = 0;
  std::array<FarPtr, 3> saved_break_vectors{};  // for 1Bh, 23h, 24h: the PSP stubs
  std::uint16_t LastDosError = 0;  // 0 after a successful file, drive or directory call, else its DOS error
  std::int8_t time_zone_hours = 5;  // added to the hour of a date-time turned into seconds since 1970
  std::uint16_t delay_speed = 161;  // loop passes a millisecond until CALIBRATE_DELAY measures it
  bool delay_calibrated = false;
  bool delays_watch_keys = true;
  std::uint8_t LastXmsError = 0;  // 0 after a successful XMS call; 0xE4 once no driver was found
  FarPtr xms_entry{};
  std::uint8_t LastEmsStatus = 0;  // AH of the last EMS call
};

// The pop-up callback of INSTALL_HOT_KEYS: the key word it was called up with.
using PopupCallback = std::function<void(Runtime&, std::uint16_t key)>;

struct KeyboardState {
  std::uint16_t shift_word = 0;  // PEEK_KEY's copy of the BIOS shift flags
  PopupCallback callback;
  std::unique_ptr<PopupRunner> runner;
};

class Runtime {
 public:
  Runtime(vpc::Kernel& kernel, ProgramImage image);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  vpc::Kernel& kernel;
  vpc::Machine& machine;
  ProgramImage image;
  ControlWords control;
  StartupTable startup;
  Links links;
  ScreenState screen;
  KeyboardState keyboard;
  // Held where a real-mode library disables interrupts: the library's own handlers take it too.
  std::mutex interrupts;

  RtHeader& header() const { return machine.record_at<RtHeader>(control.psp, kImageOffset); }
  vpc::ProgramSegmentPrefix& psp() const { return machine.record_at<vpc::ProgramSegmentPrefix>(control.psp); }
  std::uint16_t data_segment() const { return header().data_segment; }
  template <typename Record>
  Record& data(std::uint16_t offset) const {
    return machine.record_at<Record>(data_segment(), offset);
  }
  LibraryWords& words() const { return data<LibraryWords>(kLibraryWordsOffset); }
  HotKeyTable& hot_key_table() const { return machine.record_at<HotKeyTable>(header().hot_key_segment); }
};

}  // namespace mrv::rt

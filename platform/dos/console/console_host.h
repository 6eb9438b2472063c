// The console host of a session: creates the virtual PC, starts the first program and every program the
// session's programs run (so it reaps them all and tidies after one that dies), owns the terminal (or runs
// headless), turns terminal input into keys through the keyboard interrupt chain, renders video memory, keeps
// the clock, and serves the control tool's requests. The session ends when its first program has ended.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dos/vpc/bios_clock.h"
#include "platform/dos/console/key_decoder.h"
#include "platform/dos/vpc/key_table.h"
#include "platform/dos/vpc/machine.h"
#include "platform/dos/console/screen_renderer.h"
#include "platform/dos/console/speaker_bell.h"
#include "platform/dos/console/terminal.h"

namespace mrv::vpc {

struct HostOptions {
  std::string session;    // "" = a name of its own
  bool headless = false;  // no terminal: the programs' console output goes to standard output
  std::vector<std::pair<char, std::string>> drives;  // letter and host directory
  std::vector<std::string> environment;              // the DOS environment of the first program
  std::string program_host_path;                     // the first program
  std::string program_dos_path;                      // its DOS name, "C:\NAME.EXE"
  std::string program_tail;
  std::vector<std::pair<std::string, std::string>> program_variables;  // Linux environment added for it
  std::vector<std::pair<unsigned, std::string>> serial_devices;        // COM port (0 = COM1) and host device
  std::vector<std::pair<unsigned, std::string>> printer_devices;       // LPT port (0 = LPT1) and host device
  AdapterProfile adapter = AdapterProfile::kVga;
  SoundSetting sound = SoundSetting::kBell;
  bool netware_shell = false;  // a NetWare shell whose log-in name is this Linux account's
  // A descriptor the starter hands to the session's first command alone (the first program started after the
  // prompt), with the variable naming it in that program's environment only. The host holds it close-on-exec
  // until then and closes it once that program is started, so no other program inherits it. -1: none.
  int handed_fd = -1;
  std::string handed_variable;
};

class ConsoleHost {
 public:
  explicit ConsoleHost(HostOptions options);
  ~ConsoleHost();
  // Runs the session to its end; the first program's exit code (128 + signal when a signal ended it), or 1
  // when the session could not start.
  int run();

 private:
  bool start();
  void loop();
  void shut_down();
  void spawn(ProcessSlot& slot, bool first);
  void reap();
  void program_ended(ProcessSlot& slot, pid_t pid, int status);
  void start_doorbell();
  void stop_doorbell();
  void serve_requests();
  void queue_key(const KeyStroke& key);
  void feed_keys();
  void deliver_key(const KeyStroke& key);
  void read_terminal();
  void ask_keyboard_protocol();
  void answer_reports();
  void settle_keyboard_protocol(std::string_view on, std::string_view off, const char* notice);
  void tick();
  void start_timer();
  void stop_timer();
  void run_timer_hooks();
  void render();
  void sound();

  HostOptions options_;
  std::optional<Machine> machine_;
  std::optional<VirtualClock> clock_;
  std::unique_ptr<RawTerminal> terminal_;
  ScreenRenderer renderer_;
  KeyDecoder decoder_;
  std::deque<KeyStroke> pending_keys_;  // typed faster than the programs read
  int signal_fd_ = -1;
  int doorbell_fd_ = -1;
  std::atomic<bool> doorbell_stop_{false};
  std::thread doorbell_thread_;
  std::map<int, std::uint16_t> children_;  // Linux pid -> its slot's index (a PSP may be another's by its end)
  std::uint16_t first_psp_ = 0;
  bool first_ended_ = false;
  int exit_code_ = 1;
  bool stop_ = false;
  std::uint32_t clock_request_seen_ = 0;
  std::chrono::steady_clock::time_point next_tick_{};
  // The timer interrupts' hooks run in a thread of their own, so a slow handler holds up neither keys nor
  // the screen; ticks that come while it still runs are one tick for it (the clock counts them all).
  std::atomic<std::uint32_t> ticks_due_{0};
  std::atomic<bool> timer_stop_{false};
  std::thread timer_thread_;
  std::optional<SpeakerBell> bell_;
  // Which keyboard protocol the terminal speaks: asked at start, settled by its first answer.
  bool asking_keyboard_ = false;
  std::chrono::steady_clock::time_point keyboard_answer_due_{};
  std::string keyboard_notice_;  // said once, when the session ends
};

}  // namespace mrv::vpc

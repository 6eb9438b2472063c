// System: the whole state of one Windows stand-in (windows, classes, queue, timers, GDI objects, fonts), and the
// Host it runs on: the headless driver for tests or the live one.
//
// The Win16 functions find their system through the thread's current system (CurrentSystem), the way a Windows
// program finds USER and GDI; everything lives in the System object, so a test can make as many as it likes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/services/service_options.h"
#include "platform/win/core/types.h"

namespace mrv::win {

struct WindowTree;
class ClassRegistry;
struct MessageQueue;
struct InputState;
struct TimerTable;
struct GdiTable;
struct DcTable;
class FontEngine;
struct CursorTable;
class ParamRegistry;
struct ModuleTable;
struct GlobalTable;
struct DebugJournal;
struct MenuTable;
struct ProgramServices;
struct DosDrive;
struct CommTable;

// What the system does outside itself, for the host to carry out (live) or to record (headless).
struct OutsideEffect {
  enum class Kind { kBeep, kSend, kPost, kWakeScreen };
  Kind kind = Kind::kBeep;
  HWND hwnd;  // kSend, kPost: a window of another program
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT beep = 0;  // kBeep: the MessageBeep type
};

// A top-level window of another program of the same user, as the desktop registry knows it.
struct OtherWindow {
  HWND hwnd;
  std::string class_name;
  std::string title;
  int pid = 0;
  bool visible = false;
  bool minimized = false;
  bool topmost = false;
  bool active = false;  // its program's active window while that program has the input focus
};

class Host {
 public:
  virtual ~Host() = default;
  virtual DWORD tick_count() = 0;  // milliseconds
  // The queue is empty: return when there may be work (input, a call from outside, time passing).
  virtual void wait_for_work(std::optional<DWORD> next_timer_due) = 0;
  virtual void outside_effect(const OutsideEffect& effect) = 0;

  // The user's other programs, through the desktop registry; a host without one has none.
  virtual std::vector<OtherWindow> other_windows() { return {}; }
  virtual std::optional<OtherWindow> other_window(HWND) { return std::nullopt; }
  virtual bool post_to_other(HWND, UINT, WPARAM, LPARAM) { return false; }
  virtual std::optional<LRESULT> send_to_other(HWND, UINT, WPARAM, LPARAM) { return std::nullopt; }
  // The X display a program started from here shows its windows on; "" for a desktop without one.
  virtual std::string display_name() { return ""; }
  // Whether the user's other programs see this one's windows and theirs are seen (the desktop registry).
  virtual bool shares_windows() { return false; }
};

struct SystemOptions {
  int screen_width = 640;
  int screen_height = 480;
  // Fonts with metrics made from the request alone, and boxes for glyphs, so layouts in tests never depend on
  // the fonts installed.
  bool nominal_fonts = false;
  // Messages retrieved without the queue running empty before the loop is taken to be stuck (0: no limit).
  long busy_limit = 0;
  ServiceOptions services{};
};

class System {
 public:
  System(Host& host, SystemOptions options);
  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  Host& host() { return host_; }
  const SystemOptions& options() const { return options_; }
  WindowTree& windows() { return *windows_; }
  ClassRegistry& classes() { return *classes_; }
  MessageQueue& queue() { return *queue_; }
  InputState& input() { return *input_; }
  TimerTable& timers() { return *timers_; }
  GdiTable& gdi() { return *gdi_; }
  DcTable& dcs() { return *dcs_; }
  FontEngine& fonts() { return *fonts_; }
  CursorTable& cursors() { return *cursors_; }
  ParamRegistry& params() { return *params_; }
  ModuleTable& modules() { return *modules_; }
  GlobalTable& globals() { return *globals_; }
  DebugJournal& journal() { return *journal_; }
  MenuTable& menus() { return *menus_; }
  ProgramServices& services() { return *services_; }
  DosDrive& dos_drive() { return *dos_drive_; }               // see dos_drive.h
  CommTable& comm() { return *comm_; }                        // see comm_ports.h

 private:
  Host& host_;
  SystemOptions options_;
  std::unique_ptr<DebugJournal> journal_;
  std::unique_ptr<ParamRegistry> params_;
  std::unique_ptr<GlobalTable> globals_;
  std::unique_ptr<ModuleTable> modules_;
  std::unique_ptr<ClassRegistry> classes_;
  std::unique_ptr<GdiTable> gdi_;
  std::unique_ptr<DcTable> dcs_;
  std::unique_ptr<FontEngine> fonts_;
  std::unique_ptr<CursorTable> cursors_;
  std::unique_ptr<WindowTree> windows_;
  std::unique_ptr<MessageQueue> queue_;
  std::unique_ptr<InputState> input_;
  std::unique_ptr<TimerTable> timers_;
  std::unique_ptr<MenuTable> menus_;
  std::unique_ptr<ProgramServices> services_;
  std::unique_ptr<DosDrive> dos_drive_;
  std::unique_ptr<CommTable> comm_;
};

// The thread's current system; std::logic_error when there is none.
System& sys();

// Makes a system the thread's current one for its lifetime.
class CurrentSystem {
 public:
  explicit CurrentSystem(System& system);
  ~CurrentSystem();
  CurrentSystem(const CurrentSystem&) = delete;
  CurrentSystem& operator=(const CurrentSystem&) = delete;

 private:
  System* previous_;
};

int GetSystemMetrics(int index);
COLORREF GetSysColor(int index);
DWORD GetTickCount();
DWORD GetCurrentTime();
DWORD GetVersion();  // Windows 3.10 (3.00 by setting): major 3 in the low byte, the minor in the next; DOS 5.00
BOOL MessageBeep(UINT type);  // the sound WIN.INI gives the kind, where one plays; else the speaker
// For a program that must be seen now (an alert): the screen saver is reset, so the screen shows again. Nothing
// of another program is touched.
void wake_screen();
int MulDiv(int number, int numerator, int denominator);  // rounded to the nearest; -1 when dividing by 0

}  // namespace mrv::win

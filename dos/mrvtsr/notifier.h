// The resident notifier's own state while it is resident, one per process: its settings, the ring of watched
// users, the engine it reads the shared files through (on the data directory's host path, every file opened
// and closed within a step), and the call-up's state. The background step, the notices, the hot keys and the
// call-up of the client (notices.h, call_up.h) work on it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "dos/mrvtsr/notifier_switches.h"
#include "dos/runtime/base/runtime.h"
#include "dos/runtime/startup/background_step.h"
#include "store/base/clock.h"
#include "store/books/book_format.h"
#include "store/base/session.h"
#include "store/base/store_ui.h"

namespace mrv::mrvtsr {

inline constexpr std::size_t kMaxUsers = 10;
inline constexpr std::uint16_t kNoAlarm = 0x1F1F;  // 31:31

struct WatchedUser {
  std::uint16_t number = 0;
  std::string name;     // upper case, at most 16
  std::string centred;  // in 16 columns, for the notice box
  std::vector<std::uint16_t> keys;
  std::uint16_t watch_mask = kDefaultWatchMask;
  bool no_fyi = false;
  std::uint16_t flags = 0;  // his copy of the shared flags
  std::string user_part;    // "F" and three digits
  std::uint16_t pending = 0;
  std::uint16_t quick_alarm = 0xFFFF;  // HourMinute
  bool quick_answered = false;
  std::uint16_t alarm = kNoAlarm;  // start - lead, HourMinute
  ItemRecord alarm_item{};  // the item of that alarm, as read
  std::string alarm_text;
  bool alarm_overdue = false;
  bool alarm_answered = false;
  bool rescan = true;
  int default_lead = 0;  // minutes, -1 none
  std::uint32_t next_check = 0;  // tick count before which nothing is shown (Ctrl-S)
  bool snoozing = false;
  std::uint16_t read_countdown = 1;
  std::uint16_t repeat_countdown = 0;
  std::uint16_t repeat_count = 0;
  bool repeating = false;
  bool read_now = true;
};

// A clock over the virtual PC's own, so that the dates follow the session's (and a test's) time.
class MachineClock final : public Clock {
 public:
  explicit MachineClock(rt::Runtime& rt) : rt_(rt) {}
  DosDateTime now() const override;

 private:
  rt::Runtime& rt_;
};

struct ResidentNotifier {
  explicit ResidentNotifier(rt::Runtime& runtime) : rt(runtime), clock(runtime) {}
  rt::Runtime& rt;
  NotifierSettings settings;
  UserTimings timings;
  std::vector<WatchedUser> users;
  std::size_t current = 0;
  std::string data_dir;    // DOS path, ending in "\"
  std::string client;      // DOS path of MRV.EXE
  std::string swap_dir;
  std::uint16_t path_text = 0;  // data-group offsets in the kept data
  std::uint16_t path_cut = 0;
  // The engine, used by one step at a time.
  std::mutex engine_use;
  MachineClock clock;
  std::ostringstream engine_log;  // what the engine would have told a person; nobody reads it
  std::unique_ptr<HeadlessUi> ui;
  std::unique_ptr<Session> session;
  // Notices and call-ups.
  std::atomic<bool> popups{true};
  std::atomic<bool> client_running{false};
  std::size_t client_user = 0;
  std::atomic<bool> notice_open{false};
  std::atomic<bool> close_notice{false};
  std::size_t notice_user = 0;
  std::uint16_t last_date = 0;  // day * 32 + month, for the date change
  std::uint32_t last_day = 0;
  std::atomic<int> in_out{0};  // 1 IN, 2 OUT at the next reading
  std::uint16_t serial_seen = 0;  // of the hand-over record
  rt::BackgroundStep step;
  rt::BackgroundStep key_step;
  // How a notice the step asks for is shown: the program's pop-up (its runner holds the interrupted
  // program) unless set; the tests show it at once, on the step's own thread.
  std::function<bool()> start_notice;
};

// The engine on the data directory's host path, its system header read; false when it cannot be reached.
bool OPEN_ENGINE(ResidentNotifier& n);

// The notifier of this process once the part has set it up.
ResidentNotifier* resident_notifier();
void set_resident_notifier(std::unique_ptr<ResidentNotifier> n);

// The user number's own part of the data directory ("F" and three digits).
std::string user_part_of(Session& session, int user);
std::string centred_name(const std::string& name);

}  // namespace mrv::mrvtsr

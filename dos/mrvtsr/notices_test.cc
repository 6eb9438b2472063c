// The notifier's background step in memory, on the demo's data and the virtual PC's clock driven by the test:
// the notices in their order, their answers, repeats, the graphics modes, the quick reminder and the alarms of
// today. Each step runs on a thread of its own, as the timer runs it; the test reads the box off the screen as
// a person would and answers with a key.
#include "dos/mrvtsr/notices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "dos/mrvtsr/alarms.h"
#include "dos/mrvtsr/call_up.h"
#include "dos/runtime/memory/dos_memory.h"
#include "dos/mrvtsr/watched_users.h"
#include "dos/runtime/base/runtime_test_support.h"
#include "dos/runtime/notifier/notifier_side.h"
#include "platform/dos/vpc/bios_clock.h"
#include "platform/dos/vpc/keyboard_ring.h"
#include "platform/dos/vpc/machine.h"
#include "store/books/book_reader.h"
#include "store/books/book_writer.h"
#include "store/books/day_list.h"
#include "store/edit/alarm_given.h"
#include "store/users/activity_queue.h"
#include "store/users/system_header.h"
#include "store/users/user_options.h"
#include "tests/run_tool.h"

namespace mrv::mrvtsr {
namespace {

using namespace std::chrono_literals;

constexpr int kAnna = 1, kCarl = 2;
constexpr std::uint16_t kEsc = 0x011B, kCtrlS = 0x1F13, kCtrlI = 0x1709;
constexpr std::uint32_t kTicksPerMinute = 1092;

class NoticesTest : public rt::testing::RuntimeTest {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("mrvtsr-notices-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    ASSERT_EQ(mrv::testing::run_tool(std::string(MRVTOOL) + " demo " + dir_.string(), "").second, 0);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    machine().dos().day_number = *vpc::day_number_of(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    set_time(8, 0);
    rt::Runtime& r = runtime(rt::ProgramImage{0x400, 0x800, nullptr});
    rt::NotifierBlockSetup setup;
    rt::PUBLISH_NOTIFIER_BLOCK(r, rt::kProgramDataOffset, setup);
    ticker_ = std::thread([this] {
      while (!stop_) {
        if (running_) vpc::atomic_word(machine().bda().tick_count).fetch_add(1);
        std::this_thread::sleep_for(1ms);
      }
    });
  }
  void TearDown() override {
    stop_ = true;
    ticker_.join();
    notifier_.reset();
    std::filesystem::remove_all(dir_);
  }

  // The notifier for Anna on the switches, every step reading her file, each notice one beep cycle (the
  // timings so set, not by /T switches, which change what an alarm is).
  ResidentNotifier& notifier(const std::string& switches = "") {
    notifier_ = std::make_unique<ResidentNotifier>(*rt_);
    ResidentNotifier& n = *notifier_;
    n.settings = read_notifier_switches(" /U Anna Berg " + switches);
    EXPECT_TRUE(n.settings.syntax_error.empty()) << n.settings.syntax_error;
    n.ui = std::make_unique<HeadlessUi>(log_);
    n.session.reset(new Session(make_session({dir_.string(), *n.ui, n.clock})));
    LOAD_SYSTEM_HEADER(*n.session);
    EXPECT_EQ(SET_UP_USERS(n), "");
    n.timings = user_timings(n.settings.timings, 1);
    n.timings.read_steps = 1;
    n.timings.wait_cycles = 1;
    n.start_notice = [&n] {
      RUN_NOTICE(n);
      return true;
    };
    // The demo's own news for her are taken first, shown to nobody.
    n.popups = false;
    BACKGROUND_STEP(n);
    n.users[0].pending = 0;
    n.popups = true;
    return n;
  }
  Session& engine() { return *notifier_->session; }
  void raise(std::uint16_t bits) { UPDATE_ACTIVITY_FLAGS(engine(), kAnna, 0xFFFF, bits); }

  void set_time(int hour, int minute) {
    // The first tick of that minute, 1573040 ticks a day.
    const std::uint32_t minutes = static_cast<std::uint32_t>(hour * 60 + minute);
    vpc::atomic_word(machine().bda().tick_count).store((minutes * 1573040u + 1439u) / 1440u + 1u);
  }

  // The box is drawn top to bottom on the step's thread: it is read once its last words stand on row 14.
  bool box_drawn() { return char_at(15, 11) == 0xC9 && row_text(14).find("to Continue") != std::string::npos; }

  // One step; while it shows a notice, the label it shows is read off row 12 and answered with the key (none:
  // the wait runs out). The label, empty when no box came.
  std::string step(std::uint16_t key = 0, std::string* text_line = nullptr) {
    std::atomic<bool> done{false};
    running_ = true;
    std::thread t([&] {
      BACKGROUND_STEP(*notifier_);
      done = true;
    });
    std::string label;
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    while (!done && std::chrono::steady_clock::now() < give_up) {
      if (label.empty() && box_drawn()) {
        label = row_text(12).substr(38, 16);
        if (text_line) *text_line = row_text(13);
        if (key != 0) vpc::push_key(machine(), key);
      }
      std::this_thread::sleep_for(1ms);
    }
    t.join();
    running_ = false;
    return label;
  }

  std::filesystem::path dir_;
  std::ostringstream log_;
  std::unique_ptr<ResidentNotifier> notifier_;
  std::thread ticker_;
  std::atomic<bool> stop_{false}, running_{false};
};

TEST_F(NoticesTest, TwoKindsComeInTableOrderAndEachAnswerClearsItsOwn) {
  ResidentNotifier& n = notifier();
  raise(0x0004 | 0x0001);
  EXPECT_EQ(step(kEsc), "NEW APPOINTMENT!");
  EXPECT_EQ(step(kEsc), " NEW MAIL/REPLY ");
  EXPECT_EQ(step(kEsc), "");
  EXPECT_EQ(n.users[0].pending, 0);
  // The kinds were taken out of her file; the watched mark stays.
  EXPECT_EQ(GET_ACTIVITY_FLAGS(engine(), kAnna) & 0x00FF, 0);
  EXPECT_TRUE(GET_ACTIVITY_FLAGS(engine(), kAnna) & 0x0800);
  // The box gave the screen back.
  EXPECT_EQ(row_text(12), "");
}

TEST_F(NoticesTest, AKindTheUserIgnoresIsLeftInHisFile) {
  notifier("/IM");
  raise(0x0004);
  EXPECT_EQ(step(kEsc), "");
  EXPECT_EQ(GET_ACTIVITY_FLAGS(engine(), kAnna) & 0x0004, 0x0004);
}

TEST_F(NoticesTest, AnUnansweredNoticeComesBackAfterTheRepeatTimeAtMostItsCount) {
  ResidentNotifier& n = notifier("/TR0:00,2");
  raise(0x0002);
  int shown = 0;
  for (int i = 0; i < 8; ++i) shown += step().empty() ? 0 : 1;
  EXPECT_EQ(shown, 3) << "once and two repeats";
  EXPECT_EQ(n.users[0].pending, 0) << "given up after the last repeat";
}

TEST_F(NoticesTest, NoRepeatWithNT) {
  notifier("/TR0:00,5 /NT");
  raise(0x0002);
  int shown = 0;
  for (int i = 0; i < 4; ++i) shown += step().empty() ? 0 : 1;
  EXPECT_EQ(shown, 1);
}

TEST_F(NoticesTest, CtrlSPostponesTheUserAndCtrlIDismissesTheKind) {
  ResidentNotifier& n = notifier("/TS2");
  raise(0x0008);
  EXPECT_EQ(step(kCtrlS), "R.S.V.P.  UPDATE");
  EXPECT_EQ(step(), "") << "postponed";
  vpc::atomic_word(machine().bda().tick_count).fetch_add(2 * kTicksPerMinute);
  EXPECT_EQ(step(kCtrlI), "R.S.V.P.  UPDATE") << "back after the two minutes";
  EXPECT_EQ(step(), "");
  EXPECT_EQ(n.users[0].pending, 0);
}

TEST_F(NoticesTest, NewsWhileTheClientRunsGoesToItsRequestWordAndIsNoNotice) {
  ResidentNotifier& n = notifier();
  n.client_running = true;
  n.client_user = 0;
  raise(0x0001);
  EXPECT_EQ(step(), "");
  EXPECT_EQ(rt::notifier_block(*rt_).request & 0x0001, 0x0001);
  n.client_running = false;
  EXPECT_EQ(step(), "") << "the client showed it";
}

TEST_F(NoticesTest, AGraphicsModeGetsBeepsAndThePostponedUserNoBox) {
  ResidentNotifier& n = notifier();
  machine().bda().video_mode = 0x12;
  raise(0x0001);
  EXPECT_EQ(step(), "");
  EXPECT_TRUE(n.users[0].snoozing);
  EXPECT_EQ(n.users[0].pending & 0x0001, 0x0001) << "kept for later";
  machine().bda().video_mode = 3;
  vpc::atomic_word(machine().bda().tick_count).fetch_add(kTicksPerMinute);
  EXPECT_EQ(step(kEsc), "NEW APPOINTMENT!");
}

TEST_F(NoticesTest, PopUpsOffShowNothingUntilOnAgain) {
  ResidentNotifier& n = notifier();
  n.popups = false;
  raise(0x0001);
  EXPECT_EQ(step(), "");
  n.popups = true;
  EXPECT_EQ(step(kEsc), "NEW APPOINTMENT!");
}

TEST_F(NoticesTest, TheQuickReminderIsShownAndClearedOnlyWhileItHoldsTheTimeAnnounced) {
  ResidentNotifier& n = notifier();
  UserOptions options{};
  LOAD_USER_OPTIONS(engine(), kAnna, options);
  options.quick_alarm = make_hour_minute(8, 30);
  SAVE_USER_OPTIONS(engine(), kAnna, options);
  set_time(8, 29);
  EXPECT_EQ(step(), "") << "not yet";
  set_time(8, 30);
  EXPECT_EQ(step(kEsc), " QUICK REMINDER ");
  // Set again meanwhile: the next reading leaves it.
  options.quick_alarm = make_hour_minute(9, 15);
  SAVE_USER_OPTIONS(engine(), kAnna, options);
  EXPECT_EQ(step(), "");
  LOAD_USER_OPTIONS(engine(), kAnna, options);
  EXPECT_EQ(options.quick_alarm, make_hour_minute(9, 15));
  EXPECT_EQ(n.users[0].quick_alarm, make_hour_minute(9, 15));
  set_time(9, 15);
  EXPECT_EQ(step(kEsc), " QUICK REMINDER ");
  EXPECT_EQ(step(), "");
  LOAD_USER_OPTIONS(engine(), kAnna, options);
  EXPECT_EQ(options.quick_alarm, 0xFFFF) << "answered: cleared";
}

// Anna's 9:00 "Weekly planning" (Carl a guest) gets an alarm lead.
class AlarmsTest : public NoticesTest {
 protected:
  ItemRecord planning(int user) {
    DayList list;
    DayRead read;
    const DosDateTime now = notifier_->clock.now();
    LOAD_ITEMS_IN_RANGE(engine(), list, kAppointments, user, now.date, now.date, read);
    for (int i = 0; i < list.size(); ++i)
      if (list[i].owner == kAnna && list[i].start_hour == 9 && list[i].start_minute == 0) return list[i];
    ADD_FAILURE() << "no 9:00 item of Anna's";
    return {};
  }
  void set_lead(int user, std::uint8_t lead_byte) {
    ItemRecord r = planning(user);
    r.alarm = lead_byte;
    ASSERT_TRUE(REWRITE_ITEM_HEADER(engine(), user, r));
  }
};

TEST_F(AlarmsTest, TheAlarmComesAtTheLeadWithTheDescriptionAndIsMarkedGivenOnHerCopyAlone) {
  ResidentNotifier& n = notifier();
  set_lead(kAnna, 16);  // 15 minutes
  set_lead(kCarl, 16);
  set_time(8, 40);
  n.users[0].rescan = true;
  EXPECT_EQ(step(), "");
  EXPECT_EQ(n.users[0].alarm, make_hour_minute(8, 45));
  set_time(8, 45);
  std::string text;
  EXPECT_EQ(step(kEsc, &text), "APPOINTMENT TIME");
  EXPECT_NE(text.find("Weekly planning"), std::string::npos) << text;
  EXPECT_TRUE(planning(kAnna).flags & kItemAlarmGiven);
  EXPECT_FALSE(planning(kCarl).flags & kItemAlarmGiven) << "on that item alone";
  EXPECT_EQ(step(), "") << "given once";
}

TEST_F(AlarmsTest, TheDefaultLeadTheSkippedItemsAndNoDescriptionWithNH) {
  ResidentNotifier& n = notifier("/NH");
  set_lead(kAnna, 0);  // her default lead
  UserOptions options{};
  LOAD_USER_OPTIONS(engine(), kAnna, options);
  options.lead_minutes = 5;
  SAVE_USER_OPTIONS(engine(), kAnna, options);
  set_time(8, 50);
  n.users[0].rescan = true;
  EXPECT_EQ(step(), "");
  EXPECT_EQ(n.users[0].alarm, make_hour_minute(8, 55));
  set_time(8, 55);
  std::string text;
  EXPECT_EQ(step(kEsc, &text), "APPOINTMENT TIME");
  EXPECT_EQ(text.find("Weekly planning"), std::string::npos) << text;
  // Its alarm again: a lead byte of 255 is none; an item that began already is passed over.
  ItemRecord r = planning(kAnna);
  r.flags &= static_cast<std::uint16_t>(~kItemAlarmGiven);
  r.alarm = 255;
  ASSERT_TRUE(REWRITE_ITEM_HEADER(engine(), kAnna, r));
  n.users[0].rescan = true;
  EXPECT_EQ(step(), "");
  EXPECT_EQ(n.users[0].alarm, kNoAlarm);
  set_lead(kAnna, 16);
  set_time(9, 10);
  n.users[0].rescan = true;
  EXPECT_EQ(step(), "");
  EXPECT_EQ(n.users[0].alarm, kNoAlarm);
}

TEST_F(NoticesTest, ADateChangeStartsEveryUserAgain) {
  ResidentNotifier& n = notifier();
  raise(0x0001);
  EXPECT_EQ(step(kCtrlS), "NEW APPOINTMENT!");
  EXPECT_TRUE(n.users[0].snoozing);
  machine().dos().day_number = static_cast<std::uint16_t>(machine().dos().day_number + 1);
  EXPECT_EQ(step(), "");
  EXPECT_EQ(n.users[0].pending, 0);
  EXPECT_FALSE(n.users[0].snoozing);
}


TEST_F(NoticesTest, ACallUpWithoutRoomSoundsTheErrorTonesAndChangesNothing) {
  ResidentNotifier& n = notifier();
  n.client = "T:\\MRV.EXE";
  const std::uint16_t flags = n.users[0].flags;
  const std::uint16_t largest = rt::GET_LARGEST_FREE_MEMORY(*rt_);
  ASSERT_GT(largest, kLeastRoom);
  ASSERT_TRUE(kernel().allocate_memory(static_cast<std::uint16_t>(largest - 0x7FF)).ok());
  const std::uint32_t first = machine().control().speaker_count;
  EXPECT_EQ(CALL_UP(n, 0, 0), kCallUpFailed);
  EXPECT_FALSE(n.client_running);
  EXPECT_EQ(n.users[0].flags, flags);
  std::vector<std::uint32_t> tones;
  for (std::uint32_t e = first; e < machine().control().speaker_count; ++e)
    tones.push_back(machine().control().speaker[e % vpc::kSpeakerEvents].hertz);
  EXPECT_EQ(std::count(tones.begin(), tones.end(), 1400u), 4) << "two double high tones";
}

}  // namespace
}  // namespace mrv::mrvtsr

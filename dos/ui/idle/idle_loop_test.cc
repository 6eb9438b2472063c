/*
 * Runs the real wait on a simulated machine. Where something must change during the wait, a second
 * thread does it, with sleeps placed between the polls, which come at once and then about a second
 * apart. Each test makes sure that a key or a request finally arrives, because the wait has no
 * time-out of its own.
 */
#include "dos/ui/idle/idle_loop.h"

#include <gtest/gtest.h>

#include <thread>

#include "dos/runtime/notifier/notifier_test_support.h"
#include "dos/ui/screen/main_screen.h"
#include "dos/ui/testing/client_fixture.h"
#include "platform/dos/vpc/bios_clock.h"
#include "platform/dos/vpc/machine_layout.h"

namespace mrv::dos::ui {
namespace {

class IdleLoopTest : public rt::testing::WithResidentNotifier<testing::ClientTest> {
 protected:
  void set_clock(int day_number, int hour, int minute, int second) {
    vpc::atomic_word(machine().dos().day_number).store(static_cast<std::uint16_t>(day_number));
    vpc::atomic_word(machine().bda().tick_count).store(vpc::ticks_of_time({hour, minute, second, 0}));
  }
  // The client started by a resident notifier, its link in the file layer.
  void attach_notifier() {
    attach_to_resident();
    // The file layer gets only a pointer to the fixture's link, so the tests that attach set it
    // back to null at their end.
    files->notifier_link = &link_;
  }
};

TEST_F(IdleLoopTest, OverMidnightTheCalendarIsDrawnOnceForTheNewDay) {
  const int day = *vpc::day_number_of(2026, 12, 27);
  set_clock(day, 23, 59, 58);
  int calendars = 0;
  client->parts.draw_month_calendar = [&] { ++calendars; };
  client->run.idle_duties = true;
  // Puts the 27th into run.today. Without it the first poll could take the start itself for a new
  // day and draw a calendar too many.
  READ_NOW(*client);
  std::thread clock([&] {
    // The polls at about 0 and 1 s see the old day, those at about 2 and 3 s the new one, and the
    // key at 4 s ends the wait. Only the poll at 2 s finds a changed day.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    set_clock(day + 1, 0, 0, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    vpc::push_key(machine(), 0x1E61);
  });
  EXPECT_EQ(IDLE_UNTIL_KEY(*client), 0);
  clock.join();
  EXPECT_EQ(calendars, 1);
  EXPECT_EQ(client->run.today.day, 28);
  EXPECT_NE(row_text(1).find(":00"), std::string::npos) << "the clock shown on the other polls";
}

TEST_F(IdleLoopTest, OnlyARequestWithALowBitEndsTheWait) {
  attach_notifier();
  le16& request_word = block().request;
  client->run.idle_duties = true;
  // 0x30 & 0x0F is 0, so the first poll takes the word and the wait goes on. The later 0x31 has
  // bit 0 set and ends it; the whole word is kept, not just the low bits.
  request_word = 0x0030;
  std::thread notifier([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(static_cast<std::uint16_t>(request_word), 0) << "the high-bit request was taken and dropped";
    vpc::atomic_word(request_word).fetch_or(0x0031);
  });
  EXPECT_EQ(IDLE_UNTIL_KEY(*client), 1);
  notifier.join();
  EXPECT_EQ(client->run.notifier_request, 0x0031);
  files->notifier_link = nullptr;
}

TEST_F(IdleLoopTest, WithoutIdleDutiesOnlyKeysEndTheWait) {
  attach_notifier();
  le16& request_word = block().request;
  request_word = 0x0001;
  // Queued before the wait, which with the duties off would not end for the request. The wait
  // moves the key into the look-ahead, where the read below finds it.
  vpc::push_key(machine(), 0x1C0D);
  EXPECT_EQ(IDLE_UNTIL_KEY(*client), 0);
  EXPECT_EQ(static_cast<std::uint16_t>(request_word), 1) << "the request stays untouched";
  EXPECT_EQ(READ_KEY_WHEN_IDLE(*client), 0x1C0D);
  files->notifier_link = nullptr;
}

}  // namespace
}  // namespace mrv::dos::ui

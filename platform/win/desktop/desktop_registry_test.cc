/*
 * Exercises the registry with several DesktopRegistry objects in one process, each standing for a
 * program. This works because every object opens the table itself and claims its own block and
 * socket, although all blocks carry the same pid. The tests publish windows, pass messages between
 * the objects, and check the refusals; where a send needs an answer, a second thread plays the
 * other program.
 */
#include "platform/win/desktop/desktop_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <stdexcept>
#include <thread>

#include "tests/temp_dir.h"

namespace mrv::win {
namespace {

// A visible window record; handles passed here should lie in the publishing registry's own slots,
// since other() refuses handles of the asker's block.
OtherWindow window(WORD hwnd, const char* cls, const char* title, bool minimized = false) {
  OtherWindow w;
  w.hwnd = HWND(hwnd);
  w.class_name = cls;
  w.title = title;
  w.visible = true;
  w.minimized = minimized;
  return w;
}

class DesktopRegistryTest : public ::testing::Test {
 protected:
  // Names a folder that does not exist yet, so the first registry of a test makes it with the mode
  // it demands.
  std::string folder() const { return dir_.path() + "/desktop"; }
  testing::TempDir dir_;
};

TEST_F(DesktopRegistryTest, ProgramsGetBlocksOfHandlesThatNeverMeet) {
  DesktopRegistry a(folder()), b(folder());
  EXPECT_NE(a.block(), b.block());
  // The slot ranges are half open, so one may end exactly where the other starts.
  EXPECT_TRUE(a.end_slot() <= b.first_slot() || b.end_slot() <= a.first_slot());
  EXPECT_GE(a.first_slot(), 32u);  // the small numbers stay free
  EXPECT_TRUE(a.is_own(HWND(static_cast<WORD>(a.first_slot()))));
  EXPECT_FALSE(a.is_own(HWND(static_cast<WORD>(b.first_slot()))));
}

TEST_F(DesktopRegistryTest, EachProgramSeesTheOthersWindowsButNotItsOwn) {
  DesktopRegistry monitor(folder()), client(folder());
  WORD m = static_cast<WORD>(monitor.first_slot()), c = static_cast<WORD>(client.first_slot());
  monitor.publish({window(m, "MrvMonitor", "Monitor", true)});
  client.publish({window(c, "Mrvwin", "Marovane"), window(c + 1, "Mrvwin", "Pinkpad")});
  std::vector<OtherWindow> seen = monitor.others();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].title, "Marovane");
  EXPECT_EQ(seen[0].pid, getpid());
  ASSERT_EQ(client.others().size(), 1u);
  EXPECT_TRUE(client.other(HWND(m))->minimized);
  EXPECT_FALSE(client.other(HWND(c)));  // its own window is no other program's

  // publish() takes the complete list, so leaving out the second window removes it.
  client.publish({window(c, "Mrvwin", "Marovane - SMITH")});  // a new title replaces the old record
  seen = monitor.others();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Marovane - SMITH");
}

TEST_F(DesktopRegistryTest, AProgramThatLeavesTakesItsWindowsAlong) {
  DesktopRegistry monitor(folder());
  int block;
  {
    DesktopRegistry client(folder());
    block = client.block();
    client.publish({window(static_cast<WORD>(client.first_slot()), "Mrvwin", "Marovane")});
    EXPECT_EQ(monitor.others().size(), 1u);
  }
  EXPECT_TRUE(monitor.others().empty());
  DesktopRegistry again(folder());
  // A joining program takes the lowest free block: the monitor keeps 0, the client had 1, and the
  // newcomer gets 1 again.
  EXPECT_EQ(again.block(), block);  // the freed block is taken again
}

TEST_F(DesktopRegistryTest, PostedMessagesArriveInOrderAtTheProgramOfTheWindow) {
  DesktopRegistry monitor(folder()), client(folder());
  WORD c = static_cast<WORD>(client.first_slot());
  client.publish({window(c, "Mrvwin", "Marovane")});
  EXPECT_TRUE(monitor.post(HWND(c), 1065, 7, 0x00050002));
  EXPECT_TRUE(monitor.post(HWND(c), 1065, 0, 0));
  // The handle c + 1 lies in the client's block, but no record names it, and the record decides.
  EXPECT_FALSE(monitor.post(HWND(c + 1), 1065, 0, 0));  // no such window
  std::vector<ArrivedMessage> got = client.receive();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[0].sent);
  EXPECT_EQ(got[0].hwnd, HWND(c));
  EXPECT_EQ(got[0].message, 1065u);
  EXPECT_EQ(got[0].wParam, 7u);
  EXPECT_EQ(got[0].lParam, 0x00050002);
  EXPECT_EQ(got[1].wParam, 0u);
  EXPECT_TRUE(client.receive().empty());
}

TEST_F(DesktopRegistryTest, ASendWaitsForTheAnswerAndGivesUpAfterItsTime) {
  DesktopRegistry monitor(folder()), client(folder());
  WORD m = static_cast<WORD>(monitor.first_slot());
  monitor.publish({window(m, "MrvMonitor", "Monitor")});
  // receive() returns at once when nothing has arrived, so the thread asks again every 2 ms, up to
  // 500 times, and ends after one answer.
  std::thread answering([&] {
    for (int i = 0; i < 500; ++i) {
      for (const ArrivedMessage& a : monitor.receive())
        if (a.sent) return monitor.reply(a, static_cast<LRESULT>(a.wParam) * 2);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  auto serve = [](const ArrivedMessage&) {};
  // The thread answers with wParam * 2, so 21 comes back as 42.
  EXPECT_EQ(client.send(HWND(m), 1065, 21, 0, 5000, serve), 42);
  answering.join();
  // The monitor's window is still in the table, so the message goes out and the 50 ms pass without
  // an answer.
  EXPECT_FALSE(client.send(HWND(m), 1065, 21, 0, 50, serve));  // nobody answers now
}

TEST_F(DesktopRegistryTest, ASendServesWhatArrivesForItWhileItWaitsSoTwoProgramsSendingToEachOtherGoOn) {
  DesktopRegistry a(folder()), b(folder());
  WORD wa = static_cast<WORD>(a.first_slot()), wb = static_cast<WORD>(b.first_slot());
  a.publish({window(wa, "MrvMonitor", "Monitor")});
  b.publish({window(wb, "Mrvwin", "Marovane")});
  std::thread other([&] {
    for (int i = 0; i < 500; ++i) {
      for (const ArrivedMessage& m : b.receive()) {
        // Runs while a waits in its own send: a can answer message 2 only from inside that wait,
        // through serve.
        if (!m.sent) continue;
        // While it answers, it asks the first program something in turn.
        std::optional<LRESULT> inner = b.send(HWND(wa), 2, 0, 0, 5000, [](const ArrivedMessage&) {});
        return b.reply(m, inner.value_or(0) + 1);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  std::vector<UINT> served;
  auto serve = [&](const ArrivedMessage& m) {
    served.push_back(m.message);
    a.reply(m, 100);
  };
  // serve answers the inner send with 100 and the thread adds 1. A result of 1 would mean that the
  // inner send got no answer.
  EXPECT_EQ(a.send(HWND(wb), 1, 0, 0, 5000, serve), 101);
  other.join();
  // Message 1 went to b, so a served nothing but message 2.
  EXPECT_EQ(served, (std::vector<UINT>{2}));
}

TEST_F(DesktopRegistryTest, AFolderOthersMayEnterIsRefused) {
  // Mode 0755 lets group and others in. The same folder is accepted below once its mode is 0700.
  ASSERT_EQ(mkdir(folder().c_str(), 0755), 0);
  EXPECT_THROW(DesktopRegistry{folder()}, std::runtime_error);
  chmod(folder().c_str(), 0700);
  EXPECT_NO_THROW(DesktopRegistry{folder()});
}

TEST_F(DesktopRegistryTest, SixteenProgramsAtMostShareTheHandleSpace) {
  std::vector<std::unique_ptr<DesktopRegistry>> all;
  std::set<int> blocks;
  for (int i = 0; i < DesktopRegistry::kBlocks; ++i) {
    all.push_back(std::make_unique<DesktopRegistry>(folder()));
    blocks.insert(all.back()->block());
  }
  EXPECT_EQ(blocks.size(), 16u);
  // The sixteenth registry holds block 15, whose end is cut from 4096 to 4095.
  EXPECT_LE(all.back()->end_slot(), 0xFFFu);  // 0xFFFF stays HWND_BROADCAST
  EXPECT_THROW(DesktopRegistry{folder()}, std::runtime_error);
}

}  // namespace
}  // namespace mrv::win

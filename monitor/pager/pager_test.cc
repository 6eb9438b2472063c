/*
 * Checks the TAP checksum and block, the limit of the page queue, and whole sends over a
 * pseudo-terminal to a simulated modem. A typical send test queues pages, scripts what the far end
 * expects to hear and what it answers, runs send_page_queue and then looks at the outcome, the
 * numbers dialled and the blocks heard. The fixture supplies the surroundings: it records statuses
 * and errors, runs a fast clock and can press Cancel once a given number of statuses has been
 * shown.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "monitor/pager/tap_sender.h"
#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "tests/modem/hayes_modem.h"
#include "tests/temp_dir.h"

namespace mrv::monitor {
namespace {

using testing::DialResult;
using testing::HayesModem;
using testing::ScriptedFarEnd;
using Steps = std::vector<ScriptedFarEnd::Step>;

const std::string kAck = "\x06\r", kNak = "\x15\r", kEscRs = "\x1b\x1e\r", kEscEot = "\x1b\x04\r";
const std::string kLogOn = "\x1bPG1secret\r", kStart = "\x1b[p\r";
const std::string kHangUp = "\x04\r";  // the pager's EOT before it hangs up

// 0x17B gives the nibbles 1, 7 and 11, and '0' + 11 is ';'. Sixteen bytes of 0xFF sum to 4080,
// 0xFF0, which shows that the bytes are added unsigned and that 15 becomes '?'.
TEST(TapChecksum, SumsTheBlockIntoThreeNibbleCharacters) {
  struct Case {
    std::string block;
    std::string sum;
  } cases[] = {
      {"\x02" "123\r" "ABC\r\x03", "17;"},  // 0x17B
      {"", "000"},
      {std::string(16, '\xFF'), "??0"},  // 0xFF0
  };
  for (const Case& c : cases) EXPECT_EQ(tap_checksum(c.block), c.sum);
}

TEST(TapBlock, ControlCharactersCannotEndTheBlockOrForgeAField) {
  // The ESC, CR and ETX in the text turn into blanks, which leaves 15 characters: 1 + 3 + 1 + 15 +
  // 1 + 1 = 22 up to ETX, then three for the checksum and the closing CR.
  const std::string block = tap_block("123", "Call \x1b" "back\rnow\x03");
  EXPECT_EQ(block.substr(0, 22), "\x02" "123\r" "Call  back now \r\x03");
  EXPECT_EQ(block.size(), 22u + 4u);
  EXPECT_EQ(tap_block("1", std::string(200, 'a')).size(), 1 + 1 + 1 + 127 + 2 + 3 + 1u) << "cut at 127";
}

TEST(PageQueue, FiftyPagesAtMostTheFiftyFirstIsDropped) {
  PageQueue queue;
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(queue.add("page " + std::to_string(i), "7"));
  EXPECT_FALSE(queue.add("page 50", "7"));
  EXPECT_EQ(queue.size(), 50u);
  EXPECT_STREQ(queue[49].text, "page 49");
}

// The send against a simulated modem and paging service on a pseudo-terminal. The clock runs ten times as fast
// as the real one, so the pauses of a hang-up take a tenth of their time; the modem's guard time is made short.
class PagerSend : public ::testing::Test {
 protected:
  PagerSend() : desk_(options()) {
    win::WritePrivateProfileString("Ports", "COM1", modem_.device().c_str(), "Marovane.ini");
    line_.phone = "5551234";
    line_.password = "secret";
    line_.pre_dial = "ATS12=2DT";
    surroundings_.status = [this](const std::string& text) { statuses_.push_back(text); };
    // Zero, the default, means Cancel is never pressed; otherwise it stays pressed once that many
    // statuses were recorded.
    surroundings_.cancelled = [this] { return cancel_after_status_ && statuses_.size() >= cancel_after_status_; };
    // Sleeps a tenth of the time asked for, at most 5 ms, to keep step with the clock at its
    // default pace of 10.
    surroundings_.wait = [](int ms, int) {
      std::this_thread::sleep_for(std::chrono::microseconds(std::clamp(ms, 1, 50) * 100));
    };
    // 18.2 ticks a second times speed_: at 10, a 72-tick time-out lasts about 0.4 s of real time.
    surroundings_.ticks = [this, start = std::chrono::steady_clock::now()] {
      const auto elapsed = std::chrono::steady_clock::now() - start;
      return static_cast<std::int64_t>(std::chrono::duration<double>(elapsed).count() * speed_ * 18.2);
    };
    surroundings_.error = [this](const std::string& text) { errors_.push_back(text); };
  }
  win::SystemOptions options() {
    win::SystemOptions o;
    o.services.windows_directory = dir_.path();
    return o;
  }
  void queue(int pages) {
    for (int i = 1; i <= pages; ++i) queue_.add("Page " + std::to_string(i), "777");
  }
  std::string block(int page) { return tap_block("777", "Page " + std::to_string(page)); }
  std::shared_ptr<ScriptedFarEnd> service(Steps steps) {
    auto far = std::make_shared<ScriptedFarEnd>(std::move(steps));
    modem_.reach("5551234", DialResult::kConnect, far);
    return far;
  }
  // ACK and start message come in one answer, so the sender must leave what follows the ACK unread
  // for its next wait.
  Steps log_on() { return {{"\r", "ID="}, {kLogOn, kAck + kStart}}; }
  static std::size_t count(const std::string& in, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) ++n;
    return n;
  }

  // Declared before desk_, whose options() call already needs the directory's path; members are
  // initialised in this order.
  mrv::testing::TempDir dir_;
  win::HeadlessDesktop desk_;
  HayesModem modem_;
  PageQueue queue_;
  PagerLine line_;
  PagerSurroundings surroundings_;
  std::vector<std::string> statuses_, errors_;
  std::size_t cancel_after_status_ = 0;
  int speed_ = 10;  // the clock's pace against the real one
};

TEST_F(PagerSend, ACleanSendLogsOnSendsEachPageAndHangsUp) {
  queue(2);
  Steps steps = log_on();
  steps.push_back({block(1), kAck});
  steps.push_back({block(2), kAck});
  auto far = service(steps);
  EXPECT_EQ(send_page_queue(queue_, line_, surroundings_), SendOutcome::kSent);
  EXPECT_TRUE(far->finished());
  EXPECT_EQ(modem_.dialled(), std::vector<std::string>{"5551234"});
  EXPECT_EQ(count(far->heard(), block(1)), 1u);
  EXPECT_EQ(count(far->heard(), block(2)), 1u);
  EXPECT_TRUE(queue_.empty());
  EXPECT_FALSE(modem_.in_call());
  EXPECT_NE(std::find(statuses_.begin(), statuses_.end(), "Message(s) Sent."), statuses_.end());
  EXPECT_NE(std::find(statuses_.begin(), statuses_.end(), "Logged on.  Sending message #2"), statuses_.end());
}

TEST_F(PagerSend, WithoutAPreDialStringTheModemGetsATE1DT) {
  line_.pre_dial.clear();
  line_.post_dial = ",,";
  queue(1);
  modem_.reach("5551234", DialResult::kNoDialtone);
  // The first status is the dialling, the second the retry.
  cancel_after_status_ = 2;  // once it says it retries
  EXPECT_EQ(send_page_queue(queue_, line_, surroundings_), SendOutcome::kCancelled);
  EXPECT_EQ(modem_.heard().find("ATE1DT5551234,,\r"), 0u);
}

TEST_F(PagerSend, BusyThenConnect) {
  queue(1);
  modem_.reach("5551234", DialResult::kBusy);
  Steps steps = log_on();
  steps.push_back({block(1), kAck});
  auto far = std::make_shared<ScriptedFarEnd>(steps);
  // Ends the helper's loop even if the send returns without having dialled, so join() cannot hang.
  std::atomic<bool> done = false;
  std::thread answer([&] {
    while (!done && modem_.dialled().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    modem_.reach("5551234", DialResult::kConnect, far);
  });
  EXPECT_EQ(send_page_queue(queue_, line_, surroundings_), SendOutcome::kSent);
  done = true;
  answer.join();
  EXPECT_EQ(modem_.dialled().size(), 2u);
  EXPECT_NE(std::find(statuses_.begin(), statuses_.end(), "Retrying.."), statuses_.end());
}

TEST_F(PagerSend, ANakSendsThePageAgain) {
  queue(1);
  Steps steps = log_on();
  // Two failures stay below the limit of three, so the third copy goes out in the same call.
  steps.push_back({block(1), kNak});
  steps.push_back({block(1), kNak});
  steps.push_back({block(1), kAck});
  auto far = service(steps);
  EXPECT_EQ(send_page_queue(queue_, line_, surroundings_), SendOutcome::kSent);
  EXPECT_EQ(count(far->heard(), block(1)), 3u);
  EXPECT_EQ(modem_.dialled().size(), 1u);
}

TEST_F(PagerSend, EscRsAfterPageTwoRedialsAndSendsOnlyWhatWasNotAcknowledged) {
  queue(3);
  Steps steps = log_on();
  steps.push_back({block(1), kAck});
  steps.push_back({block(2), kEscRs});
  // The far end hears the EOT of the hang-up before the second log-on; the same script runs on
  // across both calls.
  steps.push_back({kHangUp, ""});
  for (const auto& s : log_on()) steps.push_back(s);
  steps.push_back({block(2), kAck});
  steps.push_back({block(3), kAck});
  auto far = service(steps);
  EXPECT_EQ(send_page_queue(queue_, line_, surroundings_), SendOutcome::kSent);
  EXPECT_EQ(modem_.dialled().size(), 2u);
  EXPECT_EQ(count(far->heard(), block(1)), 1u) << "acknowledged before the redial";
  EXPECT_EQ(count(far->heard(), block(2)), 2u);
  EXPECT_EQ(count(far->heard(), block(3)), 1u);
}

TEST_F(PagerSend, EscEotAtTheLogOnRedials) {
  queue(1);
  // ESC EOT ends the call at once, without the second log-on a NAK would have got.
  Steps steps{{"\r", "ID="}, {kLogOn, kEscEot}, {kHangUp, ""}};
  for (const auto& s : log_on()) steps.push_back(s);
  steps.push_back({block(1), kAck});
  auto far = service(steps);
  EXPECT_EQ(send_page_queue(queue_, line_, surroundings_), SendOutcome::kSent);
  EXPECT_EQ(modem_.dialled().size(), 2u);
}

TEST_F(PagerSend, SilenceAfterTheDialEndsTheSendAndEmptiesTheQueue) {
  queue(1);
  modem_.reach("5551234", DialResult::kNoAnswer);
  line_.pre_dial = "ATQ1S12=2DT";  // a quiet modem answers nothing at all
  // Together 4050 ticks, which at 18.2 * 200 = 3640 a second take about 1.1 s. A silent modem is
  // not given another dial attempt.
  speed_ = 200;  // five tries of 810 ticks each
  EXPECT_EQ(send_page_queue(queue_, line_, surroundings_), SendOutcome::kGaveUp);
  EXPECT_TRUE(queue_.empty());
  EXPECT_EQ(statuses_.back(), "Hanging up..");
}

TEST_F(PagerSend, CancelEndsAtOnceAndHangsUp) {
  queue(1);
  service(log_on());
  // The second status is "Connected..  Attaching..", shown before the first CR of the log-on is
  // sent.
  cancel_after_status_ = 2;  // during the log-on
  EXPECT_EQ(send_page_queue(queue_, line_, surroundings_), SendOutcome::kCancelled);
  EXPECT_TRUE(queue_.empty());
  // Gives the simulated modem time to notice that the port was closed.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(modem_.in_call()) << "the port closed drops DTR";
}

TEST_F(PagerSend, APortThatCannotBeOpenedKeepsTheQueue) {
  // Replaces the device the fixture entered for COM1, so the opening fails before a number is
  // dialled.
  win::WritePrivateProfileString("Ports", "COM1", "/nonexistent/tty", "Marovane.ini");
  queue(2);
  EXPECT_EQ(send_page_queue(queue_, line_, surroundings_), SendOutcome::kNoPort);
  EXPECT_EQ(errors_, std::vector<std::string>{"Error: cannot open Com port"});
  EXPECT_EQ(queue_.size(), 2u);
}

}  // namespace
}  // namespace mrv::monitor

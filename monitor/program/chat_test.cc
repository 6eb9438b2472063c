/*
 * Plays both ends of a chat over the same data: a second client places the call, the monitor finds
 * it on a timed pass, and simulated keys type the answer. The caller's ChatState gives access to
 * both halves, while the monitor's side is read from its dialog. Simulated time has to be advanced
 * after each change before the other side can be expected to show it.
 */
#include "monitor/program/monitor_chat.h"

#include "monitor/program/monitor_fixture.h"
#include "store/files/file_layer.h"
#include "store/users/activity_queue.h"
#include "win/accessories/zapchat/chat_window.h"

namespace mrv::monitor {
namespace {

using namespace mrv::win;
using accessories::ChatHalf;
using accessories::ChatState;

// A caller in another client of the same data calls the monitor's user, who answers by typing.
class MonitorChat : public MonitorTest {
 protected:
  MonitorChat() : caller_(install_.another_client()) { MAKE_DIRECTORY_PATH(install_.data + "\\T"); }
  HWND chat() { return titled("Zapchat Inter-User Chat"); }
  std::string partner_text() { return desk_->text(GetDlgItem(chat(), accessories::kChatPartnerArea)); }
  std::string callers_view() {
    ChatHalf half;
    accessories::READ_CHAT_HALF(call_, half);
    return accessories::chat_display_text(half);
  }
  void call() {
    ASSERT_TRUE(accessories::PLACE_ZAPCHAT_CALL(caller_->session, call_, people_[1], people_[0]));
  }
  std::unique_ptr<testing::Client> caller_;
  ChatState call_;
};

TEST_F(MonitorChat, TheMonitorAnswersAndTheTwoSidesSeeEachOthersLines) {
  start("/UAnna Berg /N0");
  call();
  desk_->advance(kOnePass);
  ASSERT_TRUE(chat()) << "the pass took the chat bit and answered ";
  EXPECT_EQ(GetFocus(), GetDlgItem(chat(), accessories::kChatEdit));
  EXPECT_NE(callers_view().find("User has Responded"), std::string::npos);
  desk_->type("Hello Carl");
  desk_->key(VK_RETURN);
  desk_->type("second line");
  desk_->advance(1000);
  EXPECT_TRUE(chat()) << "Enter starts a new line";
  const std::string seen = callers_view();
  EXPECT_EQ(seen.substr(0, 10), "Hello Carl");
  // A row takes 65 characters of the display text however short its line is, so the text typed
  // after Enter starts at 65 and not at 10.
  EXPECT_EQ(seen.substr(65, 11), "second line");
  accessories::WRITE_CHAT_HALF(call_, accessories::chat_half_of_lines({"Hi Anna"}));
  desk_->advance(1000);
  EXPECT_EQ(partner_text().substr(0, 7), "Hi Anna");
  accessories::end_chat(call_);
  desk_->advance(1000);
  EXPECT_NE(partner_text().find("User has Exited Program"), std::string::npos);
  // Stops as soon as the window has gone; the bound keeps a window that stays open from hanging
  // the test.
  for (int i = 0; i < 60 && chat(); ++i) desk_->advance(1000);
  EXPECT_FALSE(chat()) << "sixty idle polls close it";
  EXPECT_FALSE(dosfs::host_path(call_.path).ok()) << "the last to close deletes the file";
}

}  // namespace
}  // namespace mrv::monitor

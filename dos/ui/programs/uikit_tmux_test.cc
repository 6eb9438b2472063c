// End to end: the client's screen kit in a real terminal (tmux, 80x25) under vpchost, as a person sees it: the
// main screen in two colour sets and in black and white, a help page from the generated MRV.HLP, a prompt over
// it and a message box over that, each closed in turn with the screen given back cell for cell and colour for
// colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tmux_test.h"

namespace {

using mrv::testing::eventually;

class UiKitTmuxTest : public mrv::testing::TmuxTest {
 protected:
  void prepare() override { std::filesystem::copy_file(MRV_HELP_FILE, session_->directory() / "mrv.hlp"); }
  // The main screen of the set, its picture with colours.
  std::string start(const std::string& options) {
    session_->keys("'uikit " + options + " /D" + session_->directory().string() + "' Enter");
    EXPECT_TRUE(session_->screen_shows("USER: ANNA WEBER"));
    EXPECT_TRUE(session_->screen_shows("Help"));
    return settled_screen();
  }
  std::string settled_screen() {
    std::string last, now = session_->screen(true);
    eventually([&] {
      last = now;
      now = session_->screen(true);
      return now == last;
    });
    return now;
  }
};

TEST_F(UiKitTmuxTest, LayersOverTheMainScreenCloseBackToItCellForCell) {
  const std::string main_screen = start("/C0");
  EXPECT_NE(session_->screen().find("Marovane"), std::string::npos);
  session_->keys("F1");
  ASSERT_TRUE(session_->screen_shows("Marovane - Help")) << session_->screen();
  EXPECT_TRUE(session_->screen_shows("Press Anykey to continue"));
  session_->keys("C-p");
  ASSERT_TRUE(session_->screen_shows("Enter Text:"));
  session_->keys("C-p");
  ASSERT_TRUE(session_->screen_shows("The box over the prompt"));
  EXPECT_TRUE(session_->screen_shows("Marovane - Help")) << "the help page's title stays above the box";
  session_->keys("Escape");
  ASSERT_TRUE(gone("The box over"));
  EXPECT_TRUE(session_->screen_shows("Enter Text:"));
  session_->keys("Escape");
  ASSERT_TRUE(gone("Enter Text:"));
  EXPECT_TRUE(session_->screen_shows("Marovane - Help"));
  session_->keys("Escape");
  ASSERT_TRUE(gone("Marovane - Help"));
  EXPECT_EQ(settled_screen(), main_screen);
  session_->keys("Escape");
  EXPECT_TRUE(session_->screen_shows("C:\\>"));
}

TEST_F(UiKitTmuxTest, TwoColourSetsAndBlackAndWhiteDrawTheSameScreenInTheirColours) {
  const std::string set0 = start("/C0");
  const std::string text0 = session_->screen();
  session_->keys("Escape");
  ASSERT_TRUE(session_->screen_shows("C:\\>"));
  const std::string set4 = start("/C4");
  EXPECT_EQ(session_->screen(), text0) << "the same text";
  EXPECT_NE(set4, set0) << "in other colours";
  session_->keys("Escape");
  ASSERT_TRUE(session_->screen_shows("C:\\>"));
  const std::string mono = start("/B");
  EXPECT_NE(mono, set0);
  EXPECT_NE(mono, set4);
  session_->keys("Escape");
}

}  // namespace

#include "platform/win/clipboard_text.h"

#include <gtest/gtest.h>

#include "platform/win/headless.h"

namespace mrv::win {
namespace {

TEST(ClipboardTextTest, TheHeadlessDesktopKeepsTheLastTextInMemory) {
  HeadlessDesktop desk;
  EXPECT_FALSE(get_clipboard_text());
  put_clipboard_text("12/31/93\r\nCaf\xE9");
  EXPECT_EQ(get_clipboard_text(), "12/31/93\r\nCaf\xE9");
  put_clipboard_text("");
  EXPECT_EQ(get_clipboard_text(), "");
  HeadlessDesktop other;  // another desktop has a clipboard of its own
  EXPECT_FALSE(get_clipboard_text());
}

}  // namespace
}  // namespace mrv::win

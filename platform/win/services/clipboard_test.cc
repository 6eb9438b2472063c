/*
 * Checks the clipboard through its public calls on a headless desktop: who may open it, who owns a
 * block, and how a bridge takes part. The helpers read and fill it as a program would, and
 * FakeOutside plays the desktop's clipboard.
 */
#include "platform/win/services/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/headless/headless.h"

namespace mrv::win {
namespace {

HGLOBAL block_of(const char* text) {
  HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(std::strlen(text) + 1));
  std::strcpy(static_cast<char*>(GlobalLock(b)), text);
  GlobalUnlock(b);
  return b;
}

// The two bracketed answers keep a refused open and a missing block apart from a text that is
// merely empty.
std::string read_text() {
  if (!OpenClipboard(HWND{})) return "(busy)";
  HGLOBAL b = GetClipboardData(CF_TEXT);
  std::string text = b ? static_cast<const char*>(GlobalLock(b)) : "(none)";
  if (b) GlobalUnlock(b);
  CloseClipboard();
  return text;
}

struct FakeOutside : ClipboardBridge {
  std::vector<std::string> told;
  std::optional<std::string> offered;
  void text_set(const std::string& text) override { told.push_back(text); }
  std::optional<std::string> text_wanted() override { return offered; }
};

TEST(ClipboardTest, TextIsCopiedOpenedOnceAndOwnedByTheClipboard) {
  HeadlessDesktop desk;
  EXPECT_EQ(read_text(), "(none)");
  ASSERT_TRUE(OpenClipboard(HWND{}));
  EXPECT_FALSE(OpenClipboard(HWND{}));
  EXPECT_TRUE(EmptyClipboard());
  // The clipboard is open at this point, so only the format can be the reason for the refusal.
  EXPECT_FALSE(SetClipboardData(CF_BITMAP, block_of("x")));
  HGLOBAL b = block_of("Staff meeting\r\nRoom 4\r\n");
  EXPECT_EQ(SetClipboardData(CF_TEXT, b), b);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_FALSE(EmptyClipboard());  // only while open
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(read_text(), "Staff meeting\r\nRoom 4\r\n");
  OpenClipboard(HWND{});
  EmptyClipboard();
  CloseClipboard();
  // The old handle is asked on purpose: size 0 shows that emptying freed the very block handed
  // over earlier.
  EXPECT_EQ(GlobalSize(b), 0u);  // freed with the clipboard's contents
  EXPECT_EQ(read_text(), "(none)");
}

TEST(ClipboardTest, BridgeHearsOurTextAndGivesOutsideText) {
  HeadlessDesktop desk;
  FakeOutside outside;
  connect_clipboard(&outside);
  // Stays on offer to the end of the test, so the later reading of "ours" shows that a held block
  // goes before outside text.
  outside.offered = "from another program";
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(read_text(), "from another program");
  OpenClipboard(HWND{});
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block_of("ours"));
  CloseClipboard();
  // Just one entry: the outside text read above was not reported back.
  EXPECT_EQ(outside.told, (std::vector<std::string>{"ours"}));
  EXPECT_EQ(read_text(), "ours");
  // The bridge is a local destroyed before the desktop, so it is disconnected while it still
  // exists.
  connect_clipboard(nullptr);
}

}  // namespace
}  // namespace mrv::win

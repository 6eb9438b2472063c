/*
 * Checks key names against the strokes and BIOS words they must give. One table of cases runs each
 * name through parse_key_name and its word through standard_key_word, so both forms of a word are
 * tested side by side. The smaller tests cover single edges, names that must be refused and
 * modifier keys called by scan code.
 */
#include "platform/dos/vpc/key_table.h"

#include <gtest/gtest.h>

namespace mrv::vpc {
namespace {

// One row of the table: a name and what parsing it must yield. The name also labels a failure, so
// that the row can be found.
struct NamedCase {
  const char* name;
  std::uint8_t scan;
  bool extended;
  std::uint8_t mask;
  std::uint16_t word;      // enhanced BIOS word
  std::uint16_t standard;  // what function 00h returns, 0 = dropped
};

// The rows cover the branches that are easy to confuse: "up" against "kp-up" differ only in the E0
// flag and the low byte, "kp-up" against "kp-8" only in the word, and "ctrl+shift+i" shows Ctrl
// winning over Shift. A word of 0 stands for a key that is recognised but types nothing.
TEST(KeyTableTest, NamesGiveScanShiftAndBiosWords) {
  const NamedCase cases[] = {
      {"a", 0x1E, false, 0, 0x1E61, 0x1E61},
      {"A", 0x1E, false, kLeftShift, 0x1E41, 0x1E41},
      {"ctrl+a", 0x1E, false, kCtrl, 0x1E01, 0x1E01},
      {"alt+x", 0x2D, false, kAlt, 0x2D00, 0x2D00},
      {"ctrl+shift+n", 0x31, false, kCtrl | kLeftShift, 0x310E, 0x310E},
      {"ctrl+shift+i", 0x17, false, kCtrl | kLeftShift, 0x1709, 0x1709},
      {"!", 0x02, false, kLeftShift, 0x0221, 0x0221},
      {"alt+1", 0x02, false, kAlt, 0x7800, 0x7800},
      {"ctrl+2", 0x03, false, kCtrl, 0x0300, 0x0300},
      {"enter", 0x1C, false, 0, 0x1C0D, 0x1C0D},
      {"esc", 0x01, false, 0, 0x011B, 0x011B},
      {"alt+esc", 0x01, false, kAlt, 0x0100, 0},
      {"backspace", 0x0E, false, 0, 0x0E08, 0x0E08},
      {"shift+tab", 0x0F, false, kLeftShift, 0x0F00, 0x0F00},
      {"ctrl+tab", 0x0F, false, kCtrl, 0x9400, 0},
      {"space", 0x39, false, 0, 0x3920, 0x3920},
      {"ctrl+space", 0x39, false, kCtrl, 0x3920, 0x3920},
      {"f1", 0x3B, false, 0, 0x3B00, 0x3B00},
      {"shift+f1", 0x3B, false, kLeftShift, 0x5400, 0x5400},
      {"ctrl+f10", 0x44, false, kCtrl, 0x6700, 0x6700},
      {"alt+f10", 0x44, false, kAlt, 0x7100, 0x7100},
      {"f11", 0x57, false, 0, 0x8500, 0},
      {"f12", 0x58, false, 0, 0x8600, 0},
      {"ctrl+f12", 0x58, false, kCtrl, 0x8A00, 0},
      {"up", 0x48, true, 0, 0x48E0, 0x4800},
      {"kp-up", 0x48, false, 0, 0x4800, 0x4800},
      {"ctrl+up", 0x48, true, kCtrl, 0x8DE0, 0},
      {"ctrl+kp-up", 0x48, false, kCtrl, 0x8D00, 0},
      {"ctrl+left", 0x4B, true, kCtrl, 0x73E0, 0x7300},
      {"alt+down", 0x50, true, kAlt, 0xA000, 0},
      {"shift+kp-end", 0x4F, false, kLeftShift, 0x4F31, 0x4F31},
      {"del", 0x53, true, 0, 0x53E0, 0x5300},
      {"kp-enter", 0x1C, true, 0, 0xE00D, 0x1C0D},
      {"kp-slash", 0x35, true, 0, 0xE02F, 0x352F},
      {"kp-minus", 0x4A, false, 0, 0x4A2D, 0x4A2D},
      {"kp-8", 0x48, false, 0, 0x4838, 0x4838},
      {"kp-dot", 0x53, false, 0, 0x532E, 0x532E},
      {"ctrl+kp-8", 0x48, false, kCtrl, 0x8D00, 0},
      {"kp-begin", 0x4C, false, 0, 0x4C00, 0},
      {"shift+space", 0x39, false, kLeftShift, 0x3920, 0x3920},
      {"ctrl+1", 0x02, false, kCtrl, 0, 0},
      {"shift", 0x2A, false, 0, 0, 0},
      {"rshift", 0x36, false, 0, 0, 0},
      {"rctrl", 0x1D, true, 0, 0, 0},
      {"ralt", 0x38, true, 0, 0, 0},
      {"capslock", 0x3A, false, 0, 0, 0},
      {"numlock", 0x45, false, 0, 0, 0},
      {"scrolllock", 0x46, false, 0, 0, 0},
      {"pause", 0x45, true, 0, 0, 0},
      {"prtsc", 0x37, true, 0, 0, 0},
      {"ctrl+prtsc", 0x37, true, kCtrl, 0x7200, 0x7200},
      {"sysrq", 0x54, false, 0, 0, 0},
      {"102nd", 0x56, false, 0, 0x565C, 0x565C},
      {"shift+102nd", 0x56, false, kLeftShift, 0x567C, 0x567C},
      {"lwin", 0x5B, true, 0, 0, 0},
      {"menu", 0x5D, true, 0, 0, 0},
  };
  for (const NamedCase& c : cases) {
    auto k = parse_key_name(c.name);
    // Has to be an ASSERT, since the lines below dereference k; a refused name therefore ends the
    // test and the later rows are not tried.
    ASSERT_TRUE(k) << c.name;
    EXPECT_EQ(k->scan, c.scan) << c.name;
    EXPECT_EQ(k->extended, c.extended) << c.name;
    EXPECT_EQ(k->shift_mask, c.mask) << c.name;
    EXPECT_EQ(k->word, c.word) << c.name;
    // Fed with the word just computed, not the expected one, so a wrong word can fail twice.
    EXPECT_EQ(standard_key_word(k->word), c.standard) << c.name;
  }
}

TEST(KeyTableTest, DownAndUpGiveOneEdgeOfTheKey) {
  auto down = parse_key_name("down:shift");
  auto up = parse_key_name("up:rctrl");
  ASSERT_TRUE(down && up);
  EXPECT_EQ(down->edge, KeyEdge::kDown);
  EXPECT_EQ(down->scan, 0x2A);
  EXPECT_EQ(up->edge, KeyEdge::kUp);
  // The E0 flag is what separates right Ctrl from left; the scan code is 0x1D for both.
  EXPECT_TRUE(up->extended);
  EXPECT_EQ(parse_key_name("a")->edge, KeyEdge::kStroke);
  // With nothing after the prefix no key is left to hold.
  EXPECT_FALSE(parse_key_name("down:"));
}

TEST(KeyTableTest, UnknownNamesAndModifiersAreRefused) {
  // "hyper+a" fails in the modifier loop and the others in the name lookup. "upp" shows that a
  // name has to match whole, "f0" and "f13" that the function key range is closed at both ends.
  for (const char* bad : {"", "f13", "f0", "hyper+a", "ctrl+", "upp"}) EXPECT_FALSE(parse_key_name(bad)) << bad;
}

TEST(KeyTableTest, ModifierKeysMakeNoWord) {
  // The plus sign makes the scan code print as a number instead of a character. Num Lock and
  // Scroll Lock are covered by the table above.
  for (std::uint8_t scan : {0x1D, 0x2A, 0x36, 0x38, 0x3A}) EXPECT_EQ(bios_key_word(scan, false, 0), 0) << +scan;
}

}  // namespace
}  // namespace mrv::vpc

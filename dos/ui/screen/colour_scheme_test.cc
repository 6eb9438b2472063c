/*
 * Checks how a requested set becomes colour roles and when the palette is replaced. The role tests
 * change the display flags and call FILL_COLOUR_ROLES alone; the screen and palette tests go
 * through SET_COLOUR_SCHEME. Loops start each case with new DisplayFlags, because some flags stay
 * on from one call to the next.
 */
#include "dos/ui/screen/colour_scheme.h"

#include <gtest/gtest.h>

#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/screen/palette.h"
#include "dos/ui/testing/client_fixture.h"

namespace mrv::dos::ui {
namespace {

using ColourSchemeTest = testing::ClientTest;

// One case for each way into monochrome: the black-and-white option over set 4, video mode 7, set
// 2, set 6 and the notifier's flag. All have to end as set 2 with the same attributes.
TEST_F(ColourSchemeTest, MonochromeWinsWhateverTheSet) {
  struct Case {
    std::uint16_t set;
    bool black_and_white;
    std::uint8_t video_mode;
    bool popped_up;
    std::uint16_t notifier_flags;
  };
  for (const Case& c : {Case{4, true, 3, false, 0}, Case{1, false, 7, false, 0}, Case{2, false, 3, false, 0},
                        Case{6, false, 3, false, 0}, Case{0, false, 3, true, kNotifierBlackAndWhite}}) {
    client->display = DisplayFlags{};
    client->display.requested_set = c.set;
    client->display.black_and_white = c.black_and_white;
    client->display.popped_up = c.popped_up;
    client->display.notifier_flags = c.notifier_flags;
    // The set goes into both fields, since a popped-up client reads this one and ignores
    // requested_set.
    client->display.notifier_colour_set = static_cast<std::uint8_t>(c.set);
    rt_->screen.video_mode = c.video_mode;
    FILL_COLOUR_ROLES(*client);
    EXPECT_EQ(client->display.colour_set, 2) << c.set;
    EXPECT_EQ(client->colours.background, 0x07) << c.set;
    EXPECT_EQ(client->colours.highlight, 0x70) << c.set;
    EXPECT_EQ(client->colours.wait_line, 0x8F) << c.set;
  }
}

// Set 5 has to come out as set 0 with wide on, and 0x14 as set 4 because the higher bits are
// dropped.
TEST_F(ColourSchemeTest, ColourSetsKeepTheirRolesApart) {
  struct Case {
    std::uint16_t set;
    std::uint8_t expected_set, menu_item, menu_hot, weekday;
    bool wide;
  };
  for (const Case& c : {Case{0, 0, 0x1B, 0x1E, 0x1B, false}, Case{3, 3, 0x1B, 0x1E, 0x39, false},
                        Case{4, 4, 0x5B, 0x5E, 0x1B, false}, Case{5, 0, 0x1B, 0x1E, 0x1B, true},
                        Case{0x14, 4, 0x5B, 0x5E, 0x1B, false}}) {
    // Without this, wide from the set 5 case would still be on in the 0x14 case after it.
    client->display = DisplayFlags{};
    client->display.requested_set = c.set;
    FILL_COLOUR_ROLES(*client);
    EXPECT_EQ(client->display.colour_set, c.expected_set) << c.set;
    EXPECT_EQ(client->colours.menu_item, c.menu_item) << c.set;
    EXPECT_EQ(client->colours.menu_hot, c.menu_hot) << c.set;
    EXPECT_EQ(client->colours.weekday, c.weekday) << c.set;
    EXPECT_EQ(client->display.wide, c.wide) << c.set;
    // If these matched, the chosen menu item or the key names could not be told from their
    // surroundings.
    EXPECT_NE(client->colours.menu_item, client->colours.highlight);
    EXPECT_NE(client->colours.key_line, client->colours.key_line_key);
  }
}

// The second call also shows that the bit is worked out again each time.
TEST_F(ColourSchemeTest, TheBlinkBitFollowsTheHighlightOption) {
  client->display.blinking_highlights = false;
  FILL_COLOUR_ROLES(*client);
  EXPECT_EQ(client->colours.blink, 0);
  client->display.blinking_highlights = true;
  FILL_COLOUR_ROLES(*client);
  EXPECT_EQ(client->colours.blink, 0x80);
}

// Looks at two corners, the top edge with its different block, and the middle, whose attribute
// shows that the background colour was set before the clear.
TEST_F(ColourSchemeTest, TheVideoStartsWithAClearedScreenInItsFrame) {
  SET_COLOUR_SCHEME(*client);
  EXPECT_EQ(char_at(0, 0), 0xDB);
  EXPECT_EQ(char_at(40, 0), 0xDF);
  EXPECT_EQ(char_at(79, 24), 0xDB);
  EXPECT_EQ(char_at(40, 12), ' ');
  EXPECT_EQ(attribute_at(40, 12), client->colours.background);
}

}  // namespace
}  // namespace mrv::dos::ui

namespace mrv::dos::ui {
namespace {

// The stand-in's adapter keeps no palette to read back: the records the set handed to SET_PALETTE are looked at.
TEST_F(ColourSchemeTest, SetFourLoadsItsPaletteOnAVgaAndThePaletteFoundAtStartComesBack) {
  // On an adapter without a palette nothing would be loaded, and the checks below would have no
  // records to read.
  ASSERT_EQ(rt_->screen.adapter_type, rt::kVga);
  client->display.requested_set = 4;
  SET_COLOUR_SCHEME(*client);
  ASSERT_TRUE(client->display.restore_palette);
  const vpc::FarPtr records = client->display.palette_records;
  // The loaded set is the second record, 24 bytes after the palette found at start.
  const std::uint8_t* loaded = machine().at(records.segment, static_cast<std::uint16_t>(records.offset + 24));
  EXPECT_EQ(std::vector<std::uint8_t>(loaded, loaded + 18),
            std::vector<std::uint8_t>(colour_set_palette(4), colour_set_palette(4) + 18));
  // Makes the check above mean something: with equal tables, loading the default by mistake would
  // pass.
  EXPECT_NE(std::vector<std::uint8_t>(colour_set_palette(4), colour_set_palette(4) + 18),
            std::vector<std::uint8_t>(colour_set_palette(0), colour_set_palette(0) + 18));
  RESTORE_COLOUR_PALETTE(*client);
  EXPECT_FALSE(client->display.restore_palette);
}

// Set 5 counts as colour set 0 but turns wide on, and set 2 is monochrome; either one stops the
// load, so there is nothing to restore.
TEST_F(ColourSchemeTest, TheWideOptionAndMonochromeKeepThePalette) {
  for (std::uint16_t set : {5, 2}) {
    client->display = DisplayFlags{};
    client->display.requested_set = set;
    SET_COLOUR_SCHEME(*client);
    EXPECT_FALSE(client->display.restore_palette) << set;
  }
}

}  // namespace
}  // namespace mrv::dos::ui

/*
 * Checks the binary resource forms by encoding small samples, comparing chosen bytes with values
 * worked out by hand, and decoding them again. The round trips show that each encoder and decoder
 * agree with each other; the fixed bytes pin the layout itself, which a round trip alone would
 * not. Other cases feed in shortened or altered data, or values too large for their field, and
 * expect BadResource.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/res/accelerator_table.h"
#include "platform/win/res/byte_writer.h"
#include "platform/win/res/dialog_template.h"
#include "platform/win/res/menu_template.h"
#include "platform/win/res/picture_formats.h"
#include "platform/win/res/string_table.h"

namespace mrv::win {
namespace {

// Covers the variants of an item: a predefined class, a class by name, and a text given by number
// with extra bytes. The negative y tests the sign, and the style includes 0x40, so the font fields
// are written.
DialogTemplate sample_dialog() {
  DialogTemplate d;
  d.style = 0x90C800C0;  // pop-up, visible, caption, system menu, DS_SETFONT, DS_MODALFRAME
  d.x = 10;
  d.y = -4;
  d.cx = 200;
  d.cy = 80;
  d.class_name = "BorDlg";
  d.caption = "Please Note";
  d.point_size = 8;
  d.face = "Helv";
  d.items.push_back({4, 6, 190, 10, 100, 0x50000001, "STATIC", {0, "First line"}, {}});
  d.items.push_back({20, 60, 40, 14, 1, 0x50010001, "BorBtn", {0, "&OK"}, {}});
  d.items.push_back({4, 20, 20, 20, 903, 0x50000003, "STATIC", {903, ""}, {7, 8}});
  return d;
}

TEST(DialogTemplateForm, RoundTripsAndLaysOutTheHeaderAsWindows31) {
  DialogTemplate d = sample_dialog();
  std::vector<BYTE> bytes = encode_dialog(d);
  // style, item count, x, y (as a 16-bit -4), cx, cy, no menu, the class, the caption, point size and face
  std::vector<BYTE> head{0xC0, 0x00, 0xC8, 0x90, 3,   10,  0,   0xFC, 0xFF, 200, 0,
                         80,   0,    0,    'B',  'o', 'r', 'D', 'l',  'g',  0};
  ASSERT_GE(bytes.size(), head.size());
  // The compared bytes stop after the zero of the class name, 21 in all; the caption and the font
  // are covered by the round trip below.
  EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);
  EXPECT_EQ(decode_dialog(bytes.data(), bytes.size()), d);
}

TEST(DialogTemplateForm, PredefinedClassesTravelAsOneByteAndNumbersAsFfWord) {
  DialogTemplate d;
  // The class is in small letters to show that the lookup ignores case. It comes back in capitals,
  // so the class name is compared and not the whole dialog.
  d.items.push_back({1, 2, 3, 4, 5, 0x50000000, "static", {12, ""}, {}});
  std::vector<BYTE> bytes = encode_dialog(d);
  // header: 4 + 1 + 8 + menu 0 + class 0 + caption 0 = 16 bytes; item: 10 + 4, then class code and text
  ASSERT_EQ(bytes.size(), 16u + 14 + 1 + 3 + 1);
  // 16 header bytes and 14 fixed item bytes put the class code at 30: STATIC is at place 2, hence
  // 0x82. The number 12 follows as 0xFF and a WORD.
  EXPECT_EQ(bytes[30], 0x82);
  EXPECT_EQ(bytes[31], 0xFF);
  EXPECT_EQ(bytes[32], 12);
  EXPECT_EQ(decode_dialog(bytes.data(), bytes.size()).items[0].class_name, "STATIC");
  EXPECT_EQ(predefined_class_code("ComboBox"), 0x85);
  EXPECT_EQ(predefined_class_code("BorBtn"), 0);
}

TEST(DialogTemplateForm, MalformedTemplatesAreRefused) {
  std::vector<BYTE> bytes = encode_dialog(sample_dialog());
  // The cuts fall inside the style, just before the zero that ends the class name (byte 20), and
  // inside the extra bytes of the last item.
  for (std::size_t cut : {std::size_t{3}, std::size_t{20}, bytes.size() - 1})
    EXPECT_THROW(decode_dialog(bytes.data(), cut), BadResource) << "cut at " << cut;
  DialogTemplate wide;
  // 40000 is above 32767, the largest signed 16-bit value.
  wide.cx = 40000;
  EXPECT_THROW(encode_dialog(wide), BadResource);
}

TEST(MenuTemplateForm, NestedPopupsRoundTripWithEndMarks) {
  // The bar leaves the pop-up and end bits out of its flags, since the encoder adds them and the
  // decoder strips them; otherwise the comparison below would fail. The 1 on E&xit is an ordinary
  // flag and must survive.
  std::vector<MenuItemTemplate> bar{
      {0, 0, "&File", {{0, 100, "&Open", {}, false}, {0, 0, "", {}, false}, {1, 101, "E&xit", {}, false}}, true},
      {0, 200, "&Help", {}, false}};
  std::vector<BYTE> bytes = encode_menu(bar);
  // header, then the pop-up's flags (MF_POPUP) and text, then its first item: flags 0, number 100
  EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);
  // The pop-up has no number, so its flags at 4 are followed at once by the six bytes of "&File"
  // and its zero; the first inner item starts at 12.
  EXPECT_EQ(bytes[4], 0x10);
  EXPECT_EQ(bytes[12], 0);
  EXPECT_EQ(bytes[14], 100);
  // the last item of the bar has MF_END
  std::size_t help = bytes.size() - 10;
  EXPECT_EQ(bytes[help], 0x80);
  EXPECT_EQ(decode_menu(bytes.data(), bytes.size()), bar);
  // Without the last three bytes the final text has lost its zero.
  EXPECT_THROW(decode_menu(bytes.data(), bytes.size() - 3), BadResource);
}

TEST(AcceleratorForm, FiveBytesAnEntryWithTheLastMarked) {
  std::vector<Accelerator> table{{FVIRTKEY, 0x70, 998}, {FVIRTKEY | FCONTROL, 'P', 8}};
  std::vector<BYTE> bytes = encode_accelerators(table);
  // 998 is 0x03E6, stored low byte first. The last entry's 0x89 is the end mark 0x80 with FVIRTKEY
  // and FCONTROL; the decoder has to drop the mark for the tables to match.
  EXPECT_EQ(bytes, (std::vector<BYTE>{0x01, 0x70, 0, 0xE6, 0x03, 0x89, 'P', 0, 8, 0}));
  EXPECT_EQ(decode_accelerators(bytes.data(), bytes.size()), table);
}

TEST(StringTableForm, StringsFallIntoBlocksOfSixteen) {
  // The empty string 17 still brings its block into being, which is why three blocks are expected.
  std::map<WORD, std::string> strings{{240, "Question"}, {255, "&OK"}, {256, "x"}, {17, ""}};
  auto blocks = encode_string_blocks(strings);
  ASSERT_EQ(blocks.size(), 3u);  // 240 and 255 share block 16; 256 is in 17; 17 in block 2
  const std::vector<BYTE>& b16 = blocks.at(16);
  EXPECT_EQ(string_in_block(b16.data(), b16.size(), 240), "Question");
  EXPECT_EQ(string_in_block(b16.data(), b16.size(), 255), "&OK");
  EXPECT_EQ(string_in_block(b16.data(), b16.size(), 241), "");
  // Sixteen length bytes, one for each place whether used or not, plus the characters of
  // "Question" and "&OK".
  EXPECT_EQ(b16.size(), 16u + 8 + 3);
  EXPECT_EQ(string_block_of(256), 17);
  EXPECT_THROW(encode_string_blocks({{1, std::string(256, 'a')}}), BadResource);
}

Picture picture_with(int width, int height, int colours) {
  Picture p;
  p.width = width;
  p.height = height;
  for (int i = 0; i < width * height; ++i) {
    // 7 shares no factor with the colour counts used in these tests, so the pixels run through
    // every colour before repeating. The part of c above 255 goes into green, which keeps 300
    // colours distinct.
    int c = (i * 7) % colours;
    p.color.push_back(RGB(static_cast<BYTE>(c & 0xFF), static_cast<BYTE>(c >> 8), 7));
    p.opaque.push_back(1);
  }
  return p;
}

TEST(PictureForms, BitmapsTakeTheFewestBitsAndRoundTrip) {
  struct Case {
    int colours;
    int bits;
  };
  // Each count lies within the range of one depth: 300 no longer fits a table of 256 and needs 24
  // bits.
  for (Case c : {Case{2, 1}, Case{16, 4}, Case{200, 8}, Case{300, 24}}) {
    Picture p = picture_with(23, 17, c.colours);  // an odd width pads every row
    std::vector<BYTE> bytes = encode_bitmap(p);
    EXPECT_EQ(dib_bit_count(bytes, false), c.bits) << c.colours << " colours";
    EXPECT_EQ(decode_bitmap(bytes.data(), bytes.size()), p) << c.colours << " colours";
  }
}

TEST(PictureForms, IconsKeepTheirMaskAndCursorsTheirHotSpot) {
  Picture p = picture_with(16, 16, 5);
  // In a picture 16 wide, step 17 moves one row down and one column right.
  for (int i = 0; i < 16; ++i) p.opaque[static_cast<std::size_t>(i * 17)] = 0;  // a see-through diagonal
  std::vector<BYTE> icon = encode_icon_image(p);
  Picture back = decode_icon_image(icon.data(), icon.size());
  EXPECT_EQ(back.opaque, p.opaque);
  EXPECT_EQ(back.at(1, 0), p.at(1, 0));
  EXPECT_EQ(back.at(0, 0), 0u);  // see-through pixels are black in the colour image

  std::vector<BYTE> cursor = encode_cursor_image(p, {3, 5});
  POINT hot;
  Picture mono = decode_cursor_image(cursor.data(), cursor.size(), &hot);
  EXPECT_EQ(hot, (POINT{3, 5}));
  EXPECT_EQ(dib_bit_count(cursor, true), 1);
  // Only the mask and the hot spot are compared for the cursor, because its colours were reduced
  // to black and white.
  EXPECT_EQ(mono.opaque, p.opaque);
  // The hot spot must lie inside the picture, so x may be at most 15 here.
  EXPECT_THROW(encode_cursor_image(p, {16, 0}), BadResource);
}

TEST(PictureForms, GroupsNameTheirImages) {
  std::vector<GroupImage> images{{32, 32, 4, 744, 1}, {16, 16, 4, 296, 2}};
  for (bool cursor : {false, true}) {
    std::vector<BYTE> bytes = encode_group(images, cursor);
    EXPECT_EQ(bytes.size(), 6u + 2 * 14);
    EXPECT_EQ(decode_group(bytes.data(), bytes.size(), cursor), images);
    // Each kind has its own number in the group header, and the decoder refuses the other one.
    EXPECT_THROW(decode_group(bytes.data(), bytes.size(), !cursor), BadResource);
  }
}

TEST(PictureForms, DamagedBitmapsAreRefused) {
  std::vector<BYTE> bytes = encode_bitmap(picture_with(8, 8, 16));
  EXPECT_THROW(decode_bitmap(bytes.data(), bytes.size() - 1), BadResource);
  std::vector<BYTE> odd_depth = bytes;
  // Byte 14 is the low byte of the bit count and byte 16 that of the compression field. 16 bits a
  // pixel and any compression other than 0 are refused.
  odd_depth[14] = 16;
  EXPECT_THROW(decode_bitmap(odd_depth.data(), odd_depth.size()), BadResource);
  std::vector<BYTE> compressed = bytes;
  compressed[16] = 2;
  EXPECT_THROW(decode_bitmap(compressed.data(), compressed.size()), BadResource);
}

}  // namespace
}  // namespace mrv::win

/*
 * Compiles short scripts from memory and checks the resources, largely by reading them back with
 * the decoders of the resource layer, so that encoder and decoder are tested as a pair. Files a
 * script reads must be put into the fixture's temporary directory with file() or png() before
 * compile() is called. find() then picks a resource by type and name, asked for in capitals
 * because the parser keeps names that way. The last tests compare error messages and the generated
 * source and dependency text.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/win/controls/control_styles.h"
#include "platform/win/rc/rc_lexer.h"
#include "platform/win/rc/rc_output.h"
#include "platform/win/rc/rc_parser.h"
#include "platform/win/res/accelerator_table.h"
#include "platform/win/res/dialog_template.h"
#include "platform/win/res/menu_template.h"
#include "platform/win/res/picture_formats.h"
#include "platform/win/res/resource_table.h"
#include "platform/win/res/string_table.h"
#include "platform/win/core/user_constants.h"
#include "tests/temp_dir.h"

namespace mrv::win::rc {
namespace {

class ScriptTest : public ::testing::Test {
 protected:
  void file(const std::string& name, const std::string& content) {
    std::ofstream(dir_.path() + "/" + name, std::ios::binary) << content;
  }
  // A 4 x 3 picture: red, green, blue and a see-through pixel in each row.
  void png(const std::string& name) {
    png_image image;
    // libpng's simplified interface wants the structure zeroed before version and size are filled
    // in.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 4;
    image.height = 3;
    image.format = PNG_FORMAT_RGBA;
    const png_byte row[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 0};
    png_byte pixels[48];
    for (int r = 0; r < 3; ++r) std::memcpy(pixels + 16 * r, row, 16);
    // The row stride of 0 tells libpng that rows follow each other without gaps. A failed ASSERT
    // leaves only this helper, not the test that called it.
    ASSERT_TRUE(png_image_write_to_file(&image, (dir_.path() + "/" + name).c_str(), 0, pixels, 0, nullptr));
  }
  CompiledScript compile(const std::string& source) { return compile_source(source, "t.rc", dir_.path()); }
  // The reference points into s, so s has to outlive it. A resource with only a number has an
  // empty name and is reached by index instead. Throwing fails the test, so callers need no null
  // check.
  static const CompiledResource& find(const CompiledScript& s, WORD type, const std::string& name) {
    for (const CompiledResource& r : s.resources)
      if (r.type == type && r.name == name) return r;
    throw std::runtime_error("no resource " + name);
  }

  mrv::testing::TempDir dir_;
};

TEST_F(ScriptTest, DialogsKeepTheirNameNumberOptionsAndControlDefaults) {
  CompiledScript s = compile(R"(
    // the message dialog
    DIALOG GiveMsgDlg 23 AT 10, 20, 200, 80
    STYLE DS_MODALFRAME | WS_POPUP | NOT WS_SYSMENU
    CAPTION "Please Note"
    CLASS "BorDlg"
    FONT 8, "Helv"
    {
      CTEXT "First \"line\"", 100, 4, 6, 190, 10
      DEFPUSHBUTTON "&OK", IDOK, 20, 60, 40, 14
      EDITTEXT 110, 4, 20, 100, 12, ES_PASSWORD | NOT WS_VISIBLE
      CONTROL 1903, 903, "BorBtn", BBS_BITMAP | WS_TABSTOP, 4, 40, 20, 20
      LTEXT "", -1, 0, 0, 1, 1
    }
  )");
  const CompiledResource& r = find(s, kRtDialog, "GIVEMSGDLG");
  EXPECT_EQ(r.id, 23);
  DialogTemplate d = decode_dialog(r.data.data(), r.data.size());
  // The default WS_POPUP | WS_BORDER | WS_SYSMENU loses WS_SYSMENU through NOT. WS_CAPTION and
  // DS_SETFONT aren't in the script's STYLE but come from its CAPTION and FONT.
  EXPECT_EQ(d.style, WS_POPUP | WS_BORDER | WS_CAPTION | DS_MODALFRAME | DS_SETFONT);
  EXPECT_EQ(d.caption, "Please Note");
  EXPECT_EQ(d.class_name, "BorDlg");
  EXPECT_EQ(d.point_size, 8);
  EXPECT_EQ(d.face, "Helv");
  EXPECT_EQ((RECT{d.x, d.y, d.cx, d.cy}), (RECT{10, 20, 200, 80}));
  ASSERT_EQ(d.items.size(), 5u);
  EXPECT_EQ(d.items[0].text.name, "First \"line\"");
  EXPECT_EQ(d.items[0].style, WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER);
  EXPECT_EQ(d.items[1].style, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
  EXPECT_EQ(d.items[1].id, IDOK);
  EXPECT_EQ(d.items[2].class_name, "EDIT");
  EXPECT_EQ(d.items[2].style, WS_CHILD | WS_BORDER | WS_TABSTOP | ES_PASSWORD);
  EXPECT_EQ(d.items[3].text, (NameOrId{1903, ""}));
  EXPECT_EQ(d.items[3].class_name, "BorBtn");
  EXPECT_EQ(d.items[3].style, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BBS_BITMAP);
  // The script's -1 as an unsigned 16-bit number.
  EXPECT_EQ(d.items[4].id, 0xFFFF);
}

TEST_F(ScriptTest, StringTablesComeFromTheTextsFile) {
  // A text belongs to block number / 16 + 1: 240 and 255 give 16, 300 gives 19. The tab in text
  // 300 reaches the file as a backslash and a t, which the texts reader turns into a real tab.
  file("texts.txt", "# the texts\n240\tQuestion\n255\t&OK\n300\tTab\\there\n");
  CompiledScript s = compile("STRINGTABLE \"texts.txt\"");
  ASSERT_EQ(s.resources.size(), 2u);  // blocks 16 and 19
  EXPECT_EQ(s.resources[0].id, 16);
  EXPECT_EQ(string_in_block(s.resources[0].data.data(), s.resources[0].data.size(), 255), "&OK");
  EXPECT_EQ(string_in_block(s.resources[1].data.data(), s.resources[1].data.size(), 300), "Tab\there");
  EXPECT_EQ(s.inputs.back(), dir_.path() + "/texts.txt");
}

TEST_F(ScriptTest, MenusAndAcceleratorsTakeTheirOptions) {
  CompiledScript s = compile(R"(
    MENU MainMenu {
      POPUP "&File" { MENUITEM "&Open", 100  MENUITEM SEPARATOR  MENUITEM "E&xit", 101, GRAYED, CHECKED }
      MENUITEM "&Help", 998, HELP
    }
    ACCELERATORS Keys 2 {
      VK_F1, 998, VIRTKEY
      "p", 8, VIRTKEY, CONTROL, SHIFT
      "^C", 9
      "a", 10
    }
  )");
  const CompiledResource& m = find(s, kRtMenu, "MAINMENU");
  auto bar = decode_menu(m.data.data(), m.data.size());
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_TRUE(bar[0].popup);
  ASSERT_EQ(bar[0].items.size(), 3u);
  EXPECT_EQ(bar[0].items[1].text, "");
  // GRAYED is 0x0001 and CHECKED 0x0008.
  EXPECT_EQ(bar[0].items[2].flags, 0x0009);
  EXPECT_EQ(bar[1].flags, 0x4000);
  const CompiledResource& k = find(s, kRtAccelerator, "KEYS");
  // The letter p becomes 'P' because of VIRTKEY, ^C becomes 3, and a without VIRTKEY stays small.
  // The decoder takes the end mark off the last entry, so the flags hold just the options.
  EXPECT_EQ(decode_accelerators(k.data.data(), k.data.size()),
            (std::vector<Accelerator>{
                {FVIRTKEY, VK_F1, 998}, {FVIRTKEY | FCONTROL | FSHIFT, 'P', 8}, {0, 3, 9}, {0, 'a', 10}}));
}

TEST_F(ScriptTest, PicturesComeFromPngFiles) {
  png("pic.png");
  CompiledScript s = compile(R"(
    BITMAP New1BMP "pic.png"
    ICON AppIcon 1 "pic.png"
    CURSOR DragNot "pic.png" HOTSPOT 1, 2
  )");
  const CompiledResource& b = find(s, kRtBitmap, "NEW1BMP");
  Picture p = decode_bitmap(b.data.data(), b.data.size());
  EXPECT_EQ(p.width, 4);
  // Column 0 is red and column 2 blue; a mix-up of the colour bytes would swap them.
  EXPECT_EQ(p.at(0, 2), RGB(255, 0, 0));
  EXPECT_EQ(p.at(2, 0), RGB(0, 0, 255));

  const CompiledResource& g = find(s, kRtGroupIcon, "APPICON");
  auto images = decode_group(g.data.data(), g.data.size(), false);
  ASSERT_EQ(images.size(), 1u);
  // The group only describes the image; its id leads to the pixels, stored as a separate resource
  // of type kRtIcon.
  const CompiledResource* icon = nullptr;
  for (const CompiledResource& r : s.resources)
    if (r.type == kRtIcon && r.id == images[0].id) icon = &r;
  ASSERT_NE(icon, nullptr);
  Picture i = decode_icon_image(icon->data.data(), icon->data.size());
  // One entry a pixel, row after row; the 0 in each row is the see-through pixel.
  EXPECT_EQ(i.opaque, (std::vector<BYTE>{1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0}));

  const CompiledResource& c = find(s, kRtGroupCursor, "DRAGNOT");
  EXPECT_EQ(decode_group(c.data.data(), c.data.size(), true)[0].width, 4);
}

TEST_F(ScriptTest, RawDataTakesWordsLongsAndTexts) {
  // The length is given because the zero byte would otherwise end the string early.
  file("blob.bin", std::string("\x01\x02\x00\x03", 4));
  CompiledScript s = compile("RCDATA Table { 1, 0x1234, 7L, \"ab\" }\nRCDATA 5 \"blob.bin\"");
  // 1 and 0x1234 take two bytes each, low byte first, 7L takes four, and the text has no closing
  // zero.
  EXPECT_EQ(find(s, kRtRcData, "TABLE").data, (std::vector<BYTE>{1, 0, 0x34, 0x12, 7, 0, 0, 0, 'a', 'b'}));
  EXPECT_EQ(s.resources[1].id, 5);
  EXPECT_EQ(s.resources[1].data, (std::vector<BYTE>{1, 2, 0, 3}));
}

TEST_F(ScriptTest, ConstantsComeFromACppHeaderTheCodeIncludes) {
  file("commands.h", "// The frame's commands.\n#pragma once\n\n#include <cstdint>\n\nnamespace mrv::shell {\n\n"
                     "inline constexpr int kCmdExit = 5;  // the program ends\n"
                     "constexpr std::uint16_t kCmdFind = 0x80F0;\n\n}  // namespace mrv::shell\n");
  CompiledScript s = compile("CONSTANTS \"commands.h\"\nMENU M { MENUITEM \"E&xit\", kCmdExit }\n"
                             "ACCELERATORS A { \"F\", kCmdFind, VIRTKEY, CONTROL }");
  const CompiledResource& m = find(s, kRtMenu, "M");
  const auto bar = decode_menu(m.data.data(), m.data.size());
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_EQ(bar[0].id, 5);
  const CompiledResource& k = find(s, kRtAccelerator, "A");
  EXPECT_EQ(decode_accelerators(k.data.data(), k.data.size()),
            (std::vector<Accelerator>{{FVIRTKEY | FCONTROL, 'F', 0x80F0}}));
  EXPECT_EQ(s.inputs.back(), dir_.path() + "/commands.h");
}

TEST_F(ScriptTest, MistakesAreReportedWithTheirLine) {
  png("pic.png");
  file("long.txt", "1\t" + std::string(256, 'x') + "\n");
  file("macro.h", "#pragma once\n#define kA 1\n");
  file("twice.h", "constexpr int kA = 1;\nconstexpr int kA = 2;\n");
  struct Case {
    const char* source;
    const char* message;
  };
  const Case cases[] = {
      {"DIALOG A AT 0, 0, 1, 1 {}\nDIALOG a AT 0, 0, 1, 1 {}", "t.rc:2: a resource of this kind named A twice"},
      {"\n\nWIDGET X", "t.rc:3: an unknown statement WIDGET"},
      {"DIALOG A AT 0, 0, 1, 1 STYLE WS_SPARKLE {}", "t.rc:1: an unknown name WS_SPARKLE"},
      {"DIALOG A AT 0, 0, 1, 1 {\n  LTEXT \"x\", 1, 2, 3, 4\n}", "t.rc:3: expected ','"},
      {"BITMAP B \"missing.png\"", "not a readable PNG file"},
      {"CURSOR C \"pic.png\" HOTSPOT 4, 0", "t.rc:1: a cursor's hot spot lies outside it"},
      {"STRINGTABLE \"long.txt\"", "t.rc: string 1 is longer than 255"},
      {"DIALOG 0 AT 0, 0, 1, 1 {}", "t.rc:1: a resource needs a name or a number other than 0"},
      {"LTEXT \"unclosed", "t.rc:1: a text without its closing quote"},
      {"CONSTANTS \"macro.h\"", "macro.h:2: not a constant the resource compiler reads"},
      {"CONSTANTS \"twice.h\"", "twice.h:2: kA is named twice"},
      {"CONSTANTS \"missing.h\"", "t.rc:1: cannot read"},
  };
  for (const Case& c : cases) {
    try {
      compile(c.source);
      ADD_FAILURE() << c.source;
    } catch (const ScriptError& e) {
      // Part of the message is enough, as some contain the temporary directory's path.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(ScriptTest, OutputNamesTheTableFunctionAndTheFilesRead) {
  file("texts.txt", "1\tx\n");
  CompiledScript s = compile("STRINGTABLE \"texts.txt\"\nRCDATA \"A\\\\B\" { 1 }");
  std::string source = table_source(s, "mrv::shell::shell_resources");
  EXPECT_NE(source.find("namespace mrv::shell {"), std::string::npos);
  EXPECT_NE(source.find("const mrv::win::ResourceTable& shell_resources()"), std::string::npos);
  // Strings are added after the last statement, so RCDATA comes first here although STRINGTABLE
  // opens the script. The name's single backslash is doubled for the C++ literal, and { 1 } is one
  // word, thus 2 bytes.
  EXPECT_NE(source.find("{10, 0, \"A\\\\B\", kData0, 2}"), std::string::npos);
  // Block 1 has sixteen length bytes and the one x, 17 in all.
  EXPECT_NE(source.find("{6, 1, nullptr, kData1, 17}"), std::string::npos);
  // make splits names at blanks, so the blank in the output path gets a backslash.
  EXPECT_EQ(dependency_list("out dir/x.cc", s), "out\\ dir/x.cc: " + dir_.path() + "/texts.txt\n");
}

}  // namespace
}  // namespace mrv::win::rc

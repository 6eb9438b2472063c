/*
 * Checks item texts, status icons, box drawing, paper wrapping and the item list menu without a
 * real screen. A first fixture supplies a session and a fake description reader that counts its
 * calls; a second one builds on it, adds a memory bitmap, and the tests draw into that and read
 * single pixels back. Tests steer the outcome by changing the shared description, status code and
 * client rights between calls, so the order of statements inside a test matters. The last test
 * draws a whole day into a window and saves it as a picture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/gdi/png_writer.h"
#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "store/base/clock.h"
#include "store/base/store_ui.h"
#include "win/views/geometry/slots.h"
#include "win/views/geometry/view_helpers.h"
#include "win/views/item_text/item_drawing.h"
#include "win/views/item_text/item_menu.h"
#include "win/views/item_text/item_texts.h"

namespace mrv::views {
namespace {

using win::RGB;

// Starts at 9:00 with a duration of 4, which the menu test below reads back as 9:0-10:0: a
// duration unit is a quarter of an hour.
ItemRecord item_of(int owner, std::uint16_t flags = 0, std::uint16_t flags2 = 0) {
  ItemRecord r{};
  r.owner = static_cast<std::uint16_t>(owner);
  r.start_hour = 9;
  r.duration = 4;
  r.flags = flags;
  r.flags2 = flags2;
  r.description_offset = 1;
  return r;
}

// Holds the session and a text source whose content a test can swap at any time: the reader
// captures the fixture and copies whatever description holds at the moment of the call. User 1 is
// both logged on and the holder of the open book until a test changes that.
class ItemTextTest : public ::testing::Test {
 protected:
  ItemTextTest() {
    session.client.current_user = 1;
    session.client.logon_user = 1;
    texts.session = &session;
    texts.read_description = [this](const ItemRecord&, std::span<std::uint8_t> buffer) {
      ++reads;
      // Copies at most the buffer's size and adds no zero byte; shown() passes a zeroed vector, so
      // its text ends where the copy ends.
      std::memcpy(buffer.data(), description.data(), std::min(description.size(), buffer.size()));
      return true;
    };
  }
  // Returns the text as the viewer would read it and leaves the call's return value in
  // last_result, so that a test can check both.
  std::string shown(const ItemRecord& item, int viewer) {
    std::vector<std::uint8_t> buffer(100);
    last_result = GET_ITEM_SHOWN_TEXT(texts, item, viewer, buffer, 82);
    return std::string(reinterpret_cast<const char*>(buffer.data()));
  }

  std::ostringstream log;
  HeadlessUi ui{log};
  FixedClock clock{DosDateTime{{0, 0, 0, 12}, DosDate{20, 2, 2028}}};
  // Built from ui and clock, so it has to stay declared after them: members are initialised in the
  // order of declaration.
  Session session = make_session({"/nowhere", ui, clock});
  ItemTexts texts;
  // 77 characters, longer than the 74 of a full line and the 38 of a guest's line, so both cuts
  // show in the tests.
  std::string description = "Budget meeting with the whole department about next year and the spring offer";
  int reads = 0, last_result = 0;
};

// The read counter tells a cached line from a fresh one: the first call reads, the second at the
// same position does not, the paper call and the call after clear() do.
TEST_F(ItemTextTest, LinesAreReadOnceUntilCleared) {
  LineCache cache;
  ItemRecord item = item_of(1);
  std::string first = GET_ITEM_LINE_TEXT(texts, item, cache, 3, false);
  EXPECT_EQ(first, description.substr(0, 74));
  GET_ITEM_LINE_TEXT(texts, item, cache, 3, false);
  EXPECT_EQ(reads, 1);
  GET_ITEM_LINE_TEXT(texts, item, cache, 3, true);  // paper always reads
  EXPECT_EQ(reads, 2);
  cache.clear();
  GET_ITEM_LINE_TEXT(texts, item, cache, 3, false);
  EXPECT_EQ(reads, 3);
  session.client.guest_access = true;
  // Every rights bit but 0x10 is set. The line comes back cut to 38 characters while the counter
  // stays at 3, so the cut is made on a cached line and needs no new read.
  session.client.guest_rights = 0xFFEF;
  EXPECT_EQ(GET_ITEM_LINE_TEXT(texts, item, cache, 3, false), description.substr(0, 38));
  EXPECT_EQ(reads, 3);
}

TEST_F(ItemTextTest, ShownTextsByRights) {
  description = "*Private talk about the new offices and the money for the spring";
  // The owner and the holder of the book read a private text; a viewer who is neither does not.
  EXPECT_EQ(shown(item_of(1), 1), description);
  EXPECT_EQ(shown(item_of(2), 1), description);  // an invitation in his own book
  // From here on viewer 1 is neither the owner (3) nor the holder of the book (2), which is what
  // brings the refusal and the result 0.
  session.client.current_user = 2;               // user 1 looks at user 2's book
  EXPECT_EQ(shown(item_of(3), 1), " ! Vantix Access Denied !");
  EXPECT_EQ(last_result, 0);
  // Holiday mode lifts the refusal for the same item and the same viewer.
  session.client.holiday_mode = true;
  EXPECT_EQ(shown(item_of(3), 1), description);
  session.client.holiday_mode = false;
  // A guest without the appointments right reads text 458; one without details gets ten blanks at 38.
  session.client.current_user = 1;
  session.client.guest_access = true;
  description = "Dentist at Kings Road, bring the X-rays: room 4, 2nd floor, ask for Dr Moor";
  session.client.guest_rights = 0x0004;
  EXPECT_EQ(shown(item_of(1), 1), " ! Vantix Access Denied !");
  session.client.guest_rights = 0x0012;
  std::string blanked = description;
  // Replaces ten characters by ten blanks, so the length stays the same: "s: room 4," disappears
  // and the text goes on with " 2nd floor".
  blanked.replace(38, 10, 10, ' ');
  EXPECT_EQ(shown(item_of(1), 1), blanked);
  EXPECT_EQ(last_result, 1);
  std::vector<std::uint8_t> buffer(10, 'x');
  // A length of 0 gives the result 0, although the same guest and item gave 1 just above.
  EXPECT_EQ(GET_ITEM_SHOWN_TEXT(texts, item_of(1), 1, buffer, 0), 0);
}

TEST_F(ItemTextTest, StatusCodesToPicturesAndClasses) {
  LineCache cache;
  int code = 0;
  // Captures code by reference, so setting it in the loop is enough to change the status of the
  // next lookup.
  texts.guest_status = [&code](const ItemRecord&) { return code; };
  // The letter depends on more than the code. Code 0 gives C for another owner's item and Y for
  // the user's own, but T for an own item of kind 4 unless it has guests. N comes with class 0x20
  // from code 1 and with 0x80 from a notice.
  struct Case { int code; int owner; std::uint16_t flags; int kind; char letter; int cls; } cases[] = {
      {0, 2, 0, 1, 'C', 0x20},        {0, 1, 0, 1, 'Y', 0x40},    {0, 1, 0, 4, 'T', 0x40},
      {0, 1, kItemHasGuests, 4, 'Y', 0x40}, {1, 1, 0, 1, 'N', 0x20}, {4, 1, 0, 1, 'D', 0x40},
      {9, 2, 0, 1, 'D', 0x20},        {5, 1, 0, 1, 'I', 0x100},  {12, 1, 0, 1, 'P', 0x40},
      {13, 1, 0, 1, 'Z', 0x40},       {17, 1, 0, 1, 'F', 0x40},  {18, 1, 0, 1, 'U', 0x40},
      {26, 1, 0, 1, 'V', 0},          {30, 1, 0, 1, 'Q', 0x20},  {0, 2, kItemNotice, 1, 'N', 0x80},
  };
  for (const auto& c : cases) {
    code = c.code;
    StatusIcon s = GET_ITEM_STATUS_ICON(texts, item_of(c.owner, c.flags), cache, 0, c.kind);
    EXPECT_EQ(s.letter, c.letter) << c.code;
    EXPECT_EQ(s.icon_class, c.cls) << c.code;
  }
  // The user's own item with an answer asked for reads as answered, whatever its code.
  ItemRecord asked = item_of(1);
  asked.set_answer_requested(1);
  // By the table above code 18 would give U, so the A can come only from the requested answer.
  code = 18;
  EXPECT_EQ(GET_ITEM_STATUS_ICON(texts, asked, cache, 0, 1).letter, 'A');
  // A phone message takes its code from its answer letter.
  texts.response_code = [](const ItemRecord&, const std::string& line) { return !line.empty() && line[0] == 'F' ? 17 : 0; };
  // The F makes response_code return 17, which the table maps to F, while guest_status would still
  // say 18. Position 1 is new to this cache, so no line kept for position 0 can hide the new
  // description.
  description = "F Call back";
  EXPECT_EQ(GET_ITEM_STATUS_ICON(texts, item_of(2, 0, 0x0200), cache, 1, 5).letter, 'F');
}

// Adds a 200 x 120 memory bitmap to draw on and one status picture with its mask. With code left
// at 0, an item of owner 2 gets class 0x20 and a plain one of owner 1 class 0x40.
class ItemBoxTest : public ItemTextTest {
 protected:
  void SetUp() override {
    dc = win::CreateCompatibleDC(win::HDC{});
    bitmap = win::CreateBitmap(200, 120, 1, 32, nullptr);
    win::SelectObject(dc, bitmap);
    win::RECT all{0, 0, 200, 120};
    win::FillRect(dc, &all, win::HBRUSH(win::GetStockObject(win::BLACK_BRUSH)));
    drawing = make_view_drawing({});
    // A 12 x 16 picture: black with a red middle, its mask white around the middle.
    image = win::CreateBitmap(12, 16, 1, 32, nullptr);
    win::WORD rows[16];
    for (int r = 0; r < 16; ++r) rows[r] = (r >= 4 && r < 12) ? 0xF0F0 : 0xFFF0;
    mask = win::CreateBitmap(12, 16, 1, 1, rows);
    win::HDC mem = win::CreateCompatibleDC(dc);
    win::SelectObject(mem, image);
    win::RECT pic{0, 0, 12, 16}, dot{4, 4, 8, 12};
    win::FillRect(mem, &pic, win::HBRUSH(win::GetStockObject(win::BLACK_BRUSH)));
    win::HBRUSH red = win::CreateSolidBrush(RGB(255, 0, 0));
    win::FillRect(mem, &dot, red);
    win::DeleteObject(red);
    // Frees the picture from this DC: a bitmap can be selected into one DC at a time, and the
    // drawing code needs it next.
    win::DeleteDC(mem);
    // The last letter decides: names ending in _ST give the picture, those in _MK the mask, so
    // every status letter shows the same red dot.
    drawing.bitmap = [this](const std::string& name) { return name.back() == 'T' ? image : mask; };
    code = 0;
    texts.guest_status = [this](const ItemRecord&) { return code; };
  }
  void TearDown() override {
    delete_view_drawing(drawing);
    // The DC goes before its bitmap, because a bitmap cannot be deleted while it is selected into
    // a DC.
    win::DeleteDC(dc);
    win::DeleteObject(bitmap);
    win::DeleteObject(image);
    win::DeleteObject(mask);
  }
  std::uint16_t draw(const ItemRecord& item, win::RECT box, bool selected = false) {
    std::uint16_t flags = kBoxShown;
    // Every box is drawn at position 0, so without this a box would show the line kept from the
    // previous description.
    cache.clear();
    DRAW_ITEM_BOX(view, drawing, texts, dc, item, box, cache, 0, selected, flags);
    return flags;
  }
  win::COLORREF at(int x, int y) { return win::GetPixel(dc, x, y); }

  win::HeadlessDesktop desk;
  win::HDC dc;
  win::HBITMAP bitmap, image, mask;
  ViewDrawing drawing;
  ViewContext view;
  LineCache cache;
  int code = 0;
};

// The empty description and the foreign owner keep text and marker bar away, and the probe at (50,
// 35) lies clear of the icon, so it reads the plain background.
TEST_F(ItemBoxTest, BackgroundsByState) {
  description = "";
  struct Case { std::uint16_t flags, flags2; win::COLORREF colour; std::uint16_t bit; } cases[] = {
      {0, 0, RGB(0, 255, 255), kBoxCyan},
      {kItemAccepted, 0, RGB(255, 255, 255), kBoxWhite},
      {kItemDeclined, 0, RGB(192, 192, 192), kBoxGrey},
      {kItemNotice, 0, RGB(192, 192, 192), kBoxGrey},
      {0, kItem2Fyi, RGB(192, 192, 192), kBoxGrey},
  };
  for (const auto& c : cases) {
    std::uint16_t flags = draw(item_of(2, c.flags, c.flags2), {10, 10, 110, 40});
    EXPECT_EQ(at(50, 35), c.colour) << c.flags;
    EXPECT_EQ(flags & (kBoxCyan | kBoxWhite | kBoxGrey), c.bit);
    EXPECT_EQ(at(10, 20), RGB(0, 0, 0));  // the frame
  }
}

TEST_F(ItemBoxTest, TheMarkerBarOnlyFromFourteenPixelsOnOwnMovableItems) {
  description = "";
  std::uint16_t flags = draw(item_of(1), {10, 10, 110, 40});
  EXPECT_TRUE(flags & kBoxMarkerBar);
  EXPECT_EQ(at(14, 25), RGB(0, 0, 128));
  EXPECT_EQ(at(18, 25), RGB(0, 0, 0));  // the line at left + 8
  // Just below the limit of 14. The boxes in this test do not overlap, so a bar left by an earlier
  // draw cannot be taken for a new one.
  flags = draw(item_of(1), {10, 50, 110, 63});  // 13 pixels
  EXPECT_FALSE(flags & kBoxMarkerBar);
  EXPECT_NE(at(14, 56), RGB(0, 0, 128));
  flags = draw(item_of(2), {10, 70, 110, 100});  // another owner's
  EXPECT_FALSE(flags & kBoxMarkerBar);
  flags = draw(item_of(1, kItemDeclined), {120, 10, 190, 40});
  EXPECT_FALSE(flags & kBoxMarkerBar);
  flags = draw(item_of(1), {120, 50, 190, 80}, true);
  EXPECT_EQ(at(124, 65), RGB(0, 0, 255));  // the selected bar
}

TEST_F(ItemBoxTest, IconsAndSmallBoxes) {
  description = "Lunch";
  // Another owner's item: its picture at (right - 15, top + 2), drawn over the colour.
  std::uint16_t flags = draw(item_of(2), {10, 10, 110, 40});
  EXPECT_TRUE(flags & kBoxIcon);
  // 0x1E0 is 0x20 + 0x40 + 0x80 + 0x100, the bits of the icon classes; the class is set in the
  // box's flags whether or not the picture is drawn.
  EXPECT_EQ(flags & 0x1E0, 0x20);
  // The picture starts at (110 - 15, 10 + 2) = (95, 12). Its dot covers columns 4 to 7 and rows 4
  // to 11, so (5, 8) lies inside it.
  EXPECT_EQ(at(95 + 5, 12 + 8), RGB(255, 0, 0));   // the red middle
  EXPECT_EQ(at(95 + 1, 12 + 1), RGB(0, 255, 255));  // the mask keeps the box's colour
  // 10 pixels: the class but no picture.
  flags = draw(item_of(2), {10, 50, 110, 60});
  EXPECT_EQ(flags & 0x1E0, 0x20);
  bool red = false;
  for (int x = 90; x < 110; ++x)
    for (int y = 50; y < 60; ++y) red |= at(x, y) == RGB(255, 0, 0);
  EXPECT_FALSE(red);
  // An own plain item shows no icon but has class 0x40.
  flags = draw(item_of(1), {10, 70, 110, 100});
  EXPECT_FALSE(flags & kBoxIcon);
  EXPECT_EQ(flags & 0x1E0, 0x40);
  // 6 pixels: only the frame.
  description = "A long text that would show";
  flags = draw(item_of(2), {120, 10, 190, 16});
  EXPECT_EQ(at(150, 13), RGB(0, 255, 255));
  // Row 13 lies between the top and bottom frame lines, and columns 120 and 189 are left out as
  // frame, so a black pixel here could only be text.
  for (int x = 121; x < 189; ++x) EXPECT_NE(at(x, 13), RGB(0, 0, 0)) << x;
}

TEST_F(ItemBoxTest, FirstWordsBesideTheIconTheRestBelow) {
  description = "Board meeting about the budget for 2029";  // 40 characters
  draw(item_of(2), {0, 0, 100, 60});
  // Text pixels (black) in the first line stop before the icon; below, they reach further right.
  int first_right = 0, below_right = 0;
  // The box is 100 wide, so the icon starts at 85 and covers rows 2 to 17. The first scan stops at
  // its left edge, the second starts below it, and both leave out the frame columns 0 and 99.
  for (int x = 0; x < 99; ++x) {
    for (int y = 3; y < 16; ++y)
      if (at(x, y) == RGB(0, 0, 0) && x > 1 && x < 85) first_right = std::max(first_right, x);
    for (int y = 19; y < 50; ++y)
      if (at(x, y) == RGB(0, 0, 0) && x > 1 && x < 98) below_right = std::max(below_right, x);
  }
  EXPECT_GT(first_right, 10);
  EXPECT_GT(below_right, 85);  // past the narrowed width: the rest runs under the icon
}

TEST_F(ItemBoxTest, WrappedTextForPaperKeepsAccentedWords) {
  // With the 1:1 scaling a layout unit is a pixel, so the paper path can be checked at plain
  // bitmap coordinates.
  OneToOnePrint print;
  view.print_mode = true;
  drawing.print = &print;
  // "Müller" in OEM: 0x81 is u-umlaut; the word stays whole.
  description = "Lunch M\x81ller";
  std::uint16_t flags = draw(item_of(1), {0, 0, 200, 120});
  EXPECT_FALSE(flags & kBoxIcon);
  EXPECT_EQ(at(100, 100), RGB(255, 255, 255));  // white on paper
}

TEST_F(ItemBoxTest, PaperLinesBreakAtBlanksAndKeepLongWordsWhole) {
  OneToOnePrint print;
  // Selected before anything is measured, since the line height and the text widths below are
  // taken from this DC.
  win::SelectObject(dc, win::GetStockObject(win::SYSTEM_FONT));
  win::TEXTMETRIC tm{};
  win::GetTextMetrics(dc, &tm);
  // Counts the lines that have at least one pixel other than white between left and right. Bands
  // of tmHeight start at y = 10, where the first printed line begins.
  auto lines_with_ink = [&](int left, int right) {
    int lines = 0;
    for (int line = 0; line < 6; ++line) {
      bool ink = false;
      // The bound of 120 matters: outside the bitmap GetPixel returns an invalid colour, which is
      // not white and would count as ink.
      for (int y = 10 + line * tm.tmHeight; y < 10 + (line + 1) * tm.tmHeight && y < 120; ++y)
        for (int x = left; x < right; ++x) ink |= at(x, y) != RGB(255, 255, 255);
      lines += ink;
    }
    return lines;
  };
  win::RECT white{0, 0, 200, 120};
  // SetUp leaves the bitmap black, and on that ground every pixel would count as ink.
  win::FillRect(dc, &white, win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH)));
  win::SetBkMode(dc, win::TRANSPARENT);
  // "Lunch M\xFCller" where the first line has room for "Lunch M\xFC" but not the whole name: the name moves
  // to the second line whole instead of breaking after its accented letter.
  const int room = win::LOWORD(win::GetTextExtent(dc, "Lunch M\xFC", 8)) + 2;
  const int lunch = win::LOWORD(win::GetTextExtent(dc, "Lunch", 5));
  // The text starts 10 inside the rectangle, so a right edge of 10 + room leaves a line exactly
  // the width of the first eight characters plus 2.
  DRAW_WRAPPED_TEXT(print, dc, {0, 0, 10 + room, 120}, "Lunch M\xFCller");
  EXPECT_EQ(lines_with_ink(0, 100), 2);
  int first_right = 0;
  for (int x = 0; x < 100; ++x)
    for (int y = 10; y < 10 + tm.tmHeight; ++y)
      if (at(x, y) != RGB(255, 255, 255)) first_right = x;
  // Ink no further right than the end of "Lunch" shows that no part of the name stayed on the
  // first line.
  EXPECT_LE(first_right, 10 + lunch);
  // A word wider than the line is printed alone on its line, clipped.
  win::FillRect(dc, &white, win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH)));
  DRAW_WRAPPED_TEXT(print, dc, {0, 0, 50, 120}, "Supercalifragilistic day");
  // One line for the clipped long word and one for "day", which does not share the line with it.
  EXPECT_EQ(lines_with_ink(0, 200), 2);
  bool past = false;
  for (int x = 51; x < 200; ++x)
    for (int y = 0; y < 120; ++y) past |= at(x, y) != RGB(255, 255, 255);
  EXPECT_FALSE(past);
}

TEST(ViewDates, ShortAndLongOptionBits) {
  std::vector<int> asked;
  // Stands in for the client's formatter and records the option bits; the two values differ in bit
  // 0x04, set for the long form.
  auto format = [&asked](const DosDate&, int flags) {
    asked.push_back(flags);
    return std::string("x");
  };
  FORMAT_VIEW_DATE(format, DosDate{1, 2, 2028}, true);
  FORMAT_VIEW_DATE(format, DosDate{1, 2, 2028}, false);
  EXPECT_EQ(asked, (std::vector<int>{0x0A, 0x0E}));
}

TEST_F(ItemBoxTest, TheItemListMenuHasTwoColumnsFromEighteen) {
  ItemMenuTexts menu_texts;
  // An HourMinute carries the hour in its high byte and the minute in its low byte: 9:00 is 0x0900
  // and prints as "9:0".
  menu_texts.time_text = [](HourMinute t) { return std::to_string(t >> 8) + ":" + std::to_string(t & 0xFF); };
  menu_texts.date_text = [](const DosDate&) { return std::string("1/2/28"); };
  menu_texts.text = [](int n) { return n == 657 ? std::string("&Add Item") : std::string("&Cancel"); };
  description = "Review";
  // The two counts on either side of the limit. The cache may carry over between the passes
  // because every item has the same text.
  for (int count : {17, 18}) {
    std::vector<ItemRecord> items(static_cast<std::size_t>(count), item_of(2));
    win::HMENU menu = BUILD_ITEM_LIST_MENU(texts, drawing, menu_texts, items, cache, kMenuAppointments, 1);
    // Four entries follow the items: a separator, the add entry, a second separator and the cancel
    // entry.
    EXPECT_EQ(win::GetMenuItemCount(menu), count + 4);
    int breaks = 0, break_at = -1;
    for (int i = 0; i < count; ++i)
      if (win::GetMenuState(menu, static_cast<win::UINT>(i), win::MF_BYPOSITION) & win::MF_MENUBREAK)
        ++breaks, break_at = i;
    EXPECT_EQ(breaks, count == 18 ? 1 : 0);
    if (count == 18) {
      EXPECT_EQ(break_at, 9);
    }
    EXPECT_EQ(win::GetMenuItemID(menu, 0), 2500);
    EXPECT_EQ(win::GetMenuItemID(menu, count - 1), 2500 + count - 1);
    // Index count is the first separator, so the add entry sits at count + 1.
    EXPECT_EQ(win::GetMenuItemID(menu, count + 1), kItemMenuAdd);
    char text[80] = {};
    win::GetMenuString(menu, 0, text, sizeof text, win::MF_BYPOSITION);
    EXPECT_STREQ(text, "9:0-10:0\tReview");
    // Destroying a menu does not delete its check mark bitmaps, so the picture can serve the next
    // pass and is deleted in TearDown.
    win::DestroyMenu(menu);
  }
}

}  // namespace
}  // namespace mrv::views

namespace mrv::views {
namespace {

// A day laid out and drawn as the daily view does, into a window, for a picture.
TEST_F(ItemBoxTest, AFixtureDayPicture) {
  win::WNDCLASS wc;
  wc.lpfnWndProc = win::DefWindowProc;
  wc.lpszClassName = "DayHarness";
  wc.hbrBackground = win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH));
  win::RegisterClass(&wc);
  win::HWND w = win::CreateWindow("DayHarness", "", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 360, 260, win::HWND{},
                                  win::HMENU{}, win::HINSTANCE{}, 0);
  desk.settle();
  view.daily_view_open = true;
  std::vector<ItemRecord> items{item_of(1), item_of(2), item_of(1, kItemDeclined), item_of(1, kItemAccepted)};
  // In quarter hours the items run 8:00-10:00, 9:00-10:30, 11:00-12:00 and 12:30-13:00. The first
  // two are the only pair that overlaps, which is why two columns are expected below.
  items[0].start_hour = 8, items[0].duration = 8;
  items[1].start_hour = 9, items[1].duration = 6;
  items[2].start_hour = 11, items[2].duration = 4;
  items[3].start_hour = 12, items[3].start_minute = 30, items[3].duration = 2;
  description = "Planning with the design team";
  DayLayout layout;
  LAYOUT_DAY_ITEMS(view, items, layout, 8);
  win::HDC wdc = win::GetDC(w);
  win::RECT area{0, 0, 360, 260}, grid{};
  GET_GRID_CELL_RECT(view, area, grid, kAppointmentCells, 1, kWholeHeightRow);
  // 13 rows of 20 pixels fill the window's height of 260, labelled from 7:00 to 19:00.
  for (int row = 0; row < 13; ++row) {
    char label[16];
    std::snprintf(label, sizeof label, "%d:00", 7 + row);
    win::TextOut(wdc, 4, row * 20 + 2, label, static_cast<int>(std::strlen(label)));
    DRAW_ROW_LINE(view, wdc, area, row);
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (layout.column[i] == kNotPlaced) continue;
    win::RECT box{};
    // The flags found while placing the box are handed on to DRAW_ITEM_BOX, so placing has to come
    // before drawing.
    layout.flags[i] = static_cast<std::uint16_t>(PLACE_ITEM_BOX(view, grid, 7, 4, items[i], layout.columns_used,
                                                                layout.column[i], layout.column_rows, box));
    LineCache day_cache;
    DRAW_ITEM_BOX(view, drawing, texts, wdc, items[i], box, day_cache, static_cast<int>(i), i == 1, layout.flags[i]);
  }
  win::ReleaseDC(w, wdc);
  EXPECT_EQ(layout.columns_used, 2);
  // The picture has to be taken while the window still exists. Nothing checks its content; the
  // column count above is the test's one expectation.
  win::write_png(desk.picture(w), std::string(MRV_VIEWS_TEST_OUTPUT_DIR) + "/harness_day.png");
  win::DestroyWindow(w);
}

}  // namespace
}  // namespace mrv::views

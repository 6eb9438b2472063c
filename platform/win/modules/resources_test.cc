/*
 * Checks resource lookup and loading, library counting and global blocks through the same calls a
 * program makes. Each test gets a fresh headless desktop and registers a module with the shared
 * test resources, so handles and loaded libraries do not carry over by way of the fixture.
 */
#include "platform/win/modules/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win/headless/headless.h"
#include "platform/win/testing/test_resources.h"
#include "platform/win/win16.h"

namespace mrv::win {
namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  // Members are built in the order declared, so the desktop exists before the module is
  // registered.
  HeadlessDesktop desk_;
  HINSTANCE app_ = add_program_module("TESTAPP", {&test_resources()});
};

TEST_F(ResourcesTest, FindsByNameByNumberAndByNumberText) {
  HRSRC by_name = FindResource(app_, "sample", RT_DIALOG);
  EXPECT_TRUE(by_name);
  // Equal handles show that both searches reached the same entry, since FindResource gives one
  // handle per entry.
  EXPECT_EQ(FindResource(app_, MAKEINTRESOURCE(42), RT_DIALOG), by_name);
  EXPECT_EQ(FindResource(app_, "#42", RT_DIALOG), by_name);
  EXPECT_FALSE(FindResource(app_, "Sample", RT_MENU));
  // A character that is no digit makes the whole text a name, and no dialog has it.
  EXPECT_FALSE(FindResource(app_, "#x42", RT_DIALOG));
  EXPECT_FALSE(FindResource(HINSTANCE{}, "Sample", RT_DIALOG));
}

TEST_F(ResourcesTest, LoadedResourcesAreCopiesInGlobalBlocks) {
  HRSRC r = FindResource(app_, "Numbers", RT_RCDATA);
  ASSERT_EQ(SizeofResource(app_, r), 10u);
  HGLOBAL loaded = LoadResource(app_, r);
  const BYTE* p = static_cast<const BYTE*>(LockResource(loaded));
  ASSERT_NE(p, nullptr);
  const BYTE expected[] = {1, 0, 2, 0, 3, 4, 0, 0, 'x', 'y'};
  EXPECT_EQ(std::memcmp(p, expected, sizeof expected), 0);
  GlobalUnlock(loaded);
  EXPECT_TRUE(FreeResource(loaded));
  // A size of 0 shows that the block is really gone.
  EXPECT_EQ(GlobalSize(loaded), 0u);
}

TEST_F(ResourcesTest, StringsAreCutToTheBufferAndMissingOnesAreEmpty) {
  char buf[8];
  EXPECT_EQ(LoadString(app_, 7, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "Seven");
  // Eight bytes hold seven characters and the zero, so the text is cut after the hyphen.
  EXPECT_EQ(LoadString(app_, 23, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "Twenty-");
  EXPECT_EQ(LoadString(app_, 8, buf, sizeof buf), 0);
  // The buffer still held "Twenty-" before the call, so this proves that it is cleared.
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(LoadString(app_, 300, buf, sizeof buf), 0);
}

TEST_F(ResourcesTest, BitmapsCursorsAndIconsKeepTheirPixels) {
  HBITMAP b = LoadBitmap(app_, "Picture");
  ASSERT_TRUE(b);
  BITMAP bm;
  GetObject(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 6);
  EXPECT_EQ(bm.bmHeight, 4);
  HDC mem = CreateCompatibleDC(HDC{});
  SelectObject(mem, b);
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 5, 0), RGB(0, 0, 255));
  // Row 3 is the last of four, so the row order is checked as well as the colours.
  EXPECT_EQ(GetPixel(mem, 2, 3), RGB(0, 255, 0));
  DeleteDC(mem);
  DeleteObject(b);
  EXPECT_FALSE(LoadBitmap(app_, "Nothing"));

  HCURSOR drag = LoadCursor(app_, "Drag");
  ASSERT_TRUE(drag);
  EXPECT_EQ(LoadCursor(app_, "DRAG"), drag);
  const CursorObject* c = find_cursor(drag);
  EXPECT_EQ(c->hotspot, (POINT{2, 3}));
  EXPECT_EQ(c->mask.pixel(0, 0), kWhite);  // see-through
  // Where the mask is black the image's own colour shows, here at the hotspot.
  EXPECT_EQ(c->mask.pixel(2, 3), kBlack);
  EXPECT_EQ(c->image.pixel(2, 3), kBlack);
  EXPECT_EQ(c->image.pixel(4, 5), kWhite);
  EXPECT_EQ(cursor_stock_id(drag), 0);

  HICON app = LoadIcon(app_, "App");
  ASSERT_TRUE(app);
  EXPECT_EQ(find_cursor(app)->image.pixel(5, 5), RGB(255, 255, 0));
  EXPECT_EQ(find_cursor(app)->mask.pixel(1, 1), kWhite);
  // The name exists for an icon only; the type is part of the search.
  EXPECT_FALSE(LoadCursor(app_, "App"));
  EXPECT_EQ(cursor_stock_id(LoadCursor(HINSTANCE{}, IDC_WAIT)), 32514);
}

TEST_F(ResourcesTest, TheCompanionLibraryBringsItsClassesWhileLoaded) {
  WNDCLASS wc;
  EXPECT_FALSE(GetClassInfo(HINSTANCE{}, "BorDlg", &wc));
  HINSTANCE bwcc = LoadLibrary("C:\\MRVW3\\bwcc.dll");
  // Module handles start at 32, which keeps them apart from error numbers.
  ASSERT_GE(static_cast<WORD>(bwcc), 32);
  EXPECT_EQ(GetModuleHandle("BWCC"), bwcc);
  EXPECT_EQ(LoadLibrary("BWCC.DLL"), bwcc);
  for (const char* name : {"BorDlg", "BorBtn", "BorRadio", "BorCheck", "BorShade"})
    EXPECT_TRUE(GetClassInfo(app_, name, &wc)) << name;
  // Two loads made the usage 2, so the classes must survive this first call and go with the
  // second.
  FreeLibrary(bwcc);
  EXPECT_TRUE(GetClassInfo(HINSTANCE{}, "BorBtn", &wc));
  FreeLibrary(bwcc);
  EXPECT_FALSE(GetClassInfo(HINSTANCE{}, "BorBtn", &wc));
  EXPECT_FALSE(GetModuleHandle("BWCC"));
  EXPECT_EQ(static_cast<WORD>(LoadLibrary("NOSUCH.DLL")), 2);
}

TEST_F(ResourcesTest, LockedBlocksStayWhereTheyAre) {
  HGLOBAL h = GlobalAlloc(GHND, 4);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  EXPECT_EQ(p[3], 0);
  // Growing could move the block, which is refused while a pointer to it is held.
  EXPECT_FALSE(GlobalReAlloc(h, 100, GMEM_MOVEABLE));
  // FALSE is success here: it says that the lock count has reached zero.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalReAlloc(h, 100, GMEM_MOVEABLE), h);
  EXPECT_EQ(GlobalSize(h), 100u);
  EXPECT_FALSE(GlobalFree(h));
  // The first call returned an empty handle for success; freeing again gives the handle back as
  // failure.
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_FALSE(GlobalAlloc(GHND, 64u << 20));
}

}  // namespace
}  // namespace mrv::win

// The display settings from "Marovane.ini", the main window's default size by the screen, its saved place,
// and the upgrade marker.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/win/services/profile.h"
#include "win/shell/display/about_splash.h"
#include "win/shell/display/display_settings.h"
#include "win/shell/display/window_placement.h"
#include "win/shell/shell_test_fixture.h"

namespace mrv::shell {
namespace {

using namespace mrv::win;

// Adds direct access to the ini file, so that tests can prepare and inspect the same keys that the
// shell's code uses.
class DisplayTest : public ShellTest {
 protected:
  // A null value removes the key.
  void ini(const char* key, const char* value) { WritePrivateProfileString("Marovane", key, value, "Marovane.ini"); }
  // The fallback tells a key that is missing from one that is present but empty.
  std::string ini_value(const char* key) { return client_ini_text(key, "<none>"); }
};

// The top hours come from the session's directory even without an ini file, so the comparison with
// DisplaySettings{} also relies on the fixture's default_top_hour being 7.
TEST_F(DisplayTest, BuiltInValuesWithoutTheFile) {
  READ_DISPLAY_SETTINGS(shell_);
  EXPECT_EQ(shell_.display, DisplaySettings{});
  EXPECT_EQ(shell_.display.background, RGB(255, 255, 128));
  EXPECT_TRUE(shell_.objects.made);
  EXPECT_TRUE(shell_.objects.description_font);
  FREE_DISPLAY_OBJECTS(shell_);
  EXPECT_FALSE(shell_.objects.made);
}

// Sets one key at a time and checks the field it controls. Besides accepted values, the table
// holds ones that must be refused: two numbers for a font, a cell height of 0, a period of 3 and a
// top hour of 24. The mixed cases and whole words show that just the first letter counts, in
// either case.
TEST_F(DisplayTest, IniTable) {
  struct Case {
    const char* key;
    const char* value;
    // Lambdas without captures convert to this plain function pointer.
    void (*check)(const DisplaySettings&);
  } cases[] = {
      {"DescriptionFont", "20, 8, 700",
       [](const DisplaySettings& d) {
         // The outer parentheses keep the macro from splitting the braces at their commas.
         EXPECT_EQ(d.description_font, (FontSize{20, 8, 700}));
       }},
      {"TimeDateFont", "12, 5", [](const DisplaySettings& d) { EXPECT_EQ(d.time_date_font, FontSize{}); }},
      {"DailyCellHeight", "24", [](const DisplaySettings& d) { EXPECT_EQ(d.daily_cell_height, 24); }},
      {"DailyCellHeight", "0", [](const DisplaySettings& d) { EXPECT_EQ(d.daily_cell_height, 20); }},
      {"BackgroundColor", "0 128 0", [](const DisplaySettings& d) { EXPECT_EQ(d.background, RGB(0, 128, 0)); }},
      {"DailyViewButtons", "no", [](const DisplaySettings& d) { EXPECT_EQ(d.daily_buttons, 3); }},
      {"DailyViewButtons", "Y", [](const DisplaySettings& d) { EXPECT_EQ(d.daily_buttons, 64); }},
      {"WeeklyViewButtons", "y", [](const DisplaySettings& d) { EXPECT_EQ(d.weekly_buttons, 64); }},
      {"MonthlyButtons", "Yes", [](const DisplaySettings& d) { EXPECT_EQ(d.monthly_buttons, 64); }},
      {"PrintFlipFacingPage", "Y", [](const DisplaySettings& d) { EXPECT_TRUE(d.print_flip_facing_page); }},
      {"DailyTimePeriod", "2", [](const DisplaySettings& d) { EXPECT_EQ(d.daily_time_period, 2); }},
      {"DailyTimePeriod", "3", [](const DisplaySettings& d) { EXPECT_EQ(d.daily_time_period, 4); }},
      {"DeleteMovieNumber", "2", [](const DisplaySettings& d) { EXPECT_EQ(d.delete_movie, 2); }},
      {"DailyShowDate", "y", [](const DisplaySettings& d) { EXPECT_TRUE(d.daily_show_date); }},
      {"NonWorkPattern", "7", [](const DisplaySettings& d) { EXPECT_EQ(d.nonwork_pattern, 7); }},
      {"TopHourDaily", "9", [](const DisplaySettings& d) { EXPECT_EQ(d.top_hour_daily, 9); }},
      {"TopHourWeekly", "24", [](const DisplaySettings& d) { EXPECT_EQ(d.top_hour_weekly, 7); }},
      {"TopHourMonthly", "0", [](const DisplaySettings& d) { EXPECT_EQ(d.top_hour_monthly, 0); }},
      {"DailyDisplayEntry", "b", [](const DisplaySettings& d) { EXPECT_EQ(d.daily_entries, 0); }},
      {"DailyDisplayEntry", "t", [](const DisplaySettings& d) { EXPECT_EQ(d.daily_entries, 2); }},
      {"DailyDisplayEntry", "E", [](const DisplaySettings& d) { EXPECT_EQ(d.daily_entries, 4); }},
      {"WeeklyDisplayEntry", "n", [](const DisplaySettings& d) { EXPECT_EQ(d.weekly_entries, 0); }},
      {"WeeklyDisplayEntry", "T", [](const DisplaySettings& d) { EXPECT_EQ(d.weekly_entries, 2); }},
      {"WeeklyFYI", "N", [](const DisplaySettings& d) { EXPECT_FALSE(d.weekly_fyi); }},
      {"WeeklyRolling", "Y", [](const DisplaySettings& d) { EXPECT_TRUE(d.weekly_rolling); }},
      {"DailyDOY", "y", [](const DisplaySettings& d) { EXPECT_TRUE(d.daily_day_of_year); }},
      {"NavigatorOption", "M", [](const DisplaySettings& d) { EXPECT_EQ(d.navigator, 0); }},
  };
  for (const Case& c : cases) {
    // Names the key and value in a failure message, which the line number inside a lambda shows
    // less directly.
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    ini(c.key, c.value);
    READ_DISPLAY_SETTINGS(shell_);
    c.check(shell_.display);
    // Each pass makes a full set of objects, so they are freed before the next read overwrites the
    // handles.
    FREE_DISPLAY_OBJECTS(shell_);
    // Removing the key returns the next case to the built-in values; several rows share a key or
    // expect the default.
    ini(c.key, nullptr);
  }
}

// Holds whichever way auto_bubble starts, because the toggle is called only when the ini disagrees
// with it.
TEST_F(DisplayTest, AutoBubbleFromTheIni) {
  ini("AutoBubbleDisplay", "n");
  READ_DISPLAY_SETTINGS(shell_);
  EXPECT_FALSE(shell_.auto_bubble);
  FREE_DISPLAY_OBJECTS(shell_);
}

// Follows one window through saving, an unchanged save, a malformed entry, an entry off the screen
// and a maximized save. The steps build on each other, through both the ini file and the rectangle
// last saved, so their order matters.
TEST_F(DisplayTest, PlacementSavedAndRestored) {
  // Without a current user nothing would be saved, as the next test shows.
  session_.client.current_user = 3;
  MoveWindow(shell_.main_window, 20, 30, 500, 400, TRUE);
  SAVE_WINDOW_PLACEMENT(shell_);
  // The text holds left, top, width and height, in the order MoveWindow takes them.
  EXPECT_EQ(ini_value("MarovaneWinSize"), "20, 30, 500, 400");
  EXPECT_EQ(ini_value("MarovaneMaximized"), "N");
  // Changes the entry behind the saver's back, so that a second write would show by replacing this
  // text.
  ini("MarovaneWinSize", "1, 2, 3");
  SAVE_WINDOW_PLACEMENT(shell_);  // the rectangle has not changed: nothing written
  EXPECT_EQ(ini_value("MarovaneWinSize"), "1, 2, 3");
  int show = 0;
  // Puts the window somewhere other than the saved place, so that a restore which wrongly moved it
  // would be noticed.
  MoveWindow(shell_.main_window, 5, 5, 300, 200, TRUE);
  RESTORE_WINDOW_PLACEMENT(shell_, shell_.main_window, &show);  // three numbers: left where it is
  EXPECT_EQ(show, SW_SHOWNORMAL);
  RECT r;
  GetWindowRect(shell_.main_window, &r);
  // RECT holds edges and not sizes: 5 + 300 = 305 and 5 + 200 = 205.
  EXPECT_EQ(r, (RECT{5, 5, 305, 205}));
  ini("MarovaneWinSize", "2000, -50, 500, 400");  // off the screen: brought back
  ini("MarovaneMaximized", "Y");
  RESTORE_WINDOW_PLACEMENT(shell_, shell_.main_window, &show);
  EXPECT_EQ(show, SW_SHOWMAXIMIZED);
  GetWindowRect(shell_.main_window, &r);
  // The size is kept and the position moved: the left edge goes from 2000 to 140, where 140 + 500
  // ends at 640, and the top from -50 to 0.
  EXPECT_EQ(r, (RECT{140, 0, 640, 400}));
  ShowWindow(shell_.main_window, SW_SHOWMAXIMIZED);
  // Set to N first, so the Y expected below can come only from the save.
  ini("MarovaneMaximized", "N");
  SAVE_WINDOW_PLACEMENT(shell_);
  EXPECT_EQ(ini_value("MarovaneMaximized"), "Y");
  // Saving while maximized updates the flag but leaves the rectangle's text as it was.
  EXPECT_EQ(ini_value("MarovaneWinSize"), "2000, -50, 500, 400");
}

// Takes the two conditions one at a time: first no user, then a user with PreserveSizeAndLocation
// set to N. The window is moved beforehand so that there is a new rectangle to save.
TEST_F(DisplayTest, NothingSavedWithoutAUserOrWhenNotPreserving) {
  MoveWindow(shell_.main_window, 20, 30, 500, 400, TRUE);
  SAVE_WINDOW_PLACEMENT(shell_);
  EXPECT_EQ(ini_value("MarovaneWinSize"), "<none>");
  session_.client.current_user = 3;
  ini("PreserveSizeAndLocation", "N");
  SAVE_WINDOW_PLACEMENT(shell_);
  EXPECT_EQ(ini_value("MarovaneWinSize"), "<none>");
}

// The result is 1 while a file named UPGRADE is in the data directory, but 0 again once an item
// editor window is set, although the file is still there.
TEST_F(DisplayTest, UpgradeMarker) {
  testing::TempDir data;
  session_.data_directory = data.path();
  EXPECT_EQ(CHECK_UPGRADE_MARKER(shell_), 0);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next check.
  std::ofstream(data.path() + "/UPGRADE").put('x');
  EXPECT_EQ(CHECK_UPGRADE_MARKER(shell_), 1);
  // The main window's handle merely serves as a non-null value here.
  shell_.item_editor_window = shell_.main_window;
  EXPECT_EQ(CHECK_UPGRADE_MARKER(shell_), 0);
}

// The main window's default size: 830 x 610 only on Windows 3.10 with square font units and a screen at
// least 1024 wide.
TEST(StartSize, ByVersionUnitsAndScreenWidth) {
  // The first two rows meet the rule, at the limit of 1024 and above it. Each of the other three
  // breaks a single condition: the width, the equal units or the version.
  struct Case {
    bool windows_310;
    int x, y, width;
    SIZE size;
  } cases[] = {{true, 2, 2, 1024, {830, 610}},
               {true, 2, 2, 1280, {830, 610}},
               {true, 2, 2, 800, {648, 488}},
               {true, 1, 2, 1024, {648, 488}},
               {false, 2, 2, 1024, {648, 488}}};
  for (const Case& c : cases) EXPECT_EQ(start_size(c.windows_310, c.x, c.y, c.width), c.size) << c.width;
}

// With the system font as drawn here (units 1 x 2) every screen keeps the smaller size.
TEST(StartSize, MeasuredWithTheSystemFont) {
  for (int width : {640, 800, 1024, 1280}) {
    // Each width gets its own desktop and session. Locals are destroyed in reverse order, so the
    // shell goes before its session, and the desktop before the directory it was set up with.
    testing::TempDir dir;
    SystemOptions o = windows_directory_in(dir.path());
    o.screen_width = width;
    o.screen_height = 768;
    HeadlessDesktop desk(o);
    HINSTANCE app = add_program_module("MRVW3", {&shell_resources()});
    ScriptedUi no_ui;
    FixedClock clock{DosDateTime{}};
    Session session = make_session({"/nowhere", no_ui, clock});
    Shell shell{session, app};
    TEXTMETRIC tm;
    int x = 0, y = 0;
    // A null window gives the DC of the whole screen, and the release has to name the same null
    // window.
    HDC hdc = GetDC(HWND{});
    GET_CHAR_UNITS(shell, hdc, &tm, &x, &y);
    ReleaseDC(HWND{}, hdc);
    EXPECT_EQ(x, std::max(1, tm.tmAveCharWidth / 4));
    EXPECT_EQ(y, std::max(1, tm.tmHeight / 8));
    // With units of 1 and 2 the rule fails on x == y, so the true passed for the version does not
    // affect the expected size.
    EXPECT_EQ(shell.main_size, start_size(true, x, y, width)) << width;
  }
}

using AboutSplashTest = ShellTest;

TEST_F(AboutSplashTest, AboutShowsTheVersion) {
  // DialogBox returns only when the dialog ends, so it runs inside the desktop's start while the
  // test looks at the dialog and sends keys.
  desk_.start([this] {
    DLGPROC proc = MakeProcInstance(DLGPROC(ABOUTDLG), app_);
    return DialogBox(app_, "AboutDlg", shell_.main_window, proc);
  });
  HWND dlg = dialog("About Marovane");
  ASSERT_TRUE(dlg);
  EXPECT_EQ(item_text(dlg, 100), "1.00.00 Linux");
  // Escape reaches the dialog as IDCANCEL, and the 1 given to EndDialog comes back through
  // DialogBox as the exit code.
  desk_.key(VK_ESCAPE);
  EXPECT_EQ(desk_.exit_code(), 1);
}

// The sums rely on the picture being 240 wide and 120 high.
TEST_F(AboutSplashTest, SplashPictureInTheMainWindow) {
  constexpr COLORREF kNavy = RGB(0, 0, 128);
  RECT client;
  GetClientRect(shell_.main_window, &client);
  // Centred drawing reports 0 even though the picture appears, so the pixels below are what prove
  // it was drawn.
  EXPECT_EQ(PAINT_SPLASH_BITMAP(shell_, -1, -1, 0), 0);
  const int half = client.bottom / 2;
  // Repeats the centring sum of PAINT_SPLASH_BITMAP, including the 50 pixels upwards.
  const int top = half + (half - 120) / 2 - 50;
  HDC hdc = GetDC(shell_.main_window);
  EXPECT_EQ(GetPixel(hdc, (client.right - 240) / 2 + 2, top + 2), kNavy);
  EXPECT_EQ(GetPixel(hdc, (client.right - 240) / 2 + 100, top + 20), RGB(128, 0, 0));  // the sheet's header
  EXPECT_EQ(PAINT_SPLASH_BITMAP(shell_, 10, 0, 200), 1);  // moved down by half of 200 - 120
  // The top is 0 + (200 - 120) / 2 = 40, so this point lies two pixels inside the picture's corner
  // at 10, 40.
  EXPECT_EQ(GetPixel(hdc, 12, 42), kNavy);
  // Only 100 of the 240 pixels would fit before the right edge, so nothing is drawn.
  EXPECT_EQ(PAINT_SPLASH_BITMAP(shell_, client.right - 100, 0, 0), 0);  // does not fit
  ReleaseDC(shell_.main_window, hdc);
}

TEST_F(AboutSplashTest, SplashWindowHidesItsText) {
  HWND splash = CreateDialog(app_, "SplashDlg", shell_.main_window, MakeProcInstance(DLGPROC(SPLASHDLG), app_));
  ASSERT_TRUE(splash);
  // SPLASHDLG draws when WM_PAINT arrives, so the pixel is read after the desktop has settled.
  desk_.settle();
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(splash, 59)));
  EXPECT_EQ(desk_.pixel(splash, {3, 3}), RGB(0, 0, 128));
  // SPLASHDLG has no branch that closes the window, so the test destroys it itself.
  DestroyWindow(splash);
}

}  // namespace
}  // namespace mrv::shell

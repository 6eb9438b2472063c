/*
 * Checks the drawing routines by their ink: a test prints one page to a PDF, has pdftoppm turn it
 * into a grey image at 300 dots an inch and probes single dots. Probe points are given in page
 * units and converted with dots_x and dots_y. The counter and text helper tests need no page and
 * look at the values directly. The page tests need pdftoppm on the path.
 */
#include "win/accessories/print/print_drawing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/win16.h"
#include "win/accessories/print/print_resources.h"
#include "win/kit/shell_test_fixture.h"

namespace mrv::accessories {
namespace {

namespace fs = std::filesystem;
using namespace mrv::win;

// A page as grey levels at the printer's 300 dots an inch, from the printable area's corner.
struct Page {
  int width = 0, height = 0;
  std::vector<unsigned char> grey;
  int at(int dots_x, int dots_y) const {
    // The printable area starts 75 dots in from the sheet's edges, so (0, 0) reads column 75 of
    // row 75. There is no range check; the caller keeps the point on the sheet.
    return grey[static_cast<std::size_t>(dots_y + 75) * width + (dots_x + 75)];
  }
};

class PrintDrawingTest : public kit::ShellTestOn<kit::Shell, kit::kit_resources, print_resources> {
 protected:
  PrintDrawingTest() {
    fs::create_directories(out());
    setenv("PAPERSIZE", "letter", 1);
    WriteProfileString("PDF File,FILE:", "directory", out().c_str());
    WritePrivateProfileString("Marovane", "device", "PDF File,PDFPRINT,FILE:", "Marovane.ini");
  }
  // The environment belongs to the whole process, so the paper size would otherwise reach later
  // tests.
  ~PrintDrawingTest() override { unsetenv("PAPERSIZE"); }
  std::string out() const { return windows_dir_.path() + "/out"; }
  // Draws one page and reads it back.
  template <class Draw>
  Page print(Draw draw) {
    // Emptied first, so that the file found after the run is the one just printed.
    for (const auto& e : fs::directory_iterator(out())) fs::remove(e.path());
    {
      // The inner block destroys the run before the output folder is read.
      PrintRun run(shell_, job_, shell_.main_window);
      BEGIN_PRINT_JOB(shell_, job_, 1);
      EXPECT_NE(job_.state, kNoJob);
      draw();
      END_PRINT_JOB(shell_, job_);
    }
    std::string pdf;
    for (const auto& e : fs::directory_iterator(out())) pdf = e.path().string();
    std::string base = windows_dir_.path() + "/page";
    std::string command = "pdftoppm -r 300 -gray -singlefile '" + pdf + "' '" + base + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(base + ".pgm", std::ios::binary);
    std::string magic;
    int max = 0;
    Page p;
    in >> magic >> p.width >> p.height >> max;
    // Takes the single whitespace byte after the header's maximum value; left in, it would shift
    // every pixel by one.
    in.get();
    p.grey.resize(static_cast<std::size_t>(p.width) * p.height);
    in.read(reinterpret_cast<char*>(p.grey.data()), static_cast<std::streamsize>(p.grey.size()));
    return p;
  }
  PrintJob job_;
};

// Page units to printer dots on a portrait Letter page: 2400 dots for 5760 units across, 3150 for 7560 down.
int dots_x(int units) { return units * 2400 / 5760; }
// The product comes first because 3150 / 7560 alone is 0 in integers: 480 units give 200 dots.
int dots_y(int units) { return units * 3150 / 7560; }

TEST_F(PrintDrawingTest, RulesOnBothPaths) {
  struct Case {
    const char* what;
    const char* patterns;
    bool draft;
    int x, y, w, h;
    int probe_x, probe_y;  // page units: a point on the rule
    bool inked;
  };
  const Case cases[] = {
      {"5 x 300 is a vertical line", "no", false, 2400, 2400, 5, 300, 2400, 2550, true},
      {"300 x 10 is a horizontal line", "no", false, 2400, 2400, 300, 10, 2550, 2400, true},
      {"a pattern rectangle", "yes", false, 2400, 2400, 300, 60, 2550, 2430, true},
      {"left of the page starts at dot 0", "yes", false, -240, 2400, 480, 60, 0, 2430, true},
      {"nothing in draft", "yes", true, 2400, 2400, 300, 60, 2550, 2430, false},
  };
  for (const Case& c : cases) {
    // Written for each case, since the value would otherwise carry over from the case before.
    WriteProfileString("PDF File,FILE:", "patterns", c.patterns);
    Page page = print([&] {
      job_.draft_mode = c.draft;
      PRINT_LINE_RULE(job_, c.x, c.y, c.w, c.h);
      // job_ is shared by the cases, so draft mode must not stay on for the next.
      job_.draft_mode = false;
    });
    int grey = page.at(dots_x(c.probe_x), dots_y(c.probe_y));
    if (c.inked)
      EXPECT_LT(grey, 160) << c.what;
    else
      EXPECT_GT(grey, 240) << c.what;
    // A second probe 200 dots, or 480 units, right and down must be white, so a page inked all
    // over fails too.
    EXPECT_GT(page.at(dots_x(c.probe_x) + 200, dots_y(c.probe_y) + 200), 240) << c.what << ": only the rule";
  }
}

TEST_F(PrintDrawingTest, ShadesAndFramesOfAHeaderBox) {
  WriteProfileString("PDF File,FILE:", "patterns", "yes");
  Page page = print([&] { PRINT_SHADED_HEADER_BOX(job_, 480, 480, 960, 2880, 2400); });
  // A rule of 5 units is 3 dots, from just below its place (the twips round up to dots).
  EXPECT_LT(page.at(dots_x(1680), dots_y(480) + 2), 120) << "the top rule";
  EXPECT_LT(page.at(dots_x(1680), dots_y(2400) + 2), 120) << "the bottom rule";
  // 720 is halfway down the shaded band from 480 to 960; the white probe at 1680 lies halfway
  // between the band and the bottom rule.
  int shade = page.at(dots_x(1680), dots_y(720));
  EXPECT_GT(shade, 200) << "a light shade";
  EXPECT_LT(shade, 250) << "a shade";
  EXPECT_GT(page.at(dots_x(1680), dots_y(1680)), 250) << "below the band: white";
}

TEST_F(PrintDrawingTest, CountersMoveEvenWhenNothingIsDrawn) {
  // Two characters and a backspace leave column 1; three dashes then make 4, and zero dashes add
  // nothing.
  job_.active = false;
  job_.column_no = 0;
  PRINT_CHAR(job_, 'a');
  PRINT_CHAR(job_, 'b');
  PRINT_CHAR(job_, 8);
  EXPECT_EQ(job_.column_no, 1) << "a backspace counts back";
  PRINT_CHAR_TIMES(job_, '-', 3);
  PRINT_CHAR_TIMES(job_, '-', 0);
  EXPECT_EQ(job_.column_no, 4);
  job_.line_no = 2;
  PRINT_NEXT_LINE(job_);
  EXPECT_EQ(job_.column_no, 0);
  EXPECT_EQ(job_.line_no, 3);
}

TEST_F(PrintDrawingTest, SmallHelpers) {
  // The last byte lies outside a to z and must come through unchanged.
  std::string s = "Mixed Case 12 \xE9";
  UPCASE_TEXT(s);
  EXPECT_EQ(s, "MIXED CASE 12 \xE9");
  EXPECT_EQ(SKIP_SPACES("   x y"), "x y");
  EXPECT_EQ(SKIP_SPACES("   "), "");
}

}  // namespace
}  // namespace mrv::accessories

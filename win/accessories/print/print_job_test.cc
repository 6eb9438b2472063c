/*
 * Runs print jobs against a PDF printer and fake spooler commands, then checks settings, page
 * scaling, duplex options, cancelling and cleanup. The fixture prepares directories, scripts and
 * profile entries; a typical test opens a PrintRun, calls BEGIN_PRINT_JOB, inspects job_ and
 * closes with END_PRINT_JOB. Results are read back from job_, from the PDF files in out() and from
 * the arguments that the fake lp logged. Profile entries last between the cases of one test, so a
 * case that depends on an entry has to write it again.
 */
#include "win/accessories/print/print_job.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

class PrintJobTest : public kit::ShellTestOn<kit::Shell, kit::kit_resources, print_resources> {
 protected:
  PrintJobTest() {
    fs::create_directories(out());
    fs::create_directories(bin());
    // PATH is copied before setenv changes it, because the pointer from getenv need not survive
    // that call. With bin() in front, the scripts written below are found before real commands of
    // the same names.
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (bin() + ":" + old_path_).c_str(), 1);
    setenv("PAPERSIZE", "letter", 1);
    // Answers only to -e, naming one destination, "office", which the CUPS: cases use as their
    // device.
    write_script("lpstat", "case \"$1\" in -e) echo office ;; esac\n");
    // Logs one argument per line and appends, so a test that looks at a single run must remove
    // lp.args first.
    write_script("lp", "for a in \"$@\"; do echo \"$a\"; done >> " + windows_dir_.path() + "/lp.args\n");
    WriteProfileString("PDF File,FILE:", "directory", out().c_str());
    WritePrivateProfileString("Marovane", "device", "PDF File,PDFPRINT,FILE:", "Marovane.ini");
  }
  ~PrintJobTest() override {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("PAPERSIZE");
  }
  std::string out() const { return windows_dir_.path() + "/out"; }
  std::string bin() const { return windows_dir_.path() + "/bin"; }
  void write_script(const std::string& name, const std::string& body) {
    std::ofstream(bin() + "/" + name) << "#!/bin/sh\n" << body;
    // The temporary stream above is closed at the end of its statement, so the script is complete
    // before it becomes executable.
    chmod((bin() + "/" + name).c_str(), 0755);
  }
  int files_printed() {
    int n = 0;
    for (const auto& e : fs::directory_iterator(out())) n += e.path().extension() == ".pdf";
    return n;
  }
  std::string lp_args() {
    std::ifstream f(windows_dir_.path() + "/lp.args");
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return all;
  }
  // A whole run: a page with a word on it.
  void print_once(int orientation = 1) {
    // A failed ASSERT returns from print_once alone, not from the calling test. The run is a
    // local, so it also ends on the early return below.
    PrintRun run(shell_, job_, shell_.main_window);
    ASSERT_TRUE(run.started());
    BEGIN_PRINT_JOB(shell_, job_, orientation);
    if (job_.state == kNoJob) return;
    job_.PRINT_MOVE_TO(job_.printer_dc, 240, 240);
    TextOut(job_.printer_dc, 0, 0, "Word", 4);
    END_PRINT_JOB(shell_, job_);
  }
  PrintJob job_;
  std::string old_path_;
};

TEST_F(PrintJobTest, ThePrinterSettingFallsBackToTheWindowsDefault) {
  struct Case {
    const char* own;
    const char* windows;
    const char* device;
    const char* port;
  };
  // A setting without a port, "Desk,PDFPRINT", counts as no setting and yields to the Windows
  // default. In "CUPS: extra" the port stops at the blank. With both settings blank, the names
  // come out empty.
  const Case cases[] = {
      {",,,", "Desk,PDFPRINT,CUPS:", "Desk", "CUPS:"},
      {"Desk,PDFPRINT", "PDF File,PDFPRINT,FILE:", "PDF File", "FILE:"},
      {"office,PDFPRINT,CUPS: extra", "PDF File,PDFPRINT,FILE:", "office", "CUPS:"},
      {",,,", ",,,", "", ""},
  };
  for (const Case& c : cases) {
    WritePrivateProfileString("Marovane", "device", c.own, "Marovane.ini");
    WriteProfileString("windows", "device", c.windows);
    LOAD_PRINTER_SETTING(job_, false, nullptr);
    EXPECT_EQ(job_.device_name, c.device) << c.own;
    EXPECT_EQ(job_.port_name, c.port) << c.own;
    if (*c.device) EXPECT_EQ(job_.driver_file, "PDFPRINT.DRV");
  }
}

TEST_F(PrintJobTest, NoPrinterAtAllSaysSoAndLeavesNothingBehind) {
  WritePrivateProfileString("Marovane", "device", ",,,", "Marovane.ini");
  WriteProfileString("windows", "device", ",,,");
  // Handle counts taken before the run are compared with those after it, so a context or object
  // that the failed start leaves behind shows up as a difference.
  std::size_t objects = sys().gdi().table.handles().size();
  std::size_t contexts = sys().dcs().table.handles().size();
  // The message box holds BEGIN_PRINT_JOB until it is answered, so the run goes through desk_,
  // leaving the test free to find the box and press Return.
  desk_.start([this] {
    PrintRun run(shell_, job_, shell_.main_window);
    BEGIN_PRINT_JOB(shell_, job_, 1);
    return 0;
  });
  HWND note = FindWindow(nullptr, "Please Note");
  ASSERT_TRUE(note);
  EXPECT_EQ(desk_.text(GetDlgItem(note, 100)), "Cannot Access Printer");
  desk_.key(VK_RETURN);
  desk_.settle();
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(job_.state, kNoJob);
  EXPECT_EQ(sys().gdi().table.handles().size(), objects);
  EXPECT_EQ(sys().dcs().table.handles().size(), contexts);
  EXPECT_EQ(files_printed(), 0);
}

TEST_F(PrintJobTest, PageUnitsFollowThePrintableArea) {
  struct Case {
    const char* orientation;
    const char* margin;
    const char* paper;
    int asked;
    int units_x;
    long area_width;
  };
  // The expected widths follow from paper less two margins at 60 dots an inch: Letter upright is
  // 8.5 - 0.5 = 8 inches, or 480, and turned it is 11 - 0.5 = 10.5, or 630. Legal turned is 14 -
  // 2.9 = 11.1 inches, or 666, with the units still 315.
  const Case cases[] = {
      {"portrait", "0.25", "Letter", 1, 240, 480},
      {"portrait", "0.25", "Letter", 2, 315, 630},   // turned as asked
      {"landscape", "0.25", "Letter", 0, 315, 630},  // left as the printer has it: wider than tall
      {"landscape", "0.2", "Letter", 0, 315, 630},   // 10.6 inches is cut to 10.5
      {"landscape", "1.45", "Legal", 0, 315, 666},   // 11.1 inches stays
  };
  for (const Case& c : cases) {
    WriteProfileString("PDF File,FILE:", "orientation", c.orientation);
    WriteProfileString("PDF File,FILE:", "margin", c.margin);
    WriteProfileString("PDF File,FILE:", "paper", c.paper);
    PrintRun run(shell_, job_, shell_.main_window);
    BEGIN_PRINT_JOB(shell_, job_, c.asked);
    ASSERT_NE(job_.state, kNoJob);
    EXPECT_EQ(job_.page_units_x, c.units_x) << c.orientation << " " << c.margin;
    EXPECT_EQ(job_.area_width, c.area_width) << c.orientation << " " << c.margin;
    // Whatever the ratio of dots to units, the full width in units must scale to exactly the
    // printable width: 315 units give 666 dots in the Legal case.
    EXPECT_EQ(job_.SCALE_PRINT_X(job_.page_units_x), job_.area_width);
    END_PRINT_JOB(shell_, job_);
  }
}

TEST_F(PrintJobTest, TwoSidedPrintingAsTheSettingsSay) {
  WritePrivateProfileString("Marovane", "device", "office,PDFPRINT,CUPS:", "Marovane.ini");
  struct Case {
    bool flip;
    const char* duplex_id;
    bool manual_feed;
    const char* sides;
  };
  // Without a DuplexID the flip flag picks the edge. A DuplexID overrides it: "2" gives the short
  // edge with flip off, "1" the long edge with flip on. Manual feed leaves the sides option out
  // altogether.
  const Case cases[] = {
      {false, nullptr, false, "sides=two-sided-long-edge"},
      {true, nullptr, false, "sides=two-sided-short-edge"},
      {false, "2", false, "sides=two-sided-short-edge"},
      {true, "1", false, "sides=two-sided-long-edge"},
      {false, nullptr, true, ""},
  };
  for (const Case& c : cases) {
    fs::remove(windows_dir_.path() + "/lp.args");
    // A null value deletes the entry, so the DuplexID of an earlier case does not carry over.
    WritePrivateProfileString("Marovane", "DuplexID", c.duplex_id, "Marovane.ini");
    job_.flip_facing_page = c.flip;
    PrintRun run(shell_, job_, shell_.main_window);
    BEGIN_PRINT_JOB(shell_, job_, 1);
    ASSERT_NE(job_.state, kNoJob);
    job_.manual_feed_option = c.manual_feed;
    SET_PRINT_DUPLEX(job_);
    END_PRINT_JOB(shell_, job_);
    std::string args = lp_args();
    if (*c.sides)
      EXPECT_NE(args.find(c.sides), std::string::npos) << args;
    else
      EXPECT_EQ(args.find("sides="), std::string::npos) << args;
  }
}

TEST_F(PrintJobTest, ACancelledRunPrintsNothingAndTheNextOnePrints) {
  {
    PrintRun run(shell_, job_, shell_.main_window);
    BEGIN_PRINT_JOB(shell_, job_, 1);
    ASSERT_NE(job_.state, kNoJob);
    HWND abort = FindWindow(nullptr, "Marovane Reports");
    ASSERT_TRUE(abort);
    // Posted, not sent: the Cancel waits in the queue, so the job is still active when the text is
    // drawn and stops in NEW_PRINT_PAGE.
    PostMessage(abort, WM_COMMAND, IDCANCEL, 0);
    TextOut(job_.printer_dc, 0, 0, "x", 1);
    NEW_PRINT_PAGE(shell_, job_);  // the abort procedure takes the Cancel
    EXPECT_FALSE(job_.active);
    END_PRINT_JOB(shell_, job_);
  }
  EXPECT_EQ(files_printed(), 0);
  EXPECT_FALSE(FindWindow(nullptr, "Marovane Reports"));
  // Uses the same job_ again, which proves that the cancelled run left no state that blocks or
  // spoils the next one.
  print_once();
  EXPECT_EQ(files_printed(), 1);
}

TEST_F(PrintJobTest, OneJobAtATime) {
  PrintRun run(shell_, job_, shell_.main_window);
  BEGIN_PRINT_JOB(shell_, job_, 1);
  ASSERT_NE(job_.state, kNoJob);
  // Shares job_ with the run still open, so it must refuse to start, and END_PRINT_JOB must still
  // close the first job while the refused run is in scope.
  PrintRun second(shell_, job_, shell_.main_window);
  EXPECT_FALSE(second.started());
  END_PRINT_JOB(shell_, job_);
}

TEST_F(PrintJobTest, ARunLeftEarlyAbandonsItsDocument) {
  try {
    PrintRun run(shell_, job_, shell_.main_window);
    BEGIN_PRINT_JOB(shell_, job_, 1);
    // Unwinding destroys the run before the handler is entered, so the checks below see what its
    // destructor did without END_PRINT_JOB.
    throw std::runtime_error("abandoned");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(job_.state, kNoJob);
  EXPECT_EQ(files_printed(), 0);
  EXPECT_FALSE(FindWindow(nullptr, "Marovane Reports"));
}

TEST_F(PrintJobTest, ScalesAsTheTables) {
  // 480 dots over 240 units and 630 over 315 both give a factor of 2. SCALE_PRINT_Y also turns the
  // sign, since y grows upward on the page, while UNSCALE_PRINT_Y keeps it.
  job_.area_width = 480;
  job_.area_height = 630;
  job_.page_units_x = 240;
  job_.page_units_y = 315;
  EXPECT_EQ(job_.SCALE_PRINT_X(5760), 11520);
  EXPECT_EQ(job_.SCALE_PRINT_Y(7560), -15120);
  EXPECT_EQ(job_.UNSCALE_PRINT_X(11520), 5760);
  EXPECT_EQ(job_.UNSCALE_PRINT_Y(15120), 7560);
  EXPECT_EQ(TWIPS_TO_DOTS_X(1440), 301);
  EXPECT_EQ(TWIPS_TO_DOTS_Y(-1440), 301);
}

}  // namespace
}  // namespace mrv::accessories

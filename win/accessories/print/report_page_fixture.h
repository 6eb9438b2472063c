// The fixture of the tests of printed report pages: an installation with one person, Anna Berg (user 1, the
// current user), the client's shell on it with the file printer "PDF File" writing into the test's own
// directory, plain [intl] dates ("10 March 2025", "March 2025") and times ("9:00"), and the pages read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/win16.h"
#include "store/users/system_header.h"
#include "tests/installation.h"
#include "win/accessories/print/print_job.h"
#include "win/accessories/print/print_resources.h"
#include "win/accessories/print/print_test_pages.h"
#include "win/kit/shell_test_fixture.h"

namespace mrv::accessories::testing {

namespace fs = std::filesystem;

struct WithInstallation {
  mrv::testing::Installation inst;
};

inline std::string month_name(int m) {
  static const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
  return names[m - 1];
}

// A plain long date: "10 March 2025", "March 2025" without the day.
inline std::string long_date(const DosDate& d, int flags) {
  std::string month = month_name(d.month) + " " + std::to_string(d.year.get());
  return flags & 0x04 ? month : std::to_string(d.day) + " " + month;
}

// Points from the paper's corner of a page-unit place on a portrait Letter page (a quarter inch margin).
inline double points(int units) { return 18 + units / 10.0; }

class ReportPageTest : protected WithInstallation,
                         public kit::ShellTestOn<kit::Shell, kit::kit_resources, print_resources> {
 protected:
  ReportPageTest() : ShellTestOn(inst.data) {
    inst.add("BERG, ANNA", 1);
    LOAD_SYSTEM_HEADER(session_);
    session_.client.current_user = session_.client.logon_user = 1;
    fs::create_directories(out());
    setenv("PAPERSIZE", "letter", 1);
    win::WriteProfileString("PDF File,FILE:", "directory", out().c_str());
    win::WritePrivateProfileString("Marovane", "device", "PDF File,PDFPRINT,FILE:", "Marovane.ini");
    job_.session = &session_;
    job_.format_date = long_date;
    job_.format_time = [](HourMinute t, int) { return std::to_string(t >> 8) + ":" + std::to_string(t & 0xFF); };
  }
  ~ReportPageTest() override { unsetenv("PAPERSIZE"); }
  std::string out() const { return windows_dir_.path() + "/out"; }

  // Prints the pages, each drawn by one call, and reads the words back.
  std::vector<PdfWord> print(const std::vector<std::function<void()>>& pages) {
    std::vector<PdfWord> words = print_job([&] {
      for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i) NEW_PRINT_PAGE(shell_, job_);
        pages[i]();
      }
    });
    EXPECT_EQ(pages_, static_cast<int>(pages.size()));
    return words;
  }
  // One job that the call draws, in the orientation asked (1 portrait, 2 landscape); pages_ its page count.
  std::vector<PdfWord> print_job(const std::function<void()>& draw, int orientation = 1) {
    for (const auto& e : fs::directory_iterator(out())) fs::remove(e.path());
    {
      PrintRun run(shell_, job_, shell_.main_window);
      BEGIN_PRINT_JOB(shell_, job_, orientation);
      EXPECT_NE(job_.state, kNoJob);
      draw();
      END_PRINT_JOB(shell_, job_);
    }
    auto files = pdfs_in(out());
    EXPECT_EQ(files.size(), 1u);
    pages_ = 0;
    if (files.empty()) return {};
    pdf_ = files[0].string();
    pages_ = pdf_pages(pdf_);
    return pdf_words(pdf_);
  }
  static std::vector<const PdfWord*> find(const std::vector<PdfWord>& words, const std::string& text, int page) {
    std::vector<const PdfWord*> found;
    for (const auto& w : words)
      if (w.page == page && w.text == text) found.push_back(&w);
    return found;
  }
  // The word after the first `label` on the page.
  static std::string after(const std::vector<PdfWord>& words, const std::string& label, int page) {
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
      if (words[i].page == page && words[i].text == label) return words[i + 1].text;
    return {};
  }

  PrintJob job_;
  int pages_ = 0;
  std::string pdf_;
};

}  // namespace mrv::accessories::testing

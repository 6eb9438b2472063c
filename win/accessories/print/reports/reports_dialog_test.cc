#include "win/accessories/print/reports/reports_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/items/save_item.h"
#include "store/users/access_rights.h"
#include "tests/book_builder.h"
#include "tests/new_appointment.h"
#include "win/accessories/print/print_ids.h"
#include "win/accessories/print/report_page_fixture.h"
#include "win/accessories/print/reports/reports_ids.h"

namespace mrv::accessories {
namespace {

using mrv::testing::make_date;
using namespace mrv::win;

class ReportsDialogTest : public testing::ReportPageTest {
 protected:
  ReportsDialogTest() {
    LoadLibrary("TWIRL.DLL");
    clock_.set({{0, 0, 0, 12}, {12, 3, 2025}});  // typed two-digit years lie in this century
    host_.pick_people = [] { return std::optional<UserSet>{}; };
    host_.show_views_at = [this](const DosDate& d) { shown_at_ = d; };
    host_.run.not_available = [this] { ++not_available_; };
    host_.run.reload_views = [this] { ++reloads_; };
  }
  HWND open(const DosDate& date) {
    host_.current_date = date;
    desk_.start([this] {
      result_ = RUN_REPORTS_DLG(shell_, job_, shell_.main_window, host_);
      return 0;
    });
    return dialog("Report Options");
  }
  void click(HWND dlg, int id) {
    desk_.click(GetDlgItem(dlg, id), {4, 4});
    desk_.settle();
  }
  void set_text(HWND dlg, int id, const char* text) {
    SetDlgItemText(dlg, id, text);
    SetFocus(GetDlgItem(dlg, id));
    SetFocus(GetDlgItem(dlg, kReportFilter));  // leaving the field
    desk_.settle();
  }

  ReportsHost host_;
  int result_ = -1, not_available_ = 0, reloads_ = 0;
  DosDate shown_at_{};
};

// Each kind shows its own controls and hides the rest.
TEST_F(ReportsDialogTest, EachKindShowsItsControls) {
  HWND dlg = open(make_date(12, 3, 2025));
  ASSERT_TRUE(dlg);
  struct Case {
    int radio;
    std::vector<int> shown, hidden;
  } cases[] = {
      {kReportOrganizerKind, {kReportNote, kReportStartDate, kReportEndDate, kReportMonth, kReportFyi},
       {kReportAppointments, kReportProof, kReportFilter, kReportPlannerFormat}},
      {kReportPlannersKind, {kReportPlannerFormat, kReportWeekOfLabel, kReportStartDate, kReportFyi},
       {kReportEndDate, kReportStartLabel, kReportNote}},
      {kReportSummaryKind, {kReportProof, kReportDraft, kReportStartStep, kReportEndStep, kReportAppointments,
                            kReportTasks, kReportENotes, kReportSaturday, kReportSunday, kReportFilter,
                            kReportTemplate},
       {kReportFyi, kReportNote, kReportMonthCombo}},
      {kReportDetailedKind, {kReportProof, kReportFilter, kReportENotes}, {kReportTemplate, kReportFyi}},
      {kReportMonthlyKind, {kReportMonthlyFormat, kReportMonthCombo, kReportMonthOfLabel, kReportTenLines,
                            kReportVariableBoxes, kReportOneLineLarge},
       {kReportStartDate, kReportBeginningLabel, kReportENotes}},
      {kReportMonthlyFyiKind, {kReportMonthCombo, kReportOneLine}, {kReportMonthlyFormat, kReportFilter}},
      {kReportCompletedKind, {kReportProof, kReportSaturday, kReportStartDate}, {kReportAppointments, kReportFilter}},
      {kReportGroupKind, {kReportVertical, kReportOnePagePerDay, kReportTemplate, kReportAppointments},
       {kReportENotes, kReportPeople}},
  };
  for (const auto& c : cases) {
    click(dlg, c.radio);
    for (int id : c.shown) EXPECT_TRUE(shown(dlg, id)) << c.radio << " shows " << id;
    for (int id : c.hidden) EXPECT_FALSE(shown(dlg, id)) << c.radio << " hides " << id;
  }
  click(dlg, IDCANCEL);
}

// The options stand on the library's grey face, where its radio buttons and check boxes show whole (on white
// their lower, white-lit edges vanish).
TEST_F(ReportsDialogTest, TheOptionsStandOnTheGreyFace) {
  HWND dlg = open(make_date(12, 3, 2025));
  ASSERT_TRUE(dlg);
  EXPECT_EQ(desk_.pixel(dlg, {2, 2}), RGB(192, 192, 192));
  HWND radio = GetDlgItem(dlg, kReportOrganizerKind);
  RECT r;
  GetClientRect(radio, &r);
  EXPECT_EQ(desk_.pixel(radio, {r.right - 2, r.bottom / 2}), RGB(192, 192, 192));
  click(dlg, IDCANCEL);
}

// Switching kinds keeps each kind's boxes; a weekly planner starts on its Monday; a Sunday goes back six days.
TEST_F(ReportsDialogTest, KindsKeepTheirBoxesAndPlannersTheirMonday) {
  HWND dlg = open(make_date(12, 3, 2025));  // a Wednesday
  click(dlg, kReportSummaryKind);
  click(dlg, kReportSaturday);
  click(dlg, kReportDetailedKind);
  EXPECT_FALSE(IsDlgButtonChecked(dlg, kReportSaturday));
  click(dlg, kReportSummaryKind);
  EXPECT_TRUE(IsDlgButtonChecked(dlg, kReportSaturday));
  EXPECT_EQ(item_text(dlg, kReportStartDate), "03/12/25");
  click(dlg, kReportPlannersKind);  // the first format, 3-Week, is a weekly one
  EXPECT_EQ(item_text(dlg, kReportStartDate), "03/10/25");
  click(dlg, IDCANCEL);
  EXPECT_EQ(result_, IDCANCEL);
  EXPECT_EQ(shown_at_, make_date(12, 3, 2025)) << "the views shown at their date again";
  dlg = open(make_date(16, 3, 2025));  // a Sunday
  click(dlg, kReportPlannersKind);
  EXPECT_EQ(item_text(dlg, kReportStartDate), "03/10/25");
  click(dlg, IDCANCEL);
}

// The planner's format is chosen in its drop-down list by mouse and by keys, though each choice lays the
// dialog out again.
TEST_F(ReportsDialogTest, APlannerFormatIsChosenInTheDroppedList) {
  HWND dlg = open(make_date(12, 3, 2025));
  click(dlg, kReportPlannersKind);
  HWND combo = GetDlgItem(dlg, kReportPlannerFormat);
  click(dlg, kReportPlannerFormat);
  ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  RECT box;
  GetWindowRect(combo, &box);
  HWND list = WindowFromPoint({box.left + 5, box.bottom + 5});
  const int row = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  desk_.click(list, {5, kPlannerOneWeek * row + row / 2});
  desk_.settle();
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), kPlannerOneWeek);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, kReportTasks))) << "the 1-Week page's boxes";
  EXPECT_EQ(GetFocus(), combo);
  desk_.key(VK_F4);
  desk_.key(VK_UP);
  desk_.key(VK_RETURN);
  desk_.settle();
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), kPlannerWeeklySmall);
  EXPECT_TRUE(desk_.running()) << "Enter chose in the list, not the dialog's OK";
  click(dlg, IDCANCEL);
}

// An end typed before the start is raised to it; a date that cannot be read keeps the focus, with a beep.
TEST_F(ReportsDialogTest, DateFields) {
  HWND dlg = open(make_date(12, 3, 2025));
  click(dlg, kReportSummaryKind);
  set_text(dlg, kReportEndDate, "03/01/25");
  EXPECT_EQ(item_text(dlg, kReportEndDate), "03/12/25");
  desk_.clear_journal();
  SetDlgItemText(dlg, kReportStartDate, "31/31/31");
  SetFocus(GetDlgItem(dlg, kReportStartDate));
  SetFocus(GetDlgItem(dlg, kReportFilter));
  desk_.settle();
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kReportStartDate);
  bool beeped = false;
  for (const auto& e : desk_.journal()) beeped |= e.describe().rfind("beep", 0) == 0;
  EXPECT_TRUE(beeped);
  click(dlg, IDCANCEL);
}

// OK prints the choice, closes the options and writes the settings under their keys as spelled.
TEST_F(ReportsDialogTest, OkPrintsAndKeepsTheSettings) {
  UserSet own{};
  TOGGLE_BIT(own.bits, 1);
  mrv::testing::put_new_appointment(session_, 1, make_date(12, 3, 2025), own, {}, "Budget talk");
  ASSERT_TRUE(SAVE_ITEM(session_));
  HWND dlg = open(make_date(12, 3, 2025));
  click(dlg, kReportSummaryKind);
  click(dlg, kReportSunday);
  click(dlg, IDOK);
  EXPECT_FALSE(desk_.running());
  EXPECT_EQ(result_, IDOK);
  auto files = testing::pdfs_in(out());
  ASSERT_EQ(files.size(), 1u);
  const std::string text = testing::page_text(testing::pdf_words(files[0].string()), 1);
  EXPECT_NE(text.find("Budget talk"), std::string::npos) << text;
  EXPECT_EQ(GetPrivateProfileInt("Marovane", "PrintSummarytions", 0, "Marovane.ini"),
            static_cast<UINT>(kIncludeAppointments | kIncludeSunday));
  EXPECT_EQ(GetPrivateProfileInt("Marovane", "PrintOrganizerPullValue", 9, "Marovane.ini"), 0u);
  EXPECT_EQ(reloads_, 1);
  EXPECT_EQ(job_.state, kNoJob);
}

// What RUN_REPORT refuses shows its message and prints nothing: an organizer of more than seven days on (the 1st
// to the 9th), a guest without the group-view right, and the detailed report for a guest who sees only the
// beginnings of texts (who may print the summary).
TEST_F(ReportsDialogTest, RefusedRunsSayWhyAndPrintNothing) {
  UserSet own{};
  TOGGLE_BIT(own.bits, 1);
  mrv::testing::put_new_appointment(session_, 1, make_date(3, 3, 2025), own, {}, "Budget talk");
  ASSERT_TRUE(SAVE_ITEM(session_));
  const struct {
    const char* what;
    bool guest;
    std::uint16_t rights;
    int kind;
    const char* end;
    const char* message;  // nullptr: it prints
  } cases[] = {
      {"organizer 1st to 8th", false, 0, kReportOrganizerKind, "03/08/25", nullptr},
      {"organizer 1st to 9th", false, 0, kReportOrganizerKind, "03/09/25", "Error: You are Running more than "},
      {"guest without 0x100", true, kRightAppointments, kReportSummaryKind, "03/07/25", "Function not allowed"},
      {"guest with 0x10, detailed", true, kRightAppointments | kRightGroupGraph | kRightShortDescriptions,
       kReportDetailedKind, "03/07/25", "Function not allowed"},
      {"guest with 0x10, summary", true, kRightAppointments | kRightGroupGraph | kRightShortDescriptions,
       kReportSummaryKind, "03/07/25", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : testing::fs::directory_iterator(out())) testing::fs::remove(e.path());
    session_.client.guest_access = c.guest;
    session_.client.guest_rights = c.rights;
    HWND dlg = open(make_date(1, 3, 2025));
    click(dlg, c.kind);
    set_text(dlg, kReportEndDate, c.end);
    click(dlg, IDOK);
    if (c.message) {
      HWND note = dialog("Please Note");
      ASSERT_TRUE(note);
      EXPECT_NE(item_text(note, 100).find(c.message), std::string::npos) << item_text(note, 100);
      desk_.key(VK_RETURN);
      desk_.settle();
      EXPECT_TRUE(testing::pdfs_in(out()).empty());
    } else {
      EXPECT_FALSE(testing::pdfs_in(out()).empty());
    }
    if (desk_.running()) click(dlg, IDCANCEL);
    EXPECT_FALSE(desk_.running());
  }
}

// Bubble help comes on over the options when the client has it and goes off with them; the dialog's own
// background is the client's dialog grey.
TEST_F(ReportsDialogTest, BubbleHelpAndColoursWhileTheOptionsAreOpen) {
  HWND over = HWND{};
  int off = 0;
  host_.bubble_help_on = [&](HWND d) {
    over = d;
    return true;
  };
  host_.bubble_help_off = [&] { ++off; };
  HWND dlg = open(make_date(12, 3, 2025));
  EXPECT_EQ(over, dlg);
  EXPECT_EQ(off, 0);
  const auto colour = [&](WORD kind) {
    return REPORTSDLG(dlg, WM_CTLCOLOR, 0, MAKELONG(static_cast<WORD>(0), kind));
  };
  EXPECT_EQ(colour(CTLCOLOR_DLG), static_cast<BOOL>(static_cast<WORD>(GetStockObject(LTGRAY_BRUSH))));
  EXPECT_EQ(colour(CTLCOLOR_EDIT), FALSE) << "the controls keep their own colours";
  click(dlg, IDCANCEL);
  EXPECT_EQ(off, 1);
}

// A template chosen in the options but gone when the report runs: text 199 says so, and nothing is printed
// through it.
TEST_F(ReportsDialogTest, AMissingTemplateIsReported) {
  const std::string file = inst.data + "/GONE.RPG";
  { std::ofstream(file) << "\"Title\",\"Key:\",\"\",10,1440\n"; }
  HWND dlg = open(make_date(12, 3, 2025));
  click(dlg, kReportSummaryKind);
  ASSERT_EQ(SendDlgItemMessage(dlg, kReportTemplate, CB_GETCOUNT, 0, 0), 2);
  SendDlgItemMessage(dlg, kReportTemplate, CB_SETCURSEL, 1, 0);
  testing::fs::remove(file);
  click(dlg, IDOK);
  HWND note = dialog("Please Note");
  ASSERT_TRUE(note);
  EXPECT_EQ(item_text(note, 100), "Error: Template File Not Found");
  desk_.key(VK_RETURN);
  desk_.settle();
  if (desk_.running()) click(dlg, IDCANCEL);
  for (const auto& pdf : testing::pdfs_in(out()))
    EXPECT_EQ(testing::page_text(testing::pdf_words(pdf.string()), 1).find("Title"), std::string::npos);
}

// Enter in the organizer's note starts a new line there instead of printing; the two lines print on the sheet.
TEST_F(ReportsDialogTest, EnterInTheNoteIsANewLine) {
  HWND dlg = open(make_date(12, 3, 2025));
  click(dlg, kReportOrganizerKind);
  SetFocus(GetDlgItem(dlg, kReportNote));
  desk_.settle();
  desk_.type("Bring the keys");
  desk_.key(VK_RETURN);
  desk_.type("Call home");
  desk_.settle();
  EXPECT_TRUE(desk_.running()) << "Enter did not press OK";
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kReportNote);
  EXPECT_NE(item_text(dlg, kReportNote).find("keys\r\nCall"), std::string::npos) << item_text(dlg, kReportNote);
  click(dlg, IDOK);
  EXPECT_EQ(result_, IDOK);
  auto files = testing::pdfs_in(out());
  ASSERT_EQ(files.size(), 1u);
  const std::vector<testing::PdfWord> words = testing::pdf_words(files[0].string());
  auto bring = find(words, "Bring", 1), call = find(words, "Call", 1);
  ASSERT_EQ(bring.size(), 1u) << testing::page_text(words, 1);
  ASSERT_EQ(call.size(), 1u) << testing::page_text(words, 1);
  EXPECT_NEAR(call[0]->x, bring[0]->x, 1.5);
  EXPECT_GT(call[0]->y, bring[0]->y) << "the second line under the first";
}

// Preview draws the first page in its window and leaves the options open; it prints nothing.
TEST_F(ReportsDialogTest, PreviewShowsPageOneAndKeepsTheOptions) {
  UserSet own{};
  TOGGLE_BIT(own.bits, 1);
  mrv::testing::put_new_appointment(session_, 1, make_date(12, 3, 2025), own, {}, "Budget talk");
  ASSERT_TRUE(SAVE_ITEM(session_));
  HWND dlg = open(make_date(12, 3, 2025));
  click(dlg, kReportSummaryKind);
  click(dlg, kReportPreview);
  HWND preview = dialog("Printer Preview");
  ASSERT_TRUE(preview);
  HWND page = GetDlgItem(preview, kPreviewPage);
  RECT r{};
  GetClientRect(page, &r);
  int inked = 0;
  for (int y = 0; y < r.bottom; y += 2)
    for (int x = 0; x < r.right; x += 2) inked += desk_.pixel(page, {x, y}) != RGB(255, 255, 255);
  EXPECT_GT(inked, 50) << "the page is drawn";
  click(preview, IDOK);
  EXPECT_FALSE(IsWindow(preview));
  EXPECT_TRUE(IsWindow(dlg)) << "the options stay open";
  EXPECT_TRUE(testing::pdfs_in(out()).empty());
  EXPECT_EQ(job_.state, kNoJob);
  EXPECT_FALSE(job_.preview);
  click(dlg, IDCANCEL);
}

}  // namespace
}  // namespace mrv::accessories

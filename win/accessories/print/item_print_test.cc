#include "win/accessories/print/item_print.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/items/save_item.h"
#include "store/phone/phone_message.h"
#include "tests/book_builder.h"
#include "tests/new_appointment.h"
#include "win/accessories/print/print_ids.h"
#include "win/accessories/print/report_page_fixture.h"

namespace mrv::accessories {
namespace {

using mrv::testing::make_date;
using testing::PdfWord;
using testing::points;
using namespace mrv::win;

class ItemPrintTest : public testing::ReportPageTest {
 protected:
  // Anna's appointment with the guests given, as saved with their copies.
  ItemRecord appointment(const std::vector<int>& guests, const std::string& text) {
    UserSet set{};
    TOGGLE_BIT(set.bits, 1);
    for (int g : guests) TOGGLE_BIT(set.bits, g);
    mrv::testing::put_new_appointment(session_, 1, make_date(12, 3, 2025), set, {}, text);
    EXPECT_TRUE(SAVE_ITEM(session_));
    return session_.edit.item.record;
  }
  std::vector<PdfWord> print_item(const ItemRecord& item, int options) {
    for (const auto& e : testing::fs::directory_iterator(out())) testing::fs::remove(e.path());
    PRINT_ITEM(shell_, job_, shell_.main_window, item, options);
    auto files = testing::pdfs_in(out());
    pages_ = 0;
    if (files.size() != 1) return {};
    pages_ = testing::pdf_pages(files[0].string());
    return testing::pdf_words(files[0].string());
  }
};

// Eleven people (Anna, the originator, and ten guests) print five to a line from x 800 on, in three lines.
TEST_F(ItemPrintTest, AGuestListOfElevenPeople) {
  std::vector<int> guests;
  for (int n = 2; n <= 11; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "P%02d", n);
    inst.add(name, n);
    guests.push_back(n);
  }
  LOAD_SYSTEM_HEADER(session_);
  const ItemRecord item = appointment(guests, "Kick-off");
  std::vector<PdfWord> words = print_item(item, kItemPrintGuests);
  ASSERT_EQ(pages_, 1);
  const int columns[] = {800, 1792, 2784, 3776, 4768};
  auto anna = find(words, "-BERG,", 1);
  ASSERT_EQ(anna.size(), 1u) << testing::page_text(words, 1);
  EXPECT_NEAR(anna[0]->x, points(columns[0] + 72), 1.5);
  const double first_line = anna[0]->y;
  for (int n = 2; n <= 11; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "-P%02d", n);
    auto found = find(words, name, 1);
    ASSERT_EQ(found.size(), 1u) << name << ": " << testing::page_text(words, 1);
    EXPECT_NEAR(found[0]->x, points(columns[(n - 1) % 5] + 72), 1.5) << name;
    EXPECT_NEAR(found[0]->y, first_line + 12.0 * ((n - 1) / 5), 1.0) << name << " on line " << (n - 1) / 5 + 1;
  }
  EXPECT_NE(testing::page_text(words, 1).find("Description Kick-off"), std::string::npos) << testing::page_text(words, 1);
}

// A nine-line text that would start at y 7000 moves to the next page, under its header.
TEST_F(ItemPrintTest, ALongTextMovesToTheNextPage) {
  const ItemRecord item = appointment({}, "x");
  std::string text;
  for (int n = 1; n <= 9; ++n) text += "Line" + std::to_string(n) + std::string(1, '\0');
  int page = 1;
  std::vector<PdfWord> words = print_job([&] {
    PRINT_ITEM_HEADER(job_, item, page);
    PRINT_ITEM_TEXT_BLOCK(job_, "Description", item, text, 7000, page);
  });
  EXPECT_EQ(page, 2);
  EXPECT_EQ(pages_, 2);
  EXPECT_EQ(find(words, "Line1", 2).size(), 1u);
  EXPECT_EQ(find(words, "Description", 1).size(), 0u);
  EXPECT_NE(testing::page_text(words, 2).find("Page: 2"), std::string::npos) << testing::page_text(words, 2);
}

// Asking first: "Print Attached Notes" alone gives options 7 (the guest list comes with it).
TEST_F(ItemPrintTest, TheDialogsOptions) {
  struct Case {
    int box;
    int options;
  } cases[] = {{kItemPrintNotesBox, 7}, {kItemPrintGuestBox, 3}, {kItemPrintDetailedBox, 11}};
  for (const auto& c : cases) {
    int result = -1;
    desk_.start([&] {
      result = DialogBoxParam(shell_.instance, "PrintAppointmentDlg", shell_.main_window, PRINTAPPOINTMENTDLG, 0);
      return 0;
    });
    HWND dlg = dialog("Print Item");
    ASSERT_TRUE(dlg);
    CheckDlgButton(dlg, c.box, 1);
    desk_.post(dlg, WM_COMMAND, IDOK, 0);
    desk_.settle();
    EXPECT_EQ(result, c.options) << c.box;
  }
}

// A running job refuses another with a beep.
TEST_F(ItemPrintTest, ABusyJobBeeps) {
  const ItemRecord item = appointment({}, "Dentist");
  job_.state = 0;
  desk_.clear_journal();
  EXPECT_TRUE(print_item(item, 0).empty());
  bool beeped = false;
  for (const auto& e : desk_.journal()) beeped |= e.describe().rfind("beep", 0) == 0;
  EXPECT_TRUE(beeped);
  job_.state = kNoJob;
}

// A phone message prints its slip: the caller, the ticked boxes, and "Completed:" only once it is done.
TEST_F(ItemPrintTest, APhoneMessagesSlip) {
  for (bool done : {false, true}) {
    PhoneMessage m{};
    put_field_text(m.caller, "Jan Holm");
    put_field_text(m.company, "Holm & Sons");
    put_field_text(m.lines[0], "About the invoice");
    m.received_date = make_date(12, 3, 2025);
    m.received_time = make_hour_minute(9, 30);
    m.flags = static_cast<std::uint16_t>(kPhonePleaseCall | (done ? kPhoneDone : 0));
    const ItemRecord item = appointment({}, "x");
    ItemRecord message = item;
    message.flags2 = static_cast<std::uint16_t>(message.flags2 | kItem2EntryForm);
    int page = 1;
    std::vector<PdfWord> words = print_job([&] {
      PRINT_ITEM_TEXT_BLOCK(job_, "Description", message,
                            std::string_view(reinterpret_cast<const char*>(&m), sizeof m), 780, page);
    });
    const std::string text = testing::page_text(words, 1);
    EXPECT_NE(text.find("Jan Holm"), std::string::npos) << text;
    EXPECT_NE(text.find("About the invoice"), std::string::npos) << text;
    EXPECT_NE(text.find("Please Call"), std::string::npos) << text;
    EXPECT_NE(text.find("URGENT"), std::string::npos) << text;
    EXPECT_EQ(text.find("Completed:") != std::string::npos, done) << text;
    EXPECT_NE(text.find("03/12/25-9:30"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace mrv::accessories

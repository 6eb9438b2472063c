/*
 * These tests print appointments and phone slips through the report page fixture, then read the
 * resulting PDF files back as words with a page and a position. Most go through print_item, which
 * empties the output folder, calls PRINT_ITEM and accepts exactly one PDF. The page break and
 * phone slip tests call the header and text block functions directly inside print_job. Expected
 * positions are given in the page units of the drawing code and converted with points() before
 * they are compared. The dialog test prints nothing and looks only at the option bits the dialog
 * returns.
 */
#include "win/accessories/print/item_print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win/win16.h"
#include "store/base/bitmap.h"
#include "store/books/text_heap.h"
#include "store/cards/card_fields.h"
#include "store/directory/dir_users.h"
#include "store/directory/dirstr.h"
#include "store/exchange/remote_guest_format.h"
#include "store/files/opener.h"
#include "store/users/user_records.h"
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
    // Bits are toggled, not set, so the guests must be distinct and must not include 1: a repeated
    // number would clear its own bit again.
    UserSet set{};
    TOGGLE_BIT(set.bits, 1);
    for (int g : guests) TOGGLE_BIT(set.bits, g);
    mrv::testing::put_new_appointment(session_, 1, make_date(12, 3, 2025), set, {}, text);
    EXPECT_TRUE(SAVE_ITEM(session_));
    return session_.edit.item.record;
  }
  std::vector<PdfWord> print_item(const ItemRecord& item, int options, std::uint32_t guest = 0) {
    // PDFs of an earlier print go first, because a test may print several times and the file count
    // below must speak for this print alone.
    for (const auto& e : testing::fs::directory_iterator(out())) testing::fs::remove(e.path());
    PRINT_ITEM(shell_, job_, shell_.main_window, item, options, guest);
    auto files = testing::pdfs_in(out());
    pages_ = 0;
    // No file, or more than one, gives an empty list with pages_ at 0; the busy job test relies on
    // this to see that nothing was printed.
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
  // The columns lie 992 units apart, and the name word begins 72 units into its column. P07 shows
  // the rule: (7 - 1) % 5 = 1 puts it at 1792 + 72, and (7 - 1) / 5 = 1 puts it on the second
  // line, 12 points down.
  const int columns[] = {800, 1792, 2784, 3776, 4768};
  auto anna = find(words, "-BERG,", 1);
  ASSERT_EQ(anna.size(), 1u) << testing::page_text(words, 1);
  EXPECT_NEAR(anna[0]->x, points(columns[0] + 72), 1.5);
  // Lines are measured from Anna's own y, so the check does not depend on how tall the header is.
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

// The detailed list gives each guest a line of his own with his title at x + 1000 and his phone with its
// extension at x + 3000, each cut within its card field; the remote guests follow under "Guests:" with their
// answer letters, and their notes are printed with the local ones, one remote guest's alone when asked.
TEST_F(ItemPrintTest, TheDetailedListAndTheRemoteGuestsWithTheirNotes) {
  inst.add("CARL DAHL", 2);
  LOAD_SYSTEM_HEADER(session_);
  ASSERT_EQ(ADD_USER_DIR_ENTRY(session_, 2, "CARL DAHL", 0), 1);
  UserRecord carl{};
  READ_USER_NAME(session_, 2, &carl, false);
  // The directory id addresses the entry read and updated next, so a zero here must stop the test.
  ASSERT_NE(carl.dir_id, 0u);
  {
    // The inner scope ends the life of the SharedFile before the appointment is saved and printed.
    SharedFile directory = OPEN_DATA_FILE(session_, kDirectoryFile, -1, kDirOpenMode);
    DirEntry entry{};
    READ_DIR_ENTRY(session_, directory.handle(), carl.dir_id, entry);
    set_card_text(entry, kCardTitle, "Head of sales");
    set_card_text(entry, kCardVoice, "555-0100");
    set_card_text(entry, kCardVoiceExt, "12");
    ASSERT_TRUE(UPDATE_DIR_ENTRY(session_, directory.handle(), carl.dir_id, entry));
  }
  ItemRecord item = appointment({2}, "Review");
  const std::string note = "Bring the figures";
  const std::optional<std::uint32_t> at =
      STORE_TEXT(session_, 1, std::span(reinterpret_cast<const std::uint8_t*>(note.data()), note.size()));
  ASSERT_TRUE(at);
  // The block is one head followed by fixed-size guest records; guest i starts at
  // kGuestListHeadSize + i * kRemoteGuestSize.
  std::vector<std::uint8_t> block(kGuestListHeadSize + 2 * kRemoteGuestSize);
  GuestListHead head{};
  head.length = kGuestListHeadSize;
  head.entry_size = kRemoteGuestSize;
  head.entries = 2;
  std::memcpy(block.data(), &head, sizeof head);
  // Zoe is stored ahead of Abe on purpose: the print is expected to put Abe in the first column,
  // so stored order would fail the test.
  const struct {
    const char* name;
    std::uint16_t state;
    std::uint32_t id;
  } remote[] = {{"ZOE FAR", kGuestSent | kGuestAccepted | kGuestAnswerNotTaken, 700}, {"ABE FAR", kGuestSent, 701}};
  for (int i = 0; i < 2; ++i) {
    RemoteGuest g{};
    // The name is copied without its terminator; the zero-filled record supplies it.
    std::memcpy(g.name, remote[i].name, std::strlen(remote[i].name));
    g.length = kRemoteGuestSize;
    g.dir_id = remote[i].id;
    g.state = remote[i].state;
    // Only Zoe gets an answer text, found through the heap offset STORE_TEXT returned and its
    // length. Abe's fields stay zero.
    if (i == 0) g.answer_offset = *at, g.answer_length = static_cast<std::uint16_t>(note.size());
    std::memcpy(block.data() + kGuestListHeadSize + i * kRemoteGuestSize, &g, sizeof g);
  }
  ASSERT_TRUE(ADD_REMOTE_GUEST_BLOCK(session_, item, block));

  std::vector<PdfWord> words = print_item(item, kItemPrintGuests | kItemPrintDetailedGuests | kItemPrintNotes);
  const std::string text = testing::page_text(words, 1);
  auto carl_at = find(words, "-CARL", 1), title = find(words, "Head", 1), phone = find(words, "555-0100", 1);
  ASSERT_EQ(carl_at.size(), 1u) << text;
  ASSERT_EQ(title.size(), 1u) << text;
  ASSERT_EQ(phone.size(), 1u) << text;
  EXPECT_NEAR(title[0]->x, points(800 + 1000), 1.5);
  EXPECT_NEAR(phone[0]->x, points(800 + 3000), 1.5);
  EXPECT_NE(text.find("555-0100 Ext:12"), std::string::npos) << text;
  EXPECT_GT(carl_at[0]->y, find(words, "-BERG,", 1)[0]->y) << "one detailed guest a line";
  EXPECT_NE(text.find("Guests:"), std::string::npos) << text;
  auto abe = find(words, "-ABE", 1), zoe = find(words, "-ZOE", 1);
  ASSERT_EQ(abe.size(), 1u) << text;
  ASSERT_EQ(zoe.size(), 1u) << text;
  EXPECT_NEAR(abe[0]->x, points(800 + 72), 1.5) << "in name order";
  EXPECT_NEAR(zoe[0]->x, points(800 + 992 + 72), 1.5);
  EXPECT_NE(text.find("Attached Note From ZOE FAR Bring the figures"), std::string::npos) << text;

  // 701 is Abe's directory id and 700 is Zoe's. The same item is printed for both, so only the
  // guest argument decides whether the note appears.
  const std::string one = testing::page_text(print_item(item, kItemPrintNotes | kItemPrintOneRemoteNote, 701), 1);
  EXPECT_EQ(one.find("Bring the figures"), std::string::npos) << "Abe sent no note: " << one;
  EXPECT_NE(testing::page_text(print_item(item, kItemPrintNotes | kItemPrintOneRemoteNote, 700), 1)
                .find("Bring the figures"),
            std::string::npos);
}

// A nine-line text that would start at y 7000 moves to the next page, under its header.
TEST_F(ItemPrintTest, ALongTextMovesToTheNextPage) {
  const ItemRecord item = appointment({}, "x");
  std::string text;
  // Each line ends in a zero byte. It is appended as a one-character string because += "\0" would
  // add nothing.
  for (int n = 1; n <= 9; ++n) text += "Line" + std::to_string(n) + std::string(1, '\0');
  int page = 1;
  std::vector<PdfWord> words = print_job([&] {
    PRINT_ITEM_HEADER(job_, item, page);
    // From 7000 only 300 units remain before kItemPageEnd, too few for nine lines. The block moves
    // as a whole, label included, and counts page up through the reference.
    PRINT_ITEM_TEXT_BLOCK(job_, "Description", item, text, 7000, page);
  });
  EXPECT_EQ(page, 2);
  EXPECT_EQ(pages_, 2);
  EXPECT_EQ(find(words, "Line1", 2).size(), 1u);
  EXPECT_EQ(find(words, "Description", 1).size(), 0u);
  // The test prints the header for page 1 only, so a header on page 2 must come from the text
  // block.
  EXPECT_NE(testing::page_text(words, 2).find("Page: 2"), std::string::npos) << testing::page_text(words, 2);
}

// Asking first: "Print Attached Notes" alone gives options 7 (the guest list comes with it).
TEST_F(ItemPrintTest, TheDialogsOptions) {
  // The results are sums of option bits, with kItemPrintAsk (1) still in them: notes give 1 + 2 +
  // 4 = 7, guests 1 + 2 = 3, and the detailed list 1 + 2 + 8 = 11.
  struct Case {
    int box;
    int options;
  } cases[] = {{kItemPrintNotesBox, 7}, {kItemPrintGuestBox, 3}, {kItemPrintDetailedBox, 11}};
  for (const auto& c : cases) {
    // The dialog is modal, so it runs inside desk_.start while the test works its controls. result
    // is captured by reference and is read only after settle(); -1 would show that the dialog
    // never returned.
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
  // Any print is refused while state differs from kNoJob in this way, so it is put back at the end
  // of the test.
  job_.state = 0;
  // Earlier journal entries are cleared so that a beep found below belongs to this print.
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
    // The entry form flag is set on a copy, and makes the text block read its text as a
    // PhoneMessage instead of plain lines.
    ItemRecord message = item;
    message.flags2 = static_cast<std::uint16_t>(message.flags2 | kItem2EntryForm);
    int page = 1;
    std::vector<PdfWord> words = print_job([&] {
      // The view carries an explicit size because the structure's bytes contain zeros.
      PRINT_ITEM_TEXT_BLOCK(job_, "Description", message,
                            std::string_view(reinterpret_cast<const char*>(&m), sizeof m), 780, page);
    });
    const std::string text = testing::page_text(words, 1);
    EXPECT_NE(text.find("Jan Holm"), std::string::npos) << text;
    EXPECT_NE(text.find("About the invoice"), std::string::npos) << text;
    EXPECT_NE(text.find("Please Call"), std::string::npos) << text;
    // Only the please-call flag is set, yet URGENT is expected too: box labels print whether
    // ticked or not.
    EXPECT_NE(text.find("URGENT"), std::string::npos) << text;
    EXPECT_EQ(text.find("Completed:") != std::string::npos, done) << text;
    EXPECT_NE(text.find("03/12/25-9:30"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace mrv::accessories

// Printing the card file, read back from the PDF: a card page with its captions (an empty address line still
// shows its caption), the phone list's columns of 58 rows, an empty private list as one empty page; and the
// letter head and the history of a card.
#include "win/accessories/nambox/card_print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "store/cards/card_edit.h"
#include "store/cards/card_fields.h"
#include "store/directory/dirstr.h"
#include "win/accessories/nambox/nambox.h"
#include "win/accessories/print/report_page_fixture.h"

namespace mrv::accessories {
namespace {

using testing::PdfWord;

// Cards are added under one viewer's name, and the printed words are read back with their page and
// position.
class CardPrintTest : public testing::ReportPageTest {
 protected:
  CardPrintTest() {
    session_.directory.header.options_c = kOptionEveryoneEditsCards;
    search_.viewer_name = "BERG, ANNA";
  }
  // Goes through ADD_CARD so that the card also enters the indexes the printouts walk. The creator
  // becomes the search's viewer, which is what the private list compares.
  std::uint32_t add(const std::string& name, const std::string& company, const std::string& voice, char type = 'C') {
    DirEntry card{};
    set_card_text(card, kCardName, name);
    set_card_text(card, kCardCompany, company);
    set_card_text(card, kCardVoice, voice);
    card.kind = static_cast<std::uint8_t>(type);
    std::uint32_t id = 0;
    EXPECT_EQ(ADD_CARD(session_, search_, card, &id), CardChange::kDone);
    return id;
  }
  // Counts the words of one column by their first letter. The right column starts at 3900 units,
  // or 390 points, so 380 parts the two.
  int on_page(const std::vector<PdfWord>& words, char first, int page, bool left) {
    int n = 0;
    for (const auto& w : words)
      n += w.page == page && !w.text.empty() && w.text[0] == first && (w.x < 380) == left;
    return n;
  }
  // The first word right of the caption on its line.
  static std::string value_of(const std::vector<PdfWord>& words, const std::string& caption) {
    const auto found = find(words, caption, 1);
    // Tells a caption that was not printed from one with no value, which gives an empty string.
    if (found.empty()) return "(no caption)";
    const PdfWord* best = nullptr;
    // Takes the nearest word to the right within two points of the caption's height, so "Harbour
    // Road 4" comes back as "Harbour".
    for (const auto& w : words)
      if (w.page == 1 && std::abs(w.y - found[0]->y) < 2 && w.x > found[0]->x + 1 && (!best || w.x < best->x))
        best = &w;
    return best ? best->text : std::string();
  }
  CardSearch search_;
};

TEST_F(CardPrintTest, ACardPageShowsEveryCaptionAndItsValues) {
  DirEntry card{};
  set_card_text(card, kCardName, "Mara Voss");
  set_card_text(card, kCardCompany, "KESTREL");
  set_card_text(card, kCardAddress[0], "Harbour Road 4");
  set_card_text(card, kCardVoice, "555-0102");
  set_card_text(card, kCardVoiceExt, "12");
  // The directory name is a field apart from the card's own name, and it is what the Marovane row
  // prints.
  put_field_text(card.name, "MARA VOSS");
  card.kind = 'C';
  const auto words = print({[&] { PRINT_CARD_PAGE(job_, card, card_labels(session_)); }});
  EXPECT_EQ(value_of(words, "Name"), "Mara");
  EXPECT_EQ(value_of(words, "Company"), "KESTREL");
  EXPECT_EQ(value_of(words, "Address"), "Harbour");
  EXPECT_EQ(value_of(words, "Voice"), "555-0102");
  EXPECT_EQ(value_of(words, "Ext:"), "12");
  EXPECT_EQ(value_of(words, "Marovane"), "MARA");
  EXPECT_EQ(value_of(words, "Type"), "C");
  EXPECT_EQ(value_of(words, "Title"), "") << "an empty line keeps its caption";
  const auto title = find(words, "Title", 1), company = find(words, "Company", 1);
  ASSERT_EQ(title.size(), 1u);
  ASSERT_EQ(company.size(), 1u);
  EXPECT_NEAR(title[0]->y - company[0]->y, 12.0, 0.6) << "one 120-unit line below";
}

// 117 is two full columns of 58 and one more, the smallest list that needs a second page.
TEST_F(CardPrintTest, APhoneListOf117CardsFillsTwoColumnsAndOneRowOfPageTwo) {
  for (int n = 1; n <= 117; ++n) {
    char company[8], name[8];
    // Padded with zeros so that the order by company is also the order by number: C058 ends the
    // left column and C117 stands alone on page two.
    std::snprintf(company, sizeof company, "C%03d", n);
    std::snprintf(name, sizeof name, "N%03d", n);
    add(name, company, "555");
  }
  const auto words = print_job([&] { print_phone_list_rows(shell_, job_, session_, search_, false); }, 2);
  EXPECT_EQ(pages_, 2);
  // The names begin with N, so only companies and the two heading words are counted.
  EXPECT_EQ(on_page(words, 'C', 1, true), 58 + 2) << "58 rows and the heading's Company and Contact";
  EXPECT_EQ(on_page(words, 'C', 1, false), 58 + 2);
  EXPECT_EQ(on_page(words, 'C', 2, true), 1 + 2);
  EXPECT_EQ(on_page(words, 'C', 2, false), 0);
  EXPECT_EQ(find(words, "C117", 2).size(), 1u);
  EXPECT_EQ(find(words, "C058", 1).size(), 1u);
}

TEST_F(CardPrintTest, AnEmptyPrivateListIsOneEmptyPage) {
  // An ordinary card, which the private list must leave out.
  add("Olsen", "Kestrel", "555");
  const auto words = print_job([&] { print_phone_list_rows(shell_, job_, session_, search_, true); }, 2);
  EXPECT_EQ(pages_, 1);
  EXPECT_TRUE(find(words, "Kestrel", 1).empty());
  // Has no company, which also shows that a name alone is enough for a card to be listed.
  add("Tom", "", "555 0123", 'P');
  const auto mine = print_job([&] { print_phone_list_rows(shell_, job_, session_, search_, true); }, 2);
  EXPECT_EQ(find(mine, "Tom", 1).size(), 1u) << "Anna's own personal card";
  EXPECT_TRUE(find(mine, "Olsen", 1).empty());
}

TEST(CardLetterHead, DateNameTurnedRoundAndTheLinesThatAreThere) {
  DirEntry card{};
  set_card_text(card, kCardName, "Voss, Mara");
  set_card_text(card, kCardCompany, "KESTREL");
  set_card_text(card, kCardAddress[0], "Harbour Road 4");
  // The second address line is left empty and must not leave a gap between the road and the town.
  set_card_text(card, kCardAddress[2], "Portsmouth");
  set_card_text(card, kCardSalutation, "Ms Voss");
  IntlSettings intl;
  // Day, month, year: the tenth of March.
  const DosDate day{10, 3, 2025};
  EXPECT_EQ(card_letter_head(intl, card, day),
            "March 10, 2025\r\n\r\n\r\nMara Voss\r\nKESTREL\r\nHarbour Road 4\r\nPortsmouth\r\n\r\n\r\n"
            "Dear Ms Voss:\r\n\r\n");
  // Turns only the day and month round; the comma before the year stays.
  intl.intl_flags = kIntlDayFirst;
  EXPECT_EQ(card_letter_head(intl, card, day).substr(0, 14), "10 March, 2025");
}

TEST_F(CardPrintTest, TheHistoryShowsCreatorStampsAndTheSignedCardNumber) {
  const std::uint32_t id = add("Olsen", "Kestrel", "555");
  DirEntry card{};
  READ_DIR_ENTRY(session_, 0, id, card);
  // The record number is made up and is not the card's own: the low word of 0x18000 is 0x8000,
  // which is -32768 as a signed 16-bit number. The time holds the hour in its high byte and the
  // minute in its low one.
  const CardHistory h = card_history(session_, card, 0x18000, [](HourMinute t) {
    return std::to_string(t >> 8) + ":" + std::to_string(t & 0xFF);
  });
  EXPECT_EQ(h.creator, "BERG, ANNA");
  EXPECT_FALSE(h.created.empty());
  EXPECT_EQ(h.number, "-32768") << "the low word as a signed number";
}

}  // namespace
}  // namespace mrv::accessories

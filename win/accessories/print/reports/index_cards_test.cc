#include "win/accessories/print/reports/index_cards.h"

#include <gtest/gtest.h>

#include <string>

#include "store/base/bitmap.h"
#include "store/items/save_item.h"
#include "store/users/access_rights.h"
#include "tests/book_builder.h"
#include "tests/new_appointment.h"
#include "win/accessories/print/report_page_fixture.h"

namespace mrv::accessories {
namespace {

using mrv::testing::make_date;
using testing::PdfWord;

class IndexCardsTest : public testing::ReportPageTest {
 protected:
  int count(const std::vector<PdfWord>& words, const std::string& text) {
    int n = 0;
    for (const auto& w : words) n += w.text == text;
    return n;
  }
};

// Four people on one day: four cards, three on the first page and one on the second; each person who lets
// Anna print gets a card even without items.
TEST_F(IndexCardsTest, FourPeopleOnTwoPages) {
  UserSet people{};
  TOGGLE_BIT(people.bits, 1);
  for (int n = 2; n <= 4; ++n) {
    inst.add("P" + std::to_string(n), n);
    TOGGLE_BIT(people.bits, n);
  }
  LOAD_SYSTEM_HEADER(session_);
  for (int n = 2; n <= 4; ++n) ASSERT_EQ(SET_ACCESS_RIGHTS(session_, 1, n, 0xFFFF), 1);
  const DosDate day = make_date(12, 3, 2025);
  std::vector<PdfWord> words = print_job([&] { PRINT_INDEX_CARDS(job_, day, day, 0, people, false); });
  EXPECT_EQ(pages_, 2);
  EXPECT_EQ(count(words, "Appointments"), 4);
  int first = 0;
  for (const auto& w : words) first += w.page == 1 && w.text == "Appointments";
  EXPECT_EQ(first, 3);
}

// An item counted taller than an empty card (nine lines and fifty guests) is printed on its card, cut at the
// foot where it must be, and the next item follows: the cards end instead of returning the item for ever.
TEST_F(IndexCardsTest, AnItemTallerThanACardIsCut) {
  UserSet guests{};
  TOGGLE_BIT(guests.bits, 1);
  for (int n = 2; n <= 51; ++n) {
    inst.add("G" + std::to_string(n), n);
    TOGGLE_BIT(guests.bits, n);
  }
  LOAD_SYSTEM_HEADER(session_);
  const DosDate day = make_date(12, 3, 2025);
  std::string text;
  for (int n = 1; n <= 9; ++n) text += "Row" + std::to_string(n) + std::string(1, '\0');
  mrv::testing::put_new_appointment(session_, 1, day, guests, {}, text);
  session_.edit.item.record.start_hour = 9;
  ASSERT_TRUE(SAVE_ITEM(session_));
  UserSet own{};
  TOGGLE_BIT(own.bits, 1);
  mrv::testing::put_new_appointment(session_, 1, day, own, {}, "Afterwards");
  session_.edit.item.record.start_hour = 11;
  ASSERT_TRUE(SAVE_ITEM(session_));
  std::vector<PdfWord> words = print_job([&] { PRINT_INDEX_CARDS(job_, day, day, kCardPeople, own, false); });
  EXPECT_EQ(pages_, 1);
  EXPECT_EQ(count(words, "Row1"), 1);
  EXPECT_EQ(count(words, "Row9"), 1);
  EXPECT_EQ(count(words, "Afterwards"), 1);
}

}  // namespace
}  // namespace mrv::accessories

#include "store/books/day_blocks.h"

#include <gtest/gtest.h>

#include "store/books/book_check.h"
#include "store/books/book_file.h"
#include "tests/book_builder.h"
#include "tests/book_fixture.h"

namespace mrv {
namespace {

class DayBlocks : public testing::BookFixture {
 public:
  DayBlocks() { add_user(kOwner); }
  static constexpr int kOwner = 3;
};

// A sound head whose next link is damaged: the head is taken, and the chain ends there instead of going on at a
// block beyond the file or at a day's block.
TEST_F(DayBlocks, ADamagedLinkPastTheHeadOfTheFreeChainEndsTheChain) {
  const struct {
    const char* damage;
    std::uint16_t next;
  } cases[] = {{"beyond the file", 40}, {"a day's block", 0}};
  for (const auto& c : cases) {
    testing::BookBuilder b;
    b.add_day(day_of(kToday), {testing::make_slot(kOwner, kToday, 8, 0, 2)});
    const std::uint16_t free = b.add_free_block();
    b.blocks[free][0] = static_cast<std::uint8_t>(c.next);
    b.blocks[free][1] = static_cast<std::uint8_t>(c.next >> 8);
    b.write(session, kOwner, kAppointments);
    {
      BookFile book(session, kOwner, kAppointments);
      DayHeader header;
      EXPECT_EQ(TAKE_FREE_DAY_BLOCK(book, day_of(march(7)), 0, header), free) << c.damage;
      EXPECT_EQ(book.index().free_head(), kNoBlock) << c.damage;
    }
    EXPECT_EQ(check_book_file(session, kOwner, kAppointments), std::vector<std::string>{}) << c.damage;
  }
}

}  // namespace
}  // namespace mrv

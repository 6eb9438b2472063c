/*
 * Checks each source of an owner's name in turn. The item is never written to a book: the function
 * works from the record's fields, the text heap and namestr.dat, so the tests only set those.
 */
#include "store/books/item_owner_name.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/books/originator_block.h"
#include "store/books/text_heap.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "tests/book_fixture.h"

namespace mrv {
namespace {

class ItemOwnerName : public testing::BookFixture {
 public:
  // Owner and former owner are different users, so the name returned tells which field was
  // followed.
  ItemOwnerName() {
    add_user(kOwner);
    add_user(kFormer);
    item.owner = kOwner;
    item.former_owner = kFormer;
  }

  static constexpr int kOwner = 3, kFormer = 8;
  ItemRecord item{};
};

TEST_F(ItemOwnerName, TheOwnersNameOrForANoticeTheOriginalOwnersOrForASystemItemSystem) {
  EXPECT_EQ(GET_ITEM_OWNER_NAME(session, item), "USER 3");
  item.flags = kItemNotice;
  EXPECT_EQ(GET_ITEM_OWNER_NAME(session, item), "USER 8");
  // With both flags set the system text must win, since that flag is tested before the notice
  // flag.
  item.flags = kItemNotice | kItemSystemWide;
  EXPECT_EQ(GET_ITEM_OWNER_NAME(session, item), "SYSTEM");
}

TEST_F(ItemOwnerName, AnItemFromAnotherServerShowsTheNameInItsOriginatorBlock) {
  OriginatorBlock block{};
  block.length = sizeof block;
  std::memcpy(block.owner_name, "FAR AWAY", 8);
  auto stored = STORE_TEXT(session, kOwner, std::span(reinterpret_cast<const std::uint8_t*>(&block), sizeof block));
  ASSERT_TRUE(stored);
  item.originator_offset = *stored;
  // Offset and length must both be nonzero for the block to be looked up.
  item.originator_length = static_cast<std::uint16_t>(sizeof block);
  EXPECT_EQ(GET_ITEM_OWNER_NAME(session, item), "FAR AWAY");
}

TEST_F(ItemOwnerName, AGivenHandleIsReadAndLeftOpen) {
  SharedFile names = OPEN_DATA_FILE(session, kNameFile, 0, 0x40);
  EXPECT_EQ(GET_ITEM_OWNER_NAME(session, item, names.handle()), "USER 3");
  // The second call would fail to read the name had the first one closed the caller's handle.
  EXPECT_EQ(GET_ITEM_OWNER_NAME(session, item, names.handle()), "USER 3");
}

}  // namespace
}  // namespace mrv

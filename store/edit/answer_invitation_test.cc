// Answering from a view: one copy or, confirmed, the later copies of a series too; the imported item that
// only loses its mark; the notice that is neither accepted nor declined; the guest without the answer right.
#include "store/edit/answer_invitation.h"

#include <gtest/gtest.h>

#include <string>

#include "store/base/texts.h"
#include "store/books/book_writer.h"
#include "store/edit/series_fixture.h"

namespace mrv {
namespace {

class AnswerInvitation : public testing::SeriesFixture {
 public:
  // One character a copy of Ann's: 'Y' accepted, 'N' declined, '-' neither.
  std::string ann_answers() {
    std::string answers;
    for (int c = 1; c <= kCopies; ++c) {
      auto r = stored_copy(kAnn, c);
      answers += !r ? '?' : (r->flags & kItemAccepted) ? 'Y' : (r->flags & kItemDeclined) ? 'N' : '-';
    }
    return answers;
  }
};

TEST_F(AnswerInvitation, TheCopyAloneOrTheLaterCopiesToo) {
  struct Case {
    const char* name;
    int copy;
    bool yes;
    int affect;  // the answer at "Affect repeated copies?"
    int result;
    std::string answers;
  } cases[] = {
      {"this copy", 2, true, kKeyNo, 0, "-Y---"},
      {"and the later ones", 2, true, kKeyOk, 2, "-YYYY"},
      {"declined from the fourth", 4, false, kKeyOk, 2, "-YYNN"},
      {"the last copy has none after it", 5, true, kKeyOk, 0, "-YYNY"},
  };
  save_series();
  for (const Case& c : cases) {
    ItemRecord* copy = open_copy(kAnn, c.copy);
    ASSERT_NE(copy, nullptr) << c.name;
    ui.message_answers = {c.affect};
    const int asked = ui.count("message");
    EXPECT_EQ(ANSWER_INVITATION(session, *copy, c.yes), c.result) << c.name;
    EXPECT_EQ(ui.count("message"), asked + 1) << c.name << ": asked about the copies";
    EXPECT_EQ(ann_answers(), c.answers) << c.name;
    EXPECT_EQ(copy->flags & (kItemTransient | kItemDone), 0) << c.name;
  }
  EXPECT_EQ(owner_declines(), "00010") << "the fifth accepted again";
}

TEST_F(AnswerInvitation, AnImportedItemLosesItsMarkAndANoticeIsNotAnswered) {
  save_series();
  ItemRecord* copy = open_copy(kAnn, 1);
  ASSERT_NE(copy, nullptr);
  ItemRecord imported = *copy;
  imported.flags2 = static_cast<std::uint16_t>((imported.flags2 | kItem2OriginatorOnly) & ~(kItem2Series | kItem2RepeatCopy));
  EXPECT_EQ(ANSWER_INVITATION(session, imported, true), 0);
  EXPECT_FALSE(imported.flags2 & kItem2OriginatorOnly);
  EXPECT_EQ(ann_answers()[0], '-') << "not accepted by the first answer";
  ItemRecord notice = *copy;
  notice.flags = static_cast<std::uint16_t>(notice.flags | kItemNotice);
  notice.flags2 = static_cast<std::uint16_t>(notice.flags2 & ~(kItem2Series | kItem2RepeatCopy));
  ANSWER_INVITATION(session, notice, false);
  EXPECT_EQ(ann_answers()[0], '-');
}

// The user's own imported item: the stored mark goes too, not only the one in memory.
TEST_F(AnswerInvitation, AStoredImportedItemIsKeptInTheBook) {
  save_series();
  session.client.current_user = kOwner;
  ItemRecord* own = open_copy(kOwner, 1);
  ASSERT_NE(own, nullptr);
  ItemRecord imported = *own;
  imported.flags2 = static_cast<std::uint16_t>((imported.flags2 | kItem2OriginatorOnly) & ~(kItem2Series | kItem2RepeatCopy));
  ASSERT_TRUE(REWRITE_ITEM_HEADER(session, kOwner, imported));
  ASSERT_TRUE(stored_copy(kOwner, 1)->flags2 & kItem2OriginatorOnly);
  ANSWER_INVITATION(session, imported, true);
  EXPECT_FALSE(stored_copy(kOwner, 1)->flags2 & kItem2OriginatorOnly);
}

TEST_F(AnswerInvitation, AGuestWithoutTheAnswerRightIsRefused) {
  save_series();
  ItemRecord* copy = open_copy(kAnn, 1);
  ASSERT_NE(copy, nullptr);
  session.client.guest_access = true;
  session.client.guest_rights = 0x00DE;
  EXPECT_EQ(ANSWER_INVITATION(session, *copy, true), 0);
  EXPECT_EQ(ui.last("message")->text, text_by_number(154));
  EXPECT_EQ(ann_answers(), "-----");
  session.client.guest_rights = 0x0020;
  ui.message_answers = {kKeyNo};
  ANSWER_INVITATION(session, *copy, true);
  EXPECT_EQ(ann_answers(), "Y----");
}

}  // namespace
}  // namespace mrv

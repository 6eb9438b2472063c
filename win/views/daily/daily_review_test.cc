/*
 * Drives the review through the window's own commands and checks what it leaves behind: the
 * selected day, the active pane and its row, the activity lists, the rows' scale and the tool
 * buttons. A test first puts items and nodes in user 1's lists and then opens the view, which
 * works on the same session. The host's callbacks read members of the test class, so the news flag
 * and the pending view are steered by setting a bool.
 */
#include "win/views/daily/daily_review.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/base/kept_value.h"
#include "store/users/access_rights.h"
#include "store/users/activity_queue.h"
#include "win/views/daily/daily_keys.h"
#include "win/views/daily/daily_view_fixture.h"
#include "win/views/view_commands.h"

namespace mrv::views {
namespace {

// The user's news in his activity lists, and the daily view that reviews it.
class DailyReviewTest : public testing::DailyWindow {
 public:
  DailyReviewTest() {
    // The callbacks look at the members when they are called, so a test may still change the news
    // flag after the view is open.
    host.new_activity_flag = [this] { return news_flag; };
    host.stop_new_activity_blink = [this] { ++blink_stops; };
    host.return_to_pending_view = [this] { return pending_view_taken; };
    host.quarters_per_row = 4;
  }
  // An item of user 1 and its node in his list of the kind.
  ItemRecord news(int kind, const DosDate& date, int hour, int quarters, const std::string& text,
                  std::uint16_t flags = 0) {
    // The record as written is posted, since its description offset is what ties the node to the
    // item and the later checks compare by it.
    const PutResult added = mrv::testing::put_plain_item(
        session, {.kind = kind, .date = date, .hour = hour, .quarters = quarters, .flags = flags}, text);
    post(kind, added.written);
    return added.written;
  }
  // A node whose item its owner has deleted meanwhile: nothing in the book holds its description.
  void gone(const DosDate& date, std::uint32_t offset) {
    ItemRecord r{};
    r.owner = 1;
    r.date = r.first_date = r.second_date = date;
    r.start_hour = 10;
    r.duration = 4;
    r.description_offset = offset;
    post(kAppointments, r);
  }
  // The call takes no kind, so the session's item_kind picks the list. It stays set afterwards,
  // unlike in listed().
  void post(int kind, const ItemRecord& r) {
    session.client.item_kind = kind;
    EXPECT_NE(POST_ACTIVITY(session, 1, r, 0, 0), 0u);
  }
  // The description offsets of the kind's list, from its head.
  std::vector<std::uint32_t> listed(int kind) {
    // The kind is lent for the walk and put back at the end of the scope, so a look at a list in
    // the midst of a review leaves the view's kind as it was.
    const KeptValue<int> k(session.client.item_kind, kind);
    std::vector<std::uint32_t> out;
    ActivityNode node{};
    // The walk's place is kept here between the calls. A zero from either call ends the loop, so
    // an empty list gives an empty vector.
    std::uint32_t position = 0;
    for (int more = GET_FIRST_ACTIVITY(session, 1, node, position); more;
         more = GET_NEXT_ACTIVITY(session, 1, node, position))
      out.push_back(node.description_offset);
    return out;
  }
  // The pane must hold at least one item: selected is 0 for an empty list too.
  const ItemRecord& selected(DailyListPane& p) { return p.list[p.selected]; }

  bool news_flag = true;
  bool pending_view_taken = false;
  int blink_stops = 0;
};

// Nodes are listed in the order they were posted, so the appointments start as 0x7770, Call,
// 0x7780. The start drops the first and stops on Call; the next step leaves Call, drops 0x7780
// and, with that list used up, goes on to the tasks.
TEST_F(DailyReviewTest, TheStagesWalkAppointmentsTasksAndENotesAndDropWhatIsGone) {
  gone(march(7), 0x7770);
  const ItemRecord call = news(kAppointments, march(7), 10, 1, "Call");
  gone(march(8), 0x7780);
  const ItemRecord report = news(kTasks, march(10), 0, 0, "Report");
  const ItemRecord hello = news(kENotes, kToday, 0, 0, "Hello");
  open();
  command(2809);
  EXPECT_EQ(s->news.kind, kPaneAppointments);
  EXPECT_TRUE(s->review.running);
  EXPECT_EQ(blink_stops, 1);
  EXPECT_EQ(session.client.selected_date, march(7));
  EXPECT_EQ(s->active_pane, kPaneAppointments);
  EXPECT_EQ(selected(s->appointments).description_offset, call.description_offset);
  // The reviewed place is a row of the pane, on the same scale as selected; a command that names a
  // row is matched against it.
  EXPECT_EQ(s->news.reviewed, s->appointments.selected);
  EXPECT_EQ(host.quarters_per_row, 1) << "a 15-minute item with quarter-hour rows";
  EXPECT_EQ(s->first_hour, 10);
  EXPECT_EQ(listed(kAppointments), (std::vector<std::uint32_t>{call.description_offset, 0x7780}))
      << "the first gone item left its list";
  EXPECT_FALSE(win::IsWindowEnabled(win::GetDlgItem(view, 2801)));

  command(kReviewSkip);  // Next: the second gone item leaves, the task stage begins
  EXPECT_EQ(listed(kAppointments), (std::vector<std::uint32_t>{call.description_offset}));
  EXPECT_EQ(s->news.kind, kPaneTasks);
  EXPECT_EQ(s->active_pane, kPaneTasks);
  EXPECT_EQ(selected(s->tasks).description_offset, report.description_offset);

  command(kReviewNext);  // OK Next on an ordinary task leaves it listed
  EXPECT_EQ(listed(kTasks), (std::vector<std::uint32_t>{report.description_offset}));
  EXPECT_EQ(s->news.kind, kPaneMessages);
  EXPECT_EQ(selected(s->messages).description_offset, hello.description_offset);

  command(kReviewSkip);  // nothing more: the review ends on the day it began
  EXPECT_EQ(s->news.kind, kReviewOff);
  EXPECT_FALSE(s->review.running);
  // The walk had moved the day to 7 March for Call, so this shows that the saved day was put back.
  EXPECT_EQ(session.client.selected_date, kToday);
  EXPECT_EQ(host.quarters_per_row, 4);
  EXPECT_TRUE(win::IsWindowEnabled(win::GetDlgItem(view, 2801)));
}

TEST_F(DailyReviewTest, OkNextRemovesANoticeAndNextLeavesIt) {
  struct Case {
    int command;
    std::size_t left;
  };
  for (const Case c : {Case{kReviewSkip, 1}, Case{kReviewNext, 0}}) {
    SCOPED_TRACE(c.command);
    // The first round's item is still in the book during the second, so the hours 9 and 13 keep
    // the two apart.
    const ItemRecord notice = news(kAppointments, march(7), c.command == kReviewSkip ? 9 : 13, 4, "Cancelled", kItemNotice);
    open();
    command(2809);
    ASSERT_EQ(selected(s->appointments).description_offset, notice.description_offset);
    command(c.command);
    EXPECT_EQ(listed(kAppointments).size(), c.left);
    // One notice is the whole news, so either command uses up the three lists and ends the review.
    EXPECT_EQ(s->news.kind, kReviewOff);
    // Next left one node in the first round. Were it still there, the second round would begin on
    // the old notice and not on its own.
    CLEAR_ALL_ACTIVITY(session, 1);
  }
}

// Both items lie on 7 March, so a wrong step from First to Second would show as a changed row.
TEST_F(DailyReviewTest, ACommandForAnItemNotUnderReviewDoesNotMoveIt) {
  news(kAppointments, march(7), 9, 4, "First");
  news(kAppointments, march(7), 14, 4, "Second");
  open();
  command(2809);
  const int reviewed = s->news.reviewed;
  // The high word carries the row the command worked on. One past the reviewed row is not the item
  // under review, so the review stays where it is.
  command(kReviewNext, win::MAKELONG(1, reviewed + 1));  // a delete of another row
  EXPECT_EQ(s->news.reviewed, reviewed);
  REQUEST_DAILY_PANE(*s, kPaneTasks);
  command(kReviewSkip);  // the pane under review is not the active one
  EXPECT_EQ(s->news.reviewed, reviewed);
}

TEST_F(DailyReviewTest, ANodeFreedAndReusedByAnotherClientIsFollowedFromTheListsHead) {
  const ItemRecord first = news(kAppointments, march(7), 9, 4, "First");
  const ItemRecord second = news(kAppointments, march(8), 9, 4, "Second");
  open();
  command(2809);
  ASSERT_EQ(selected(s->appointments).description_offset, first.description_offset);
  // Another client answers the second item and a third one arrives in the node it freed.
  session.client.item_kind = kAppointments;
  REMOVE_ACTIVITY(session, 1, second.description_offset, 1);
  const ItemRecord third = news(kAppointments, march(9), 9, 4, "Third");
  // The list is read from its head again: First is among the seen and is passed by, so Third comes
  // up although it was posted after the review began.
  command(kReviewSkip);
  EXPECT_EQ(session.client.selected_date, march(9));
  EXPECT_EQ(selected(s->appointments).description_offset, third.description_offset);
  command(kReviewSkip);
  EXPECT_EQ(s->news.kind, kReviewOff) << "the first is not shown twice";
}

// For the owner, a node whose item is not found leaves the list. Here the guest still gets past it
// to Call, and both nodes stay.
TEST_F(DailyReviewTest, AGuestWithoutTheRightToAnswerRemovesNothing) {
  gone(march(7), 0x7770);
  const ItemRecord call = news(kAppointments, march(7), 10, 4, "Call");
  session.client.guest_access = true;
  session.client.guest_rights = kRightAppointments;
  open();
  command(2809);
  EXPECT_EQ(selected(s->appointments).description_offset, call.description_offset);
  EXPECT_EQ(listed(kAppointments), (std::vector<std::uint32_t>{0x7770, call.description_offset}));
}

// Rows of two quarters, the e-notes alone and 20 March all differ from the fixture's usual state,
// so a return to defaults would not pass for a return to what was saved.
TEST_F(DailyReviewTest, TheEndReturnsToThePendingViewOrTheDayWithItsPanesAndRows) {
  news(kTasks, march(10), 0, 0, "Report");
  host.quarters_per_row = 2;
  open(kDailyENotesOnly);
  SET_DAILY_DATE(*s, march(20));
  desk.settle();
  command(2809);
  EXPECT_EQ(s->news.kind, kPaneTasks) << "no appointments: the task stage";
  EXPECT_EQ(host.entries, kDailyBothPanes) << "both lists while tasks are reviewed";
  command(2809);  // stopped by the button
  EXPECT_EQ(host.entries, kDailyENotesOnly);
  EXPECT_EQ(host.quarters_per_row, 2);
  EXPECT_EQ(session.client.selected_date, march(20));

  // With the host taking over the return, the stop leaves the day at the task's 10 March and does
  // not put back 20 March.
  pending_view_taken = true;
  command(2809);
  command(2809);
  EXPECT_EQ(session.client.selected_date, march(10)) << "the view the user came from takes over";
}

// The node is in the list from the beginning, so it is the flag and not the list that keeps the
// first command from starting a review.
TEST_F(DailyReviewTest, NothingStartsWithoutNewsAndTheIconFlashesWhileOneRuns) {
  news(kAppointments, march(7), 10, 4, "Call");
  news_flag = false;
  open();
  command(2809);
  EXPECT_EQ(s->news.kind, kReviewOff);
  news_flag = true;
  command(2809);
  ASSERT_EQ(s->news.kind, kPaneAppointments);
  // The box is the one the last paint stored for the reviewed row; the flash must lie at its upper
  // right corner.
  const win::RECT box = s->layout.box[s->appointments.selected];
  std::vector<int> phases;
  // Eight ticks show the cycle twice: one tick in phase 0 and three in phase 1, four ticks or half
  // a second in all.
  for (int i = 0; i < 8; ++i) {
    desk.advance(125);
    desk.settle();
    phases.push_back(s->review.flash_phase);
  }
  EXPECT_EQ(phases, (std::vector<int>{0, 1, 1, 1, 0, 1, 1, 1}));
  EXPECT_EQ(s->review.flash_rect.left, box.right - 15);
  EXPECT_EQ(s->review.flash_rect.top, box.top + 2);
}

}  // namespace
}  // namespace mrv::views

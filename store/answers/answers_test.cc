// Guests answering their copies: what the copy keeps, what the originator's counters show, what is logged for
// the availability files and who is told; completing and reopening tasks; the notes a user and a forwarder
// leave on copies.
#include "store/answers/rsvp_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/answers/personal_notes.h"
#include "store/answers/task_done.h"
#include "store/books/book_writer.h"
#include "store/books/edit_buffer.h"
#include "store/exchange/message_format.h"
#include "store/exchange/sync_files.h"
#include "store/files/file_layer.h"
#include "store/items/save_item.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::bytes_of;
using testing::set_of;

class Answers : public testing::GuestFixture {
 public:
  // The owner's appointment with Ann, Bob and the room as guests and the FYI guest informed.
  void save(const std::string& text = "Review") {
    session.client.current_user = kOwner;
    edit_new(set_of({kAnn, kBob, kRoom, kFyi}), set_of({kFyi}), text);
    ASSERT_TRUE(SAVE_ITEM(session));
    item = session.edit.item.record;
  }

  void answer(int guest, char what) {
    session.client.current_user = guest;
    ItemRecord copy = copy_of(guest);
    if (what == 'Y') ACCEPT_ITEM(session, copy);
    else if (what == 'N') DECLINE_COPY(session, copy);
    else WITHDRAW_RSVP_ANSWER(session, copy);
    session.client.current_user = kOwner;
  }

  struct Counters {
    int accepted, declined_people, declined_resources;
    bool operator==(const Counters&) const = default;
  };
  Counters counters() {
    const ItemRecord o = copy_of(kOwner);
    return {o.accepted_or_note_length, o.declined_people(), o.declined_resources()};
  }

  ItemRecord item{};
};

std::ostream& operator<<(std::ostream& out, const Answers::Counters& c) {
  return out << "{accepted " << c.accepted << ", declined " << c.declined_people << ", resources "
             << c.declined_resources << "}";
}

// Answers in turn by one guest: the copy keeps the last, the originator's counters move from the answer the
// copy showed to the new one, and only an answer that changes something is logged.
TEST_F(Answers, EachAnswerMovesTheOriginatorsCountersFromTheCopysFormerAnswer) {
  struct Case {
    const char* name;
    int guest;
    std::string answers;  // Y accept, N decline, W withdraw
    Counters after;
    std::uint16_t copy_answer;
    std::size_t logged;  // availability updates beyond the save's
  };
  const Case cases[] = {
      {"accept", kAnn, "Y", {1, 0, 0}, kItemAccepted, 1},
      {"accept twice", kAnn, "YY", {1, 0, 0}, kItemAccepted, 1},
      {"decline", kAnn, "N", {0, 1, 0}, kItemDeclined, 1},
      {"accept then decline", kAnn, "YN", {0, 1, 0}, kItemDeclined, 2},
      {"decline then accept", kAnn, "NY", {1, 0, 0}, kItemAccepted, 2},
      {"accept then withdraw", kAnn, "YW", {0, 0, 0}, kItemAccepted, 1},
      {"decline then withdraw", kAnn, "NW", {0, 0, 0}, kItemDeclined, 1},
      {"withdraw unanswered", kAnn, "W", {0, 0, 0}, 0, 0},
      {"resource declines", kRoom, "N", {0, 0, 1}, kItemDeclined, 1},
      {"information-only copy accepts", kFyi, "Y", {0, 0, 0}, kItemAccepted, 0},
      {"information-only copy declines", kFyi, "NN", {0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    save(c.name);
    const Counters before = counters();
    ASSERT_EQ(before, (Counters{0, 0, 0}));
    const std::size_t logged = availability_updates();
    for (char a : c.answers) answer(c.guest, a);
    EXPECT_EQ(counters(), c.after);
    EXPECT_EQ(copy_of(c.guest).flags & (kItemAccepted | kItemDeclined), c.copy_answer);
    EXPECT_EQ(availability_updates() - logged, c.logged);
  }
}

TEST_F(Answers, AnAnswerIsLoggedAsAChangeWithItsAnswerBit) {
  save();
  const std::size_t before = availability_updates();
  answer(kBob, 'N');
  ASSERT_EQ(availability_updates(), before + 1);
  const AvailUpdate u = availability_update(before);
  EXPECT_EQ(u.operation, kAvailChanged);
  EXPECT_EQ(u.user, kBob);
  EXPECT_EQ(u.item.flags & (kItemAccepted | kItemDeclined), kItemDeclined);
}

// Accepting takes the item off the guest's activity list; declining also tells the owner.
TEST_F(Answers, AnAnswerLeavesTheGuestsActivityAndARefusalReachesTheOwner) {
  save();
  ASSERT_EQ(activity_of(kAnn).size(), 1u);
  const std::size_t owners = activity_of(kOwner).size();
  answer(kAnn, 'Y');
  EXPECT_TRUE(activity_of(kAnn).empty());
  EXPECT_EQ(activity_of(kOwner).size(), owners);
  answer(kBob, 'N');
  EXPECT_TRUE(activity_of(kBob).empty());
  EXPECT_EQ(activity_of(kOwner), std::vector<std::uint32_t>{item.description_offset});
}

// With laptop synchronisation on, each answer goes into the guest's outgoing file with its own code.
TEST_F(Answers, AnAnswerIsQueuedForTheGuestsLaptop) {
  save();
  MAKE_DIRECTORY_PATH(inst.data + "\\T");
  session.directory.settings.options_a |= kLaptopSyncOption;
  const std::pair<int, char> answers[] = {{kAnn, 'Y'}, {kBob, 'N'}};
  for (const auto& [guest, what] : answers) {
    answer(guest, what);
    const TransferHeader header = testing::record_at<TransferHeader>(BUILD_DATA_PATH(session, kSyncOut, guest), 0);
    EXPECT_EQ(header.kind, what == 'Y' ? kSyncActivityAccepted + 2 : kSyncActivityDeclined + 2) << guest;
    EXPECT_EQ(header.date, kToday);
  }
}

TEST_F(Answers, AnAnswerWhoseOriginatorIsGoneChangesTheCopyAlone) {
  save();
  ItemRecord copy = copy_of(kAnn);
  session.client.current_user = kAnn;
  copy.description_offset = copy.description_offset + 1;  // no record of the owner has this identity
  EXPECT_EQ(RECORD_RSVP_ANSWER(session, copy, true), 1);
  EXPECT_EQ(counters(), (Counters{0, 0, 0}));
}

TEST_F(Answers, ACopyFromAnotherServerIsCountedThereNotHere) {
  save();
  ItemRecord copy = copy_of(kAnn);
  copy.originator_offset = 100;
  session.client.current_user = kAnn;
  EXPECT_EQ(RECORD_RSVP_ANSWER(session, copy, true), 0);
  copy.flags |= kItemAccepted;
  EXPECT_EQ(WITHDRAW_RSVP_ANSWER(session, copy), 0);
  EXPECT_EQ(MARK_ORIGINAL_READ(session, copy), 1);
  EXPECT_EQ(counters(), (Counters{0, 0, 0}));
  EXPECT_EQ(copy_of(kOwner).answer_requested(), 0);
}

TEST_F(Answers, MarkingTheOriginalReadSetsItsAttentionByte) {
  save();
  session.client.current_user = kAnn;
  EXPECT_EQ(MARK_ORIGINAL_READ(session, copy_of(kAnn)), 1);
  EXPECT_EQ(copy_of(kOwner).answer_requested(), 1);
  ItemRecord gone = copy_of(kAnn);
  gone.description_offset = gone.description_offset + 1;
  EXPECT_EQ(MARK_ORIGINAL_READ(session, gone), 0);
}

// A note stands on a guest's copy; an empty text stores nothing, nor does the owner's own record, whose note
// fields are its counters.
TEST_F(Answers, SavingEditedTextStoresTheNoteOnTheCopyOnly) {
  save();
  session.client.current_user = kAnn;
  session.edit.item.record = copy_of(kAnn);
  session.edit.current_item = &session.edit.item.record;
  CLEAR_DESCRIPTION_LINES(session.edit);
  EXPECT_EQ(SAVE_EDITED_TEXT(session), 1);
  EXPECT_EQ(copy_of(kAnn).answers_or_note_offset, 0u);

  const std::string note = "Running late";
  std::copy(note.begin(), note.end(), session.edit.lines[0].begin());
  EXPECT_EQ(SAVE_EDITED_TEXT(session), 1);
  const ItemRecord anns = copy_of(kAnn);
  ASSERT_NE(anns.answers_or_note_offset, 0u);
  EXPECT_EQ(text_of(kAnn, anns.answers_or_note_offset, anns.accepted_or_note_length),
            note + std::string(9, '\0'));

  session.client.current_user = kOwner;
  session.edit.item.record = copy_of(kOwner);
  EXPECT_EQ(SAVE_EDITED_TEXT(session), 1);
  EXPECT_EQ(counters(), (Counters{0, 0, 0}));
}

// Cid, added by Ann's forward, has no copy (it did not reach him): he is skipped; Bob gets the note.
TEST_F(Answers, AForwardLeavesItsNoteOnEveryNewGuestsCopyThatIsThere) {
  save();
  const ItemRecord before_edit = session.edit.item.record;
  session.client.current_user = kAnn;
  EXPECT_EQ(FORWARD_ITEM_TO_USERS(session, kAnn, item, set_of({kAnn, kBob, kCid}), set_of({kAnn})), 1);
  EXPECT_EQ(session.client.current_user, kAnn);
  EXPECT_EQ(session.edit.item.record.description_offset, before_edit.description_offset);
  const ItemRecord bobs = copy_of(kBob);
  ASSERT_NE(bobs.answers_or_note_offset, 0u);
  const std::string stored = text_of(kBob, bobs.answers_or_note_offset, bobs.accepted_or_note_length);
  EXPECT_EQ(stored.substr(0, stored.find('\0')), " Forwarded/Invited by: USER 4, 03/06/25 9:00am");
  EXPECT_TRUE(day_slots(kCid).empty());
  EXPECT_EQ(activity_of(kOwner), std::vector<std::uint32_t>{item.description_offset});
  EXPECT_EQ(FORWARD_ITEM_TO_USERS(session, kAnn, item, set_of({kCid}), {}), 0);
}

class Tasks : public Answers {
 public:
  Tasks() { session.client.item_kind = kTasks; }
  void save_task(const UserSet& guests) {
    session.client.current_user = kOwner;
    edit_new(guests, {}, "Report");
    session.edit.item.record.start_hour = 0;
    session.edit.item.record.duration = 1;
    ASSERT_TRUE(SAVE_ITEM(session));
    item = session.edit.item.record;
  }
};

TEST_F(Tasks, AGuestCompletingHisCopyTellsTheOwner) {
  save_task(set_of({kAnn}));
  session.client.current_user = kAnn;
  ItemRecord copy = copy_of(kAnn);
  TOGGLE_ITEM_DONE(session, copy);
  const ItemRecord done = copy_of(kAnn);
  EXPECT_TRUE(done.flags & kItemDone);
  EXPECT_TRUE(done.flags & kItemAccepted);
  EXPECT_EQ(done.done_by, kAnn);
  EXPECT_FALSE(copy_of(kOwner).flags & kItemDone);
  EXPECT_EQ(counters(), (Counters{1, 0, 0}));
  EXPECT_EQ(activity_of(kOwner), std::vector<std::uint32_t>{item.description_offset});
}

// The owner's own task goes to every guest again; reopening clears its counters and the guests' answers.
TEST_F(Tasks, TheOwnerCompletingAndReopeningHisTaskRewritesEveryGuestsCopy) {
  save_task(set_of({kAnn, kBob}));
  answer(kAnn, 'Y');
  answer(kBob, 'N');
  session.client.current_user = kAnn;
  ASSERT_TRUE(activity_of(kAnn).empty());
  session.client.current_user = kOwner;
  ItemRecord own = copy_of(kOwner);
  TOGGLE_ITEM_DONE(session, own);
  for (int user : {kOwner, kAnn, kBob}) {
    const ItemRecord c = copy_of(user);
    EXPECT_TRUE(c.flags & kItemDone) << user;
    EXPECT_EQ(c.done_by, kOwner) << user;
  }
  EXPECT_EQ(copy_of(kAnn).flags & kItemAccepted, kItemAccepted);
  EXPECT_EQ(activity_of(kAnn), std::vector<std::uint32_t>{item.description_offset});
  EXPECT_EQ(counters(), (Counters{1, 1, 0}));

  own = copy_of(kOwner);
  TOGGLE_ITEM_DONE(session, own);
  const ItemRecord reopened = copy_of(kOwner);
  EXPECT_FALSE(reopened.flags & kItemDone);
  EXPECT_TRUE(reopened.flags & kItemReopened);
  EXPECT_EQ(reopened.done_by, 0);
  EXPECT_EQ(counters(), (Counters{0, 0, 0}));
  for (int user : {kAnn, kBob}) EXPECT_EQ(copy_of(user).flags & (kItemAccepted | kItemDeclined), 0) << user;
}

TEST_F(Tasks, AnOpenTaskOfTodayIsDueAndADoneOneIsNot) {
  session.client.current_user = kOwner;
  EXPECT_FALSE(HAS_OPEN_ITEM_DUE(session));
  save_task(set_of({kOwner}));
  EXPECT_TRUE(HAS_OPEN_ITEM_DUE(session));
  ItemRecord own = copy_of(kOwner);
  TOGGLE_ITEM_DONE(session, own);
  EXPECT_FALSE(HAS_OPEN_ITEM_DUE(session));
}

}  // namespace
}  // namespace mrv

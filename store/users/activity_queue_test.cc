/*
 * Drives the activity queue against real files of two users in a test installation and checks the
 * outcome twice: by walking the list through the public calls, and by reading header and node
 * records straight from disk. The list a call works on follows from the item kind in the session,
 * so tests switch kind before posting, removing or walking. Larger or damaged lists are written as
 * raw bytes, then broken by overwriting single records. Further tests stop the writes part-way and
 * require that the file still passes the checker.
 */
#include "store/users/activity_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/dosfs/dosfs.h"
#include "store/users/activity_check.h"
#include "store/base/bitmap.h"
#include "store/base/errors.h"
#include "store/users/name_table.h"
#include "store/users/user_files.h"
#include "tests/installation.h"

namespace mrv {
namespace {

using testing::file_bytes;
using testing::Installation;
using testing::put_record;
using testing::record_at;

// An item of an hour from 9:00.
ItemRecord item(std::uint32_t description, DosDate date, int owner = 1) {
  // Duration counts quarter hours, so 4 from 9:00 ends at 10:00. The owner matters beyond display:
  // together with the description offset it decides whether two items are the same.
  ItemRecord i{};
  i.owner = static_cast<std::uint16_t>(owner);
  i.date = date;
  i.start_hour = 9;
  i.duration = 4;
  i.description_offset = description;
  return i;
}

// Day, month, year. The date lies after the installation's clock (10 March 2025, 10:00), so an
// appointment on it is not refused as past.
constexpr DosDate kApril5{5, 4, 2025};

// Each test starts with a fresh installation, with appointments as the current kind until kind()
// is called.
class ActivityQueue : public ::testing::Test {
 protected:
  ActivityQueue() {
    anna = inst.add("ANNA");  // the current user
    bob = inst.add("BOB");
  }
  std::string file(int user) { return inst.path(kActivityFile, user); }
  // Read from the file and not from the session's header copy, so the checks see what was really
  // written.
  ActivityHeader header(int user) { return record_at<ActivityHeader>(file(user), 0); }
  // The kind belongs to the session, not to a user: it stays in force for both users' lists until
  // it is changed again.
  void kind(int k) { inst.session.client.item_kind = k; }
  // The description offsets of the current kind's list, in list order.
  std::vector<std::uint32_t> listed(int user) {
    std::vector<std::uint32_t> offsets;
    ActivityNode node;
    std::uint32_t position;
    // Position needs no starting value because the first call sets it; each later call follows it
    // and replaces it with the next link. A damaged list throws out of this loop under the default
    // client flavour.
    for (int more = GET_FIRST_ACTIVITY(inst.session, user, node, position); more;
         more = GET_NEXT_ACTIVITY(inst.session, user, node, position))
      offsets.push_back(node.description_offset);
    return offsets;
  }
  // The checker returns a list of faults, so comparing with an empty one makes a failure print
  // what was found.
  void expect_clean(int user) { EXPECT_EQ(check_activity_bytes(file_bytes(file(user)), "n"), Faults{}); }

  // Writes a file whose task list holds `count` nodes dated in order, and one appointment node.
  void write_long_task_list(int user, int count) {
    // Slots 0 to count - 1 are the tasks and slot count is the appointment; with count 3 the
    // appointment sits at the first node offset plus 3 node sizes. Count must be at least 1, since
    // the task head points at slot 0 regardless. The free chain starts empty.
    ActivityHeader h{};
    h.flags = kNewTask | kNewAppointment;
    h.heads[1] = kFirstNodeOffset;
    const std::uint32_t appointment = kFirstNodeOffset + count * kActivityNodeSize;
    h.heads[0] = appointment;
    std::vector<std::uint8_t> bytes(appointment + kActivityNodeSize);
    std::memcpy(bytes.data(), &h, sizeof h);
    for (int i = 0; i < count; ++i) {
      ActivityNode node{};
      // All nodes share one date, so a new node dated earlier goes to the front and one dated the
      // same or later goes behind the whole list.
      node.date = kApril5;
      // Descriptions run from 1000 to 999 + count, which lets a test name the first, a middle or
      // the last node by number.
      node.description_offset = 1000 + i;
      node.owner = 1;
      // The last node keeps the zero link it was initialised with, and that ends the list.
      if (i + 1 < count) node.next = kFirstNodeOffset + (i + 1) * kActivityNodeSize;
      std::memcpy(bytes.data() + kFirstNodeOffset + i * kActivityNodeSize, &node, sizeof node);
    }
    ActivityNode node{};
    node.date = kApril5;
    node.description_offset = 7;
    node.owner = 1;
    std::memcpy(bytes.data() + appointment, &node, sizeof node);
    // The old file goes first so that nothing of its nodes or free chain survives. A failed ASSERT
    // leaves this helper alone; the calling test runs on.
    ASSERT_TRUE(dosfs::remove(file(user)).ok());
    ASSERT_TRUE(dosfs::create_whole(file(user), bytes).ok());
  }

  Installation inst;
  int anna = 0;
  int bob = 0;
};

TEST_F(ActivityQueue, NewsOfOnesOwnDoingIsEnteredWithoutRaisingFlags) {
  ASSERT_EQ(inst.session.client.current_user, anna);
  // Anna is the current user, so her node is entered but her flags stay 0; the same post to bob
  // raises the bit.
  EXPECT_NE(POST_ACTIVITY(inst.session, anna, item(1, kApril5), 0, 0), 0u);
  EXPECT_EQ(header(anna).flags, 0);
  EXPECT_EQ(listed(anna), (std::vector<std::uint32_t>{1}));
  EXPECT_NE(POST_ACTIVITY(inst.session, bob, item(1, kApril5), 0, 0), 0u);
  EXPECT_EQ(header(bob).flags, kNewAppointment);
}

TEST_F(ActivityQueue, TheSameItemIsEnteredOnce) {
  EXPECT_NE(POST_ACTIVITY(inst.session, bob, item(1, kApril5), 0, 0), 0u);
  EXPECT_EQ(POST_ACTIVITY(inst.session, bob, item(1, kApril5), 0, 0), 0u);
  EXPECT_NE(POST_ACTIVITY(inst.session, bob, item(1, kApril5, 2), 0, 0), 0u);  // another owner's item
  EXPECT_EQ(listed(bob).size(), 2u);
}

// In a long list whose new node would go first, a node of the same item is found wherever it lies, also
// under another date; a slot that names the item but lies in no list (freed, or written by a post that
// stopped before linking it) refuses nothing, nor does the item's node in another kind's list or in another
// user's file.
TEST_F(ActivityQueue, EveryDuplicateIsRefusedWhereverItLiesInTheList) {
  // Earlier than every node in the list, so the insertion point is found at once. A duplicate
  // search that stopped there would miss the nodes behind it.
  const DosDate april1{1, 4, 2025};
  // The step in `before` runs on the freshly written file with tasks already current; by default
  // it does nothing.
  const struct Case {
    const char* name;
    std::uint32_t description;
    int owner;
    bool refused;
    std::function<void()> before = [] {};
  } cases[] = {
      {"first node", 1000, 1, true},
      {"middle node", 1050, 1, true},
      {"last node", 1099, 1, true},
      {"another owner's item", 1050, 2, false},
      {"the item's node in the appointment list", 7, 1, false},
      {"a freed node", 1050, 1, false, [&] { REMOVE_ACTIVITY(inst.session, bob, 1050, 1); }},
      {"a node of a longer file read just before", 1250, 1, false,
       [&] {
         // Anna's file holds 1000 to 1299 and bob's 1000 to 1099, so 1250 exists in hers alone.
         // Bob's post would be wrongly refused if anything read from her file were still used for
         // his.
         write_long_task_list(anna, 300);
         EXPECT_EQ(listed(anna).size(), 300u);
       }},
      {"a node written but never linked", 5000, 1, false,
       [&] {
         // With 100 tasks in slots 0 to 99 and the appointment in slot 100, slot 101 is directly
         // behind the last node. No head or link points to it.
         ActivityNode orphan{};
         orphan.date = april1;
         orphan.description_offset = 5000;
         orphan.owner = 1;
         put_record(file(bob), kFirstNodeOffset + 101 * kActivityNodeSize, orphan);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_long_task_list(bob, 100);
    // Must come before the case's own step, because a removal acts on the current kind's list.
    kind(kTasks);
    c.before();
    // Counted after the preparation: the freed-node case starts from 99 nodes and ends with 100,
    // the others start from 100.
    const std::size_t listed_before = listed(bob).size();
    const std::uint32_t node = POST_ACTIVITY(inst.session, bob, item(c.description, april1, c.owner), 0, 0);
    EXPECT_EQ(node == 0, c.refused);
    const std::vector<std::uint32_t> now = listed(bob);
    EXPECT_EQ(now.size(), listed_before + (c.refused ? 0 : 1));
    if (!c.refused) {
      // An accepted node must also be in its place, ahead of the nodes dated 5 April.
      EXPECT_EQ(now.front(), c.description);
    }
  }
}

TEST_F(ActivityQueue, PastAppointmentsAreNoNewsUnlessIncomingItemsAreImported) {
  const DosDate yesterday{9, 3, 2025};
  const DosDate today{10, 3, 2025};
  EXPECT_EQ(POST_ACTIVITY(inst.session, bob, item(1, yesterday), 0, 0), 0u);
  ItemRecord ended = item(2, today);
  ended.duration = 3;  // ends 9:45; the clock says 10:00
  EXPECT_EQ(POST_ACTIVITY(inst.session, bob, ended, 0, 0), 0u);
  // This one ends at exactly 10:00, the clock's time, and still counts as news; 9:45 did not.
  EXPECT_NE(POST_ACTIVITY(inst.session, bob, item(3, today), 0, 0), 0u);
  inst.session.activity.post_past_items = true;
  // The item refused at the start is accepted now, which also shows that the refusal left no node
  // behind to count as a duplicate.
  EXPECT_NE(POST_ACTIVITY(inst.session, bob, item(1, yesterday), 0, 0), 0u);
  inst.session.activity.post_past_items = false;
  // The setting is off again, so it is the kind that lets yesterday's task in: the rule on past
  // dates concerns appointments.
  kind(kTasks);
  EXPECT_NE(POST_ACTIVITY(inst.session, bob, item(4, yesterday), 0, 0), 0u);
}

TEST_F(ActivityQueue, NodesRunByDateAndEqualDatesStayInTheOrderPosted) {
  // Item 2 goes ahead of 1, item 3 goes behind 1 because their dates are equal, and 4 goes last.
  // Its day, 1, is lower than the others', so the order must compare months before days.
  POST_ACTIVITY(inst.session, bob, item(1, {5, 4, 2025}), 0, 0);
  POST_ACTIVITY(inst.session, bob, item(2, {3, 4, 2025}), 0, 0);
  POST_ACTIVITY(inst.session, bob, item(3, {5, 4, 2025}), 0, 0);
  POST_ACTIVITY(inst.session, bob, item(4, {1, 5, 2025}), 0, 0);
  EXPECT_EQ(listed(bob), (std::vector<std::uint32_t>{2, 1, 3, 4}));
  expect_clean(bob);
}

TEST_F(ActivityQueue, EachKindRaisesItsOwnNewsBits) {
  // The last two columns are the expected header flags and the expected notice in the node. They
  // can differ: an answer raises its own header bit in place of the new-appointment bit, while its
  // node keeps the appointment notice beside the answer notice. A phone message likewise replaces
  // the e-note bit in the header, even when the caller passes both.
  const struct {
    int kind;
    std::uint16_t notice;
    std::uint16_t extra;
    std::uint16_t second_flags;
    std::uint16_t flags;
    std::uint16_t node_notice;
  } cases[] = {
      {kAppointments, 0, 0, 0, kNewAppointment, kNoticeAppointment},
      {kAppointments, kNoticeAnswer, 0, 0, kNewAnswer, kNoticeAnswer | kNoticeAppointment},
      {kTasks, 0, kBookChanged, 0, kNewTask | kBookChanged, kNoticeTask},
      {kENotes, 0, 0, 0, kNewENote, kNoticeENote},
      {kENotes, 0, 0, kItem2EntryForm, kNewPhoneMessage, kNoticeENote},
      {kENotes, 0, kNewENote | kNewPhoneMessage, 0, kNewPhoneMessage, kNoticeENote},
  };
  for (const auto& c : cases) {
    // Flags accumulate over posts, so the earlier case's bits must go before the exact comparison
    // below.
    CLEAR_ACTIVITY_FLAGS(inst.session, bob);
    kind(c.kind);
    // Nodes of earlier cases stay in the lists, so a description repeated within one kind would be
    // refused as a duplicate and give offset 0.
    ItemRecord i = item(100 + c.kind + c.notice + c.second_flags + c.extra, kApril5);
    i.flags2 = c.second_flags;
    const std::uint32_t at = POST_ACTIVITY(inst.session, bob, i, c.notice, c.extra);
    ASSERT_NE(at, 0u);
    EXPECT_EQ(header(bob).flags, c.flags) << c.kind << " " << c.notice << " " << c.extra;
    // The returned value is the node's offset in the file, so the record can be read there
    // directly.
    EXPECT_EQ(record_at<ActivityNode>(file(bob), at).notice, c.node_notice);
  }
}

TEST_F(ActivityQueue, MailOnlyUsersAndUnwantedInformationCopiesGetNothing) {
  inst.session.directory.names.entries[bob].flags |= kUserMailOnly;
  EXPECT_EQ(POST_ACTIVITY(inst.session, bob, item(1, kApril5), 0, 0), 0u);
  // Lifted so that the next refusal can come from the information-copy rule alone.
  inst.session.directory.names.entries[bob].flags = 0;
  // This preference is a bit in the user's own activity header, unlike the mail-only mark, which
  // is in the name table.
  SET_ACTIVITY_FLAGS(inst.session, bob, kSkipInformationCopies);
  ItemRecord copy = item(2, kApril5);
  copy.flags2 = kItem2Fyi;
  EXPECT_EQ(POST_ACTIVITY(inst.session, bob, copy, 0, 0), 0u);
  EXPECT_TRUE(listed(bob).empty());
}

TEST_F(ActivityQueue, RemovingTheOnlyTaskClearsOnlyTheTaskBitAndItsNodeIsReusedFirst) {
  POST_ACTIVITY(inst.session, bob, item(1, kApril5), 0, 0);
  kind(kTasks);
  const std::uint32_t task = POST_ACTIVITY(inst.session, bob, item(2, kApril5), 0, 0);
  ASSERT_EQ(header(bob).flags, kNewAppointment | kNewTask);
  REMOVE_ACTIVITY(inst.session, bob, 2, 1);
  // The appointment list still has its node, so its bit stays.
  EXPECT_EQ(header(bob).flags, kNewAppointment);
  EXPECT_EQ(header(bob).free_head, task);
  const ActivityNode freed = record_at<ActivityNode>(file(bob), task);
  EXPECT_TRUE(freed.notice & kNoticeFreed);
  REMOVE_ACTIVITY(inst.session, bob, 99, 1);  // not there: nothing changes
  // The freed slot is taken from the head of the free chain, so the new node gets the very offset
  // the old one had.
  EXPECT_EQ(POST_ACTIVITY(inst.session, bob, item(3, kApril5), 0, 0), task);
  expect_clean(bob);
}

TEST_F(ActivityQueue, ARekeyedItemKeepsItsNodeUnderItsNewDescriptionOffset) {
  UserSet guests{};
  set_bit(guests.bits, anna);
  set_bit(guests.bits, bob);
  POST_ACTIVITY(inst.session, anna, item(10, kApril5), 0, 0);
  POST_ACTIVITY(inst.session, bob, item(10, kApril5), 0, 0);
  ItemRecord moved = item(20, kApril5);
  // The item's own flag decides whether the guest set is used, even when a set is passed. The
  // owner here is anna, so her node moves to 20 and bob's stays at 10.
  NOTIFY_ITEM_GUESTS(inst.session, moved, &guests, 10);  // no guest-set flag: the owner alone
  EXPECT_EQ(listed(anna), (std::vector<std::uint32_t>{20}));
  EXPECT_EQ(listed(bob), (std::vector<std::uint32_t>{10}));
  moved.flags = kItemHasGuests;
  moved.description_offset = 30;
  // Anna's node is already at 20, so nothing in her list matches the old offset 10; that must not
  // make the call fail for bob.
  NOTIFY_ITEM_GUESTS(inst.session, moved, &guests, 10);
  EXPECT_EQ(listed(bob), (std::vector<std::uint32_t>{30}));
}

TEST_F(ActivityQueue, PendingKindsAndFlagWords) {
  EXPECT_FALSE(HAS_ANY_ACTIVITY(inst.session, bob));
  kind(kENotes);
  POST_ACTIVITY(inst.session, bob, item(1, kApril5), 0, 0);
  EXPECT_TRUE(HAS_ACTIVITY_OF_KIND(inst.session, bob));
  kind(kTasks);
  // This check follows the current kind, while the one below looks at all three lists.
  EXPECT_FALSE(HAS_ACTIVITY_OF_KIND(inst.session, bob));
  EXPECT_TRUE(HAS_ANY_ACTIVITY(inst.session, bob));
  int lists = 0;
  EXPECT_EQ(GET_PENDING_KINDS(inst.session, bob, lists), kNewENote);
  EXPECT_EQ(lists, 4);
  EXPECT_EQ(SET_ACTIVITY_FLAGS(inst.session, bob, 0x0800 | kChatWaiting), kNewENote);
  // The setters return the flags as they were before the change, so the e-note bit still shows
  // here and is gone from the next result.
  EXPECT_EQ(SET_ACTIVITY_FLAGS(inst.session, bob, kNewENote, true), kNewENote | 0x0800 | kChatWaiting);
  EXPECT_EQ(CLEAR_ACTIVITY_FLAGS(inst.session, bob), 0x0800 | kChatWaiting);
  // 0x0800 is one of the two bits that survive this call; the chat bit does not.
  EXPECT_EQ(GET_ACTIVITY_FLAGS(inst.session, bob), 0x0800);
}

TEST_F(ActivityQueue, ALongListIsKeptAndClearedWithoutTouchingTheOtherKinds) {
  write_long_task_list(bob, 366);
  // The kind to clear is an argument, so the session's current kind plays no part in it.
  CLEAR_ACTIVITY_KIND(inst.session, bob, kAppointments);
  EXPECT_EQ(header(bob).flags, kNewTask);
  kind(kTasks);
  EXPECT_EQ(listed(bob).size(), 366u);
  EXPECT_NE(POST_ACTIVITY(inst.session, bob, item(5000, kApril5), 0, 0), 0u);
  EXPECT_EQ(listed(bob).size(), 367u);
  expect_clean(bob);

  write_long_task_list(bob, 366);
  CLEAR_ACTIVITY_KIND(inst.session, bob, kTasks);
  // The current kind is still tasks from above, so this walks the list just cleared.
  EXPECT_TRUE(listed(bob).empty());
  EXPECT_EQ(header(bob).flags, kNewAppointment);
  kind(kAppointments);
  EXPECT_EQ(listed(bob), (std::vector<std::uint32_t>{7}));
  expect_clean(bob);
  std::uint32_t free_nodes = 0;
  // The rewritten file began with no free nodes, so the chain must hold exactly the 366 cleared
  // tasks: none lost, and the appointment not among them.
  for (std::uint32_t at = header(bob).free_head; at != 0; at = record_at<ActivityNode>(file(bob), at).next) ++free_nodes;
  EXPECT_EQ(free_nodes, 366u);
}

// A notice far from the header: its node, its link and the header are written in more than one write, and a
// stop after any of them leaves a sound file (the node is listed only once the link is written); a removal
// likewise. The stopped writes count from the open, so every count up to the whole post is tried.
TEST_F(ActivityQueue, APostOrRemovalStoppedAfterAnyWriteLeavesASoundFile) {
  kind(kTasks);
  // Later than every node, so the new one is linked from the last task, in slot 99, and not from
  // the header.
  const DosDate april6{6, 4, 2025};
  for (int writes = 0; writes <= 4; ++writes) {
    SCOPED_TRACE(writes);
    write_long_task_list(bob, 100);
    // The first round stops at write 1 and the last at write 5. An operation that needs fewer
    // writes than that simply completes, so no exception is required.
    dosfs::set_faults({.stop_at = writes + 1});
    try {
      POST_ACTIVITY(inst.session, bob, item(5000, april6), 0, 0);
    } catch (const AbandonOperation&) {
    }
    // Faults are lifted before checking, so that the checks themselves run undisturbed.
    dosfs::clear_faults();
    expect_clean(bob);
    const std::size_t listed_now = listed(bob).size();
    // Both counts are sound: the stop came either before the new node was linked or after.
    EXPECT_TRUE(listed_now == 100u || listed_now == 101u);

    // The removal works on whatever the stopped post left behind, so the two interruptions are
    // tested in sequence on one file.
    dosfs::set_faults({.stop_at = writes + 1});
    try {
      REMOVE_ACTIVITY(inst.session, bob, 1050, 1);
    } catch (const AbandonOperation&) {
    }
    dosfs::clear_faults();
    expect_clean(bob);
  }
  // The same pair without faults: 100 nodes plus the new one minus 1050 gives 100 again.
  write_long_task_list(bob, 100);
  ASSERT_NE(POST_ACTIVITY(inst.session, bob, item(5000, april6), 0, 0), 0u);
  REMOVE_ACTIVITY(inst.session, bob, 1050, 1);
  const auto offsets = listed(bob);
  ASSERT_EQ(offsets.size(), 100u);
  EXPECT_EQ(offsets.back(), 5000u);
  EXPECT_EQ(std::count(offsets.begin(), offsets.end(), 1050u), 0);
  expect_clean(bob);
}

TEST_F(ActivityQueue, ACircularListIsReportedAndClearingCutsOnlyIt) {
  write_long_task_list(bob, 3);
  ActivityNode last = record_at<ActivityNode>(file(bob), kFirstNodeOffset + 2 * kActivityNodeSize);
  last.next = kFirstNodeOffset;  // back to the first node
  put_record(file(bob), kFirstNodeOffset + 2 * kActivityNodeSize, last);
  kind(kTasks);
  // The date equals that of every node, so finding the place means walking to the end, which a
  // circle does not have.
  EXPECT_THROW(POST_ACTIVITY(inst.session, bob, item(1, kApril5), 0, 0), FatalStoreError);
  EXPECT_EQ(inst.ui.last("message")->text, "ERROR WHILE READING FILE " + file(bob));
  // No node has description 1, so the search cannot stop early and runs into the circle as well.
  EXPECT_THROW(REMOVE_ACTIVITY(inst.session, bob, 1, 1), FatalStoreError);
  EXPECT_FALSE(check_activity_bytes(file_bytes(file(bob)), "n").empty());

  // Clearing must not throw here: it is the way to get rid of a list that can no longer be walked.
  CLEAR_ACTIVITY_KIND(inst.session, bob, kTasks);
  EXPECT_TRUE(listed(bob).empty());
  kind(kAppointments);
  EXPECT_EQ(listed(bob), (std::vector<std::uint32_t>{7}));
  EXPECT_EQ(header(bob).flags, kNewAppointment);
}

TEST_F(ActivityQueue, ALinkOutsideTheFileIsReportedByWindowsAndMadeEmptyByDos) {
  write_long_task_list(bob, 2);
  ActivityNode first = record_at<ActivityNode>(file(bob), kFirstNodeOffset);
  first.next = 70000;
  put_record(file(bob), kFirstNodeOffset, first);
  kind(kTasks);
  ActivityNode node;
  std::uint32_t position;
  // The first node is intact, so it is returned together with its bad link; the error appears when
  // that link is followed.
  ASSERT_EQ(GET_FIRST_ACTIVITY(inst.session, bob, node, position), 1);
  EXPECT_THROW(GET_NEXT_ACTIVITY(inst.session, bob, node, position), FatalStoreError);
  inst.session.flavour = ClientFlavour::kDos;
  // The same position is followed again, this time as the DOS client, which gets an ordinary end
  // of list.
  EXPECT_EQ(GET_NEXT_ACTIVITY(inst.session, bob, node, position), 0);
  EXPECT_EQ(file_bytes(file(bob)).size(), 512u);
  // The whole file was replaced by an empty one, so the good first node is gone too.
  EXPECT_EQ(GET_FIRST_ACTIVITY(inst.session, bob, node, position), 0);
}

TEST_F(ActivityQueue, ClearingAllListsOfAUserWithoutAFileGivesZero) {
  POST_ACTIVITY(inst.session, bob, item(1, kApril5), 0, 0);
  // 1 means that an activity file was there to be cleared; user 77 was not added to the
  // installation and has none.
  EXPECT_EQ(CLEAR_ALL_ACTIVITY(inst.session, bob), 1);
  EXPECT_FALSE(HAS_ANY_ACTIVITY(inst.session, bob));
  EXPECT_EQ(CLEAR_ALL_ACTIVITY(inst.session, 77), 0);
}

}  // namespace
}  // namespace mrv

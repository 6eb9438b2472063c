/*
 * Drives the day view with typed-ahead keys and then checks the stored books, the notices and the
 * screen cells. A case stores entries through save, may change user with log_on, and calls run,
 * which returns when the keys or an emptied new-entries list end the view. Questions and boxes
 * read from the same key queue, so their answers stand in the script right behind the key that
 * opens them. The record returned by save is looked up with stored in different users' books,
 * which shows the owner's entry and a guest's copy of it separately. Lambdas put into the
 * session's hooks and the view's pickers observe or replace steps in the middle of a run.
 */
#include "dos/mrv/dayview/day_view.h"

#include <gtest/gtest.h>

#include "dos/mrv/dayview/day_actions.h"
#include "dos/mrv/dayview/day_view_fixture.h"
#include "dos/mrv/dayview/preview.h"
#include "store/books/book_writer.h"
#include "store/dates/dates.h"
#include "store/books/item_lookup.h"
#include "store/directory/dir_edit.h"
#include "store/directory/group_files.h"
#include "store/edit/item_lock.h"
#include "store/exchange/remote_guest_index.h"
#include "store/exchange/message_format.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/items/repeat_copies.h"
#include "store/mail/gateway_scan.h"
#include "store/mail/wan_config.h"
#include "store/marks/day_marks.h"
#include "store/users/accounts.h"
#include "store/users/activity_queue.h"
#include "tests/directory_support.h"

namespace mrv::dos::ui {
namespace {

using mrv::testing::make_date;

// A code has the scan code in the high byte and the character in the low byte: 0x1559 is scan code
// 0x15 with 0x59, the letter Y. Del, Down and the function keys have no character, so their low
// byte is 0.
constexpr std::uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kDel = 0x5300, kF4 = 0x3E00, kF6 = 0x4000,
                        kF7 = 0x4100, kF8 = 0x4200, kF9 = 0x4300, kDown = 0x5000, kKeyY = 0x1559,
                        kKeyN = 0x314E, kCtrlBackspace = 0x0E7F, kCtrlX = 0x2D18, kSpace = 0x3920;

using DayViewKeys = testing::DayViewTest;

// The owner's record counts its guests' answers. Y brings the accepted count from 0 to 1; N on the
// same entry brings it back to 0 and the declined count to 1, so a changed answer moves the guest
// from one count to the other instead of adding a second one.
TEST_F(DayViewKeys, YesAndNoAnswerTheInvitationOnTheOriginatorsRecord) {
  const ItemRecord owners = save(anna, kAppointments, "Planning", kToday, 10, {carl});
  log_on(carl);
  ASSERT_EQ(notices(carl, kAppointments).size(), 1u);
  run({kKeyY, kEnter, kEsc});  // Y, then no reply note
  EXPECT_TRUE(stored(carl, owners).record.flags & kItemAccepted);
  EXPECT_EQ(stored(anna, owners).record.accepted_or_note_length, 1);
  EXPECT_TRUE(notices(carl, kAppointments).empty());
  // Row 15 of the screen is the first row of the list, and column 77 shows the user's answer,
  // redrawn while the view still runs.
  EXPECT_EQ(char_at(77, 15), 'Y');
  run({kKeyN, kEnter, kEsc});
  EXPECT_TRUE(stored(carl, owners).record.flags & kItemDeclined);
  EXPECT_EQ(stored(anna, owners).record.accepted_or_note_length, 0);
  EXPECT_EQ(stored(anna, owners).record.declined_people(), 1);
  EXPECT_EQ(char_at(77, 15), 'N');
}

// An answer that goes to the owner by mail (here: Carl is flagged inactive) leaves before "Attach reply note"
// is asked, with the copy already answered: a client stopped at the question has told the owner what the
// guest's book shows. A note written at Y follows in a second message; none at Enter.
TEST_F(DayViewKeys, AnAnswerByMailReachesTheOwnerBeforeTheReplyNoteQuestion) {
  const ItemRecord owners = save(anna, kAppointments, "Planning", kToday, 10, {carl});
  ASSERT_EQ(TOGGLE_USER_INACTIVE(inst.session, carl, false), 1);
  std::vector<std::string> events;
  // The hook runs in the middle of the answer. It looks into Carl's book and counts the unread
  // keys at that moment, which fixes the order of storing, sending and asking.
  inst.session.hooks.forward_to_mail_addresses = [&](Session&, const ItemRecord& item, int code) {
    EXPECT_EQ(code, 7);  // the answer's forward code
    // The keys not yet read: the question's answer among them means it was not asked yet.
    const int unread = vpc::ring_count(machine());
    const bool accepted = (stored(carl, item).record.flags & kItemAccepted) != 0;
    events.push_back((accepted ? "told accepted, keys left " : "told, keys left ") + std::to_string(unread));
  };
  client->day_view.entries.reply_note = [&](Client&, ItemRecord&) {
    events.push_back("note");
    return true;
  };
  // Three keys are typed. When the first message leaves, only Y has been read, so the question's
  // answer and Esc are left: 2. With Y at the question, that key is read too before the note and
  // the second message, which leaves Esc alone: 1.
  const struct {
    std::uint16_t at_question;
    std::vector<std::string> events;
  } cases[] = {{kEnter, {"told accepted, keys left 2"}},
               {kKeyY, {"told accepted, keys left 2", "note", "told accepted, keys left 1"}}};
  log_on(carl);
  // The first case starts from an unanswered copy, so its "told accepted" shows that the copy is
  // written before the message goes out. In the second the copy is accepted already, and the
  // repeated answer is still sent.
  for (const auto& c : cases) {
    events.clear();
    run({kKeyY, c.at_question, kEsc});
    EXPECT_EQ(events, c.events) << c.at_question;
  }
  EXPECT_TRUE(stored(carl, owners).record.flags & kItemAccepted);
}

// Y on an e-note answers nothing: the box sends the reader to F7, and F7 there reads it, which accepts it.
TEST_F(DayViewKeys, AnAnswerToAnENoteSendsTheReaderToF7) {
  const ItemRecord note = save(anna, kENotes, "Lunch on Friday?", kToday, 0, {carl});
  log_on(carl);
  // The space closes the box and Esc leaves the view; the copy must still be unaccepted at that
  // point.
  run({kKeyY, kSpace, kEsc}, kENotes);
  EXPECT_FALSE(stored(carl, note, kENotes).record.flags & kItemAccepted);
  run({kKeyY, kF7, kSpace, kEsc}, kENotes);
  EXPECT_TRUE(stored(carl, note, kENotes).record.flags & kItemAccepted);
}

TEST_F(DayViewKeys, DeleteIsConfirmedOrRefused) {
  const ItemRecord mine = save(anna, kAppointments, "Dentist");
  // The first Esc answers the confirmation with no, and the second leaves the view. Enter at the
  // same question means yes.
  run({kDel, kEsc, kEsc});  // refused
  EXPECT_TRUE(stored(anna, mine).found);
  run({kDel, kEnter, kEsc});
  EXPECT_FALSE(stored(anna, mine).found);
}

TEST_F(DayViewKeys, DeletingTheOwnersItemLeavesItsGuestsNotices) {
  const ItemRecord owners = save(anna, kAppointments, "Planning", kToday, 10, {carl, eva});
  run({kDel, kEnter, kEsc});
  EXPECT_FALSE(stored(anna, owners).found);
  for (int guest : {carl, eva}) {
    log_on(guest);
    show_list(kAppointments);
    ASSERT_NE(row_entry(0), nullptr) << guest;  // the cancellation notice in his book
    EXPECT_TRUE(row_entry(0)->flags & kItemNotice) << guest;
    // The cancellation is an entry of its own: the guest's list has a row, yet a lookup by the
    // owner's record finds nothing, because the copy of the invitation is gone.
    EXPECT_FALSE(stored(guest, owners).found) << guest;
  }
}

// Del reaches the engine's change notice: with laptop synchronisation the guest's outgoing file gets his notice
// (a new record) before the deletion of his copy.
TEST_F(DayViewKeys, DeletingTheOwnersItemQueuesTheGuestsNoticeForHisLaptop) {
  inst.session.directory.settings.options_a |= kLaptopSyncOption;
  MAKE_DIRECTORY_PATH(inst.data + "\\T");
  save(anna, kAppointments, "Planning", kToday, 10, {carl});
  // The reset comes after the save, so that the records examined below are the ones the deletion
  // writes and not the invitation's.
  RESET_SYNC_FILE(inst.session, true, carl);
  run({kDel, kEnter, kEsc});
  const auto bytes = mrv::testing::file_bytes(BUILD_DATA_PATH(inst.session, kSyncOut, carl));
  ASSERT_GE(bytes.size(), sizeof(TransferHeader));
  TransferHeader first;
  std::memcpy(&first, bytes.data(), sizeof first);
  EXPECT_EQ(first.kind.get(), kSyncNew);
  const std::string all(bytes.begin(), bytes.end());
  // The position is kept because the order is part of the check: the search for the deleted copy's
  // record starts here and so cannot match anything in front of the notice's text.
  const std::size_t notice = all.find("CANCELLED: Planning");
  EXPECT_NE(notice, std::string::npos);
  // The deleted copy's record: its kind and the same dates as the notice's header.
  std::string deleted(reinterpret_cast<const char*>(&first), 10);
  // The first two bytes of a header are its kind, low byte first. Replacing them and keeping the
  // other eight of the ten gives the start of the record to look for.
  deleted[0] = static_cast<char>(kSyncChanged & 0xFF);
  deleted[1] = static_cast<char>(kSyncChanged >> 8);
  EXPECT_NE(all.find(deleted, notice), std::string::npos);
}

// Del reaches the engine's change notice for a guest on another server too: his cancellation goes into the
// peer's outbox behind the invitation.
TEST_F(DayViewKeys, DeletingTheOwnersItemSendsItsRemoteGuestTheCancellation) {
  Session& s = inst.session;
  WanConfig config;
  config.server = "POSTA";
  config.gateway = "SERVERA";
  STORE_WAN_CONFIG(s, config);
  s.directory.settings.wan_exchange = true;
  DirHeader header{};
  DirEntry peer = mrv::testing::named_entry("SERVERB", kDirMailAddress, "SERVERB");
  ADD_DIR_ENTRY(s, 0, peer, header);
  DirEntry bert = mrv::testing::named_entry("BERT", kDirPeerUser, "SERVERB");
  put_field_text(bert.gateway, "SERVERB");
  const std::uint32_t bert_id = ADD_DIR_ENTRY(s, 0, bert, header);
  // save has no argument for a guest from the directory. He is put into the open guest index
  // instead, which must be filled before the entry is saved and is discarded only afterwards.
  OPEN_GUEST_INDEX(s);
  ADD_DIR_GUEST_TO_INDEX(s, bert_id);
  save(anna, kAppointments, "Planning", kToday, 10, {carl});
  DISCARD_GUEST_INDEX(s);
  const std::string outbox = inst.data + "\\out\\SERVERB";
  // One file is the invitation. The deletion must add a second, and since the files are listed in
  // the order written, files[1] below is the cancellation.
  ASSERT_EQ(files_in_written_order(outbox, "*.*").size(), 1u);
  run({kDel, kEnter, kEsc});
  const auto files = files_in_written_order(outbox, "*.*");
  ASSERT_EQ(files.size(), 2u);
  const auto bytes = mrv::testing::file_bytes(files[1]);
  ASSERT_GE(bytes.size(), sizeof(TransferHeader));
  TransferHeader h;
  std::memcpy(&h, bytes.data(), sizeof h);
  // The notice code is a set of bits, so the cancellation bit is tested by itself and not the
  // whole value.
  EXPECT_TRUE(h.notice_code.get() & kNoticeCancelled);
  EXPECT_EQ(field_text(h.user_name), "BERT");
  const std::string all(bytes.begin(), bytes.end());
  EXPECT_NE(all.find("CANCELLED: Planning"), std::string::npos);
}

// Del on a guest's copy takes it out of his own book, while the owner's entry stays and counts him
// as declined, as after an N.
TEST_F(DayViewKeys, DeletingAGuestsCopyCountsAsDeclined) {
  const ItemRecord owners = save(anna, kAppointments, "Planning", kToday, 10, {carl});
  log_on(carl);
  run({kDel, kEnter, kEsc});
  EXPECT_FALSE(stored(carl, owners).found);
  EXPECT_EQ(stored(anna, owners).record.declined_people(), 1);
}

TEST_F(DayViewKeys, TheLockIsHeldUntilTheRemovalIsOver) {
  const ItemRecord owners = save(anna, kAppointments, "Planning", kToday, 10, {carl});
  // The second client works as the same user, so a refusal shows that the lock belongs to one
  // client and not to the user.
  auto other = inst.another_client();
  other->session.client.current_user = anna;
  // -1 means that the hook never ran, 1 that the other client got the lock, and 0 that it was
  // refused. Expecting 0 therefore also proves that the attempt was made during the removal.
  int locked_meanwhile = -1;
  inst.session.hooks.send_cancellation = [&](Session&, const ItemRecord& item, std::span<const std::uint8_t>) {
    locked_meanwhile = LOCK_ITEM(other->session, owners, kTakeItemLock) ? 1 : 0;
    (void)item;
  };
  run({kDel, kEnter, kEsc});
  EXPECT_EQ(locked_meanwhile, 0);
  EXPECT_FALSE(inst.session.edit.lock.held());
}

TEST_F(DayViewKeys, QuietDeleteTakesOnlyTheUsersCopyAndItsNotice) {
  // Planning at 10:00 is listed before Review at 14:00, so the highlight starts on it and the key
  // takes it. Eva's copy, the second appointment and the task are there to show what must stay.
  const ItemRecord planning = save(anna, kAppointments, "Planning", kToday, 10, {carl, eva});
  const ItemRecord review = save(anna, kAppointments, "Review", kToday, 14, {carl});
  save(anna, kTasks, "Task for Carl", kToday, 0, {carl});
  log_on(carl);
  ASSERT_EQ(notices(carl, kAppointments).size(), 2u);
  run({kCtrlBackspace, kEnter, kEsc});
  EXPECT_FALSE(stored(carl, planning).found);
  EXPECT_TRUE(stored(eva, planning).found);
  EXPECT_EQ(stored(anna, planning).record.declined_people(), 0);  // no decline was sent
  // A notice is known by the text offset of its entry, so comparing the offsets shows which of the
  // two was removed and not merely that one is left.
  EXPECT_EQ(notices(carl, kAppointments), std::vector<std::uint32_t>{review.description_offset});
  EXPECT_EQ(notices(carl, kTasks).size(), 1u);
}

TEST_F(DayViewKeys, TheTasksDoneKeyUpdatesTheGuestsCopies) {
  const ItemRecord task = save(anna, kTasks, "Report", kToday, 0, {carl});
  inst.session.day_list.task_range = true;
  // F4 asks nothing, so Esc follows directly. The done flag set by the owner must reach Carl's
  // copy in the same run.
  run({kF4, kEsc}, kTasks);
  EXPECT_TRUE(stored(anna, task, kTasks).record.flags & kItemDone);
  EXPECT_TRUE(stored(carl, task, kTasks).record.flags & kItemDone);
}

TEST_F(DayViewKeys, F4OnAnAppointmentDoesNothing) {
  const ItemRecord mine = save(anna, kAppointments, "Dentist");
  run({kF4, kEsc});
  EXPECT_FALSE(stored(anna, mine).record.flags & kItemDone);
}

TEST_F(DayViewKeys, F6WithoutNewsSaysSo) {
  save(anna, kAppointments, "Dentist");
  // Without news F6 puts up a box, which the space closes, and the view goes on until Esc.
  run({kF6, kSpace, kEsc});
  EXPECT_FALSE(client->day_view.open_new_activity);
  save(carl, kAppointments, "Planning", kToday, 11, {anna});
  // There is no Esc here: with news, F6 sets open_new_activity and ends the view itself. The
  // menus' RUN_DAY_VIEW turns that flag into a return to the main menu.
  run({kF6});
  EXPECT_TRUE(client->day_view.open_new_activity);
}

// Each right a guest of the schedule lacks, against the keys it refuses: nothing changes.
TEST_F(DayViewKeys, GuestRightsRefuseTheirKeys) {
  const ItemRecord task = save(anna, kTasks, "Report", kToday, 0, {carl});
  inst.session.day_list.task_range = true;
  struct Case {
    std::uint16_t rights;
    std::uint16_t key;
    const char* what;
  };
  // Three cases leave out the one bit that their key needs. The case with 0x10 differs: it has
  // 0x40, and F4 is refused for a bit that is set.
  for (const Case& c : {Case{0x04 | 0x20 | 0x40, kDel, "Del without 0x80"},
                        Case{0x04 | 0x20 | 0x80, kF4, "F4 without 0x40"},
                        Case{0x04 | 0x40 | 0x10 | 0x80, kF4, "F4 with 0x10"},
                        Case{0x04 | 0x40 | 0x80, kKeyY, "Y without 0x20"}}) {
    inst.session.client.guest_access = true;
    inst.session.client.guest_rights = c.rights;
    int picked = 0;
    client->day_view.pickers.select_item_guests = [&](Client&, const UserSet&, bool) -> std::optional<UserSet> {
      ++picked;
      return std::nullopt;
    };
    // The space is for the box that refuses the key. All four cases use the same stored task, so
    // it has to come through each of them unchanged.
    run({c.key, kSpace, kEsc}, kTasks);
    const ItemRecord now = stored(anna, task, kTasks).record;
    EXPECT_TRUE(stored(anna, task, kTasks).found) << c.what;
    EXPECT_FALSE(now.flags & kItemDone) << c.what;
  }
}

TEST_F(DayViewKeys, AGuestWithoutTheChangeRightOnlySeesThePeople) {
  const ItemRecord mine = save(anna, kAppointments, "Planning", kToday, 10, {carl});
  inst.session.client.guest_access = true;
  inst.session.client.guest_rights = 0x02 | 0x20;
  bool view_only = false;
  // The last argument tells the picker that it may only show the people. This one returns a
  // changed set all the same, so the view itself has to drop the result and cannot rely on the
  // picker to return nothing.
  client->day_view.pickers.select_item_guests = [&](Client&, const UserSet& guests, bool only) {
    view_only = only;
    UserSet more = guests;
    TOGGLE_BIT(more.bits, eva);
    return std::optional<UserSet>(more);
  };
  run({kF8, kEsc});
  EXPECT_TRUE(view_only);
  EXPECT_FALSE(stored(eva, mine).found);
}

TEST_F(DayViewKeys, F8ChangesTheOwnEntrysPeople) {
  const ItemRecord mine = save(anna, kAppointments, "Planning", kToday, 10, {carl});
  client->day_view.pickers.select_item_guests = [&](Client&, const UserSet& guests, bool) {
    UserSet more = guests;
    // TOGGLE_BIT adds Eva because her bit is still clear; for somebody already in the set, such as
    // Carl, it would take him out.
    TOGGLE_BIT(more.bits, eva);
    return std::optional<UserSet>(more);
  };
  run({kF8, kEsc});
  ASSERT_NE(row_entry(0), nullptr);
  // The lookups use the record in the list row and not the one from save, so the row must agree
  // with the entry as it is stored after the change.
  EXPECT_TRUE(stored(eva, *row_entry(0)).found);
  EXPECT_TRUE(stored(carl, *row_entry(0)).found);
  (void)mine;
}

TEST_F(DayViewKeys, DetailsOfAnEntryTheViewerMayNotSeeShowNoText) {
  save(anna, kAppointments, "*Doctor");
  inst.session.client.guest_access = true;
  inst.session.client.guest_rights = 0x02;
  show_list(kAppointments);
  EXPECT_EQ(cells(15, 20, 25), " ! Vantix Access Denied !");
  run({kF7, kSpace, kEsc});
  // The denial must hold for the details as well as for the list, so rows 13 to 23 are all
  // searched for the text after F7.
  for (int row = 13; row <= 23; ++row) EXPECT_EQ(row_text(row).find("Doctor"), std::string::npos) << row;
}

TEST_F(DayViewKeys, F7ShowsTheTextUntilAKey) {
  save(anna, kAppointments, "Budget review");
  type({kF7, kSpace});
  inst.session.client.item_kind = kAppointments;
  // The text view ends on the space; the screen still shows it when the view waits for Esc.
  type({kEsc});
  RUN_DAY_VIEW(*client);
  EXPECT_EQ(cells(15, 20, 13), "Budget review");
}

TEST_F(DayViewKeys, CtrlXLeavesNoLockAndEmptyStacks) {
  save(anna, kAppointments, "Dentist");
  // The exception leaves through every level of the view without reaching its normal end, so the
  // checks below cover what has to be undone on the way: the item lock, the two stacks and the key
  // of a mouse class.
  EXPECT_THROW(run({kDown, kCtrlX}), AbortToMenu);
  EXPECT_FALSE(inst.session.edit.lock.held());
  EXPECT_EQ(client->stacks.depth, 0);
  EXPECT_EQ(client->stacks.key_depth, 0);
  EXPECT_EQ(client->input.mouse_classes[2].key, 0x3D);
}

TEST_F(DayViewKeys, ANewEntriesListThatEmptiesEndsTheView) {
  save(carl, kAppointments, "Planning", kToday, 10, {anna});
  save(carl, kTasks, "Task for Anna", kToday, 0, {anna});
  inst.session.client.item_kind = kAppointments;
  // There is no Esc: Y and Enter for no note answer the only new appointment, and the emptied list
  // ends the view.
  type({kKeyY, kEnter});
  REVIEW_NEW_ITEMS_AT_START(*client);
  EXPECT_TRUE(notices(anna, kAppointments).empty());
  EXPECT_EQ(notices(anna, kTasks).size(), 1u);
  // HAS_ACTIVITY_OF_KIND takes the kind from the session, so it is switched to tasks before
  // asking. The task's news must survive the clearing for appointments.
  inst.session.client.item_kind = kTasks;
  EXPECT_TRUE(HAS_ACTIVITY_OF_KIND(inst.session, anna));
}


TEST_F(DayViewKeys, AnImportedEntryIsKeptWithYAndDiscardedWithN) {
  const ItemRecord kept = save(anna, kAppointments, "From the other office", kToday, 9);
  const ItemRecord dropped = save(anna, kAppointments, "Also imported", kToday, 15);
  for (const ItemRecord& r : {kept, dropped}) {
    // The imported state is made by hand: the flag is set in a copy of the stored record, and the
    // header is then written back to the book.
    FoundItem copy = stored(anna, r);
    copy.record.flags2 |= kItem2OriginatorOnly;
    ASSERT_TRUE(REWRITE_ITEM_HEADER(inst.session, anna, copy.record));
  }
  show_list(kAppointments);
  SHOW_ITEM_STATUS(*client, 0);
  EXPECT_EQ(row_text(11).substr(2), " Status: Imported. <Y>Keeps,<N>Discards,<F8>People");
  // Y keeps the 9:00 entry and asks for no reply note, so Down comes next and moves to the 15:00
  // one. N discards that without a confirmation.
  run({kKeyY, kDown, kKeyN, kEsc});
  EXPECT_TRUE(stored(anna, kept).found);
  EXPECT_FALSE(stored(anna, kept).record.flags2 & kItem2OriginatorOnly);
  EXPECT_FALSE(stored(anna, dropped).found);
}

TEST_F(DayViewKeys, ASeriesIsAnsweredForAllItsCopiesWhenAsked) {
  Session& s = inst.session;
  s.client.current_user = anna;
  // The buffer is filled here because save empties it after storing, while CREATE_REPEATS still
  // works from the entry and the repeat rule in it. It is cleared only after both calls.
  s.edit = EditBuffer{};
  ItemRecord& r = s.edit.item.record;
  r.owner = static_cast<std::uint16_t>(anna);
  r.date = r.second_date = r.first_date = kToday;
  r.start_hour = 10;
  r.duration = 4;
  r.alarm = kNoAlarm;
  r.flags = kItemHasGuests;
  s.edit.item.guests = set_of({anna, carl});
  s.edit.description.assign({'S', 't', 'a', 'n', 'd', '-', 'u', 'p'});
  s.edit.repeat = RepeatRule{};
  s.edit.repeat.kind = kRepeatEveryNDays;
  // Every day with a span of 2 gives two copies after the first entry: 10, 11 and 12 March, three
  // entries in all.
  s.edit.repeat.value = 1;
  s.edit.repeat.span = 2;
  s.edit.repeat.allow_saturday = s.edit.repeat.allow_sunday = 1;
  ASSERT_TRUE(SAVE_ITEM(s));
  ASSERT_TRUE(CREATE_REPEATS(s));
  s.edit = EditBuffer{};
  log_on(carl);
  inst.session.intl.intl_flags |= kIntlLookAheadOff;
  // The first Y answers the entry, the second asks for all copies of the series, Enter declines
  // the reply note and Esc leaves. The second is a bare character without a scan code.
  run({kKeyY, 'Y', kEnter, kEsc});
  int accepted = 0;
  for (int day = 10; day <= 12; ++day) {
    s.client.selected_date = make_date(day, 3, 2025);
    show_list(kAppointments);
    ASSERT_NE(row_entry(0), nullptr) << day;
    if (row_entry(0)->flags & kItemAccepted) ++accepted;
  }
  EXPECT_EQ(accepted, 3);
}

TEST_F(DayViewKeys, ADayMarkIsRefusedInTheAppointmentList) {
  save_vacation(kToday);
  show_list(kAppointments);
  ASSERT_NE(row_entry(0), nullptr);
  // A copy is taken because show_list loads the list again below, and a pointer into the old rows
  // could not be relied on for the comparison.
  const ItemRecord mark = *row_entry(0);
  // Del brings up a box that the space closes, and nothing is removed. The same text offset
  // afterwards shows that it is still the same stored mark.
  run({kDel, kSpace, kEsc});
  show_list(kAppointments);
  ASSERT_NE(row_entry(0), nullptr);
  EXPECT_EQ(row_entry(0)->description_offset, mark.description_offset);
  run({kCtrlBackspace, kEnter, kEsc});  // the quiet delete takes it out of the user's book
  show_list(kAppointments);
  EXPECT_EQ(row_entry(0), nullptr);
}

TEST_F(DayViewKeys, ANewEntriesViewWithNothingNewEmptiesOnlyItsOwnKind) {
  save(carl, kTasks, "Task for Anna", kToday, 0, {anna});
  ASSERT_EQ(notices(anna, kTasks).size(), 1u);
  // No key is typed: with kNewItemsBit and no new appointment the list is empty, and the view ends
  // by itself. A cleanup that ignored the kind would take the task's notice too.
  run({}, kAppointments | kNewItemsBit);
  EXPECT_EQ(notices(anna, kTasks).size(), 1u);
}

// Writing the rows reads texts from the heap the held lock is on; the lock stays.
TEST_F(DayViewKeys, WritingTheRowsKeepsAHeldLock) {
  const ItemRecord mine = save(anna, kAppointments, "Dentist");
  show_list(kAppointments);
  ASSERT_TRUE(LOCK_ITEM(inst.session, *row_entry(0), kTakeItemLock));
  WRITE_ITEM_ROWS(*client, first_list_entry(*client));
  auto other = inst.another_client();
  other->session.client.current_user = anna;
  // The check needs a second client: only a refusal there shows that the lock survived the redraw
  // and is not merely remembered by the first one.
  EXPECT_FALSE(LOCK_ITEM(other->session, mine, kTakeItemLock));
}

TEST_F(DayViewKeys, ALongOriginatorNameStaysInItsColumn) {
  const int long_name = inst.add("Bartholomew Quinton");
  save(long_name, kAppointments, "Long names", kToday, 10, {anna});
  show_list(kAppointments);
  // The name has 19 characters and the column 16, from 60 to 75, so the last three are cut. Column
  // 76 behind it must keep its own character.
  EXPECT_EQ(cells(15, 60, 16), "Bartholomew Quin");
  EXPECT_EQ(char_at(76, 15), 0xB3);
}


TEST_F(DayViewKeys, TheNewItemsBoxNamesTheKind) {
  struct Case {
    int kind;
    const char* heading;
  };
  for (const Case& c : {Case{kAppointments | kNewItemsBit, " NEW APPOINTMENT(S) STATUS:"},
                        Case{kTasks | kNewItemsBit, " NEW TASK(S) STATUS:"},
                        Case{kENotes | kNewItemsBit, " NEW eNotes / Pinkpad STATUS:"}}) {
    inst.session.client.item_kind = c.kind;
    DRAW_NEW_ITEMS_BOX(*client);
    // The box's text starts at column 3, so a find result of 3 checks the wording and the place
    // together.
    EXPECT_EQ(row_text(4).find(c.heading), 3u) << c.heading;
    EXPECT_EQ(row_text(5).find(" Please examine/respond entries"), 3u);
    EXPECT_EQ(row_text(6).find("     <Esc>Exits to main menu"), 3u);
    // Column 8 is the start at 3 plus the five spaces in front of <Esc>.
    EXPECT_EQ(attribute_at(8, 6), 15);  // <Esc> in the first colour
  }
}

TEST_F(DayViewKeys, TheNewEntriesAreShownAtLogOnAndTheBoxGoesAfterwards) {
  const ItemRecord invitation = save(carl, kAppointments, "Planning", kToday, 10, {anna});
  inst.session.client.item_kind = kAppointments;
  // Esc leaves the invitation unanswered. It is neither the user's own nor accepted or done, so
  // the review afterwards must leave its notice alone.
  type({kEsc});
  REVIEW_NEW_ITEMS_AT_START(*client);
  EXPECT_EQ(row_text(4).find(" NEW APPOINTMENT(S)"), std::string::npos);
  EXPECT_EQ(notices(anna, kAppointments).size(), 1u);  // not answered: still new
  // The bit for new entries is added to the kind only while they are shown; left set, it would
  // turn later lists into new-entries lists.
  EXPECT_EQ(inst.session.client.item_kind, kAppointments);
  (void)invitation;
}


// The calendar's keys move the day the view lists: each key from 10 March gives its day and that day's entry.
TEST_F(DayViewKeys, TheDateKeysMoveTheListedDay) {
  constexpr std::uint16_t kRight = 0x4D00, kLeft = 0x4B00, kCtrlRight = 0x7400;
  const char* days[][2] = {{"2025-03-09", "Sunday jobs"},   {"2025-03-10", "Monday meeting"},
                           {"2025-03-11", "Tuesday talk"},
                           {"2025-04-10", "April plans"},   {"2025-03-05", "Fifth day"},
                           {"2025-03-12", "Twelfth day"}};
  for (const auto& d : days) {
    // The date text has fixed places: for 2025-04-10 the year is at 0 to 3, the month at 5 and 6
    // and the day at 8 and 9.
    const int year = std::stoi(std::string(d[0]).substr(0, 4)), month = std::stoi(std::string(d[0]).substr(5, 2)),
              day = std::stoi(std::string(d[0]).substr(8, 2));
    save(anna, kAppointments, d[1], make_date(day, month, year));
  }
  struct Case {
    std::vector<std::uint16_t> keys;
    const char* date;
    const char* entry;
  };
  // Right and Left move by a day, so Right, Right, Left goes 11, 12, 11. Ctrl-Right goes to the
  // same day of the next month. The last two cases type digits: 5 alone gives the 5th, while 1 and
  // 2 are joined to the 12th.
  const Case cases[] = {
      {{kRight}, "2025-03-11", "Tuesday talk"},
      {{kLeft}, "2025-03-09", "Sunday jobs"},
      {{kCtrlRight}, "2025-04-10", "April plans"},
      {{kRight, kRight, kLeft}, "2025-03-11", "Tuesday talk"},
      {{0x0635}, "2025-03-05", "Fifth day"},
      {{0x0231, 0x0332}, "2025-03-12", "Twelfth day"},
  };
  for (const Case& c : cases) {
    // The view leaves the date where the keys moved it, so each case has to start again from 10
    // March.
    inst.session.client.selected_date = kToday;
    inst.session.client.item_kind = kAppointments;
    for (std::uint16_t k : c.keys) type({k});
    type({kEsc});
    client->run.batch = true;  // a box goes to the batch log instead of waiting
    RUN_DAY_VIEW(*client);
    EXPECT_EQ(mrv::iso_date_text(inst.session.client.selected_date), c.date) << c.entry;
    // The date alone would not prove that the list was loaded again, so the first row must show
    // the entry of the new day.
    EXPECT_NE(row_text(15).find(c.entry), std::string::npos) << c.date << ": " << row_text(15);
  }
}

// The entry screens are not built: opening a kind on a day without entries says so instead of creating one.
TEST_F(DayViewKeys, AnEmptyDayOffersCreationThatIsNotAvailableYet) {
  client->run.batch = true;  // boxes go to the batch log and do not wait
  // An empty list of the ordinary kind does not simply end the view as an empty new-entries list
  // does; it leads to the offer to create an entry.
  run({kEsc}, kTasks);
  EXPECT_NE(batch_log.str().find(" Sorry, this is not available at this time "), std::string::npos);
}

}  // namespace
}  // namespace mrv::dos::ui

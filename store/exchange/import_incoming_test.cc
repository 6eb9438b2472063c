// Importing item messages: each notice code does its one thing to the books,
// and every malformed file ends in the BAD directory with a log line while the
// books stay byte for byte as they were.
#include "store/exchange/import_incoming.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "store/base/texts.h"
#include "store/books/item_lookup.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lookup.h"
#include "store/exchange/day_records.h"
#include "store/exchange/exchange_fixture.h"
#include "store/exchange/guest_chain.h"
#include "store/exchange/remote_guest_entry.h"
#include "store/exchange/remote_guest_index.h"
#include "store/files/opener.h"
#include "store/schedule/user_free.h"
#include "store/users/access_rights.h"

// A write error that the server reports only at the close, as over NFS: while armed, the next close of a file
// in an avail\in directory closes it and fails.
namespace {
// One flag shared by the tests and the replaced close below. It is atomic because close is called
// from anywhere in the process, so a reader and the code that disarms it need not be on the same
// thread.
std::atomic<bool> fail_avail_close{false};

// Finds the file behind a descriptor by reading its link under /proc/self/fd, so it works on Linux
// alone. A descriptor without a readable link counts as being elsewhere.
bool in_avail_in(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  // readlink writes no terminating zero. The returned length n therefore sets the end of the
  // string below, and one byte of the buffer is left unused.
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  std::string path(target, static_cast<std::size_t>(n));
  // The path is compared in lower case because the host directory may be spelt avail/in or
  // AVAIL/IN.
  for (char &c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return path.find("/avail/in/") != std::string::npos;
}
}  // namespace

// Takes the place of the C library's close for the whole test program, so it must behave like the
// real one whenever the flag is down. A genuine failure of the system call is passed on with the
// errno that syscall set.
extern "C" int close(int fd) {
  // The order of the three conditions matters. The cheap flag test comes first, so ordinary closes
  // skip the link lookup; the path is looked up while the descriptor is still open, as its link is
  // gone afterwards; and the exchange comes last, so a close of some other file leaves the fault
  // armed and a matching one uses it up once.
  const bool fail = fail_avail_close.load() && in_avail_in(fd) && fail_avail_close.exchange(false);
  // The descriptor is really closed even when a failure is about to be reported, as with a late
  // write error, so no descriptor leaks from the simulated fault.
  const int closed = static_cast<int>(syscall(SYS_close, fd));
  if (!fail || closed != 0) return closed;
  errno = EIO;
  return -1;
}

namespace mrv {
namespace {

using testing::ExchangeFixture;
using testing::file_bytes;
using testing::set_of;

// The names in a DOS directory, in the order the search yields them. The loop ends at the first
// status that is not ok, so a directory that cannot be searched gives an empty list, not an error.
std::vector<std::string> files_in(const std::string &directory) {
  std::vector<std::string> names;
  dosfs::FindData data;
  for (dosfs::Status st = dosfs::find_first(directory + "\\*.*", 0, data); st.ok(); st = dosfs::find_next(data))
    names.push_back(data.name);
  return names;
}

// The people used throughout are known by name in the messages and by number in the books: USER 3
// is kOwner, USER 4 is kAnn, USER 5 is kBob and USER 6 is the resource kRoom. The helpers build
// messages byte by byte: a header of 128 bytes, the item record of 64, the originator block of
// 344, the text, then the guest list.
class ImportIncomingTest : public ExchangeFixture {
 public:
  // The live records of a user's day with their texts.
  std::vector<std::string> texts_of(int user) {
    std::vector<std::string> texts;
    // Each text is read from the book of the record's owner, not of the user asked about, because
    // the description offset is a position in the owner's book.
    for (const ItemSlot &s : day_slots(user))
      texts.push_back(text_of(s.record.owner, s.record.description_offset, s.record.description_length));
    return texts;
  }

  // A guest's message from another server about the owner's item, as FAR PERSON sends it.
  std::vector<std::uint8_t> from_far_person(const ItemRecord &item, std::uint16_t notice) {
    // The body is first built as a local message and then altered in place. The originator block
    // begins at 128 + 64 = 192, and is copied out and back with memcpy because a position in a
    // byte vector carries no promise of alignment.
    auto bytes = message_of(item, kKindOtherServer, kNoticeFromGuest | notice, "USER 3");
    OriginatorBlock block;
    std::memcpy(&block, bytes.data() + 128 + 64, sizeof block);
    block.notice_code = static_cast<std::uint16_t>(block.notice_code | kNoticeRemoteGuest);
    // The name and address fields are cleared before they are filled, so nothing of a longer
    // earlier name can remain behind the new one.
    std::memset(block.sender_name, 0, sizeof block.sender_name);
    put_field_text(block.sender_name, "FAR PERSON");
    std::memset(block.sender_address, 0, sizeof block.sender_address);
    put_field_text(block.sender_address, "FAR");
    std::memcpy(bytes.data() + 128 + 64, &block, sizeof block);
    return bytes;
  }

  // The names of an item's stored remote guests.
  std::vector<std::string> stored_guests(const ItemRecord &item) {
    std::vector<std::string> names;
    walk_guest_chain(session, item.owner, item.remote_list_offset, item.remote_list_length, [&](StoredGuestBlock &b) {
      for (int i = 0; i < b.count; ++i) names.emplace_back(field_text(b.block.guests[i].name));
      return true;
    });
    // Sorted, so that the expectations do not depend on the order in which the chain holds its
    // blocks and entries.
    std::sort(names.begin(), names.end());
    return names;
  }

  // What the WAN sender saw of each call: the switches and the remote-guest keys of the open index.
  struct WanCall {
    bool import_resend;
    int mode;
    std::vector<std::pair<std::string, bool>> keys;  // name, marked as newly added
  };
  std::vector<WanCall> wan_calls;
  void watch_wan() {
    // The state is copied at the moment of the call, because the import lowers the re-send switch
    // and drops the guest index before it returns. A look at the session afterwards would find
    // neither.
    session.hooks.send_item_over_wan = [this](Session &s, const ItemRecord &item, const UserSet &, auto) {
      WanCall call{s.exchange.import_resend, s.exchange.wan_send_mode, {}};
      // The keys are read only while an index exists; a call made without one is recorded with an
      // empty key list.
      if (s.group_files.guest_index_exists)
        for (const IndexKey &k : remote_guest_keys(s, item))
          call.keys.emplace_back(std::string(k.key_text()), (key_flags(k) & kKeyByActingUser) != 0);
      wan_calls.push_back(call);
    };
  }

  // Sends the item to Ann as another server would: kind 1, her name.
  ImportOutcome send_to_ann(const ItemRecord &item, std::uint16_t notice, BodyOptions options = {}) {
    // The user number is 0 here, so the name in the message header decides whose book receives the
    // item.
    return import(0, message_of(item, kKindOtherServer, notice, "USER 4", options));
  }
};

TEST_F(ImportIncomingTest, ANewItemFromAnotherServerBecomesTheAddresseesRemoteCopy) {
  const ItemRecord item = add_item("Planning");
  const ImportOutcome out = send_to_ann(item, 0);
  EXPECT_EQ(out.result, 1);
  EXPECT_FALSE(out.fault);
  ASSERT_EQ(texts_of(kAnn), (std::vector<std::string>{"Planning"}));
  const ItemRecord copy = day_slots(kAnn)[0].record;
  EXPECT_EQ(copy.owner, kAnn);
  EXPECT_TRUE(copy.flags2 & kItem2Remote);
  // A nonzero offset means the originator block was stored with the copy; it is what ties the copy
  // to its item on the other server.
  EXPECT_NE(copy.originator_offset, 0u);
  EXPECT_EQ(activity_of(kAnn).size(), 1u);
}

// Two owners of one server invite Ann on one day with items of the same description offset and day sequence
// (each owner's own numbers): both arrive, and a cancellation removes its own owner's copy alone.
TEST_F(ImportIncomingTest, TwoOwnersItemsOfOneOffsetAreTwoCopiesAndACancellationTakesItsOwn) {
  constexpr std::uint16_t kToRemoteGuest = kNoticeFurtherAddress | kNoticeRemoteGuest;
  const ItemRecord item = add_item("Planning");
  // The second owner's message: the same numbers, another owner and text.
  const auto as_bob = [&](std::vector<std::uint8_t> bytes) {
    // The record and the originator block both carry the owner's number, and the block his name as
    // well. All three are changed together so that the message consistently comes from Bob, while
    // offset, length and day sequence stay as they were.
    ItemRecord r;
    OriginatorBlock b;
    std::memcpy(&r, bytes.data() + 128, sizeof r);
    std::memcpy(&b, bytes.data() + 128 + 64, sizeof b);
    r.owner = static_cast<std::uint16_t>(kBob);
    b.owner = static_cast<std::uint16_t>(kBob);
    std::memset(b.owner_name, 0, sizeof b.owner_name);
    put_field_text(b.owner_name, "USER 5");
    std::memcpy(bytes.data() + 128, &r, sizeof r);
    std::memcpy(bytes.data() + 128 + 64, &b, sizeof b);
    // The replacement text has 8 characters, just as "Planning" has, so the description length in
    // the record stays right and whatever follows the text keeps its place.
    std::memcpy(bytes.data() + 128 + 64 + 344, "Budget 2", 8);
    return bytes;
  };
  const auto invitation = message_of(item, kKindOtherServer, kToRemoteGuest, "USER 4");
  EXPECT_EQ(import(0, invitation).added, 1);
  EXPECT_EQ(import(0, as_bob(invitation)).added, 1);
  auto texts = texts_of(kAnn);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"Budget 2", "Planning"}));

  const auto cancellation = message_of(item, kKindOtherServer, kToRemoteGuest | kNoticeCancelled, "USER 4");
  // Only the owner differs between the two stored copies, so a match on offset and day sequence
  // alone could have taken the wrong one. The first owner's "Planning" must still be there,
  // without a notice.
  EXPECT_EQ(import(0, as_bob(cancellation)).removed, 1);
  texts = texts_of(kAnn);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"CANCELLED: Budget 2", "Planning"}));
}

TEST_F(ImportIncomingTest, AReceivedGuestListOfMoreThan27KeepsEveryGuestIn27EntryBlocks) {
  ItemRecord item = add_item("Planning");
  // With the owner's own entry the list has 31 entries. A block holds 27, so the copy needs two:
  // one of 27 and one of 4.
  add_remote_guests(item, 30);
  ASSERT_EQ(send_to_ann(item, 0).added, 1);
  const ItemRecord copy = day_slots(kAnn)[0].record;
  std::vector<std::uint16_t> counts;
  std::uint32_t offset = copy.remote_list_offset;
  std::uint16_t length = copy.remote_list_length;
  // Each block's head gives the place and length of the next, and offset 0 ends the chain. The
  // limit of five keeps a chain that runs in a circle from hanging the test.
  while (offset != 0 && counts.size() < 5) {
    std::vector<std::uint8_t> block(length);
    ASSERT_TRUE(READ_ITEM_TEXT_SCRAMBLED(session, kAnn, offset, block));
    GuestListHead head;
    std::memcpy(&head, block.data(), sizeof head);
    counts.push_back(head.entries);
    offset = head.next_offset;
    length = head.next_length;
  }
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<std::uint16_t>{4, 27}));  // the owner and the 30 remote guests
}

TEST_F(ImportIncomingTest, ACancellationOrChangeLeavesItsNoticeAndRemovesTheCopy) {
  // A change is sent as the cancelled and changed bits together, so the import must look at the
  // changed bit before it settles on the word CANCELLED.
  const struct {
    std::uint16_t notice;
    const char *text;
  } cases[] = {{kNoticeCancelled, "CANCELLED: Planning"}, {kNoticeCancelled | kNoticeChanged, "CHANGED: Planning"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    const ItemRecord item = add_item("Planning");
    ASSERT_EQ(send_to_ann(item, 0).added, 1);
    const ImportOutcome out = send_to_ann(item, c.notice);
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(out.removed, 1);
    const auto texts = texts_of(kAnn);
    // Searched for, not compared as a whole list, because the notice from the first case is still
    // in Ann's book when the second runs.
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.text), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Planning"), texts.end());
  }
}

TEST_F(ImportIncomingTest, AReplacementTakesThePlaceOfTheCopyAndAChangeWithoutACopyFails) {
  const ItemRecord item = add_item("Planning");
  ASSERT_EQ(send_to_ann(item, 0).added, 1);
  const auto text = testing::bytes_of("Planning, room 2");
  BodyOptions options;
  options.text = std::span<const std::uint8_t>(text);
  // The new body names the copy it replaces by the old description offset, description length and
  // day sequence. The text alone could not lead to it, as it has changed from "Planning" to
  // "Planning, room 2".
  options.replaced = ReplacedCopy{item.description_offset, item.description_length, item.day_sequence};
  const ImportOutcome out = send_to_ann(item, kNoticeReplaces, options);
  EXPECT_EQ(out.result, 1);
  EXPECT_EQ(out.removed, 1);
  // One text remains: unlike a cancellation or a change notice, a replacement leaves no notice
  // beside the new copy.
  EXPECT_EQ(texts_of(kAnn), (std::vector<std::string>{"Planning, room 2"}));

  const ItemRecord other = add_item("Unknown");
  const auto before = books();
  // Bob never received "Unknown", so there is nothing to replace. The message is well formed and
  // passes the reader's check; it fails while being applied, and still has to end in BAD with the
  // books untouched.
  const ImportOutcome missing = import(0, message_of(other, kKindOtherServer, kNoticeReplaces, "USER 5"));
  EXPECT_EQ(missing.result, 0);
  EXPECT_EQ(changed(before, books()), (std::vector<std::string>{"T/BAD/BAD.LOG", "T/BAD/MSG.001"}));
}

TEST_F(ImportIncomingTest, AnAnswerStateUpdateRewritesTheCopysAnswer) {
  ItemRecord item = add_item("Planning");
  ASSERT_EQ(send_to_ann(item, 0).added, 1);
  // The flag is set on the local variable alone, not in the owner's book, so Ann's copy can have
  // got it from nowhere but the message.
  item.flags |= kItemAccepted;
  EXPECT_EQ(send_to_ann(item, kNoticeAnswerState).result, 1);
  EXPECT_TRUE(day_slots(kAnn)[0].record.flags & kItemAccepted);
}

TEST_F(ImportIncomingTest, AGuestsAnswerCountsInTheOriginatorsRecordAndKeepsHisNote) {
  const UserSet guests = set_of({kOwner, kAnn});
  const ItemRecord item = add_item("Planning", kAppointments, &guests);
  ItemRecord answer = FIND_ITEM_IN_BOOK(session, kAnn, item).record;
  answer.flags |= kItemAccepted;
  // The answer is Ann's, so the message is built with her as the current user; it is addressed to
  // USER 3, the owner of the item.
  session.client.current_user = kAnn;
  const auto note = testing::bytes_of("I bring the figures");
  BodyOptions options;
  options.text = std::span<const std::uint8_t>(note);
  const ImportOutcome out =
      import(kOwner, message_of(answer, kKindThisInstallation, kNoticeFromGuest | kNoticeRsvp, "USER 3", options));
  EXPECT_EQ(out.result, 1);
  EXPECT_FALSE(out.fault);
  const ItemRecord owners = FIND_ITEM_IN_BOOK(session, kOwner, item).record;
  // This field has two meanings. In the originator's record it counts the guests who accepted,
  // here 1; in a guest's copy it is the length of his note, which is how it is used for Ann's
  // record below.
  EXPECT_EQ(owners.accepted_or_note_length, 1);
  const ItemRecord anns = FIND_ITEM_IN_BOOK(session, kAnn, item).record;
  EXPECT_TRUE(anns.flags & kItemAccepted);
  EXPECT_EQ(text_of(kAnn, anns.answers_or_note_offset, anns.accepted_or_note_length), "I bring the figures");
}

TEST_F(ImportIncomingTest, AnAnswerFromASenderWhoIsNoLocalUserIsRefused) {
  ItemRecord item = add_item("Planning");
  item.flags |= kItemAccepted;
  const auto bytes = message_of(item, kKindThisInstallation, kNoticeFromGuest | kNoticeRsvp, "USER 3");
  auto changed_bytes = bytes;
  // The sender's name lies 86 bytes into the originator block, at 128 + 64 + 86 = 278 in the file.
  // The terminating zero is written too, so the field reads as STRANGER whatever stood there.
  std::memcpy(changed_bytes.data() + 128 + 64 + 86, "STRANGER\0", 9);
  const auto before = books();
  const ImportOutcome out = import(kOwner, changed_bytes);
  EXPECT_EQ(out.result, 0);
  EXPECT_NE(out.fault->find("no local user"), std::string::npos);
  EXPECT_EQ(FIND_ITEM_IN_BOOK(session, kOwner, item).record.accepted_or_note_length, 0);
  EXPECT_EQ(changed(before, books()), (std::vector<std::string>{"T/BAD/BAD.LOG", "T/BAD/MSG.001"}));
}

TEST_F(ImportIncomingTest, ABusyResourceDeclinesAtOnceAndAFreeOneAccepts) {
  std::vector<int> forwarded;
  session.hooks.forward_to_mail_addresses = [&](Session &, const ItemRecord &, int code) { forwarded.push_back(code); };
  const ItemRecord item = add_item("Planning");
  ASSERT_EQ(import(0, message_of(item, kKindOtherServer, 0, "USER 6")).added, 1);
  EXPECT_TRUE(day_slots(kRoom)[0].record.flags & kItemAccepted);
  ItemRecord probe = day_slots(kRoom)[0].record;
  // The probe has the times of the room's copy but another description offset, so it stands for a
  // different item at the same hour and not for the copy meeting itself.
  probe.description_offset = 12345;
  EXPECT_FALSE(CHECK_USER_FREE(session, kRoom, probe));
  const ItemRecord second = add_item("Overlapping");
  ASSERT_EQ(import(0, message_of(second, kKindOtherServer, 0, "USER 6")).added, 1);
  const auto slots = day_slots(kRoom);
  ASSERT_EQ(slots.size(), 2u);
  // Counted over both slots, since the order in which the day yields them is not part of what is
  // tested: one of the two is declined, the other is not.
  EXPECT_EQ(std::count_if(slots.begin(), slots.end(), [](const ItemSlot &s) { return s.record.flags & kItemDeclined; }),
            1)
      << slots[0].record.flags << " " << slots[1].record.flags;
  // The codes come in the order of the imports: 0x0007 for the item that was accepted, then 0x0107
  // for the overlapping one that was declined.
  EXPECT_EQ(forwarded, (std::vector<int>{0x0007, 0x0107}));  // the answers go back to the sender
}

// A task or an e-note for a resource is answered too: accepted, whatever the resource's time holds.
TEST_F(ImportIncomingTest, AResourceAcceptsATaskAndAnENote) {
  for (int kind : {kTasks, kENotes}) {
    SCOPED_TRACE(kind);
    std::vector<int> forwarded;
    session.hooks.forward_to_mail_addresses = [&](Session &, const ItemRecord &, int code) { forwarded.push_back(code); };
    const ItemRecord item = add_item("Order paper", kind);
    ASSERT_EQ(import(0, message_of(item, kKindOtherServer, 0, "USER 6")).added, 1);
    const auto slots = day_records(session, kRoom, kind, kToday);
    ASSERT_FALSE(slots.empty());
    EXPECT_TRUE(slots.back().record.flags & kItemAccepted);
    EXPECT_EQ(forwarded, (std::vector<int>{0x0007}));
  }
}

// With the e-mail copies option, a new item also goes to the addressee's e-mail address.
TEST_F(ImportIncomingTest, WithTheEmailCopiesOptionANewItemGoesToTheAddresseesEmail) {
  std::vector<int> mailed;
  session.hooks.send_to_user_email = [&](Session &, int user, const ItemRecord &) { mailed.push_back(user); };
  const ItemRecord item = add_item("Planning");
  ASSERT_EQ(send_to_ann(item, 0).added, 1);
  EXPECT_TRUE(mailed.empty());
  // The option is switched on between two imports, so the one test shows both that nothing is
  // mailed without it and that the next item is mailed once with it.
  session.directory.settings.runtime_options |= 0x0020;
  ASSERT_EQ(send_to_ann(add_item("Budget"), 0).added, 1);
  EXPECT_EQ(mailed, std::vector<int>{kAnn});
}

// A body whose sender name is blank is taken as sent by the addressee himself.
TEST_F(ImportIncomingTest, ABlankSenderNameBecomesTheAddresseesName) {
  const ItemRecord item = add_item("Planning");
  auto bytes = message_of(item, kKindOtherServer, 0, "USER 4");
  // The whole sender name field is blanked, all 18 bytes from position 86 of the originator block;
  // the addressee in the header is left as it was.
  std::memset(bytes.data() + 128 + 64 + 86, 0, 18);
  ASSERT_EQ(import(0, bytes).added, 1);
  const ItemRecord copy = day_slots(kAnn)[0].record;
  std::vector<std::uint8_t> stored(sizeof(OriginatorBlock));
  // The name is checked in the block stored in Ann's book and not in a returned value, because
  // that stored block is what later work on the copy reads.
  ASSERT_TRUE(READ_ITEM_TEXT_SCRAMBLED(session, kAnn, copy.originator_offset, stored));
  OriginatorBlock block;
  std::memcpy(&block, stored.data(), sizeof block);
  EXPECT_EQ(field_text(block.sender_name), "USER 4");
}

TEST_F(ImportIncomingTest, AnAvailabilityFileMovesToTheAvailabilityInbox) {
  TransferHeader h = BUILD_MESSAGE_HEADER(session, nullptr, kKindAvailability, 0, "");
  std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(&h),
                                  reinterpret_cast<const std::uint8_t *>(&h) + sizeof h);
  // Behind the header there is only filler, which could not pass as an item body. The file is
  // accepted because its kind is recognised before any body is read.
  bytes.resize(700, 7);
  EXPECT_EQ(import(kAnn, bytes).result, 1);
  EXPECT_FALSE(FILE_EXISTS(in_file()));
  std::size_t moved = 0;
  for (const auto &[name, content] : books())
    if (name.rfind("avail/in/", 0) == 0 || name.rfind("AVAIL/IN/", 0) == 0) moved += content == bytes;
  // Exactly one file with the same bytes must be in the inbox: none would mean it was lost, and
  // two that it was both moved and copied.
  EXPECT_EQ(moved, 1u);
}

// An availability file is told by its header alone, at any size. Renamed under its own name when it can be;
// else (one of its name waits already) copied, whole up to 16,000,000 bytes, beyond that only its first 10,240
// bytes, into T\AVAILIN.BAD, with the entry for the log. Either way the incoming file is used up.
TEST_F(ImportIncomingTest, AnAvailabilityFileIsRenamedOrCopiedAndAnOversizedOneCutIntoAvailinBad) {
  struct Case {
    const char *name;
    std::uint32_t size;
    bool waiting;  // a file of its name is in avail\in already
    const char *directory;
    std::uint32_t copied;
    std::vector<ImportEvent> events;
  };
  // The two large sizes lie on either side of the limit: 16,000,000 bytes is still copied whole,
  // and one byte more is cut to 10,240 and logged. The first two cases have the same size and
  // differ only in whether the name is taken, which decides between rename and copy.
  const Case cases[] = {
      {"renamed", 700, false, "\\avail\\in", 700, {}},
      {"copied", 700, true, "\\avail\\in", 700, {}},
      {"16,000,000 copied whole", 16000000, true, "\\avail\\in", 16000000, {}},
      {"16,000,001 cut", 16000001, true, "\\T\\AVAILIN.BAD", 10240, {ImportEvent::kAvailabilityTooLong}},
  };
  TransferHeader h = BUILD_MESSAGE_HEADER(session, nullptr, kKindAvailability, 0, "");
  std::vector<std::uint8_t> head(reinterpret_cast<const std::uint8_t *>(&h),
                                 reinterpret_cast<const std::uint8_t *>(&h) + sizeof h);
  head.resize(700, 7);
  const std::string avail = inst.data + "\\avail\\in";
  MAKE_DIRECTORY_PATH(avail);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Both target directories are emptied before each case, because the check below expects a
    // single new file and must not meet one left by the case before.
    for (const std::string directory : {avail, inst.data + "\\T\\AVAILIN.BAD"})
      for (const std::string &f : files_in(directory)) dosfs::remove(directory + "\\" + f);
    if (c.waiting) ASSERT_TRUE(dosfs::create_whole(avail + "\\MSG.001", std::vector<std::uint8_t>{1}).ok());
    ASSERT_TRUE(dosfs::create_whole(in_file(), head).ok());
    // The first 700 bytes written above are kept, so the header still marks the file as
    // availability data and the start of the result can be compared; growing the file only adds
    // zeros behind them.
    std::filesystem::resize_file(dosfs::host_path(in_file()).value, c.size);  // sparse: no 16 MB written here
    const ImportOutcome out = import_message_file(session, kAnn, in_file());
    EXPECT_EQ(out.result, 1);
    EXPECT_FALSE(out.fault);
    EXPECT_EQ(out.events, c.events);
    EXPECT_FALSE(FILE_EXISTS(in_file()));
    const std::string target = inst.data + c.directory;
    std::vector<std::string> made = files_in(target);
    // The waiting file is struck from the list only in the cases that put it there. A renamed file
    // bears that very name and has to stay in the list to be counted.
    std::erase(made, std::string(c.waiting ? "MSG.001" : ""));
    ASSERT_EQ(made.size(), 1u);
    const std::string copy = dosfs::host_path(target + "\\" + made[0]).value;
    EXPECT_EQ(std::filesystem::file_size(copy), c.copied);
    std::vector<std::uint8_t> start(700);
    std::ifstream(copy, std::ios::binary).read(reinterpret_cast<char *>(start.data()), 700);
    EXPECT_EQ(start, head);
  }
}

// A copy whose close fails (the server's late write error) failed: it is removed, the file stays for the next
// scan, and the log gets the copy error.
TEST_F(ImportIncomingTest, AnAvailabilityCopyWhoseCloseFailsIsAFailedCopy) {
  TransferHeader h = BUILD_MESSAGE_HEADER(session, nullptr, kKindAvailability, 0, "");
  std::vector<std::uint8_t> head(reinterpret_cast<const std::uint8_t *>(&h),
                                 reinterpret_cast<const std::uint8_t *>(&h) + sizeof h);
  head.resize(700, 7);
  const std::string avail = inst.data + "\\avail\\in";
  MAKE_DIRECTORY_PATH(avail);
  ASSERT_TRUE(dosfs::create_whole(avail + "\\MSG.001", std::vector<std::uint8_t>{1}).ok());  // no rename then
  ASSERT_TRUE(dosfs::create_whole(in_file(), head).ok());
  // Armed only now: creating the waiting file above also closes a file in this directory and would
  // have used up the fault before the import began.
  fail_avail_close = true;
  const ImportOutcome out = import_message_file(session, kAnn, in_file());
  // A lowered flag proves that the import's own close met the fault; without this check the test
  // could pass for some other reason. The flag is then lowered in any case, so that a failure here
  // does not reach into later tests.
  EXPECT_FALSE(fail_avail_close) << "the copy was closed";
  fail_avail_close = false;
  EXPECT_EQ(out.result, 0);
  EXPECT_TRUE(out.fault);
  EXPECT_EQ(out.events, std::vector<ImportEvent>{ImportEvent::kAvailabilityCopyError});
  // Unlike a refused file, this one is neither deleted nor moved to BAD: its content is in order,
  // and the next scan can try it again. The incomplete copy must be gone, which leaves only the
  // file that was waiting.
  EXPECT_TRUE(FILE_EXISTS(in_file()));
  EXPECT_EQ(files_in(avail), std::vector<std::string>{"MSG.001"});
}

// Too short for a header: refused into BAD with the entry for the log; an item message of more than 21
// guest-list blocks likewise, with its own entry.
TEST_F(ImportIncomingTest, AShortFileAndACutGuestListAreRefusedWithTheirLogEvents) {
  const ImportOutcome out = import(kAnn, std::vector<std::uint8_t>(100, 1));
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.events, std::vector<ImportEvent>{ImportEvent::kShortHeader});
  EXPECT_TRUE(FILE_EXISTS(inst.data + "\\T\\BAD\\MSG.001"));
  const ItemRecord item = add_item("Planning");
  auto bytes = message_of(item, kKindOtherServer, 0, "USER 4");
  // The body's one guest-list block (its head and the owner's entry), told to be followed by another, 22
  // times over.
  const std::size_t head_at = 128 + 64 + 344 + item.description_length.get();
  std::vector<std::uint8_t> head(bytes.begin() + head_at, bytes.end());
  ASSERT_EQ(head.size(), 222u + 80u);
  // Every repeated block carries this mark, the last one too, so the list claims to go on where
  // the file ends. 22 blocks are one more than the 21 that are allowed.
  head[12] |= 1;
  bytes.resize(head_at);
  for (int i = 0; i < 22; ++i) bytes.insert(bytes.end(), head.begin(), head.end());
  // A second file name, because MSG.001 is already in BAD from the short file above.
  const ImportOutcome cut = import(0, bytes, "MSG.002");
  EXPECT_EQ(cut.result, 0);
  EXPECT_EQ(cut.events, std::vector<ImportEvent>{ImportEvent::kGuestListTruncated});
  EXPECT_TRUE(texts_of(kAnn).empty());
}

// The DOS client's exchange cycle runs as the system manager: a message naming its addressee still goes to
// him, and his copy keeps only the cycle's flags (an answer of the sender's own copy is not his).
TEST_F(ImportIncomingTest, TheCyclesImportFilesTheAddresseesCopyWithTheCyclesFlags) {
  for (const auto &[batch, text] : {std::pair{0, "Planning"}, std::pair{4, "Review"}}) {
    SCOPED_TRACE(batch);
    ItemRecord item = add_item(text);
    // The flags are set after the item is saved, so they travel in the message but are not in the
    // owner's book.
    item.flags |= kItemAccepted | kItemDone;
    const auto bytes = message_of(item, kKindOtherServer, 0, "USER 4");
    session.exchange.batch_mode = batch;
    session.client.current_user = 0xFFFF;
    EXPECT_EQ(import(0, bytes).result, 1);
    // Mode and user are put back before the books are read, since the next round adds its item as
    // the owner again.
    session.exchange.batch_mode = 0;
    session.client.current_user = kOwner;
    bool found = false;
    for (const ItemSlot &slot : day_slots(kAnn)) {
      const ItemRecord &copy = slot.record;
      if (text_of(copy.owner, copy.description_offset, copy.description_length) != text) continue;
      found = true;
      // With batch mode 0 the flags of the message reach the copy; with mode 4 they must be gone.
      // The two rounds use different texts so that the second does not find the first one's copy.
      EXPECT_EQ((copy.flags & (kItemAccepted | kItemDone)) != 0, batch == 0);
    }
    EXPECT_TRUE(found);
  }
}

// What arrives is news however early it lies today: the import posts it, an ordinary post would not.
TEST_F(ImportIncomingTest, AnArrivingAppointmentEarlierTodayIsStillPosted) {
  ItemRecord item = add_item("Breakfast");
  // Only the message has the early hour; the item in the owner's book keeps the time it was saved
  // with.
  item.start_hour = 7;
  ASSERT_EQ(import(0, message_of(item, kKindOtherServer, 0, "USER 4")).result, 1);
  EXPECT_EQ(activity_of(kAnn).size(), 1u);
  // The import raises this switch for its own posting and must lower it again, or later ordinary
  // posts would announce past items as well.
  EXPECT_FALSE(session.activity.post_past_items);
}

TEST_F(ImportIncomingTest, AFileThatExistsButCannotBeOpenedIsKeptAndReported) {
  const ItemRecord item = add_item("Planning");
  ASSERT_TRUE(dosfs::create_whole(in_file(), message_of(item, kKindOtherServer, 0, "USER 4")).ok());
  auto held = dosfs::open(in_file(), 0x12);  // exclusive
  ASSERT_TRUE(held.ok());
  const ImportOutcome out = import_message_file(session, 0, in_file());
  dosfs::close(held.value);
  EXPECT_EQ(out.result, 0);
  // Result 0 together with not_found false is what sets a file that is in use apart from a missing
  // one, for which the result is 1 and a message is shown.
  EXPECT_FALSE(out.not_found);
  EXPECT_TRUE(FILE_EXISTS(in_file()));
  EXPECT_TRUE(texts_of(kAnn).empty());
  EXPECT_EQ(ui.count("message"), 0);
}

TEST_F(ImportIncomingTest, AMissingInTrayIsReportedAsNotFound) {
  // No path is given, so the user's own in-tray is looked for. That it does not exist is no
  // failure, hence the result of 1.
  const ImportOutcome out = IMPORT_INCOMING(session, kAnn);
  EXPECT_EQ(out.result, 1);
  EXPECT_TRUE(out.not_found);
  EXPECT_EQ(ui.last("message")->text, text_by_number(327));
}

TEST_F(ImportIncomingTest, AnAddresseeLockedOutOfSelectionGetsABeepAndNothingIsImported) {
  const ItemRecord item = add_item("Planning");
  session.directory.header.options_c = static_cast<std::uint16_t>(session.directory.header.options_c | 0x0004);
  ASSERT_EQ(SET_ACCESS_RIGHTS(session, 0, kAnn, GET_ACCESS_RIGHTS(session, 0, kAnn) | kRightSelectionLockOut), 1);
  // Taken after the access rights are changed, since that may write to the files as well; the
  // comparison below then shows the import's effects alone.
  const auto before = books();
  const ImportOutcome out = send_to_ann(item, 0);
  EXPECT_EQ(out.result, 0);
  EXPECT_NE(out.fault->find("locked out"), std::string::npos);
  EXPECT_EQ(ui.count("beep"), 1);
  EXPECT_EQ(changed(before, books()), (std::vector<std::string>{"T/BAD/BAD.LOG", "T/BAD/MSG.001"}));
}

TEST_F(ImportIncomingTest, ARemoteGuestsAnswerIsEnteredInTheOwnersGuestList) {
  ItemRecord item = save_with({remote("FAR PERSON")});
  // The count is noted before the message goes out, so the check is for an increase of one and
  // does not rest on what the saved item began with.
  const std::uint16_t accepted = item.accepted_or_note_length;
  item.flags = static_cast<std::uint16_t>(item.flags | kItemAccepted);
  const ImportOutcome out = import(0, from_far_person(item, kNoticeRsvp));
  EXPECT_EQ(out.result, 1);
  EXPECT_FALSE(out.fault);
  EXPECT_EQ(copy_of(kOwner).accepted_or_note_length, accepted + 1);

  remote("STRANGER");
  auto stranger = from_far_person(item, kNoticeRsvp);
  // Eleven bytes are written, the 8 letters and three zeros, to cover FAR PERSON's 10 letters and
  // the zero after them.
  std::memcpy(stranger.data() + 128 + 64 + 86, "STRANGER\0\0\0", 11);
  const auto before = books();
  EXPECT_EQ(import(0, stranger).result, 0);
  EXPECT_EQ(changed(before, books()), (std::vector<std::string>{"T/BAD/BAD.LOG", "T/BAD/MSG.001"}));
}

TEST_F(ImportIncomingTest, AGuestListChangedOnAnotherServerJoinsTheOwnersListAndGoesToTheNewGuestsAlone) {
  const ItemRecord item = save_with({remote("FAR PERSON")});
  ASSERT_EQ(stored_guests(item), (std::vector<std::string>{"FAR PERSON"}));
  // The other side's list: the owner, FAR PERSON and a guest added there.
  ItemRecord shown = item;
  GuestBlock block{};
  block.head.length = kGuestListHeadSize;
  block.head.entry_size = kRemoteGuestSize;
  block.head.entries = 1;
  const DirEntry added = testing::named_entry("NEW PERSON", kDirPeerUser, "FAR");
  block.guests[0] = make_remote_guest(&added, nullptr, 0, kGuestSent);
  // The block goes onto the list of the local copy, which then serves to build the message. Only
  // the head and its one filled entry are handed over, not the whole array of the block.
  ASSERT_TRUE(ADD_REMOTE_GUEST_BLOCK(session, shown,
                                     std::span(reinterpret_cast<std::uint8_t *>(&block),
                                               kGuestListHeadSize + kRemoteGuestSize),
                                     false));
  watch_wan();
  activity_of(kOwner);
  const std::size_t news = activity_of(kOwner).size();
  const ImportOutcome out = import(0, from_far_person(shown, kNoticeOwnerChange));
  EXPECT_EQ(out.result, 1);
  EXPECT_FALSE(out.fault);
  const ItemRecord owners = copy_of(kOwner);
  EXPECT_EQ(stored_guests(owners), (std::vector<std::string>{"FAR PERSON", "NEW PERSON"}));
  EXPECT_EQ(owners.moved, 2) << "the count of guests owing an answer (byte 62) grows by each one added";
  ASSERT_EQ(wan_calls.size(), 1u);
  EXPECT_TRUE(wan_calls[0].import_resend);
  EXPECT_EQ(wan_calls[0].mode, 0x0001);
  // Both guests are in the index during the re-send, but only NEW PERSON is marked as newly added;
  // by that mark the sender can leave out FAR PERSON, who has the item already.
  EXPECT_EQ(wan_calls[0].keys,
            (std::vector<std::pair<std::string, bool>>{{"FAR PERSON", false}, {"NEW PERSON", true}}));
  // The switch and the index belong to this one re-send. If either outlived the import, the next
  // ordinary send would be taken for a re-send or would use stale guests.
  EXPECT_FALSE(session.exchange.import_resend);
  EXPECT_FALSE(session.group_files.guest_index_exists);
  EXPECT_EQ(activity_of(kOwner).size(), news + 1);

  // The same list again adds nobody and sends nothing; nor does a change from someone who is no guest.
  auto stranger = from_far_person(shown, kNoticeOwnerChange);
  std::memcpy(stranger.data() + 128 + 64 + 86, "STRANGER\0\0\0", 11);
  const auto before = books();
  EXPECT_EQ(import(0, stranger).result, 0);
  EXPECT_EQ(changed(before, books()), (std::vector<std::string>{"T/BAD/BAD.LOG", "T/BAD/MSG.001"}));
  // The same change may arrive twice. The second time every guest is known already, so it succeeds
  // without another call to the sender and without double entries.
  EXPECT_EQ(import(0, from_far_person(shown, kNoticeOwnerChange)).result, 1);
  EXPECT_EQ(wan_calls.size(), 1u);
  EXPECT_EQ(stored_guests(copy_of(kOwner)).size(), 2u);
}

// The other side's list names Bob, a user of this server: the import's re-send gives him the item in his
// book and makes him a guest here; he stays out of the stored remote-guest list.
TEST_F(ImportIncomingTest, AReceivedGuestListNamingALocalUserGivesHimTheItemHereNotByMail) {
  session.directory.settings.wan_exchange = true;
  const ItemRecord item = save_with({remote("FAR PERSON")});
  ItemRecord shown = item;
  DirEntry bob{};
  READ_DIR_ENTRY(session, 0, GET_USER_DIR_ID(session, kBob), bob);
  GuestBlock block{};
  block.head.length = kGuestListHeadSize;
  block.head.entry_size = kRemoteGuestSize;
  block.head.entries = 1;
  block.guests[0] = make_remote_guest(&bob, nullptr, 0, kGuestSent);
  ASSERT_TRUE(ADD_REMOTE_GUEST_BLOCK(session, shown,
                                     std::span(reinterpret_cast<std::uint8_t *>(&block),
                                               kGuestListHeadSize + kRemoteGuestSize),
                                     false));
  // Makes sure that Bob has no copy beforehand; otherwise finding one after the import would prove
  // nothing.
  ASSERT_FALSE(FIND_ITEM_IN_BOOK(session, kBob, item).found);
  const ImportOutcome out = import(0, from_far_person(shown, kNoticeOwnerChange));
  EXPECT_EQ(out.result, 1);
  EXPECT_FALSE(out.fault);
  const ItemRecord owners = copy_of(kOwner);
  // Bob is a local user, so his place is the guest bit set checked below. An entry in the remote
  // list as well would make him a guest twice over.
  EXPECT_EQ(stored_guests(owners), (std::vector<std::string>{"FAR PERSON"}));
  EXPECT_TRUE(FIND_ITEM_IN_BOOK(session, kBob, owners).found);
  const auto guests = READ_ITEM_GUESTS(session, owners);
  ASSERT_TRUE(guests);
  EXPECT_TRUE(TEST_BIT(guests->bits, kBob));
  EXPECT_FALSE(session.exchange.import_resend);
  EXPECT_FALSE(session.group_files.guest_index_exists);
}

TEST_F(ImportIncomingTest, TheOwnersOwnItemComingBackThroughTheInTrayGoesOutAgainOnce) {
  const ItemRecord item = add_item("Planning");
  watch_wan();
  const auto text = testing::bytes_of("Planning, room 2");
  BodyOptions options;
  options.text = std::span<const std::uint8_t>(text);
  const ImportOutcome out = import(kOwner, message_of(item, kKindTransfer, 0, "USER 3", options));
  EXPECT_EQ(out.added, 1);
  ASSERT_EQ(wan_calls.size(), 1u);
  EXPECT_TRUE(wan_calls[0].import_resend);
  // The mode is 0 here, against 0x0001 when a guest list was changed elsewhere: the whole item
  // goes out again, not just to added guests.
  EXPECT_EQ(wan_calls[0].mode, 0);
  EXPECT_FALSE(session.exchange.import_resend);
}

// A malformed file: the good message with bytes changed at an offset (from the
// body's start), or cut.
struct Malformed {
  const char *name;
  std::size_t offset;  // from the start of the file
  std::vector<std::uint8_t> bytes;
  std::size_t cut = 0;  // the file's length, when cut
};

// A 16-bit value with its low byte first, as the file stores it: 5000 is 0x1388 and gives 0x88,
// 0x13.
std::vector<std::uint8_t> word(int v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }

TEST_F(ImportIncomingTest, EveryMalformedFileEndsInBadAndLeavesTheBooksAsTheyWere) {
  const ItemRecord item = add_item("Planning");
  const auto good = message_of(item, kKindOtherServer, 0, "USER 4");
  const std::size_t body = 128, block = body + 64;
  // Eighteen letters fill a name field to its end and leave no room for the terminating zero.
  std::vector<std::uint8_t> eighteen(18, 'X');
  const Malformed corpus[] = {
      {"short header", 0, {}, 100},
      {"short body", 0, {}, body + 64 + 100},
      {"text length of 5,000", body + 22, word(5000)},
      {"last date before the date", body + 2, word(kMarkDayMark | kMarkMultiDay)},
      {"last date past the range", body + 2, word(kMarkDayMark | kMarkMultiDay)},
      {"duration of 200", body + 16, word(200)},
      {"hour of 30", body + 11, {30}},
      {"time zone of 500", 46, word(500)},
      {"unterminated user name", 28, eighteen},
      {"unterminated sender name", block + 86, eighteen},
      {"unknown kind", 0, word(0x0040)},
      {"unknown class", 24, word(3)},
      {"reserved word", 26, word(1)},
      {"owner 0", body, word(0)},
      {"originator block length", block, word(300)},
      {"guest head length", block + 344 + 8, word(220)},
      {"header without an item", 0, {}, body},
      {"23:00 for 8 quarters", body + 16, word(8)},
      {"second date before the date", body + 12, {1}},
  };
  for (const Malformed &m : corpus) {
    SCOPED_TRACE(m.name);
    auto bytes = good;
    if (m.cut) bytes.resize(m.cut);
    std::copy(m.bytes.begin(), m.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(m.offset));
    // Some faults need a second byte that the table cannot hold, as each entry changes one place.
    // The marks set there ask for a last date, and this gives it a day before the item's own.
    if (std::string(m.name) == "last date before the date") bytes[body + 12] = 1;    // the 1st, before the 6th
    // This is the high byte of the year of the last date: 2025 is 0x07E9, and with 0x08 on top it
    // becomes 0x08E9, which is 2281.
    if (std::string(m.name) == "last date past the range") bytes[body + 15] = 0x08;  // the year 2281
    // Eight quarters are two hours, so an appointment from 23:00 would run until 01:00 and leave
    // its day. Neither value is out of range by itself.
    if (std::string(m.name) == "23:00 for 8 quarters") bytes[body + 11] = 23;
    const auto before = books();
    const ImportOutcome out = import(0, bytes);
    EXPECT_EQ(out.result, 0);
    EXPECT_TRUE(out.fault);
    const auto after = books();
    // The books gather the BAD files of all earlier rounds, so each round compares with its own
    // snapshot; any changed name outside BAD, apart from the incoming file, means that a book was
    // touched.
    for (const std::string &name : changed(before, after))
      EXPECT_TRUE(name.rfind("T/BAD/", 0) == 0 || name == "T/MSG.001") << name;
    EXPECT_FALSE(FILE_EXISTS(in_file()));
    const std::string log(after.at("T/BAD/BAD.LOG").begin(), after.at("T/BAD/BAD.LOG").end());
    EXPECT_NE(log.find("MSG.001"), std::string::npos);
  }
}

TEST_F(ImportIncomingTest, AThousandBodiesForOneDayAreRefusedBeforeAnyIsAdded) {
  const ItemRecord item = add_item("Planning");
  auto bytes = message_of(item, kKindOtherServer, 0, "USER 4");
  const std::vector<std::uint8_t> one(bytes.begin() + 128, bytes.end());
  // The first body is already there, so 999 more make a thousand. Each is valid by itself, and
  // only their number for one day is too large.
  for (int i = 1; i < 1000; ++i) bytes.insert(bytes.end(), one.begin(), one.end());
  const auto before = books();
  const ImportOutcome out = import(0, bytes);
  EXPECT_EQ(out.result, 0);
  // Not even the first bodies may have been added: the limit has to be checked over the whole file
  // before the first write.
  EXPECT_TRUE(texts_of(kAnn).empty());
  for (const std::string &name : changed(before, books()))
    EXPECT_TRUE(name.rfind("T/BAD/", 0) == 0 || name == "T/MSG.001") << name;
}

// The addressee's name is case-blind, as names are everywhere else.
TEST_F(ImportIncomingTest, TheAddresseesNameIsFoundWhateverItsCase) {
  const ItemRecord item = add_item("Planning");
  EXPECT_EQ(import(0, message_of(item, kKindOtherServer, 0, "User 4")).added, 1);
  EXPECT_EQ(texts_of(kAnn), (std::vector<std::string>{"Planning"}));
}

// A day mark from another server spread over its days goes on past New Year to its last day.
TEST_F(ImportIncomingTest, ADayMarkSpreadOverNewYearReachesItsLastDay) {
  ItemRecord mark = add_item("Trade fair", kAppointments, nullptr, 1);
  mark.date = testing::make_date(30, 12, 2025);
  mark.second_date = testing::make_date(2, 1, 2026);
  // From 30 December to 2 January are four days, the 30th, the 31st, the 1st and the 2nd, and each
  // gets its own copy. The dates are changed in the message alone.
  EXPECT_EQ(send_to_ann(mark, 0).added, 4);
  // One day on each side of New Year is looked at, the second being the last of the span, so a
  // spread that stopped at the end of the year would be noticed.
  for (const DosDate &d : {testing::make_date(31, 12, 2025), testing::make_date(2, 1, 2026)})
    EXPECT_EQ(day_slots(kAnn, d).size(), 1u) << d.month;
}

}  // namespace
}  // namespace mrv

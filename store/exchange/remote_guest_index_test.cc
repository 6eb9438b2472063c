// The remote-guest index and the stored lists it is written to: blocks of 27 guests, newest first; the walks
// bounded against damaged heads and chains; toggling; answers that move the item's counters only when they
// come from a stored guest.
#include "store/exchange/remote_guest_index.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "store/books/text_heap.h"
#include "store/directory/dir_indexes.h"
#include "store/directory/dir_keys.h"
#include "store/directory/group_files.h"
#include "store/exchange/guest_answers.h"
#include "store/exchange/exchange_fixture.h"
#include "store/exchange/guest_chain.h"
#include "store/exchange/remote_guest_entry.h"
#include "store/items/save_item.h"
#include "tests/directory_support.h"
#include "tests/guest_fixture.h"

namespace mrv {
namespace {

using testing::set_of;

// The address the peer guests of these tests carry; an answer reaches a stored guest only when it
// brings this address along with his name.
constexpr const char* kFar = "FAR";

class RemoteGuests : public testing::ExchangeFixture {
 public:
  // Two digits with a leading zero keep the text order of the names equal to their number order:
  // "REMOTE 02" comes before "REMOTE 10", where "REMOTE 2" would come after it.
  static std::string numbered(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "REMOTE %02d", n);
    return name;
  }
  // Copies each block the walk hands out, in chain order and so newest first. The callback returns
  // true to let the walk go on, so the size of the result tells how far the walk itself went
  // before it stopped.
  std::vector<StoredGuestBlock> blocks_of(const ItemRecord& item) {
    std::vector<StoredGuestBlock> blocks;
    walk_guest_chain(session, item.owner, item.remote_list_offset, item.remote_list_length,
                     [&](StoredGuestBlock& b) {
                       blocks.push_back(b);
                       return true;
                     });
    return blocks;
  }
  // A block of `count` guests whose head announces `announced`, stored as the head of the record's chain.
  std::uint32_t store_block(ItemRecord& record, int count, int announced) {
    // `announced` goes into the head unchecked, so a test can store a head that promises more
    // guests than follow it; `count` must fit the block's guest array.
    GuestBlock block{};
    block.head.length = kGuestListHeadSize;
    block.head.entry_size = kRemoteGuestSize;
    block.head.entries = static_cast<std::uint16_t>(announced);
    for (int i = 0; i < count; ++i) {
      DirEntry e = testing::named_entry(numbered(i + 1), kDirPeerUser, kFar);
      block.guests[i] = make_remote_guest(&e, nullptr, 0, kGuestSent);
    }
    // Only the head and the first `count` guests are stored, not the whole struct, so the stored
    // length belongs to the real guests whatever the head says.
    std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(&block),
                                  kGuestListHeadSize + static_cast<std::size_t>(count) * kRemoteGuestSize);
    // The result is the new block's offset. The record then points at this block as its head,
    // which the tests rely on when they read through `remote_list_offset`.
    return *ADD_REMOTE_GUEST_BLOCK(session, record, bytes, false);
  }
  // The item is named by its owner and the place of its description, the guest by name and
  // address. Tests vary the last two to send an answer from somebody else.
  OriginatorBlock answer_from(const ItemRecord& item, const std::string& name, const std::string& address) {
    OriginatorBlock block{};
    block.length = 344;
    block.owner = item.owner;
    block.description_offset = item.description_offset;
    block.description_length = item.description_length;
    put_field_text(block.sender_name, name.c_str());
    put_field_text(block.sender_address, address.c_str());
    return block;
  }
  ItemRecord answered(ItemRecord copy, std::uint16_t answer) {
    // Both answer bits are cleared before one is set, so a copy of an item answered earlier never
    // carries the two together.
    copy.flags = static_cast<std::uint16_t>((copy.flags & ~(kItemAccepted | kItemDeclined)) | answer);
    // In an answer this field holds the length of the note, while in the owner's item it counts
    // acceptances. Zero means no note; a test that sends one sets the length afterwards.
    copy.accepted_or_note_length = 0;
    return copy;
  }
};

TEST_F(RemoteGuests, TwentyEightGuestsAreStoredAsTwoBlocksTheNewestFirst) {
  std::vector<std::uint32_t> ids;
  // The guests are entered from 28 down to 1, so the rising names checked below come from the key
  // order of the index and not from the order of entry.
  for (int n = 28; n >= 1; --n) ids.push_back(remote(numbered(n)));
  const ItemRecord item = save_with(ids);
  ASSERT_NE(item.remote_list_offset, 0u);
  EXPECT_EQ(item.moved, 28);  // answering remote guests
  const auto blocks = blocks_of(item);
  // 28 keys make one full block of 27 and one of a single guest. REMOTE 01 to 27 are stored first;
  // REMOTE 28 is stored last and therefore heads the chain.
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_EQ(blocks[0].count, 1);
  EXPECT_EQ(field_text(blocks[0].block.guests[0].name), "REMOTE 28");
  ASSERT_EQ(blocks[1].count, 27);
  EXPECT_EQ(blocks[1].block.head.next_offset, 0u);
  for (int i = 0; i < 27; ++i) {
    const RemoteGuest& g = blocks[1].block.guests[i];
    EXPECT_EQ(field_text(g.name), numbered(i + 1));
    EXPECT_EQ(field_text(g.address), kFar);
    EXPECT_EQ(g.state, kGuestSent);
  }
  EXPECT_EQ(remote_guest_keys(session, item).size(), 28u);
  EXPECT_FALSE(session.group_files.guest_index_exists);  // built for the question and dropped again
}

TEST_F(RemoteGuests, SavingAgainReplacesTheChainAndFreesTheFormerOne) {
  const std::uint32_t a = remote("ALPHA"), b = remote("BETA");
  ItemRecord item = save_with({a});
  const std::uint32_t former = item.remote_list_offset;
  // Storing writes what the index holds and nothing else, so ALPHA has to be loaded from the
  // stored list before BETA is added, or he would be lost.
  LOAD_REMOTE_GUEST_SELECTION(session, item, false);
  ADD_DIR_GUEST_TO_INDEX(session, b);
  ASSERT_TRUE(STORE_REMOTE_GUEST_LIST(session, item));
  DISCARD_GUEST_INDEX(session);
  // The former chain still holds its place while the new one is stored, so the two offsets must
  // differ.
  EXPECT_NE(item.remote_list_offset, former);
  // The header in the owner's book has to name the new chain too, not just the record in memory.
  EXPECT_EQ(copy_of(kOwner).remote_list_offset, item.remote_list_offset);
  ASSERT_EQ(blocks_of(item).size(), 1u);
  EXPECT_EQ(blocks_of(item)[0].count, 2);
}

TEST_F(RemoteGuests, LoadingKeysTheLocalPeopleForTheDisplayButNeverStoresThem) {
  const ItemRecord item = save_with({remote("ALPHA")});
  LOAD_REMOTE_GUEST_SELECTION(session, item, true);
  {
    // The block ends the life of the saver and of the index record before the index is used again
    // through `remote_guest_keys` and the store below.
    GroupSelectionSaver saver(session);
    SELECT_GROUP_FILE(session, kTemporaryGroupNumber);
    BTreeIndex record;
    BTreeIndex* index = OPEN_GROUP_INDEX(session, nullptr, record);
    ASSERT_NE(index, nullptr);
    std::vector<std::uint16_t> local;
    IndexKey key{};
    // The walk starts at the first key only after a rewind; a result other than 1 ends it.
    REWIND_INDEX(*index);
    while (GET_NEXT_KEY(key, *index) == 1)
      if (key_flags(key) & kKeyDisplayOnly) local.push_back(key_user_number(key));
    EXPECT_EQ(local, (std::vector<std::uint16_t>{kOwner, kAnn}));  // "USER 3", "USER 4"
  }
  // The index still exists here, so this reads the same keys as the walk above, with the two
  // display keys left out.
  const auto keys = remote_guest_keys(session, item);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key_text(), "ALPHA");
  // The store rewrites the record's list offset and counters, so it works on a copy of the
  // constant item.
  ItemRecord stored = item;
  ASSERT_TRUE(STORE_REMOTE_GUEST_LIST(session, stored));
  DISCARD_GUEST_INDEX(session);
  ASSERT_EQ(blocks_of(stored).size(), 1u);
  // One guest, although the index held three keys: the owner and Ann were passed over.
  EXPECT_EQ(blocks_of(stored)[0].count, 1);
}

// A remote item's local copy keys the local people only for e-notes, the "new items only" bit or not.
TEST_F(RemoteGuests, ARemoteCopyKeysTheLocalPeopleForENotesWhateverTheNewItemsBit) {
  ItemRecord item = save_with({remote("ALPHA")});
  item.originator_offset = 4;  // a stored originator copy: another server's item
  const struct {
    int kind;
    std::size_t local;
  } cases[] = {{kAppointments, 0}, {kENotes, 2}, {kENotes | kNewItemsBit, 2}};
  for (const auto& c : cases) {
    // The kind must be set before the load, which decides by it whether the local people are
    // keyed.
    session.client.item_kind = c.kind;
    LOAD_REMOTE_GUEST_SELECTION(session, item, true);
    {
      GroupSelectionSaver saver(session);
      SELECT_GROUP_FILE(session, kTemporaryGroupNumber);
      BTreeIndex record;
      BTreeIndex* index = OPEN_GROUP_INDEX(session, nullptr, record);
      ASSERT_NE(index, nullptr);
      std::size_t local = 0;
      IndexKey key{};
      REWIND_INDEX(*index);
      while (GET_NEXT_KEY(key, *index) == 1) local += (key_flags(key) & kKeyDisplayOnly) ? 1 : 0;
      EXPECT_EQ(local, c.local) << c.kind;
    }
    // A load leaves an existing index as it is, so without this the second case would count the
    // keys of the first.
    DISCARD_GUEST_INDEX(session);
  }
  session.client.item_kind = kAppointments;
}

TEST_F(RemoteGuests, AFailedStoreLeavesTheItemWithItsFormerList) {
  ItemRecord item = save_with({remote("ALPHA")});
  // Kept for comparison, since the store works on `item` itself and may change it.
  const ItemRecord before = item;
  LOAD_REMOTE_GUEST_SELECTION(session, item, false);
  // The fault is set after the load, so that the first write to fail belongs to the store, and is
  // cleared before the files are used again.
  dosfs::set_faults({.fail_write_at = 1});
  EXPECT_FALSE(STORE_REMOTE_GUEST_LIST(session, item));
  dosfs::clear_faults();
  DISCARD_GUEST_INDEX(session);
  EXPECT_EQ(item.remote_list_offset, before.remote_list_offset);
  // Both the record in memory and the one in the owner's book must still name the former list.
  EXPECT_EQ(copy_of(kOwner).remote_list_offset, before.remote_list_offset);
  EXPECT_EQ(blocks_of(item).size(), 1u);
}

TEST_F(RemoteGuests, AHeadAnnouncingFortyEntriesYieldsTwentySeven) {
  ItemRecord item = testing::make_slot(kOwner, kToday, 9, 0, 2).record;
  // The block holds 27 guests, the most one can take, while its head says 40. Believing the head
  // would lead the reader past the end of the block.
  store_block(item, 27, 40);
  EXPECT_EQ(remote_guest_keys(session, item).size(), 27u);
}

TEST_F(RemoteGuests, ABadHeadOrEntryLengthEndsTheWalk) {
  ItemRecord item = testing::make_slot(kOwner, kToday, 9, 0, 2).record;
  store_block(item, 3, 3);  // the older block, walked second
  store_block(item, 3, 3);
  std::vector<std::uint8_t> bytes(kGuestListHeadSize + 3 * kRemoteGuestSize);
  ASSERT_TRUE(READ_ITEM_TEXT_SCRAMBLED(session, kOwner, item.remote_list_offset, bytes));
  // The head is skipped, then one whole entry, so the byte lies in entry 1; entry 0 stays intact.
  bytes[kGuestListHeadSize + kRemoteGuestSize + 22] = 79;  // the second entry's length
  ASSERT_TRUE(WRITE_TEXT_SCRAMBLED(session, kOwner, item.remote_list_offset, bytes));
  const auto blocks = blocks_of(item);
  // The newer block gives up its first guest and the walk ends at the second. The older block,
  // though undamaged, is not reached, hence one block and not two.
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].count, 1);
}

TEST_F(RemoteGuests, ACyclicChainIsWalkedOnceAndFreedWithinTheBound) {
  ItemRecord item = testing::make_slot(kOwner, kToday, 9, 0, 2).record;
  // Each stored block becomes the head, so the chain now runs from `second` to `first` and ends
  // there.
  const std::uint32_t first = store_block(item, 2, 2);
  const std::uint32_t second = store_block(item, 2, 2);
  std::vector<std::uint8_t> bytes(kGuestListHeadSize + 2 * kRemoteGuestSize);
  ASSERT_TRUE(READ_ITEM_TEXT_SCRAMBLED(session, kOwner, first, bytes));
  // The head is changed in a copy and put back into the bytes, which leaves the guests behind it
  // untouched.
  GuestListHead head;
  std::memcpy(&head, bytes.data(), sizeof head);
  head.next_offset = second;  // the older block points back at the newer one
  // The record's length is that of its present head, the second block, and so fits the offset set
  // above.
  head.next_length = item.remote_list_length;
  std::memcpy(bytes.data(), &head, sizeof head);
  ASSERT_TRUE(WRITE_TEXT_SCRAMBLED(session, kOwner, first, bytes));
  // The way is second, first, second again; the walk must stop at the block it has already seen.
  EXPECT_EQ(blocks_of(item).size(), 2u);
  // Only the upper bound is checked: freeing has to come to an end on a ring as well.
  EXPECT_LE(FREE_TEXT_CHAIN(session, kOwner, item.remote_list_offset, item.remote_list_length), kMaxChainBlocks);
}

TEST_F(RemoteGuests, ToggledGuestsCycleThroughInvitedInformationOnlyAndOut) {
  const std::uint32_t far = remote("FAR PERSON"), mail = remote("MAIL ONLY", kDirMailAddress, "a@b");
  // The toggles need an index to work on, and this one starts without a key.
  OPEN_GUEST_INDEX(session);
  GroupSelectionSaver saver(session);
  SELECT_GROUP_FILE(session, kTemporaryGroupNumber);
  BTreeIndex record;
  BTreeIndex* index = OPEN_GROUP_INDEX(session, nullptr, record);
  ASSERT_NE(index, nullptr);
  struct Step {
    std::uint32_t id;
    std::uint16_t flags;
  };
  // A result of 0 stands for two states. The peer guest gives 0 when invited, then information
  // only, then 0 when out; the mail address has no invited step and starts with information only.
  for (const Step& step : {Step{far, 0}, Step{far, kKeyInformationOnly}, Step{far, 0}, Step{mail, kKeyInformationOnly},
                           Step{mail, 0}})
    EXPECT_EQ(TOGGLE_DIR_GUEST(session, 0, *index, step.id, nullptr), step.flags) << step.id;
  IndexKey key{};
  REWIND_INDEX(*index);
  // With no key left, the first read after the rewind gives -2 instead of 1. This tells "out" from
  // "invited", which the flags alone cannot.
  EXPECT_EQ(GET_NEXT_KEY(key, *index), -2);  // both out again
}

TEST_F(RemoteGuests, AnAcceptanceThenARefusalMovesOneCount) {
  const std::uint32_t id = remote("FAR PERSON");
  const ItemRecord item = save_with({id});
  // The counts after saving are the base, so the checks below measure only what the answers
  // change.
  const std::uint16_t accepted = item.accepted_or_note_length;
  const std::uint16_t declined = item.declined_people();
  const OriginatorBlock from = answer_from(item, "FAR PERSON", kFar);
  ASSERT_TRUE(APPLY_GUEST_ANSWER(session, answered(item, kItemAccepted), {}, from));
  EXPECT_EQ(copy_of(kOwner).accepted_or_note_length, accepted + 1);
  EXPECT_EQ(copy_of(kOwner).declined_people(), declined);
  const std::vector<std::uint8_t> note = testing::bytes_of("Cannot come");
  ItemRecord refusal = answered(item, kItemDeclined);
  // The 11 characters of "Cannot come" are announced here, in the field that counts acceptances in
  // the owner's item.
  refusal.accepted_or_note_length = static_cast<std::uint16_t>(note.size());
  ASSERT_TRUE(APPLY_GUEST_ANSWER(session, refusal, note, from));
  const ItemRecord after = copy_of(kOwner);
  // The refusal takes the earlier acceptance back and adds one refusal, so the guest is counted
  // once.
  EXPECT_EQ(after.accepted_or_note_length, accepted);
  EXPECT_EQ(after.declined_people(), declined + 1);
  // A copy, because the vector it comes from is gone at the end of the statement.
  const RemoteGuest guest = blocks_of(after)[0].block.guests[0];
  // The mask covers both answer bits, so an acceptance left standing beside the refusal would fail
  // the check.
  EXPECT_EQ(guest.state & (kGuestAccepted | kGuestDeclined | kGuestAnswerNotTaken),
            kGuestDeclined | kGuestAnswerNotTaken);
  EXPECT_EQ(text_of(kOwner, guest.answer_offset, note.size()), "Cannot come");
}

// A guest's client sends his answer at once and again when he writes a note to it: the second counts nothing
// more, and the note is kept.
TEST_F(RemoteGuests, AnAcceptanceRepeatedWithANoteCountsOnce) {
  const ItemRecord item = save_with({remote("FAR PERSON")});
  const std::uint16_t accepted = item.accepted_or_note_length;
  const OriginatorBlock from = answer_from(item, "FAR PERSON", kFar);
  ASSERT_TRUE(APPLY_GUEST_ANSWER(session, answered(item, kItemAccepted), {}, from));
  const std::vector<std::uint8_t> note = testing::bytes_of("Gladly");
  ItemRecord again = answered(item, kItemAccepted);
  again.accepted_or_note_length = static_cast<std::uint16_t>(note.size());
  ASSERT_TRUE(APPLY_GUEST_ANSWER(session, again, note, from));
  const ItemRecord after = copy_of(kOwner);
  // One more than before, not two: the stored guest had already accepted when the note came.
  EXPECT_EQ(after.accepted_or_note_length, accepted + 1);
  const RemoteGuest guest = blocks_of(after)[0].block.guests[0];
  EXPECT_EQ(guest.state & (kGuestAccepted | kGuestDeclined), kGuestAccepted);
  EXPECT_EQ(text_of(kOwner, guest.answer_offset, note.size()), "Gladly");
}

TEST_F(RemoteGuests, AnswersFromSomeoneWhoIsNoStoredGuestChangeNothing) {
  // He is entered in the directory but not invited, so being known there must not be enough.
  remote("STRANGER");
  const ItemRecord item = save_with({remote("FAR PERSON")});
  const auto before = snapshot(inst.data);
  struct Case {
    const char* name;
    const char* address;
  };
  // The first case has the right address with the wrong name, the second the right name with the
  // wrong address; neither half alone makes a guest.
  for (const Case& c : {Case{"STRANGER", kFar}, Case{"FAR PERSON", "ELSEWHERE"}})
    EXPECT_FALSE(APPLY_GUEST_ANSWER(session, answered(item, kItemAccepted), {}, answer_from(item, c.name, c.address)))
        << c.name;
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
  // Each of the two refusals leaves its line in the journal, while the data files stay the same.
  EXPECT_EQ(session.journal.lines().size(), 2u);
}

TEST_F(RemoteGuests, AMailAnswerCountsOnlyTheAnswerLetters) {
  const std::uint32_t id = remote("FAR PERSON"), other = remote("OTHER");
  const ItemRecord item = save_with({id});
  const std::uint16_t declined = item.declined_people();
  const auto before = snapshot(inst.data);
  // "maybe" comes from a real guest but is no answer; the "no" after it is an answer, but from an
  // entry that is not on the list. Both give 0 and write nothing.
  EXPECT_EQ(APPLY_MAIL_ANSWER(session, kOwner, item, id, "maybe", {}), 0);
  EXPECT_EQ(APPLY_MAIL_ANSWER(session, kOwner, item, other, "no", {}), 0);
  EXPECT_EQ(changed(before, snapshot(inst.data)), std::vector<std::string>{});
  // The words after the answer do not matter: "no thanks" counts as a refusal.
  APPLY_MAIL_ANSWER(session, kOwner, item, id, "no thanks", testing::bytes_of("no thanks"));
  EXPECT_EQ(copy_of(kOwner).declined_people(), declined + 1);
}

TEST_F(RemoteGuests, AGuestTakenOutAfterAcceptingLowersTheAcceptances) {
  const std::uint32_t id = remote("FAR PERSON");
  ItemRecord item = save_with({id, remote("SECOND")});
  const std::uint16_t accepted = item.accepted_or_note_length;
  ASSERT_TRUE(APPLY_GUEST_ANSWER(session, answered(item, kItemAccepted), {}, answer_from(item, "FAR PERSON", kFar)));
  // The answer changed the header in the book, so the record from before it is out of date and
  // must not be stored again.
  item = copy_of(kOwner);
  ASSERT_EQ(item.accepted_or_note_length, accepted + 1);
  LOAD_REMOTE_GUEST_SELECTION(session, item, false);
  {
    GroupSelectionSaver saver(session);
    SELECT_GROUP_FILE(session, kTemporaryGroupNumber);
    BTreeIndex record;
    BTreeIndex* index = OPEN_GROUP_INDEX(session, nullptr, record);
    ASSERT_NE(index, nullptr);
    SET_MEMBER_KEY(session, 0, *index, id, nullptr, kKeyAccepted, nullptr, true, 0);  // taken out
  }
  ASSERT_TRUE(STORE_REMOTE_GUEST_LIST(session, item));
  DISCARD_GUEST_INDEX(session);
  // The accepted guest is in the former list but no longer in the index, so the store takes his
  // acceptance off the count.
  EXPECT_EQ(copy_of(kOwner).accepted_or_note_length, accepted);
  const auto blocks = blocks_of(item);
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0].count, 1);
  EXPECT_EQ(field_text(blocks[0].block.guests[0].name), "SECOND");
}

TEST_F(RemoteGuests, AnUnknownStoredGuestIsEnteredIntoTheDirectoryAndANamelessOneReported) {
  ItemRecord item = testing::make_slot(kOwner, kToday, 9, 0, 2).record;
  // The two guests were made in memory only, so the directory has no entry for them when the index
  // is built.
  store_block(item, 2, 2);
  std::vector<std::uint8_t> bytes(kGuestListHeadSize + 2 * kRemoteGuestSize);
  ASSERT_TRUE(READ_ITEM_TEXT_SCRAMBLED(session, kOwner, item.remote_list_offset, bytes));
  bytes[kGuestListHeadSize + kRemoteGuestSize + 4] = 0;  // the second guest has no name
  ASSERT_TRUE(WRITE_TEXT_SCRAMBLED(session, kOwner, item.remote_list_offset, bytes));
  const auto keys = remote_guest_keys(session, item);
  // The nameless guest gets no key, and the one before him is keyed all the same.
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].key_text(), "REMOTE 01");
  DirEntry made{};
  READ_DIR_ENTRY(session, 0, keys[0].record, made);
  // The entry was made while the list was read; it carries the bits that mark it as never chained,
  // and the address from the stored guest.
  EXPECT_EQ(made.flags & kDirNeverChained, kDirNeverChained);
  EXPECT_EQ(field_text(made.address), kFar);
  EXPECT_EQ(ui.last("message")->text, "ERROR VGUEST1");
}

}  // namespace
}  // namespace mrv

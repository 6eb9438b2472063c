/*
 * Enters the answers of remote guests into the originator's stored guest list and moves the
 * counters on his item. Imported messages and text mails come in by separate functions but share
 * mark_answer, which finds the sender's entry in the chain of blocks, rewrites it and returns its
 * state from before. record_answer then counts the step from that earlier answer to the new one.
 * The order matters: mark_answer leaves the earlier answer in the flags of the originator record
 * in memory, and count_answer reads it there.
 */
#include "store/exchange/guest_answers.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "store/answers/rsvp_answers.h"
#include "store/base/key_letters.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/exchange/guest_chain.h"
#include "store/exchange/remote_guest_entry.h"
#include "store/files/opener.h"
#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

// State bits outside this mask are dropped when a new answer arrives, so the earlier answer and
// kGuestAnswerNotTaken do not survive it.
constexpr std::uint16_t kListKeptBits = kGuestResource | kGuestSent | kGuestTakenOut | kGuestOwnerEntry |
                                        kGuestByActingUser;

// Cuts to one byte less than the entry's address field, so a sender address too long for that
// field can still match its shortened stored form.
std::string address_cut(std::string_view address) {
  return std::string(address.substr(0, sizeof(RemoteGuest::address) - 1));
}

// Whether the stored entry is the sender's: same name and address as the sender's block, or the entry of the
// given id whose directory entry still has the stored name and address.
bool is_sender(Session& session, const RemoteGuest& guest, const AnswerSender& sender) {
  // A nonzero id decides alone and the block is then ignored; the block counts only when the id is
  // 0.
  if (sender.dir_id != 0) {
    if (guest.dir_id != sender.dir_id) return false;
    DirEntry entry{};
    READ_DIR_ENTRY(session, 0, sender.dir_id, entry, nullptr, {kDirEntryHalf});
    // Builds the guest entry that the directory entry would give now. If its name or address has
    // changed since the guest was stored, the id alone is not enough to match.
    const RemoteGuest expected = make_remote_guest(&entry, nullptr, sender.dir_id, 0);
    return field_text(expected.name) == field_text(guest.name) &&
           addresses_match(field_text(expected.address), field_text(guest.address));
  }
  if (!sender.block) return false;
  return field_text(sender.block->sender_name) == field_text(guest.name) &&
         addresses_match(address_cut(field_text(sender.block->sender_address)), field_text(guest.address));
}

// The guest's answer moved on the originator's counters: from the previous answer that the record's answer
// flags show to the new one. Nothing when the answer already stood.
void count_answer(Session& session, int owner, const ItemRecord& originator, bool accept, bool resource) {
  const std::uint16_t request = answer_request_bits(originator.flags, accept, resource);
  if (request == 0) return;
  FindItemOptions options;
  // The lookup itself makes the counter change asked for in the options, which is why its result
  // is not used.
  options.answer_request = request;
  FIND_ITEM_IN_BOOK(session, owner, originator, options);
}

// MARK_GUEST_ANSWER's work: the guest's state before the answer, nothing when he is no stored guest.
std::optional<std::uint16_t> mark_answer(Session& session, int owner, const ItemRecord& incoming,
                                         ItemRecord& originator, const AnswerSender& sender,
                                         std::span<const std::uint8_t> text) {
  // Stays empty until the sender is found, so it serves both as the found mark and as the earlier
  // state.
  std::optional<std::uint16_t> previous;
  walk_guest_chain(session, owner, originator.remote_list_offset, originator.remote_list_length,
                   [&](StoredGuestBlock& stored) {
                     for (int i = 0; i < stored.count; ++i) {
                       RemoteGuest& guest = stored.block.guests[i];
                       if (!is_sender(session, guest, sender)) continue;
                       // Must be read before SET_GUEST_STATUS overwrites the answer bits.
                       previous = guest.state;
                       SET_GUEST_STATUS(guest, incoming);
                       if (!text.empty()) {
                         // If the text cannot be stored, the answer still stands and the entry
                         // keeps its earlier text offset and length.
                         if (auto at = STORE_TEXT(session, owner, text)) {
                           guest.answer_offset = *at;
                           guest.answer_length = static_cast<std::uint16_t>(text.size());
                           guest.state = static_cast<std::uint16_t>(guest.state | kGuestAnswerNotTaken);
                         }
                       }
                       // Writes back no more than the block's stored length, so a block shorter
                       // than the structure does not run over the heap bytes behind it.
                       const std::size_t size = std::min<std::size_t>(stored.length, sizeof stored.block);
                       WRITE_TEXT_SCRAMBLED(session, owner, stored.offset,
                                            std::span(reinterpret_cast<std::uint8_t*>(&stored.block), size));
                       // Ends the walk at the first match; a second entry for the same guest
                       // further on would stay as it is.
                       return false;
                     }
                     return true;
                   });
  if (!previous) return previous;
  // The owner's own answer flags give way to the guest's earlier ones, in memory only. If the
  // owner had accepted and the guest had declined, the record now shows declined, so a new
  // acceptance is counted as a change from declined.
  originator.flags = static_cast<std::uint16_t>(originator.flags & ~(kItemDone | kItemAccepted | kItemDeclined));
  if (*previous & kGuestAccepted) originator.flags = static_cast<std::uint16_t>(originator.flags | kItemAccepted);
  if (*previous & kGuestDeclined) originator.flags = static_cast<std::uint16_t>(originator.flags | kItemDeclined);
  return previous;
}

// The answer counted and, for a refusal, the originator told.
void record_answer(Session& session, int owner, const ItemRecord& originator, bool accept, std::uint16_t previous) {
  count_answer(session, owner, originator, accept, (previous & kGuestResource) != 0);
  // Posted for each refusal, even one that repeats the earlier answer and so moves no counter.
  if (!accept) POST_ACTIVITY(session, owner, originator, kNoticeAnswer, 0);
}

}  // namespace

// Each bit is tested on its own, so they combine: an accepted information-only copy gives
// kGuestAccepted and kGuestInformationOnly together.
std::uint16_t GUEST_STATUS_BITS(const ItemRecord& copy) {
  std::uint16_t bits = 0;
  if (copy.flags & kItemAccepted) bits |= kGuestAccepted;
  if (copy.flags & kItemDeclined) bits |= kGuestDeclined;
  if (copy.flags2 & kItem2Fyi) bits |= kGuestInformationOnly;
  if (copy.flags2 & kItem2Private) bits |= kGuestPrivateNote;
  if (copy.flags & kItemDone) bits |= kGuestDone;
  return bits;
}

void SET_GUEST_STATUS(RemoteGuest& entry, const ItemRecord& copy) {
  // For example, an entry that was sent and accepted becomes sent and declined when the copy shows
  // a refusal.
  entry.state = static_cast<std::uint16_t>((entry.state & kListKeptBits) | GUEST_STATUS_BITS(copy));
}

std::uint16_t GUEST_COPY_STATUS(Session& session, const ItemRecord& item, int user) {
  if (user == item.owner) return GUEST_STATUS_BITS(item);
  const FoundItem copy = FIND_ITEM_IN_BOOK(session, user, item);
  // 0 also results for a copy found with none of these flags set, so it does not prove that the
  // copy is missing.
  return copy.found ? GUEST_STATUS_BITS(copy.record) : 0;
}

// Only reads the list. The 0 given as id makes is_sender compare by the block's name and address.
bool is_stored_guest(Session& session, const ItemRecord& originator, const OriginatorBlock& sender) {
  bool found = false;
  walk_guest_chain(session, originator.owner, originator.remote_list_offset, originator.remote_list_length,
                   [&](StoredGuestBlock& stored) {
                     for (int i = 0; i < stored.count && !found; ++i)
                       found = is_sender(session, stored.block.guests[i], {0, &sender});
                     return !found;
                   });
  return found;
}

// Updates the list and the flags in memory only; the counters and the refusal notice are left to
// the caller.
bool MARK_GUEST_ANSWER(Session& session, int owner, const ItemRecord& incoming, ItemRecord& originator,
                       const AnswerSender& sender, std::span<const std::uint8_t> text) {
  return mark_answer(session, owner, incoming, originator, sender, text).has_value();
}

bool APPLY_GUEST_ANSWER(Session& session, const ItemRecord& incoming, std::span<const std::uint8_t> text,
                        const OriginatorBlock& block) {
  // The incoming record describes the sender's copy, so the owner and the description's place are
  // replaced with the originator's values from the block before his book is searched.
  ItemRecord probe = incoming;
  probe.owner = block.owner;
  probe.description_offset = block.description_offset;
  probe.description_length = block.description_length;
  const int owner = block.owner;
  const FoundItem found = FIND_ITEM_IN_BOOK(session, owner, probe);
  if (!found.found) return false;
  ItemRecord originator = found.record;
  // The record's note length limits the text, and the span's size limits that: 80 bytes with a
  // note length of 30 store 30, and a length of 0 stores none.
  const auto answer = text.first(std::min<std::size_t>(text.size(), incoming.accepted_or_note_length));
  const auto previous = mark_answer(session, owner, incoming, originator, {0, &block}, answer);
  if (!previous) {
    session.journal.note("answer from " + std::string(field_text(block.sender_name)) +
                         ", who is no guest of the item, left out");
    return false;
  }
  // A copy with neither flag has updated the list entry but moves no counter and posts nothing,
  // and the result is still true.
  if (incoming.flags & kItemAccepted) record_answer(session, owner, originator, true, *previous);
  else if (incoming.flags & kItemDeclined) record_answer(session, owner, originator, false, *previous);
  return true;
}

bool apply_mail_answer(Session& session, int owner, const ItemRecord& item, std::uint32_t dir_id,
                       std::string_view answer_letter, std::span<const std::uint8_t> text) {
  // Only the first character counts, in either case. The cast to unsigned char is needed because
  // toupper is undefined for negative values.
  const char letter = answer_letter.empty()
                          ? '\0'
                          : static_cast<char>(std::toupper(static_cast<unsigned char>(answer_letter.front())));
  const bool accept = letter == GET_KEY_LETTER(session, 0);
  // Any other letter ends here, before the guest list is touched.
  if (!accept && letter != GET_KEY_LETTER(session, 1)) {
    session.journal.note("mail answer without an answer letter, left out");
    return false;
  }
  ItemRecord incoming = item;
  // A mail carries no record, so one is made from the item with just the answer flags replaced;
  // mark_answer takes the guest's new state from it.
  incoming.flags = static_cast<std::uint16_t>((item.flags & ~(kItemAccepted | kItemDeclined)) |
                                              (accept ? kItemAccepted : kItemDeclined));
  ItemRecord originator = item;
  const auto previous = mark_answer(session, owner, incoming, originator, {dir_id, nullptr}, text);
  if (!previous) {
    session.journal.note("mail answer of entry " + std::to_string(dir_id) + ", who is no guest of the item, left out");
    return false;
  }
  record_answer(session, owner, originator, accept, *previous);
  return true;
}

// Returns 0 whether or not the answer was entered; a caller that needs to know uses
// apply_mail_answer.
int APPLY_MAIL_ANSWER(Session& session, int owner, const ItemRecord& item, std::uint32_t dir_id,
                      std::string_view answer_letter, std::span<const std::uint8_t> text) {
  apply_mail_answer(session, owner, item, dir_id, answer_letter, text);
  return 0;
}

std::uint32_t GET_ITEM_OWNER_INFO(Session& session, const ItemRecord& item, std::string& name) {
  // Without an originator block the owner is looked up as a local user. With one, his name and
  // address come from the block in that user's heap, and the directory is searched for both.
  if (item.originator_offset == 0) {
    UserRecord record{};
    READ_USER_NAME(session, item.owner, &record, false);
    name = std::string(field_text(record.name));
    return GET_USER_DIR_ID(session, item.owner);
  }
  OriginatorBlock block{};
  READ_ITEM_TEXT_SCRAMBLED(session, item.owner, item.originator_offset,
                           std::span(reinterpret_cast<std::uint8_t*>(&block), sizeof block));
  name = std::string(field_text(block.owner_name));
  std::string address(field_text(block.owner_address));
  DirFindOptions exact;
  exact.exact_name = true;
  exact.empty_address_is_none = false;
  return FIND_DIR_NAME(session, 0, nullptr, name, &address, exact);
}

std::uint32_t GET_ITEM_OWNER_DIR_ID(Session& session, const ItemRecord& item) {
  std::string name;
  return GET_ITEM_OWNER_INFO(session, item, name);
}

}  // namespace mrv

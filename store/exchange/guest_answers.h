// Answers that come back from remote guests, entered into the originator's stored remote-guest list and counted
// on his item. An answer counts only when its sender is one of the item's stored guests, matched by name and
// address (or by the directory entry given with a mail answer, whose name and address must match the entry's
// too); an answer from anyone else changes nothing and leaves a line in the journal. Only the refusal letter
// declines and only the acceptance letter accepts a mail answer.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "store/books/book_format.h"
#include "store/books/originator_block.h"
#include "store/base/session.h"
#include "store/exchange/remote_guest_format.h"

namespace mrv {

// GUEST_STATUS_BITS: a copy's answer as guest state bits (accepted, declined, information only, private
// note, done).
std::uint16_t GUEST_STATUS_BITS(const ItemRecord& copy);
// SET_GUEST_STATUS: the entry's answer bits become the copy's; the bits the lists keep (resource, sent, taken
// out, owner, acting user) stay.
void SET_GUEST_STATUS(RemoteGuest& entry, const ItemRecord& copy);

// GUEST_COPY_STATUS: the state bits of user n's own copy of the item (the item itself for its owner); 0 when
// he has none.
std::uint16_t GUEST_COPY_STATUS(Session& session, const ItemRecord& item, int user);

// Who answers: a directory entry id (a mail answer), else the sender of the message's originator block.
struct AnswerSender {
  std::uint32_t dir_id = 0;
  const OriginatorBlock* block = nullptr;
};

// Whether the sender of the block is one of the item's stored remote guests (by name and address).
bool is_stored_guest(Session& session, const ItemRecord& originator, const OriginatorBlock& sender);

// MARK_GUEST_ANSWER: the sender's entry in the originator's stored list takes the incoming copy's answer (and
// the answer text, stored in the owner's heap); the originator's record in memory then shows the guest's
// previous answer in its answer flags. False, with nothing changed, when the sender is no stored guest.
bool MARK_GUEST_ANSWER(Session& session, int owner, const ItemRecord& incoming, ItemRecord& originator,
                       const AnswerSender& sender, std::span<const std::uint8_t> text);

// APPLY_GUEST_ANSWER: an answer imported from the in-tray; the originator's item is the one the block names.
// True when it was entered.
bool APPLY_GUEST_ANSWER(Session& session, const ItemRecord& incoming, std::span<const std::uint8_t> text,
                        const OriginatorBlock& block);

// APPLY_MAIL_ANSWER: an answer that came back as a text mail from the guest of that entry. 0.
int APPLY_MAIL_ANSWER(Session& session, int owner, const ItemRecord& item, std::uint32_t dir_id,
                      std::string_view answer_letter, std::span<const std::uint8_t> text);
// The same, true when the answer was entered.
bool apply_mail_answer(Session& session, int owner, const ItemRecord& item, std::uint32_t dir_id,
                       std::string_view answer_letter, std::span<const std::uint8_t> text);

// GET_ITEM_OWNER_DIR_ID / GET_ITEM_OWNER_INFO: the originator's directory entry, and his name.
std::uint32_t GET_ITEM_OWNER_DIR_ID(Session& session, const ItemRecord& item);
std::uint32_t GET_ITEM_OWNER_INFO(Session& session, const ItemRecord& item, std::string& name);

}  // namespace mrv

// Phone messages as both clients keep them: sent as an e-note into the addressee's book (or, for a person on
// another server, over the WAN exchange with no copy left here), read back bounded, marked done or active, and
// saved back from the view. The dialogs only show and read the record.
#pragma once

#include <cstdint>
#include <optional>

#include "store/base/session.h"
#include "store/base/user_set.h"
#include "store/books/book_format.h"
#include "store/phone/phone_message.h"

namespace mrv {

enum class PhoneSendStatus {
  kSent,         // in the addressee's book, or over the WAN exchange with no copy left here
  kDayFull,      // the addressee's day had no room: nothing stored
  kWanFailed,    // a person on another server whose message could not be written: kept in the taker's book
};

struct PhoneSendResult {
  PhoneSendStatus status = PhoneSendStatus::kSent;
  ItemRecord record{};  // the item as stored (gone again for a message sent over the WAN)
};

// Whether the current user may take phone messages: the installation has them on, and a guest has the right
// to create items. Both clients ask this before their forms open.
bool PHONE_MESSAGES_ALLOWED(const Session& session);

// True for an e-note holding a phone message.
bool is_phone_message_item(const ItemRecord& item);

// SEND_PHONE_MESSAGE: the record, its summary already built, as an e-note of today with the entry-form bit in
// the book of its addressee (offset 116) with his phone-message notice. An addressee entry (offset 118) of a
// person on another server: the message goes over the WAN exchange from the taker's book, and that copy is
// deleted only once every message file was written; otherwise it stays and the status says so.
PhoneSendResult SEND_PHONE_MESSAGE(Session& session, const PhoneMessage& message);

// The stored record of a phone message item (its stored length, the rest zero, every field terminated); nothing
// for another item or a text that cannot be read.
std::optional<PhoneMessage> READ_PHONE_MESSAGE(Session& session, const ItemRecord& item);

// Writes the record back over the item's text (as e-note); false when the text could not be written.
bool WRITE_PHONE_MESSAGE(Session& session, const ItemRecord& item, const PhoneMessage& message);

// MARK_PHONE_MESSAGE_READ: on sets done with the completed date and time of now (nothing when already done),
// off clears it (nothing when clear); the summary is rebuilt (a forward mark the record carries stays) and the
// text written back. False when the item is no phone message or its text could not be read or written.
bool MARK_PHONE_MESSAGE_READ(Session& session, const ItemRecord& item, bool on);

// A viewed message saved done or active: the record written back and marked, and only then the current user's
// notice of it moved (done takes it away, active gives it again). A text that cannot be written keeps the
// notice as it was and says so ("ERROR WHILE WRITING FILE " with the owner's text file); false then.
bool SAVE_VIEWED_PHONE_MESSAGE(Session& session, const ItemRecord& item, const PhoneMessage& message, bool done);

// The guests a forward starts from: the item's guest set when it has one, else its owner alone.
UserSet phone_message_guests(Session& session, const ItemRecord& item);

// FORWARD_PHONE_MESSAGE: acting as the item's owner, the message (its summary with the forward mark) is saved
// to the chosen users as the item's guests, each of whom gets it; the current user and kind come back
// whichever way it ends. False, with nothing written, when the item is gone or the save refused.
bool FORWARD_PHONE_MESSAGE(Session& session, const ItemRecord& item, PhoneMessage message, const UserSet& guests);

}  // namespace mrv

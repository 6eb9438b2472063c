// A phone message: the fixed 541-byte form stored whole as the description of an e-note whose second flags
// have the entry-form bit (0x0200), in the addressee's book. Both clients show and edit the same record; its
// one-line summary (the item's title in the lists) is built again from the fields on every save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/common/le.h"
#include "store/dates/dos_date.h"

namespace mrv {

struct PhoneMessage {
  std::uint8_t summary[46];
  std::uint8_t zero46[9];
  std::uint8_t saved_from_view;  // 1 once the message was saved back from the view
  DosDate received_date;
  le16 received_time;  // HourMinute
  DosDate completed_date;
  le16 completed_time;
  std::uint8_t taker[18];
  std::uint8_t for_user[18];
  std::uint8_t zero104[12];
  le16 addressee;     // the user whose book holds it (the taker for a person on another server)
  le32 addressee_id;  // the addressee's directory entry as picked
  le16 flags;
  std::uint8_t zero124[2];
  le32 card_id;  // the caller's card, 0 = none
  std::uint8_t caller[33];
  std::uint8_t zero163;
  std::uint8_t company[33];
  std::uint8_t zero197;
  std::uint8_t phone[22];
  std::uint8_t zero220;
  std::uint8_t extension[5];
  std::uint8_t zero226;
  std::uint8_t lines[6][33];
  std::uint8_t notes[2][58];
};
static_assert(sizeof(PhoneMessage) == 541);
static_assert(offsetof(PhoneMessage, saved_from_view) == 55 && offsetof(PhoneMessage, received_date) == 56);
static_assert(offsetof(PhoneMessage, received_time) == 60 && offsetof(PhoneMessage, completed_date) == 62);
static_assert(offsetof(PhoneMessage, completed_time) == 66 && offsetof(PhoneMessage, taker) == 68);
static_assert(offsetof(PhoneMessage, for_user) == 86 && offsetof(PhoneMessage, addressee) == 116);
static_assert(offsetof(PhoneMessage, addressee_id) == 118 && offsetof(PhoneMessage, flags) == 122);
static_assert(offsetof(PhoneMessage, card_id) == 126 && offsetof(PhoneMessage, caller) == 130);
static_assert(offsetof(PhoneMessage, company) == 164 && offsetof(PhoneMessage, phone) == 198);
static_assert(offsetof(PhoneMessage, extension) == 221 && offsetof(PhoneMessage, lines) == 227);
static_assert(offsetof(PhoneMessage, notes) == 425);

inline constexpr std::size_t kPhoneMessageSize = sizeof(PhoneMessage);

// The message's flags, in the order of the dialog's check boxes; done is set by the addressee.
inline constexpr std::uint16_t kPhoneCalled = 0x0001;
inline constexpr std::uint16_t kPhonePleaseCall = 0x0002;
inline constexpr std::uint16_t kPhoneReturnedCall = 0x0004;
inline constexpr std::uint16_t kPhoneWillCallBack = 0x0008;
inline constexpr std::uint16_t kPhoneWantsToSee = 0x0010;
inline constexpr std::uint16_t kPhoneStoppedBy = 0x0020;
inline constexpr std::uint16_t kPhoneUrgent = 0x0040;
inline constexpr std::uint16_t kPhoneDone = 0x0080;

// The summary's markers: the first byte, and the byte after the name of a forwarded message.
inline constexpr std::uint8_t kPhoneDoneMarker = 33, kPhoneUrgentMarker = 16, kPhoneMarker = 7;
inline constexpr std::uint8_t kPhoneForwardMark = 26;
inline constexpr std::size_t kPhoneMarkAt = 27;

// The record from stored bytes (at most its size; the rest zero), every text field ending inside its width and
// the zero fields zero, whatever client or damage wrote them.
PhoneMessage phone_message_from(std::span<const std::uint8_t> bytes);

// Every text field ends inside its width (a field without a zero loses its last byte).
void terminate_phone_fields(PhoneMessage& message);

// True when the summary carries the forward mark.
bool is_forwarded(const PhoneMessage& message);

// BUILD_PHONE_SUMMARY: the 46 bytes from the flags and the caller's name; the forward mark while forwarding.
void BUILD_PHONE_SUMMARY(PhoneMessage& message, bool forwarding);

}  // namespace mrv

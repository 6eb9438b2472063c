// Item messages: the form in which items travel to another server, into a
// user's in-tray, into the laptop synchronisation files and into the transfer
// file. A message is a 128-byte header and one or more bodies; a body is the
// item's 64-byte record, its 344-byte originator block, its text, and its guest
// list (a 222-byte head and 80-byte entries, repeated while a head says another
// block follows). The guest-list records are the same two that an item's stored
// remote-guest list is made of. All numbers little-endian, texts code page 437
// and zero-padded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/common/le.h"
#include "store/books/book_format.h"
#include "store/books/originator_block.h"
#include "store/dates/dos_date.h"
#include "store/exchange/remote_guest_format.h"

namespace mrv {

struct TransferHeader {
  le16 kind;  // ItemMessageKind bits, or a laptop synchronisation code
  DosDate date;
  DosDate last_date;              // the date again; the transfer file's last date of its range
  std::uint8_t installation[10];  // identifies the sending installation;
                                  // carried, never read
  le16 four;                      // 4
  le16 notice_code;
  le16 item_class;             // MessageClass, 0 without an item
  le16 reserved;               // 0; a message with another value here is not imported
  std::uint8_t user_name[18];  // the addressee, or the user whose file it is
  sle16 time_zone_hours;
  std::uint8_t zero48[80];
};
static_assert(sizeof(TransferHeader) == 128);
static_assert(offsetof(TransferHeader, date) == 2 && offsetof(TransferHeader, installation) == 10);
static_assert(offsetof(TransferHeader, notice_code) == 22 && offsetof(TransferHeader, reserved) == 26);
static_assert(offsetof(TransferHeader, user_name) == 28 && offsetof(TransferHeader, time_zone_hours) == 46);

enum ItemMessageKind : std::uint16_t {
  kKindOtherServer = 0x0001,
  kKindThisInstallation = 0x0002,
  kKindOwnInTray = 0x0004,  // with 0x0001: the addressee is the in-tray's user,
                            // not the header's name
  kKindAvailability = 0x0008,
  kKindResendOwn = 0x0020,
  kKindTransfer = 0x0022,  // in-tray and transfer files
};

// Laptop synchronisation records: the activity code plus 2.
enum SyncKind : std::uint16_t {
  kSyncNew = 0x4402,
  kSyncChanged = 0x4802,
  kSyncCancelled = 0x5002,
  kSyncAccepted = 0x4102,
  kSyncDeclined = 0x4202,
};

// The journey marks: a body's item record carries its kind in its flags (in a book, 0x1000 is the transient
// bit, cleared whenever a record is written).
inline constexpr std::uint16_t kJourneyTask = 0x0800;
inline constexpr std::uint16_t kJourneyENote = 0x1000;
inline constexpr std::uint16_t kWrittenByOwner = 0x0400;  // the sender is the item's owner

enum MessageClass : std::uint16_t { kClassAppointment = 1, kClassTask = 2, kClassENote = 4 };

enum NoticeCode : std::uint16_t {
  kNoticeFromGuest = 0x0001,
  kNoticeFirstDayOnly = 0x0002,
  kNoticeRsvp = 0x0004,
  kNoticeOwnerChange = 0x0008,
  kNoticeCancelled = 0x0100,
  kNoticeChanged = 0x0200,  // with 0x0100
  kNoticeReplaces = 0x0400,
  kNoticeFurtherAddress = 0x0800,
  kNoticeRemoteGuest = 0x1000,
  kNoticeInfoOnly = 0x2000,
  kNoticeAnswerState = 0x4000,
  kNoticeSenderCopy = 0x8000,
};

inline constexpr std::uint16_t kOriginatorBlockLength = 344;
inline constexpr std::uint16_t kGuestListHeadLength = 222;
inline constexpr std::uint16_t kRemoteGuestLength = 80;
inline constexpr int kMaxGuestHeads = 21;
inline constexpr std::size_t kDescriptionBuffer = 684;

}  // namespace mrv

// Reading item messages. Every message is outside input (another server, the
// laptop, a user's in-tray), so the reader checks everything before any of it
// reaches a book: the header's kind, reserved word, class, names and time zone;
// each record's dates, times, duration and flags; the originator block's length
// and names; the guest list's head and entry sizes. Heap offsets in a received
// record point into another server's files and are zeroed. The reader works on
// the bytes of the whole file, so a message is accepted or refused as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "store/dates/installed_range.h"
#include "store/exchange/message_format.h"

namespace mrv {

struct ReceivedGuestBlock {
  GuestListHead head{};
  std::vector<RemoteGuest> entries;  // as received, their directory ids cleared
};

struct MessageBody {
  ItemRecord record{};
  OriginatorBlock originator{};
  std::vector<std::uint8_t> text;  // at most the 684-byte description buffer
  std::vector<ReceivedGuestBlock> guests;
};

// What the reader needs of the receiving installation.
struct ReceivingEnd {
  InstalledRange range;
  int time_zone_hours = 0;
};

// The fault of a header, or nothing when it may be imported.
std::optional<std::string> check_message_header(const TransferHeader &header);

// One body read at `position`: `end` is where the next body starts, `fault`
// says why the body is refused. `intact` tells whether the body's lengths held
// (so the reader could step past it) even when its contents are refused.
struct BodyRead {
  MessageBody body;
  std::size_t end = 0;
  bool intact = false;
  std::optional<std::string> fault;
  bool guests_truncated = false;  // refused for a 22nd guest-list block
};

// READ_MESSAGE_ITEM: one body of the message whose header is given, with its
// start moved by the difference of time zones (none for a message of kind 2 or
// of another item class than appointments).
BodyRead READ_MESSAGE_ITEM(std::span<const std::uint8_t> bytes, std::size_t position, const TransferHeader &header,
                           const ReceivingEnd &end);

struct ItemMessage {
  TransferHeader header{};
  std::vector<MessageBody> bodies;
};

// A whole message file: its header and every body, up to the end of the bytes;
// a fault for the first thing refused (a short header or body, a bad field,
// more bodies for one day than a day holds).
struct MessageRead {
  ItemMessage message;
  std::optional<std::string> fault;
  bool guests_truncated = false;
};
MessageRead read_item_message(std::span<const std::uint8_t> bytes, const ReceivingEnd &end);

// A header's text field as a string (up to its terminator).
std::string text_of_field(std::span<const std::uint8_t> field);

}  // namespace mrv

// The 128-byte header that opens every item message: what kind of message, for which date or range, from which
// installation, for whom. In-trays, transfer files, synchronisation files and WAN mail files all begin with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/common/le.h"
#include "store/dates/dos_date.h"

namespace mrv {

inline constexpr std::uint16_t kLocalFileMessage = 34;  // in-trays and transfer files: this installation's

struct MessageHeader {
  le16 kind;
  DosDate date;         // the item's date, or the first date of a range
  DosDate second_date;  // the same again, or the last date of a range
  std::uint8_t installation[10];
  le16 four;            // 4
  le16 notice_code;
  le16 item_class;      // 1 appointment, 2 task, 4 e-note, 0 without an item
  le16 zero26;          // a message with anything else here is not imported
  std::uint8_t user_name[18];
  le16 time_zone_hours;
  std::uint8_t zero48[80];
};
static_assert(sizeof(MessageHeader) == 128);
static_assert(offsetof(MessageHeader, installation) == 10 && offsetof(MessageHeader, four) == 20);
static_assert(offsetof(MessageHeader, notice_code) == 22 && offsetof(MessageHeader, item_class) == 24);
static_assert(offsetof(MessageHeader, user_name) == 28 && offsetof(MessageHeader, time_zone_hours) == 46);

}  // namespace mrv

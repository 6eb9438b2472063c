// The availability files that servers exchange: the update log AVupdt.DAT, to which the clients append an
// AvailUpdate for every change that other servers should see (the DOS client's publishing cycle sends and
// empties it), and the \avail\<server>.DAT files of AvailRecords that the cycle writes from what other servers
// published, indexed by a B-tree keyed on date, user name and start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/common/le.h"
#include "store/users/activity_file.h"
#include "store/books/book_format.h"
#include "store/dates/dos_date.h"
#include "store/base/slot_map.h"
#include "store/base/user_set.h"

namespace mrv {

// What a change was, by its stored number.
enum AvailOperation : std::uint16_t { kAvailNew = 0, kAvailRemoved = 256, kAvailChanged = 0x400 };
enum AvailKind : std::uint16_t { kAvailItem = 0, kAvailItemWithGuests = 1, kAvailWorkHours = 2 };

// For a change: where the description was and is, and the day sequences before and after.
struct AvailChange {
  le32 previous_offset;
  le16 previous_length;
  le32 new_offset;
  le16 new_length;
  std::uint8_t previous_day_sequence;
  std::uint8_t new_day_sequence;
};
static_assert(sizeof(AvailChange) == 14);

inline constexpr std::size_t kAvailDescriptionLength = 38;  // so that the word at 246 stays 0

struct AvailUpdate {
  le16 user;       // who made the change
  le16 kind;       // AvailKind
  le16 operation;  // AvailOperation
  std::uint8_t zero6[4];
  ItemRecord item;               // 10; a working-hours update holds the 128-byte WorkHours from here
  std::uint8_t originator[18];   // 74
  std::uint8_t zero92[116];
  std::uint8_t description[kAvailDescriptionLength];  // 208
  le16 zero246;
  AvailChange change;            // 248
  UserSet new_guests;            // 262: without the FYI guests, owner included
  UserSet previous_guests;       // 454
};
static_assert(sizeof(AvailUpdate) == 646);
static_assert(offsetof(AvailUpdate, item) == 10 && offsetof(AvailUpdate, originator) == 74);
static_assert(offsetof(AvailUpdate, description) == 208 && offsetof(AvailUpdate, zero246) == 246);
static_assert(offsetof(AvailUpdate, change) == 248 && offsetof(AvailUpdate, new_guests) == 262);
static_assert(offsetof(AvailUpdate, previous_guests) == 454);
static_assert(offsetof(AvailUpdate, item) + sizeof(WorkHours) <= offsetof(AvailUpdate, description));

inline constexpr std::uint32_t kAvailLogLimit = 4u * 1024 * 1024;  // 4 MB: no more item updates

// AvailRecord flags.
enum AvailFlags : std::uint16_t {
  kAvailDeclined = 0x01,
  kAvailMapPresent = 0x04,
  kAvailWithdrawn = 0x08,
  kAvailNotAnswered = 0x10,
};
inline constexpr std::uint16_t kAvailNotLive = 0x0F;  // bits 0x01 to 0x08: not a live item
inline constexpr std::uint16_t kDayMapKey = 0xFFFF;   // the key word of a day's busy-map record

struct AvailRecord {
  DosDate date;  // the weekly pattern: 1 to 7 January 2199 for the weekdays 1 to 7
  std::uint8_t name[18];  // the publishing user's
  le16 key;               // an item's start (HourMinute), kDayMapKey for a day's busy map
  le16 duration;          // quarter hours
  union {
    SlotMap busy;  // a day's busy map, in the publisher's local time
    std::uint8_t description[kAvailDescriptionLength];
  };
  std::uint8_t padding64[4];
  std::uint8_t originator[20];  // 68
  std::uint8_t day_sequence;    // 88
  std::uint8_t zero89[5];
  le16 flags;        // 94
  sle16 zone_hours;  // 96: the publisher's time-zone hours
  std::uint8_t zero98[10];

  bool is_live_item() const { return (flags & kAvailNotLive) == 0; }
};
static_assert(sizeof(AvailRecord) == 108);
static_assert(offsetof(AvailRecord, name) == 4 && offsetof(AvailRecord, key) == 22);
static_assert(offsetof(AvailRecord, duration) == 24 && offsetof(AvailRecord, busy) == 26);
static_assert(offsetof(AvailRecord, originator) == 68 && offsetof(AvailRecord, day_sequence) == 88);
static_assert(offsetof(AvailRecord, flags) == 94 && offsetof(AvailRecord, zone_hours) == 96);

inline constexpr std::uint32_t kAvailRecordSize = sizeof(AvailRecord);

// The index key of an AvailRecord: the decimal year, month and day as two digits, the name padded with blanks
// to 16, and the key word's high and low bytes each as a decimal number of at least two digits ("255255" for
// a day's busy map).
std::string avail_key_text(const DosDate& date, std::string_view name, std::uint16_t key);
// The part of the key that a user's records of a date share.
std::string avail_key_prefix(const DosDate& date, std::string_view name);

}  // namespace mrv

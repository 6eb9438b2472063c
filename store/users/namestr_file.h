// namestr.dat, the user directory: a 2048-byte SystemHeader (settings, manager passwords, the user-number
// bitmap, 700 name-bucket heads), the initials list that chains every user in alphabetical order, a reserved
// area, and one 64-byte UserRecord per user number 1..1200. Every program reads these records as they are here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/common/le.h"
#include "store/dates/dos_date.h"

namespace mrv {

constexpr int kNameBuckets = 700;
constexpr int kUserBitmapBytes = 150;
constexpr std::size_t kPasswordFieldSize = 10;

struct SystemHeader {
  le16 reserved0;
  le16 level_code;  // 0 or 1: a 24-month installed range, 2 and above: 33 months
  std::uint8_t reserved4[4];
  DosDate range_start;
  le16 bucket_heads[kNameBuckets];
  std::uint8_t reserved_text1[32];
  std::uint8_t reserved_text2[32];
  std::uint8_t installation[10];  // random at installation; salts the password hashes
  std::uint8_t system_manager_password[kPasswordFieldSize];
  std::uint8_t resource_manager_password[kPasswordFieldSize];
  std::uint8_t user_bitmap[kUserBitmapBytes];  // bit n - 1 set while user n is allocated
  le16 initials_head;
  le16 reserved1658;
  le16 options_a;
  std::uint8_t global_password[kPasswordFieldSize];
  le16 new_user_option_bits;  // 0 = 0x0006
  std::uint8_t fourth_password[kPasswordFieldSize];
  le16 password_flags;  // bit 0: the fourth password has been set
  std::uint8_t server_name[34];
  std::uint8_t reserved1720[4];
  le16 initialised_mark;  // 0 until the first LOAD_SYSTEM_HEADER
  le16 options_b;
  std::uint8_t gateway_name[34];
  std::uint8_t wan_text2[66];
  std::uint8_t wan_text4[20];
  std::uint8_t wan_text3[34];
  std::uint8_t reserved1882[16];
  le16 default_access;  // 0 = 550
  std::uint8_t reserved1900;
  std::uint8_t default_top_hour;  // 0 = 7
  le16 options_c;
  sle16 time_zone_hours;
  DosDate previous_range_start;
  std::uint8_t reserved1910[4];
  std::uint8_t reserved1914[134];
};
static_assert(sizeof(SystemHeader) == 2048);
static_assert(offsetof(SystemHeader, level_code) == 2 && offsetof(SystemHeader, range_start) == 8);
static_assert(offsetof(SystemHeader, bucket_heads) == 12 && offsetof(SystemHeader, reserved_text1) == 1412);
static_assert(offsetof(SystemHeader, installation) == 1476 && offsetof(SystemHeader, system_manager_password) == 1486);
static_assert(offsetof(SystemHeader, resource_manager_password) == 1496 && offsetof(SystemHeader, user_bitmap) == 1506);
static_assert(offsetof(SystemHeader, initials_head) == 1656 && offsetof(SystemHeader, options_a) == 1660);
static_assert(offsetof(SystemHeader, global_password) == 1662 && offsetof(SystemHeader, new_user_option_bits) == 1672);
static_assert(offsetof(SystemHeader, fourth_password) == 1674 && offsetof(SystemHeader, password_flags) == 1684);
static_assert(offsetof(SystemHeader, server_name) == 1686 && offsetof(SystemHeader, initialised_mark) == 1724);
static_assert(offsetof(SystemHeader, options_b) == 1726 && offsetof(SystemHeader, gateway_name) == 1728);
static_assert(offsetof(SystemHeader, wan_text2) == 1762 && offsetof(SystemHeader, wan_text4) == 1828);
static_assert(offsetof(SystemHeader, wan_text3) == 1848 && offsetof(SystemHeader, default_access) == 1898);
static_assert(offsetof(SystemHeader, default_top_hour) == 1901 && offsetof(SystemHeader, options_c) == 1902);
static_assert(offsetof(SystemHeader, time_zone_hours) == 1904 && offsetof(SystemHeader, previous_range_start) == 1906);

// Options word A.
constexpr std::uint16_t kOptionGuestsCreateNothing = 0x0004;  // a guest may not create items, whatever his rights
constexpr std::uint16_t kOptionExtendedCardFile = 0x0008;
constexpr std::uint16_t kOptionNoPersonalChanges = 0x0010;  // items may not be changed in a personal log-on
constexpr std::uint16_t kOptionNoHolidayChanges = 0x0020;   // nor in holiday management mode
constexpr std::uint16_t kMarkerFilesOption = 0x0040;
constexpr std::uint16_t kLaptopSyncOption = 0x0200;
constexpr std::uint16_t kOptionPeopleNotTested = 0x0400;  // the conflict test leaves people out
// Options word B.
constexpr std::uint16_t kOptionAccessTablesSet = 0x2000;
// Options word C (also the client's run-time options word).
constexpr std::uint16_t kOptionAvailability = 0x0001;
constexpr std::uint16_t kOptionLastFirst = 0x0002;
constexpr std::uint16_t kOptionInTrayImport = 0x0004;  // the in-tray's import: the selection lock-out stops it
constexpr std::uint16_t kOptionOwnEmailCopy = 0x0008;  // items with guests go to mail addresses, the owner's too
constexpr std::uint16_t kOptionStatusLine = 0x0010;
constexpr std::uint16_t kOptionGuestEmailCopies = 0x0020;
constexpr std::uint16_t kOptionKnownGuestsOnly = 0x0040;  // unknown guests are neither published nor entered
constexpr std::uint16_t kOptionAnswerCopies = 0x0080;
constexpr std::uint16_t kOptionUniqueInCurrentDirectory = 0x0100;
constexpr std::uint16_t kOptionGatewayScan = 0x0800;
constexpr std::uint16_t kOptionZapchatOff = 0x2000;
constexpr std::uint16_t kOptionNamboxOff = 0x4000;  // the card file
constexpr std::uint16_t kOptionPinkpadOff = 0x8000;  // phone messages

struct InitialsEntry {
  le16 next;  // the next user in alphabetical order, 0 at the end
  std::uint8_t first;
  std::uint8_t second;
};
static_assert(sizeof(InitialsEntry) == 4);

// Entry n belongs to user n; entry 0 and entries 1201..1279 are never used.
struct InitialsList {
  InitialsEntry entries[1280];
};
static_assert(sizeof(InitialsList) == 5120);

struct UserRecord {
  le16 flags;
  le16 hash;  // NAME_HASH of the name
  std::uint8_t name[18];
  le16 number;  // the record's own user number
  le16 next_in_bucket;
  std::uint8_t password[kPasswordFieldSize];
  std::uint8_t guest_password[kPasswordFieldSize];
  DosDate created;
  DosDate changed;  // the last change between active and inactive
  le16 extension;   // up to 0x3FFF; 0x4000 = shown padded with zeros to four digits
  le32 dir_id;      // the user's entry in dirstr.dat, 0 = none
  std::uint8_t reserved[4];
};
static_assert(sizeof(UserRecord) == 64);
static_assert(offsetof(UserRecord, name) == 4 && offsetof(UserRecord, number) == 22);
static_assert(offsetof(UserRecord, next_in_bucket) == 24 && offsetof(UserRecord, password) == 26);
static_assert(offsetof(UserRecord, guest_password) == 36 && offsetof(UserRecord, created) == 46);
static_assert(offsetof(UserRecord, changed) == 50 && offsetof(UserRecord, extension) == 54);
static_assert(offsetof(UserRecord, dir_id) == 56);

// UserRecord flags (also the NameTable's, where 0x0002 and 0x0200 are run-time selection marks).
constexpr std::uint16_t kUserDeleted = 0x0001;
constexpr std::uint16_t kUserSelected = 0x0002;
constexpr std::uint16_t kUserResource = 0x0004;
constexpr std::uint16_t kUserInactive = 0x0400;
constexpr std::uint16_t kUserMailOnly = 0x2000;
constexpr std::uint16_t kUserForwarded = 0x4000;

constexpr std::uint16_t kExtensionPadded = 0x4000;

// File layout.
constexpr std::uint32_t kSystemHeaderSize = sizeof(SystemHeader);
constexpr std::uint32_t kInitialsOffset = 2048;
constexpr std::uint32_t kUserRecordsOffset = 43008;  // after the initials list and 35,840 reserved bytes
constexpr std::uint32_t kUserRecordSize = sizeof(UserRecord);
constexpr std::uint32_t kNameFileMaxSize = kUserRecordsOffset + 1200 * kUserRecordSize;

// Computed in 32 bits: (n - 1) * 64 passes 65,535 from user 1025 on.
constexpr std::uint32_t user_record_offset(int n) {
  return kUserRecordsOffset + static_cast<std::uint32_t>(n - 1) * kUserRecordSize;
}
static_assert(user_record_offset(1025) == 108'544 && user_record_offset(1200) == 119'744);

}  // namespace mrv

// The activity file n.001 of a user: a 32-byte ActivityHeader (news bits, UserOptions, the free-node chain and
// the heads of three lists) and 32-byte ActivityNodes at 32, 64, 96, ... Each list (appointments, tasks,
// e-notes) names items that arrived, changed or were answered, in ascending date order.
// User 0's n.000 is the system activity file: a status word per user and a WorkHours record per user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/common/le.h"
#include "store/dates/dos_date.h"
#include "store/base/slot_map.h"

namespace mrv {

struct UserOptions {
  le16 quick_alarm;  // HourMinute, 0xFFFF = none
  std::uint8_t lead_minutes;
  std::uint8_t option_byte;
  le16 option_bits;  // 0x3000 time separator, 0xC000 date separator, the rest personal defaults
};
static_assert(sizeof(UserOptions) == 6);

inline constexpr std::uint16_t kNoQuickAlarm = 0xFFFF;

// UserOptions::option_bits.
constexpr std::uint16_t kUserOptionLookAheadOff = 0x0002;
constexpr std::uint16_t kUserOptionVerifyPassword = 0x0004;  // the password is asked again on a re-invoke
constexpr std::uint16_t kUserOptionDayFirst = 0x0008;
constexpr std::uint16_t kUserOptionLaserJet = 0x0001;       // the printer is a LaserJet or compatible
constexpr std::uint16_t kUserOption24Hour = 0x0010;
constexpr std::uint16_t kUserOptionPrinterModel = 0x0060;   // 0x20 LaserJet IID/IIID with duplex, 0x40 DeskJet
constexpr std::uint16_t kUserOptionPrinterPort = 0x0F00;    // LPT1, LPT2, LPT3, COM1, LPT1-S .. LPT3-S, PRN:
constexpr std::uint16_t kUserOptionDotTime = 0x1000;        // the time separator "." instead of ":"
constexpr std::uint16_t kUserOptionDateSeparator = 0xC000;  // 0 "/", 0x4000 ".", 0x8000 "-"

constexpr int kActivityLists = 3;  // appointments, tasks, e-notes

struct ActivityHeader {
  le16 flags;
  UserOptions options;
  le32 free_head;             // file offset of the first free node, 0 = none
  le32 heads[kActivityLists];  // file offsets of the first nodes, 0 = empty
  std::uint8_t zero[8];
};
static_assert(sizeof(ActivityHeader) == 32);
static_assert(offsetof(ActivityHeader, options) == 2 && offsetof(ActivityHeader, free_head) == 8);
static_assert(offsetof(ActivityHeader, heads) == 12);

struct ActivityNode {
  le32 next;  // the next node of the same list or of the free chain, 0 = end
  DosDate date;
  le32 description_offset;
  le16 owner;
  le16 notice;  // 0x8000 = freed
  le16 second_flags;
  le16 start;  // HourMinute
  le16 zero20;
  le32 freed_link;  // in a freed node: the link it had in its list
  std::uint8_t zero26[6];
};
static_assert(sizeof(ActivityNode) == 32);
static_assert(offsetof(ActivityNode, owner) == 12 && offsetof(ActivityNode, notice) == 14);
static_assert(offsetof(ActivityNode, start) == 18 && offsetof(ActivityNode, freed_link) == 22);

constexpr std::uint32_t kActivityNodeSize = sizeof(ActivityNode);
constexpr std::uint32_t kFirstNodeOffset = sizeof(ActivityHeader);
constexpr int kNewActivityNodes = 15;
constexpr std::uint32_t kNewActivityFileSize = kFirstNodeOffset + kNewActivityNodes * kActivityNodeSize;
static_assert(kNewActivityFileSize == 512);

// ActivityHeader flags.
constexpr std::uint16_t kNewAppointment = 0x0001;
constexpr std::uint16_t kNewTask = 0x0002;
constexpr std::uint16_t kNewENote = 0x0004;
constexpr std::uint16_t kNewAnswer = 0x0008;
constexpr std::uint16_t kNewPhoneMessage = 0x0020;
constexpr std::uint16_t kChatWaiting = 0x0040;
constexpr std::uint16_t kBookChanged = 0x0100;
constexpr std::uint16_t kOptionsSaved = 0x0200;
constexpr std::uint16_t kKeptSettings = 0x0800 | 0x1000;
constexpr std::uint16_t kSkipInformationCopies = 0x1000;

// ActivityNode notice bits.
constexpr std::uint16_t kNoticeAppointment = 0x0002;
constexpr std::uint16_t kNoticeTask = 0x0004;
constexpr std::uint16_t kNoticeENote = 0x0008;
constexpr std::uint16_t kNoticeAnswer = 0x0010;
constexpr std::uint16_t kNoticeFreed = 0x8000;

struct WorkHours {
  le16 magic;  // kWorkHoursMagic, anything else = no record
  std::uint8_t day_off[7];  // Sunday first; nonzero = day off
  std::uint8_t zero9;
  le16 applies;
  le16 start[7];  // HourMinute
  le16 end[7];
  SlotMap nonwork[7];
  std::uint8_t zero124[4];
};
static_assert(sizeof(WorkHours) == 128);
static_assert(offsetof(WorkHours, start) == 12 && offsetof(WorkHours, end) == 26 && offsetof(WorkHours, nonwork) == 40);

constexpr std::uint16_t kWorkHoursMagic = 0x6863;
constexpr std::uint16_t kUserIsIn = 0x0800;  // in a status word
constexpr std::uint32_t status_word_offset(int n) { return 2u * static_cast<std::uint32_t>(n); }
// User 0's place holds the default record.
constexpr std::uint32_t work_hours_offset(int n) { return 2402u + 128u * static_cast<std::uint32_t>(n); }

// Memory for an open activity file's copy, kept from one open to the next so that reading a long file neither
// allocates nor clears its copy again. Holds no state: a copy of it starts empty.
struct ActivityImageMemory {
  std::vector<std::uint8_t> bytes;
  ActivityImageMemory() = default;
  ActivityImageMemory(const ActivityImageMemory&) {}
  ActivityImageMemory& operator=(const ActivityImageMemory&) { return *this; }
};

// The queue module's words, one set per client.
struct ActivityState {
  ActivityHeader header_copy{};  // ActivityHeaderCopy: the header of the last file read
  bool post_past_items = false;  // PostPastItems: set while incoming items are imported
  ActivityImageMemory image_memory;
};

}  // namespace mrv

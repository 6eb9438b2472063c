// The guest-list records that item messages and the stored remote-guest lists share: a GuestListHead and up to
// 27 RemoteGuest entries behind it. A stored list is a chain of such blocks in the item owner's text heap, the
// newest first; each head keeps the next block's offset and length at 24 and 28 (0 at the last), and the item's
// record points at the first (offsets 54 and 58). Other servers read these bytes, so the offsets are fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/common/le.h"

namespace mrv {

inline constexpr std::uint16_t kGuestListHeadSize = 222;
inline constexpr std::uint16_t kRemoteGuestSize = 80;
inline constexpr int kGuestsPerBlock = 27;
inline constexpr std::uint32_t kGuestBlockSize = kGuestListHeadSize + kGuestsPerBlock * kRemoteGuestSize;  // 2382
inline constexpr std::uint32_t kGuestBlockReadLimit = 5120;  // what one read of a stored block takes at most
inline constexpr int kMaxChainBlocks = 100;  // no chain of this system is longer; a longer one is damaged

struct GuestListHead {
  le16 length;       // 222
  le16 entry_size;   // 80
  le16 entries;      // entries that follow
  le16 people;       // people among them, the owner counted
  le16 resources;
  std::uint8_t zero10[2];
  le16 more;         // bit 0x0001: another block follows (in a message)
  std::uint8_t zero14[10];
  le32 next_offset;  // in a stored list: the next block, 0 = last
  le16 next_length;
  std::uint8_t zero30[192];
};
static_assert(sizeof(GuestListHead) == kGuestListHeadSize);
static_assert(offsetof(GuestListHead, entries) == 4 && offsetof(GuestListHead, more) == 12);
static_assert(offsetof(GuestListHead, next_offset) == 24 && offsetof(GuestListHead, next_length) == 28);

struct RemoteGuest {
  std::uint8_t zero0[4];
  std::uint8_t name[18];  // the UserRecord name of a local user, else the DirEntry name
  le16 length;            // 80
  std::uint8_t zero24[2];
  le32 dir_id;            // cleared by the message reader
  le16 state;             // guest state bits
  le32 answer_offset;     // the guest's answer text in the owner's heap
  le16 answer_length;
  std::uint8_t zero38[8];
  std::uint8_t address[34];  // the first 33 characters of the DirEntry's address
};
static_assert(sizeof(RemoteGuest) == kRemoteGuestSize);
static_assert(offsetof(RemoteGuest, name) == 4 && offsetof(RemoteGuest, length) == 22);
static_assert(offsetof(RemoteGuest, dir_id) == 26 && offsetof(RemoteGuest, state) == 30);
static_assert(offsetof(RemoteGuest, answer_offset) == 32 && offsetof(RemoteGuest, answer_length) == 36);
static_assert(offsetof(RemoteGuest, address) == 46);

// Guest state bits.
inline constexpr std::uint16_t kGuestAccepted = 0x0002;
inline constexpr std::uint16_t kGuestDeclined = 0x0004;
inline constexpr std::uint16_t kGuestInformationOnly = 0x0008;
inline constexpr std::uint16_t kGuestPrivateNote = 0x0010;
inline constexpr std::uint16_t kGuestAnswerNotTaken = 0x0020;
inline constexpr std::uint16_t kGuestResource = 0x0080;
inline constexpr std::uint16_t kGuestSent = 0x0100;
inline constexpr std::uint16_t kGuestTakenOut = 0x0200;
inline constexpr std::uint16_t kGuestDone = 0x0400;
inline constexpr std::uint16_t kGuestOwnerEntry = 0x0800;
inline constexpr std::uint16_t kGuestByActingUser = 0x4000;

// One block of a list: the head and its entries as stored.
struct GuestBlock {
  GuestListHead head;
  RemoteGuest guests[kGuestsPerBlock];
};
static_assert(sizeof(GuestBlock) == kGuestBlockSize);

}  // namespace mrv

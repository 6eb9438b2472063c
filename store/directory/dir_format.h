// dirstr.dat, the directory of every local user and resource, every person or address of another server, the
// published lists and the cards: a 1024-byte DirHeader, ten blocks of zeros, then one 1536-byte DirEntry per
// entry id from 1 on. Both clients and the card file read and write these bytes in place; an id names the same
// place for the life of the file. Entries are found by name through B-tree name indexes whose keys (DirKeys)
// carry the entry id as their record pointer (store/directory/dir_keys.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/common/le.h"
#include "store/dates/dos_date.h"

namespace mrv {

inline constexpr std::uint32_t kDirHeaderSize = 1024;
inline constexpr std::uint32_t kDirEntrySize = 1536;
inline constexpr std::uint32_t kDirZeroBlocks = 10;  // 1024 bytes each, after the header; never used
inline constexpr std::uint32_t kFirstDirEntryOffset = kDirHeaderSize + kDirZeroBlocks * 1024;  // id 1
inline constexpr std::uint32_t kDirEntryHalf = 512;    // what a delete or rename rewrites
inline constexpr std::uint16_t kNoLevelCode = 0x1234;  // header word 0 when the level code is 0

struct DirHeader {
  le16 level_code;  // written at creation, never read
  std::uint8_t reserved2[4];
  le32 last_appended;  // file offset of the entry appended last
  le32 free_head;      // id of a free entry, 0 = none
  le32 chain_head;     // id of the entry that joined the entry chain last, 0 = none
  std::uint8_t reserved18[1006];
};
static_assert(sizeof(DirHeader) == kDirHeaderSize);
static_assert(offsetof(DirHeader, last_appended) == 6 && offsetof(DirHeader, free_head) == 10);
static_assert(offsetof(DirHeader, chain_head) == 14);

struct DirEntry {
  le16 user;                      // the local user or resource whose entry this is, 0 = none
  std::uint8_t name[18];          // the key text in the name index
  std::uint8_t installation[10];  // the SystemHeader's, kept on every rewrite
  DosDateTime created;
  DosDateTime changed;
  le16 flags;
  le32 free_next;                // the next free entry while kDirFree is set
  std::uint8_t gateway[10];      // the gateway name of the entry's server
  le32 chain_previous;           // the entry that joined the chain before this one
  std::uint8_t former_name[50];  // the name before the first rename
  std::uint8_t address[82];      // mail addresses joined by "+"
  std::uint8_t card_a[364];      // the card file's
  // The e-mail address list. The system gives it 82 bytes, whose last 12 are the display name's first; the
  // field here stops where the display name begins.
  std::uint8_t email_address[70];
  std::uint8_t display_name[44];
  std::uint8_t card_b[341];
  std::uint8_t telephone[27];
  std::uint8_t telephone_extension[6];
  std::uint8_t card_c[332];
  std::uint8_t in_out[42];  // the in/out status text
  std::uint8_t card_d[84];
  std::uint8_t kind;  // the card kind letter, 'P' private or 'C' chained, either case
  std::uint8_t reserved1509;
  std::uint8_t creator[26];  // the log-on name of whoever added the entry
};
static_assert(sizeof(DirEntry) == kDirEntrySize);
static_assert(offsetof(DirEntry, name) == 2 && offsetof(DirEntry, installation) == 20);
static_assert(offsetof(DirEntry, created) == 30 && offsetof(DirEntry, changed) == 38);
static_assert(offsetof(DirEntry, flags) == 46 && offsetof(DirEntry, free_next) == 48);
static_assert(offsetof(DirEntry, gateway) == 52 && offsetof(DirEntry, chain_previous) == 62);
static_assert(offsetof(DirEntry, former_name) == 66 && offsetof(DirEntry, address) == 116);
static_assert(offsetof(DirEntry, card_a) == 198 && offsetof(DirEntry, email_address) == 562);
static_assert(offsetof(DirEntry, display_name) == 632 && offsetof(DirEntry, card_b) == 676);
static_assert(offsetof(DirEntry, telephone) == 1017 && offsetof(DirEntry, telephone_extension) == 1044);
static_assert(offsetof(DirEntry, card_c) == 1050 && offsetof(DirEntry, in_out) == 1382);
static_assert(offsetof(DirEntry, card_d) == 1424 && offsetof(DirEntry, kind) == 1508);
static_assert(offsetof(DirEntry, creator) == 1510);

// Entry flags.
inline constexpr std::uint16_t kDirFree = 0x0001;
inline constexpr std::uint16_t kDirLocalUser = 0x0002;
inline constexpr std::uint16_t kDirMailAddress = 0x0004;
inline constexpr std::uint16_t kDirNeverChained = 0x0008;
inline constexpr std::uint16_t kDirPeerUser = 0x0010;
inline constexpr std::uint16_t kDirResource = 0x0020;
inline constexpr std::uint16_t kDirWanMark = 0x0040;
inline constexpr std::uint16_t kDirChained = 0x0080;
inline constexpr std::uint16_t kDirLockedOut = 0x0100;
inline constexpr std::uint16_t kDirPostUser = 0x0200;  // made by the import of postuser.dat

inline constexpr std::uint8_t kPrivateCard = 'P';
inline constexpr std::uint8_t kChainedCard = 'C';

// The card kind letter as the system reads it: upper case.
constexpr std::uint8_t card_kind(const DirEntry& e) {
  return e.kind >= 'a' && e.kind <= 'z' ? static_cast<std::uint8_t>(e.kind - 32) : e.kind;
}

// GET_DIR_ENTRY_OFFSET: id 0 lands in the zero blocks; in 32 bits, as every client computes it.
constexpr std::uint32_t GET_DIR_ENTRY_OFFSET(std::uint32_t id) {
  return id == 0 ? kDirHeaderSize : id * kDirEntrySize + (kFirstDirEntryOffset - kDirEntrySize);
}
constexpr std::uint32_t DIR_ID_FROM_OFFSET(std::uint32_t offset) {
  return (offset - kFirstDirEntryOffset) / kDirEntrySize + 1;
}
static_assert(GET_DIR_ENTRY_OFFSET(1) == 11264 && GET_DIR_ENTRY_OFFSET(2) == 12800);
static_assert(DIR_ID_FROM_OFFSET(12800) == 2);

}  // namespace mrv

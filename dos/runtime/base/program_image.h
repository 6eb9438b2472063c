// The records a program of the run-time library keeps in its own DOS block, where other programs and its own
// interrupt handlers read them: the program header at the start of the image (PSP:0100), the library's
// signature, banner and stubs in the PSP, the hot-key table over the command tail, and the library's resident
// words at the start of the kept part of the data group. Everything else of the library lives in C++.
//
// The image of this build: the PSP, the 24-byte header (the whole of the code part, rounded to a paragraph),
// then the data group: 256 bytes of start-up area (the start-up table and variables of a real-mode build; this
// build keeps them in C++, so the area stays empty and is dropped when the program goes resident), the
// library's resident words, the program's own records, and the stack with the command-tail copy above it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/common/le.h"
#include "platform/dos/vpc/machine_layout.h"

namespace mrv::rt {

using vpc::FarPtr;

inline constexpr std::uint8_t kLibrarySignature[6] = {'Q', 'O', 'V', 'I', 0xFF, 0x00};
inline constexpr char kLibraryBanner[] = "Hexaloom run-time library 1992";
static_assert(sizeof kLibraryBanner <= 32);

// PSP offsets of the library's marks.
inline constexpr std::uint16_t kBannerOffset = 0x5C;
inline constexpr std::uint16_t kCriticalErrorStubOffset = 0x7D;  // B0 03 CF: fail, return from interrupt
inline constexpr std::uint16_t kBreakStubOffset = 0x7F;          // CF: return from interrupt
inline constexpr std::uint16_t kHotKeyTableOffset = 0x80;
inline constexpr std::uint16_t kImageOffset = 0x100;
inline constexpr std::uint16_t kSignatureOffset = 0x102;

// The header at offset 0 of the image, twelve words.
struct RtHeader {
  std::uint8_t mark[2];       // "RT" while the program lives; 0 once it has ended
  std::uint8_t signature[6];  // 0, 0, 0x0064 in the file; the LibrarySignature from start-up on
  le16 signature_block;       // data-group offset of the SignatureBlock
  le16 data_segment;          // where the library's handlers find their data; rewritten on going resident
  le16 hot_key_segment;       // PSP segment + 8 from start-up on: the HotKeyTable at its offset 0
  le16 control_words;         // data-group offset of the ResidentControlWords
  le16 reserved_10;
  std::uint8_t state;  // 0x7F running or ending, 0 resident, bit 1 while a pop-up runs
  std::uint8_t state_high;
  le16 segment_word;  // cleared at start-up
  le16 reserved_16;
};
static_assert(sizeof(RtHeader) == 24);
static_assert(offsetof(RtHeader, signature) == 0x02 && offsetof(RtHeader, signature_block) == 0x08);
static_assert(offsetof(RtHeader, data_segment) == 0x0A && offsetof(RtHeader, hot_key_segment) == 0x0C);
static_assert(offsetof(RtHeader, control_words) == 0x0E && offsetof(RtHeader, state) == 0x12);
static_assert(offsetof(RtHeader, segment_word) == 0x14);
static_assert(kImageOffset + offsetof(RtHeader, signature) == kSignatureOffset);

inline constexpr std::uint8_t kStateRunning = 0x7F;
inline constexpr std::uint8_t kStateResident = 0;
inline constexpr std::uint8_t kStatePopUp = 2;

struct SignatureBlock {
  le16 length;  // 12
  std::uint8_t signature[6];
  le16 words[3];  // 0x0100, 0x0200, 0
};
static_assert(sizeof(SignatureBlock) == 14);

// The head of the hooked-vector chain, then the pop-up stack (0 until the program sets it).
struct ResidentControlWords {
  le16 hook_chain;
  le16 popup_floor;
  le16 popup_top;
};
static_assert(sizeof(ResidentControlWords) == 6);

// One vector hooked through HOOK_INTERRUPT, linked from the chain head (data-group offsets, 0 ends it).
struct HookedVectorRecord {
  le16 next;
  le16 old_offset;
  le16 old_segment;
  le16 number;
};
static_assert(sizeof(HookedVectorRecord) == 8);

struct CallbackRecord {
  le16 routine;  // 1 when the program gave a callback, 0 when none
  le16 stack_need;
  le16 state_bits;  // ORed into the header's state byte while the callback runs
};
static_assert(sizeof(CallbackRecord) == 6);

// The keyboard handler's words.
struct KeyboardWords {
  le16 pending_hot_key;  // the last hot key caught, 0 when none waits; touched only atomically
  std::uint8_t busy_mask;
  std::uint8_t extended_mark;  // 3 after an E0 prefix, else 0
  CallbackRecord callback;
  FarPtr save_slot;  // the vector the handler chains to; FFFF:FFFF until it is hooked
  HookedVectorRecord hook;
};
static_assert(sizeof(KeyboardWords) == 22);

// The library's resident words: the first bytes of the kept data.
struct LibraryWords {
  SignatureBlock signature;
  ResidentControlWords control;
  KeyboardWords keyboard;
};
static_assert(sizeof(LibraryWords) == 42);

// Scan codes 0-127: low nibble the shift mask of the first hot key, high nibble of the second, 0xF none.
struct HotKeyTable {
  std::uint8_t masks[128];
};
static_assert(kHotKeyTableOffset + sizeof(HotKeyTable) == kImageOffset);

// Where things lie, in paragraphs from the PSP and in data-group offsets.
inline constexpr std::uint16_t kCodeBytes = sizeof(RtHeader);
inline constexpr std::uint16_t kImageParagraphs = (kImageOffset + kCodeBytes + 15) / 16;  // PSP and code
inline constexpr std::uint16_t kStartupAreaBytes = 256;
inline constexpr std::uint16_t kLibraryWordsOffset = kStartupAreaBytes;
inline constexpr std::uint16_t kProgramDataOffset = (kLibraryWordsOffset + sizeof(LibraryWords) + 15) / 16 * 16;
inline constexpr std::uint16_t kTailCopyBytes = 128;
inline constexpr std::uint16_t kSmallestStack = 256;
inline constexpr std::uint16_t kLargestStack = 0xFFFF;  // as a requested stack size: as large as possible
static_assert(kImageParagraphs == 0x12 && kProgramDataOffset == 0x130);

}  // namespace mrv::rt

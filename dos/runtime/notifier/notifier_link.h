// The link between the resident notifier and the DOS client it runs as a child: three words of the
// notifier's PSP (NotifierLink) lead to the 44-byte NotifierSharedBlock in the notifier's data group and to
// its pop-up stack record. The notifier fills the block once when it goes resident; the client copies it,
// then uses the flags, the request word and the path-cut byte live. A client not started by the notifier
// reads a local block of zeros instead, so every flag and request test answers 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/runtime/base/program_image.h"
#include "platform/common/le.h"

namespace mrv::rt {

// The notifier's PSP from offset 0x102 on: its header's signature, with the block's offset over the last
// word, the data-group segment word and the word that points at the resident control words.
struct NotifierLink {
  std::uint8_t signature[4];
  le16 block_offset;
  le16 signature_block;
  le16 block_segment;
  le16 hot_key_segment;
  le16 stack_record;
};
inline constexpr std::uint16_t kNotifierLinkOffset = 0x102;
static_assert(sizeof(NotifierLink) == 14);
static_assert(kNotifierLinkOffset == kSignatureOffset);
static_assert(kNotifierLinkOffset + offsetof(NotifierLink, block_offset) == 0x106);
static_assert(kNotifierLinkOffset + offsetof(NotifierLink, block_segment) == 0x10A);
static_assert(kNotifierLinkOffset + offsetof(NotifierLink, stack_record) == 0x10E);
static_assert(kImageOffset + offsetof(RtHeader, data_segment) == 0x10A);
static_assert(kImageOffset + offsetof(RtHeader, control_words) == 0x10E);

struct NotifierSharedBlock {
  le16 graphics_storage[4];  // extended- and expanded-memory handles, 0xFFFF when none
  le16 swap_path;            // notifier offsets of the swap file's path and of its end
  le16 swap_path_end;
  le16 reserved_0c;
  le16 cursor_shape;  // start scan line high byte, end line low byte
  le32 graphics_size;
  le16 path_text;  // the data directory, then the user's own part
  le16 path_cut;   // the "F" that starts the user's own part
  le16 flags;      // NotifierFlag bits
  std::uint8_t colour_set;
  std::uint8_t reserved_1b;
  le16 request;  // kind bits of new activity; taken by exchange
  le16 interrupted_psp;
  std::uint8_t reserved_20[8];
  le16 graphics_flags;  // bit 0: /VE
  le16 reserved_2a;
};
static_assert(sizeof(NotifierSharedBlock) == 44);
static_assert(offsetof(NotifierSharedBlock, graphics_storage) == 0x00);
static_assert(offsetof(NotifierSharedBlock, swap_path) == 0x08);
static_assert(offsetof(NotifierSharedBlock, swap_path_end) == 0x0A);
static_assert(offsetof(NotifierSharedBlock, reserved_0c) == 0x0C);
static_assert(offsetof(NotifierSharedBlock, cursor_shape) == 0x0E);
static_assert(offsetof(NotifierSharedBlock, graphics_size) == 0x10);
static_assert(offsetof(NotifierSharedBlock, path_text) == 0x14);
static_assert(offsetof(NotifierSharedBlock, path_cut) == 0x16);
static_assert(offsetof(NotifierSharedBlock, flags) == 0x18);
static_assert(offsetof(NotifierSharedBlock, colour_set) == 0x1A);
static_assert(offsetof(NotifierSharedBlock, reserved_1b) == 0x1B);
static_assert(offsetof(NotifierSharedBlock, request) == 0x1C);
static_assert(offsetof(NotifierSharedBlock, interrupted_psp) == 0x1E);
static_assert(offsetof(NotifierSharedBlock, reserved_20) == 0x20);
static_assert(offsetof(NotifierSharedBlock, graphics_flags) == 0x28);
static_assert(offsetof(NotifierSharedBlock, reserved_2a) == 0x2A);

enum NotifierFlag : std::uint16_t {
  kFlagPasswordAtFirstCall = 0x0001,
  kFlagPasswordEveryCall = 0x0002,
  kFlagBlackAndWhite = 0x0004,
  kFlagNoBlinkBit = 0x0008,
  kFlagSnowCheck = 0x0010,
  kFlagNoSnowCheck = 0x0020,
  kFlagGuestRights = 0x0040,
  kFlagNotifierDefault = 0x0080,
};
// What of the notifier's option word goes into the shared flags.
inline constexpr std::uint16_t kSharedFlagsMask = 0x00BF;
// Low bits of the request word that ask a waiting client to look for new activity.
inline constexpr std::uint16_t kRequestWakeBits = 0x000F;
inline constexpr std::uint8_t kPathCutCharacter = 0x46;  // "F"
inline constexpr std::uint16_t kGraphicsFlagsForClient = 2;

// Block offsets 0x18 to 0x21, as a client on its own sees them: all zero.
struct NotifierZeroBlock {
  le16 flags;
  std::uint8_t colour_set;
  std::uint8_t reserved;
  le16 request;
  le16 interrupted_psp;
  std::uint8_t reserved_20[2];
};
static_assert(sizeof(NotifierZeroBlock) == 10);
static_assert(offsetof(NotifierZeroBlock, request) == offsetof(NotifierSharedBlock, request) - 0x18);

inline constexpr std::uint16_t kNotifierStackBytes = 320;

// Taken from the client's own block when it pops up: the interrupted text screen, then the notifier's pop-up
// stack area while the client runs.
struct PopupScreenBuffer {
  le16 cells[80 * 25];
  std::uint8_t notifier_stack[kNotifierStackBytes];
};
inline constexpr std::uint16_t kPopupScreenBufferParagraphs = 0x10E;
static_assert(sizeof(PopupScreenBuffer) == 4000 + kNotifierStackBytes);
static_assert(sizeof(PopupScreenBuffer) == kPopupScreenBufferParagraphs * 16);

// The start code the notifier puts in the client's tail: a byte above 251 and the user number's digits.
inline constexpr std::uint8_t kStartCodeByte = 0xFF;
inline constexpr std::uint16_t kHighestStartUser = 1200;

}  // namespace mrv::rt

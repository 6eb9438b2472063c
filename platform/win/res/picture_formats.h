// Pictures in the binary forms of Windows 3.1: bitmaps (RT_BITMAP, a packed device-independent bitmap: the
// 40-byte BITMAPINFOHEADER, the colour table, the rows bottom-up, each padded to four bytes), icons (RT_ICON, the
// same with a doubled height field followed by a one-bit AND mask) and cursors (RT_CURSOR, the hot spot's two
// WORDs, then a one-bit icon image), and the directories of icon and cursor groups (RT_GROUP_ICON,
// RT_GROUP_CURSOR) that name the images by number.
#pragma once

#include <vector>

#include "platform/win/core/types.h"

namespace mrv::win {

// Pixels row by row from the top; opaque is 1 where the picture covers (icons and cursors).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> color;
  std::vector<BYTE> opaque;
  COLORREF at(int x, int y) const { return color[static_cast<std::size_t>(y) * width + x]; }
  friend bool operator==(const Picture&, const Picture&) = default;
};

// The encoders take the fewest bits a pixel that hold the picture's colours (1, 4, 8 or 24); cursors are black
// and white. The decoders read 1, 4, 8 and 24 bits a pixel and throw BadResource for anything else.
std::vector<BYTE> encode_bitmap(const Picture& picture);
Picture decode_bitmap(const BYTE* data, std::size_t size);
std::vector<BYTE> encode_icon_image(const Picture& picture);
Picture decode_icon_image(const BYTE* data, std::size_t size);
std::vector<BYTE> encode_cursor_image(const Picture& picture, POINT hotspot);
Picture decode_cursor_image(const BYTE* data, std::size_t size, POINT* hotspot);

// One image of a group: its size, colours and the number of its RT_ICON or RT_CURSOR resource.
struct GroupImage {
  int width = 0;
  int height = 0;
  int bit_count = 0;
  DWORD bytes = 0;
  WORD id = 0;
  friend bool operator==(const GroupImage&, const GroupImage&) = default;
};

std::vector<BYTE> encode_group(const std::vector<GroupImage>& images, bool cursor);
std::vector<GroupImage> decode_group(const BYTE* data, std::size_t size, bool cursor);

// The bits a pixel that encode_* chose, read back from an encoded image (for the compiler's group entry).
int dib_bit_count(const std::vector<BYTE>& image, bool cursor);

}  // namespace mrv::win

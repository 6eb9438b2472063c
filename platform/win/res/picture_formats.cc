/*
 * Converts pictures to and from packed bitmaps, icons and cursors, and writes and reads the
 * directories of icon and cursor groups. Encoding checks the size, gathers a palette, picks the
 * depth from its length and writes header, colour table and rows; icons and cursors add a one-bit
 * mask. Decoding reads the header first, since the size, depth and palette found there drive the
 * reading of the rows. Icons and cursors share the bitmap code through a height factor of 2,
 * because their height field counts the colour rows and the mask rows together.
 */
#include "platform/win/res/picture_formats.h"

#include <algorithm>
#include <map>

#include "platform/win/res/byte_writer.h"

namespace mrv::win {
namespace {

constexpr DWORD kInfoHeaderSize = 40;
constexpr COLORREF kWhiteColor = 0xFFFFFF;

// Rounds a row up to whole 32-bit units: 23 pixels of 24 bits are 552 bits, or 69 bytes, and take
// 72.
int stride(int width, int bits) { return (width * bits + 31) / 32 * 4; }

// The weights add up to 100, so the result stays within 0 to 255. Pure green gives 150 and counts
// as bright, pure red gives 76 and does not.
bool bright(COLORREF c) { return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100 >= 128; }

// The colours of the pixels that count, in first-seen order.
std::vector<COLORREF> palette_of(const Picture& p, bool only_opaque) {
  std::vector<COLORREF> colours;
  std::map<COLORREF, int> seen;
  for (std::size_t i = 0; i < p.color.size(); ++i) {
    if (only_opaque && !p.opaque[i]) continue;
    COLORREF c = p.color[i] & 0xFFFFFF;
    // emplace reports whether the colour is new, so each one enters the list once.
    if (seen.emplace(c, 0).second) colours.push_back(c);
    // The 257th colour already settles on 24 bits, where no table is written, so the rest need not
    // be gathered.
    if (colours.size() > 256) break;
  }
  return colours;
}

int bits_for(std::size_t colours) { return colours <= 2 ? 1 : colours <= 16 ? 4 : colours <= 256 ? 8 : 24; }

void check_size(const Picture& p) {
  // The height limit is half that of the width because icons and cursors store it doubled: 0x3FFF
  // becomes 0x7FFE, still within what read_header accepts.
  if (p.width <= 0 || p.height <= 0 || p.width > 0x7FFF || p.height > 0x3FFF ||
      p.color.size() != static_cast<std::size_t>(p.width) * p.height)
    throw BadResource("a picture of an impossible size");
}

// The header, the colour table and the colour rows (bottom-up); height_factor 2 for icons and cursors.
void write_dib(ByteWriter& out, const Picture& p, int bits, const std::vector<COLORREF>& palette, int height_factor) {
  int row_bytes = stride(p.width, bits);
  out.dword(kInfoHeaderSize);
  out.dword(static_cast<DWORD>(p.width));
  out.dword(static_cast<DWORD>(p.height * height_factor));
  out.word(1);
  out.word(static_cast<WORD>(bits));
  out.dword(0);
  // The image size covers the colour rows only, not the mask that may follow.
  out.dword(static_cast<DWORD>(row_bytes * p.height));
  out.dword(0);
  out.dword(0);
  // The table is written at its full length for the depth. Five colours need 4 bits, so 16 entries
  // are written, the last 11 of them black.
  DWORD used = bits <= 8 ? static_cast<DWORD>(1u << bits) : 0;
  out.dword(used);
  out.dword(0);
  for (DWORD i = 0; i < used; ++i) {
    COLORREF c = i < palette.size() ? palette[i] : 0;
    // The table and the 24-bit rows store blue first, the reverse of the order RGB takes its
    // arguments in.
    out.byte(GetBValue(c));
    out.byte(GetGValue(c));
    out.byte(GetRValue(c));
    out.byte(0);
  }
  std::map<COLORREF, int> index;
  for (std::size_t i = 0; i < palette.size(); ++i) index.emplace(palette[i], static_cast<int>(i));
  // Rows are stored from the bottom up, while Picture keeps them from the top.
  for (int y = p.height - 1; y >= 0; --y) {
    std::vector<BYTE> row(static_cast<std::size_t>(row_bytes), 0);
    for (int x = 0; x < p.width; ++x) {
      COLORREF c = p.at(x, y) & 0xFFFFFF;
      if (bits == 24) {
        row[x * 3] = GetBValue(c);
        row[x * 3 + 1] = GetGValue(c);
        row[x * 3 + 2] = GetRValue(c);
        continue;
      }
      auto it = index.find(c);
      int v = it == index.end() ? 0 : it->second;
      int bit = x * bits;
      // The leftmost pixel takes the highest bits. At 4 bits, pixel 0 is shifted by 4 and pixel 1
      // by 0, so both share byte 0.
      row[bit / 8] |= static_cast<BYTE>(v << (8 - bits - bit % 8));
    }
    out.raw(row.data(), row.size());
  }
}

// The AND mask: a set bit where the picture does not cover.
void write_mask(ByteWriter& out, const Picture& p) {
  // The mask has its own row length, based on one bit a pixel whatever the depth of the colours.
  int row_bytes = stride(p.width, 1);
  for (int y = p.height - 1; y >= 0; --y) {
    std::vector<BYTE> row(static_cast<std::size_t>(row_bytes), 0);
    for (int x = 0; x < p.width; ++x)
      if (!p.opaque[static_cast<std::size_t>(y) * p.width + x]) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    out.raw(row.data(), row.size());
  }
}

struct DibHeader {
  int width = 0;
  int height = 0;  // of the colour image
  bool top_down = false;
  int bits = 0;
  std::vector<COLORREF> palette;
};

DibHeader read_header(ByteReader& in, int height_factor) {
  DibHeader h;
  DWORD header_size = in.dword();
  if (header_size < kInfoHeaderSize) throw BadResource("a bitmap without its information header");
  auto width = static_cast<std::int32_t>(in.dword());
  auto height = static_cast<std::int32_t>(in.dword());
  in.word();
  h.bits = in.word();
  DWORD compression = in.dword();
  in.dword();
  in.dword();
  in.dword();
  DWORD used = in.dword();
  in.dword();
  // Steps over the rest of a longer header, so that the colour table is read from the right place.
  // The size was checked above, so the subtraction cannot wrap.
  in.take(header_size - kInfoHeaderSize);
  if (compression != 0) throw BadResource("a compressed bitmap");
  if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24) throw BadResource("a bitmap of an unknown depth");
  // A negative height means that the rows are stored from the top down.
  h.top_down = height < 0;
  height = height < 0 ? -height : height;
  // For icons and cursors the height must be even, since half of it belongs to the mask.
  if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF || height % height_factor)
    throw BadResource("a bitmap of an impossible size");
  h.width = width;
  h.height = height / height_factor;
  if (h.bits <= 8) {
    // A count of 0 stands for the full table of the depth, 256 entries at 8 bits.
    DWORD n = used ? used : (1u << h.bits);
    if (n > (1u << h.bits)) throw BadResource("a colour table too long for its depth");
    for (DWORD i = 0; i < n; ++i) {
      const BYTE* q = in.take(4);
      h.palette.push_back(RGB(q[2], q[1], q[0]));
    }
  }
  return h;
}

// Reads one image of the header's size and depth into the picture's colours (or, for a mask, its coverage).
void read_rows(ByteReader& in, const DibHeader& h, int bits, Picture& p, bool mask) {
  int row_bytes = stride(h.width, bits);
  for (int r = 0; r < h.height; ++r) {
    const BYTE* row = in.take(static_cast<std::size_t>(row_bytes));
    int y = h.top_down ? r : h.height - 1 - r;
    for (int x = 0; x < h.width; ++x) {
      std::size_t at = static_cast<std::size_t>(y) * h.width + x;
      if (bits == 24) {
        p.color[at] = RGB(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
        continue;
      }
      int bit = x * bits;
      // The reverse of the shift in write_dib, with the neighbouring pixels masked off.
      int v = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
      if (mask) {
        // A set mask bit means not covered, the opposite of opaque.
        p.opaque[at] = v ? 0 : 1;
      } else {
        // The table may be shorter than the depth allows, so a pixel value can lie beyond it.
        if (static_cast<std::size_t>(v) >= h.palette.size()) throw BadResource("a pixel beyond the colour table");
        p.color[at] = h.palette[static_cast<std::size_t>(v)];
      }
    }
  }
}

Picture read_image(ByteReader& in, int height_factor) {
  DibHeader h = read_header(in, height_factor);
  Picture p;
  p.width = h.width;
  p.height = h.height;
  p.color.assign(static_cast<std::size_t>(p.width) * p.height, 0);
  // Every pixel starts as covered, which is the final state for a plain bitmap as it has no mask.
  p.opaque.assign(p.color.size(), 1);
  read_rows(in, h, h.bits, p, false);
  // The mask follows the colour rows directly, so it has to be read second.
  if (height_factor == 2) read_rows(in, h, 1, p, true);
  return p;
}

std::vector<COLORREF> black_and_white(Picture& p) {
  for (COLORREF& c : p.color) c = bright(c) ? kWhiteColor : 0;
  // Black comes first so that bit 0 is black and bit 1 is white. The picture's own colours are
  // changed to match, or write_dib would not find them in the palette.
  return {0, kWhiteColor};
}

}  // namespace

std::vector<BYTE> encode_bitmap(const Picture& picture) {
  check_size(picture);
  std::vector<COLORREF> palette = palette_of(picture, false);
  ByteWriter out;
  write_dib(out, picture, bits_for(palette.size()), palette, 1);
  return std::move(out.bytes());
}

Picture decode_bitmap(const BYTE* data, std::size_t size) {
  ByteReader in(data, size);
  return read_image(in, 1);
}

std::vector<BYTE> encode_icon_image(const Picture& picture) {
  check_size(picture);
  Picture p = picture;
  for (std::size_t i = 0; i < p.color.size(); ++i)
    if (!p.opaque[i]) p.color[i] = 0;  // the colour image is black where the mask lets the screen through
  // Gathered after the blanking, so the added black counts too: a red and white icon with
  // see-through pixels has three colours and takes 4 bits.
  std::vector<COLORREF> palette = palette_of(p, false);
  ByteWriter out;
  write_dib(out, p, bits_for(palette.size()), palette, 2);
  write_mask(out, p);
  return std::move(out.bytes());
}

Picture decode_icon_image(const BYTE* data, std::size_t size) {
  ByteReader in(data, size);
  return read_image(in, 2);
}

std::vector<BYTE> encode_cursor_image(const Picture& picture, POINT hotspot) {
  check_size(picture);
  if (hotspot.x < 0 || hotspot.y < 0 || hotspot.x >= picture.width || hotspot.y >= picture.height)
    throw BadResource("a cursor's hot spot lies outside it");
  // Works on a copy, as the reduction to two colours overwrites the pixels.
  Picture p = picture;
  std::vector<COLORREF> palette = black_and_white(p);
  for (std::size_t i = 0; i < p.color.size(); ++i)
    if (!p.opaque[i]) p.color[i] = 0;
  ByteWriter out;
  out.word(static_cast<WORD>(hotspot.x));
  out.word(static_cast<WORD>(hotspot.y));
  write_dib(out, p, 1, palette, 2);
  write_mask(out, p);
  return std::move(out.bytes());
}

Picture decode_cursor_image(const BYTE* data, std::size_t size, POINT* hotspot) {
  ByteReader in(data, size);
  hotspot->x = in.word();
  hotspot->y = in.word();
  return read_image(in, 2);
}

std::vector<BYTE> encode_group(const std::vector<GroupImage>& images, bool cursor) {
  ByteWriter out;
  out.word(0);
  out.word(cursor ? 2 : 1);
  out.word(static_cast<WORD>(images.size()));
  for (const GroupImage& g : images) {
    if (cursor) {
      out.word(static_cast<WORD>(g.width));
      // Cursor entries hold the doubled height, as the image header does; decode_group halves it
      // again.
      out.word(static_cast<WORD>(g.height * 2));
    } else {
      out.byte(static_cast<BYTE>(g.width));
      out.byte(static_cast<BYTE>(g.height));
      // The number of colours has one byte, and the 256 of 8 bits would not fit, so 0 is written
      // from there on. Four bits give 16.
      out.byte(static_cast<BYTE>(g.bit_count >= 8 ? 0 : 1 << g.bit_count));
      out.byte(0);
    }
    out.word(1);
    out.word(static_cast<WORD>(g.bit_count));
    out.dword(g.bytes);
    out.word(g.id);
  }
  return std::move(out.bytes());
}

std::vector<GroupImage> decode_group(const BYTE* data, std::size_t size, bool cursor) {
  ByteReader in(data, size);
  in.word();
  // 1 marks a group of icons and 2 a group of cursors. Their entries are both 14 bytes long but
  // laid out differently, so the wrong kind would give wrong sizes.
  if (in.word() != (cursor ? 2 : 1)) throw BadResource("a group of the other kind");
  int count = in.word();
  std::vector<GroupImage> images;
  for (int i = 0; i < count; ++i) {
    GroupImage g;
    if (cursor) {
      g.width = in.word();
      g.height = in.word() / 2;
    } else {
      g.width = in.byte();
      g.height = in.byte();
      in.byte();
      in.byte();
    }
    in.word();
    g.bit_count = in.word();
    g.bytes = in.dword();
    g.id = in.word();
    images.push_back(g);
  }
  return images;
}

int dib_bit_count(const std::vector<BYTE>& image, bool cursor) {
  // The bit count follows three DWORDs and a WORD of the header, 14 bytes; a cursor has the 4
  // bytes of its hot spot before that.
  std::size_t at = (cursor ? 4 : 0) + 14;
  if (image.size() < at + 2) throw BadResource("an image without its header");
  return image[at] | (image[at + 1] << 8);
}

}  // namespace mrv::win

// The integer raster core: every pixel that GDI draws goes through these routines.
//
// Rules of the system being stood in for: rectangles exclude their right and bottom edges; a line excludes its
// end point; each pixel is combined with what is there by a raster operation, a truth table over the bits of the
// pattern (brush or pen), the source (for block transfers) and the destination. A target is a surface with the
// clip region (in surface coordinates) outside of which nothing changes.
#pragma once

#include <array>
#include <optional>

#include "platform/win/gdi/region.h"
#include "platform/win/gdi/surface.h"
#include "platform/win/core/types.h"

namespace mrv::win {

// The pattern operand: a brush or a pen realised for one target.
struct Paint {
  enum class Kind { kNone, kSolid, kPattern };
  Kind kind = Kind::kNone;
  COLORREF color = kBlack;             // kSolid
  std::array<COLORREF, 64> pattern{};  // kPattern: 8 x 8, row by row
  std::uint64_t transparent = 0;       // kPattern: bit y * 8 + x set where the pattern leaves the pixel alone
  POINT origin;                        // kPattern: surface pixel where pattern cell (0, 0) lies

  static Paint solid(COLORREF c) {
    Paint p;
    p.kind = Kind::kSolid;
    p.color = c;
    return p;
  }
  // nullopt where nothing is painted.
  std::optional<COLORREF> at(int x, int y) const;
};

struct Target {
  Surface& surface;
  const Region& clip;
};

// rop3 is the truth-table byte (bits 16-23 of a ternary raster operation).
COLORREF apply_rop3(BYTE rop3, COLORREF pattern, COLORREF source, COLORREF dest);
BYTE rop3_of_rop2(int rop2);
BYTE rop3_of(DWORD rop);
bool rop_uses_source(BYTE rop3);
bool rop_uses_pattern(BYTE rop3);

// Fills a rectangle (surface coordinates) with the paint.
void fill_rect(Target t, const RECT& r, const Paint& paint, BYTE rop3);

// Copies the source rectangle of src (in the target's colour format; CLR_INVALID pixels are left out) into the
// destination, scaled to it (nearest pixel; a negative size mirrors), combining with the pattern.
void stretch_blit(Target t, RECT dst, const Surface& src, RECT src_rect, const Paint& pattern, BYTE rop3);

// A line from a to b without b, width pixels wide (a square of that size at each point).
void draw_line(Target t, POINT a, POINT b, int width, const Paint& pen, BYTE rop3);

}  // namespace mrv::win

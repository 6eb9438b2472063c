/*
 * Region calls look up their handles in the GDI table with find_region, then read or change the
 * Region found there in place. A handle that finds no region gives ERROR, FALSE or, in SetRectRgn,
 * no change at all.
 */
#include "platform/win/gdi/gdi_regions.h"

#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/rect.h"

namespace mrv::win {

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return create_region(Region({left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* rect) { return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom); }

void SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  if (Region* r = find_region(region)) *r = Region({left, top, right, bottom});
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  Region* d = find_region(dest);
  Region* ra = find_region(a);
  if (!d || !ra) return ERROR;
  // A copy needs only the first source, so this case comes before b is looked up and b may be a
  // null handle.
  if (mode == RGN_COPY) {
    *d = *ra;
    return d->kind();
  }
  Region* rb = find_region(b);
  // The combined region is worked out before it is assigned, so dest may be the same region as a
  // or b.
  if (!rb || mode < RGN_AND || mode > RGN_DIFF) return ERROR;
  *d = Region::combine(*ra, *rb, mode);
  return d->kind();
}

int OffsetRgn(HRGN region, int dx, int dy) {
  Region* r = find_region(region);
  if (!r) return ERROR;
  r->offset(dx, dy);
  return r->kind();
}

int GetRgnBox(HRGN region, RECT* rect) {
  Region* r = find_region(region);
  if (!r) return ERROR;
  *rect = r->bounds();
  return r->kind();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  Region* r = find_region(region);
  return r && r->contains({x, y});
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  Region* r = find_region(region);
  return r && r->intersects(*rect);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = find_region(a);
  Region* rb = find_region(b);
  return ra && rb && *ra == *rb;
}

}  // namespace mrv::win

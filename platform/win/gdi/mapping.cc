/*
 * Converts points, rectangles and lengths between the logical units of a device context and device
 * units. The state shared by the setters and the conversions is the Mapping in the context: the
 * setters change it, and the conversions scale by the ratio of its extents. The scaling divides by
 * an extent, so none may be zero. Extents are accepted only in the scalable modes, so the mode has
 * to be set before them.
 */
#include "platform/win/gdi/mapping.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/win/gdi/dc.h"
#include "platform/win/gdi/gdi_constants.h"

namespace mrv::win {
namespace {

// Rounds to the nearest, halves away from zero, so a figure and its mirror image stay symmetrical:
// 3 x 1 / 2 gives 2 and -3 x 1 / 2 gives -2. The product is taken in 64 bits and the result
// clamped to the int range. The denominator must not be zero.
int scale(int v, int numerator, int denominator) {
  std::int64_t n = static_cast<std::int64_t>(v) * numerator;
  std::int64_t d = denominator;
  if (d < 0) n = -n, d = -d;
  std::int64_t q = n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
  return static_cast<int>(std::clamp<std::int64_t>(q, INT32_MIN, INT32_MAX));
}

// Each coordinate keeps its low 16 bits only: (-1, 2) packs as 0x0002FFFF.
DWORD pack(POINT p) { return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))); }

bool scalable(int mode) { return mode == MM_ANISOTROPIC || mode == MM_ISOTROPIC; }

// The extents a fixed mode gives on this device.
void fix_extents(HDC hdc, Mapping& m) {
  switch (m.mode) {
    case MM_TEXT:
      m.window_ext = m.viewport_ext = {1, 1};
      break;
    case MM_TWIPS:
      m.window_ext = {1440, 1440};
      // The negative y extent makes logical y grow upward: at 96 dots an inch the point (1440,
      // 1440) lands at (96, -96).
      m.viewport_ext = {GetDeviceCaps(hdc, LOGPIXELSX), -GetDeviceCaps(hdc, LOGPIXELSY)};
      break;
    case MM_LOMETRIC:
    case MM_HIMETRIC:
    case MM_LOENGLISH:
    case MM_HIENGLISH: {
      int per_inch = m.mode == MM_LOMETRIC ? 254 : m.mode == MM_HIMETRIC ? 2540 : m.mode == MM_LOENGLISH ? 100 : 1000;
      m.window_ext = {per_inch, per_inch};
      m.viewport_ext = {GetDeviceCaps(hdc, LOGPIXELSX), -GetDeviceCaps(hdc, LOGPIXELSY)};
      break;
    }
    // The scalable modes keep the extents of the mode before them until the caller sets new ones.
    default:
      break;
  }
}

DWORD set_pair(HDC hdc, POINT Mapping::*field, int x, int y, bool extent) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc) return 0;
  Mapping& m = dc->state.mapping;
  DWORD old = pack(m.*field);
  // A refused extent still returns the old pair, so the result does not tell the caller whether
  // the change was made.
  if (extent && (!scalable(m.mode) || x == 0 || y == 0)) return old;
  m.*field = {x, y};
  return old;
}

DWORD get_pair(HDC hdc, POINT Mapping::*field) {
  DeviceContext* dc = find_dc(hdc);
  return dc ? pack(dc->state.mapping.*field) : 0;
}

}  // namespace

// The window origin is taken off before scaling and the viewport origin added after it; to_logical
// undoes the steps in reverse order, exact up to rounding.
POINT to_device(const Mapping& m, POINT p) {
  return {scale(p.x - m.window_org.x, m.viewport_ext.x, m.window_ext.x) + m.viewport_org.x,
          scale(p.y - m.window_org.y, m.viewport_ext.y, m.window_ext.y) + m.viewport_org.y};
}

POINT to_logical(const Mapping& m, POINT p) {
  return {scale(p.x - m.viewport_org.x, m.window_ext.x, m.viewport_ext.x) + m.window_org.x,
          scale(p.y - m.viewport_org.y, m.window_ext.y, m.viewport_ext.y) + m.window_org.y};
}

namespace {
RECT ordered(POINT a, POINT b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}
}  // namespace

RECT to_device(const Mapping& m, const RECT& r) {
  return ordered(to_device(m, POINT{r.left, r.top}), to_device(m, POINT{r.right, r.bottom}));
}

RECT to_logical(const Mapping& m, const RECT& r) {
  return ordered(to_logical(m, POINT{r.left, r.top}), to_logical(m, POINT{r.right, r.bottom}));
}

// A length has no position, so the origins stay out of it, and abs drops the sign that an upward y
// axis would give.
int device_width(const Mapping& m, int logical) { return std::abs(scale(logical, m.viewport_ext.x, m.window_ext.x)); }
int device_height(const Mapping& m, int logical) { return std::abs(scale(logical, m.viewport_ext.y, m.window_ext.y)); }
int logical_width(const Mapping& m, int device) { return std::abs(scale(device, m.window_ext.x, m.viewport_ext.x)); }
int logical_height(const Mapping& m, int device) { return std::abs(scale(device, m.window_ext.y, m.viewport_ext.y)); }

// Equal extents are enough, whatever their size: 5 over 5 scales like 1 over 1. The mode itself
// does not matter.
bool identity(const Mapping& m) {
  return m.window_org.x == 0 && m.window_org.y == 0 && m.viewport_org.x == 0 && m.viewport_org.y == 0 &&
         m.window_ext.x == m.viewport_ext.x && m.window_ext.y == m.viewport_ext.y;
}

int SetMapMode(HDC hdc, int mode) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  Mapping& m = dc->state.mapping;
  int old = m.mode;
  // The mode is stored first because fix_extents chooses by it. The origins are left as they were.
  m.mode = mode;
  fix_extents(hdc, m);
  return old;
}

int GetMapMode(HDC hdc) {
  DeviceContext* dc = find_dc(hdc);
  return dc ? dc->state.mapping.mode : 0;
}

DWORD SetWindowOrg(HDC hdc, int x, int y) { return set_pair(hdc, &Mapping::window_org, x, y, false); }
DWORD GetWindowOrg(HDC hdc) { return get_pair(hdc, &Mapping::window_org); }
DWORD SetWindowExt(HDC hdc, int x, int y) { return set_pair(hdc, &Mapping::window_ext, x, y, true); }
DWORD GetWindowExt(HDC hdc) { return get_pair(hdc, &Mapping::window_ext); }
DWORD SetViewportOrg(HDC hdc, int x, int y) { return set_pair(hdc, &Mapping::viewport_org, x, y, false); }
DWORD GetViewportOrg(HDC hdc) { return get_pair(hdc, &Mapping::viewport_org); }
DWORD SetViewportExt(HDC hdc, int x, int y) { return set_pair(hdc, &Mapping::viewport_ext, x, y, true); }
DWORD GetViewportExt(HDC hdc) { return get_pair(hdc, &Mapping::viewport_ext); }

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc || !points || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = to_device(dc->state.mapping, points[i]);
  return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc || !points || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = to_logical(dc->state.mapping, points[i]);
  return TRUE;
}

}  // namespace mrv::win

/*
 * Keeps the device contexts and works out where each one draws. Handles resolve through a table to
 * a DeviceContext, whose current DcState and stack of saved states hold the selected objects,
 * colours, mapping and clip. Selecting, saving, restoring and freeing keep two records in step:
 * the selection count of each GDI object and the DC that a bitmap is selected into. For drawing,
 * canvas_of combines the state with a bitmap, window surface or vector device into a Canvas, and
 * brush_paint and pen_paint turn the selected tools into a Paint for it.
 */
#include "platform/win/gdi/dc.h"

#include <memory>

#include "platform/win/core/paint.h"
#include "platform/win/core/rect.h"
#include "platform/win/core/system.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"

namespace mrv::win {
namespace {

// Stands for "no clip yet" where a rectangle is intersected with or subtracted from the clip, as
// both need a region to start from.
constexpr RECT kEverything{-32768, -32768, 32768, 32768};

void count(HGDIOBJ h, int delta) {
  if (GdiObject* o = find_gdi(h)) o->selections += delta;
}

// Each state, current or saved, holds one count on each of its objects, so whoever copies or drops
// a state must call this with 1 or -1. Handles that find no object are skipped.
void count_state(const DcState& s, int delta) {
  count(s.pen, delta);
  count(s.brush, delta);
  count(s.font, delta);
  count(s.bitmap, delta);
}

// Starts a DC with the stock pen, brush and font. A memory DC also gets the shared default bitmap;
// the other kinds have no bitmap selected.
HDC add_dc(DeviceContext::Kind kind, HWND hwnd) {
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = kind;
  dc->hwnd = hwnd;
  GdiTable& gdi = sys().gdi();
  dc->state.pen = HPEN(gdi.stock[BLACK_PEN]);
  dc->state.brush = HBRUSH(gdi.stock[WHITE_BRUSH]);
  dc->state.font = HFONT(gdi.stock[SYSTEM_FONT]);
  if (kind == DeviceContext::Kind::kMemory) dc->state.bitmap = gdi.default_bitmap;
  count_state(dc->state, 1);
  return HDC(sys().dcs().table.add(std::move(dc)));
}

// Saved states count too, since RestoreDC can bring their bitmap back into use.
bool references(const DeviceContext& dc, HBITMAP bitmap) {
  if (dc.state.bitmap == bitmap) return true;
  for (const DcState& s : dc.saved)
    if (s.bitmap == bitmap) return true;
  return false;
}

// The bitmap is no longer in this DC's states: another DC may take it.
void let_go(const DeviceContext& dc, HBITMAP bitmap) {
  BitmapObject* b = find_gdi_as<BitmapObject>(bitmap);
  // The default bitmap may sit in many memory DCs at once, so it has no owning DC to clear.
  if (b && !references(dc, bitmap) && bitmap != sys().gdi().default_bitmap) b->selected_into = HDC{};
}

void free_dc(HDC hdc) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc) return;
  // The handles are gathered first because let_go does nothing while a state still refers to the
  // bitmap: the states have to be emptied before it runs, and by then the handles would be lost.
  std::vector<HBITMAP> bitmaps{dc->state.bitmap};
  count_state(dc->state, -1);
  for (const DcState& s : dc->saved) {
    count_state(s, -1);
    bitmaps.push_back(s.bitmap);
  }
  dc->saved.clear();
  dc->state.bitmap = HBITMAP{};
  for (HBITMAP b : bitmaps) let_go(*dc, b);
  sys().dcs().table.remove(hdc);
}

int clip_kind(HDC hdc) {
  RECT r;
  return GetClipBox(hdc, &r);
}

// Gives back the previous value, or a zero value for an unknown DC, which a caller cannot tell
// from a previous value of zero.
template <class T>
T set_field(HDC hdc, T DcState::*field, T value) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc) return T{};
  T old = dc->state.*field;
  dc->state.*field = value;
  return old;
}

template <class T>
T get_field(HDC hdc, T DcState::*field) {
  DeviceContext* dc = find_dc(hdc);
  return dc ? dc->state.*field : T{};
}

template <class H>
H swap_object(H& slot, H value) {
  H old = slot;
  // The new object is counted before the old one is released, so selecting the same object again
  // never lowers its count in between.
  count(value, 1);
  count(old, -1);
  slot = value;
  return old;
}

}  // namespace

DeviceContext* find_dc(HDC hdc) { return sys().dcs().table.get(hdc); }

// The update region is in coordinates of the DC's own origin; canvas_of shifts it onto the surface
// and cuts the clip with it.
HDC begin_paint_dc(HWND hwnd, Region update) {
  HDC hdc = GetDC(hwnd);
  if (DeviceContext* dc = find_dc(hdc)) dc->paint_region = std::move(update);
  return hdc;
}

// A null window means the whole screen, while a handle that is no window gives a null DC. Each
// successful call adds a new DC with default state, which stays in the table until it is released
// or deleted.
HDC GetDC(HWND hwnd) {
  if (!hwnd) return add_dc(DeviceContext::Kind::kScreen, HWND{});
  if (!IsWindow(hwnd)) return {};
  return add_dc(DeviceContext::Kind::kClient, hwnd);
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return GetDC(hwnd);
  if (!IsWindow(hwnd)) return {};
  return add_dc(DeviceContext::Kind::kWindow, hwnd);
}

// Memory and device DCs are refused and left intact; DeleteDC frees those. The window argument
// plays no part.
int ReleaseDC(HWND, HDC hdc) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc || dc->kind == DeviceContext::Kind::kMemory || dc->kind == DeviceContext::Kind::kDevice) return 0;
  free_dc(hdc);
  return 1;
}

HDC CreateCompatibleDC(HDC) { return add_dc(DeviceContext::Kind::kMemory, HWND{}); }

// The DC takes ownership of the device. canvas_of reads a device DC's device without a null test,
// so it must not be null.
HDC create_device_dc(std::unique_ptr<VectorDevice> device) {
  HDC hdc = add_dc(DeviceContext::Kind::kDevice, HWND{});
  find_dc(hdc)->device = std::move(device);
  return hdc;
}

BOOL DeleteDC(HDC hdc) {
  if (!find_dc(hdc)) return FALSE;
  free_dc(hdc);
  return TRUE;
}

// Returns the new depth, 1 for the first save, which RestoreDC accepts as its argument; 0 means
// failure. The copy holds the objects a second time and is counted for that.
int SaveDC(HDC hdc) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  count_state(dc->state, 1);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc || dc->saved.empty()) return FALSE;
  int depth = static_cast<int>(dc->saved.size());
  // Negative values count back from the newest save: at depth 3, -1 becomes 3 and -3 becomes 1.
  if (saved < 0) saved = depth + 1 + saved;
  if (saved < 1 || saved > depth) return FALSE;
  HBITMAP before = dc->state.bitmap;
  // States saved after the wanted one are discarded. Restoring 1 at depth 3 drops the third and
  // second, and the first is then taken off as well, leaving depth 0.
  while (static_cast<int>(dc->saved.size()) > saved) {
    count_state(dc->saved.back(), -1);
    dc->saved.pop_back();
  }
  // Only the state being replaced gives up its counts; the restored one brings along those it got
  // in SaveDC.
  count_state(dc->state, -1);
  dc->state = std::move(dc->saved.back());
  dc->saved.pop_back();
  let_go(*dc, before);
  return TRUE;
}

// The object's own kind picks the slot, and the object it replaces is returned so that the caller
// can put it back. An unknown DC or object changes nothing and returns null.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* dc = find_dc(hdc);
  GdiObject* o = find_gdi(object);
  if (!dc || !o) return {};
  DcState& s = dc->state;
  if (std::holds_alternative<PenObject>(o->data)) return swap_object(s.pen, HPEN(object));
  if (std::holds_alternative<BrushObject>(o->data)) return swap_object(s.brush, HBRUSH(object));
  if (std::holds_alternative<FontObject>(o->data)) return swap_object(s.font, HFONT(object));
  if (auto* b = std::get_if<BitmapObject>(&o->data)) {
    if (dc->kind != DeviceContext::Kind::kMemory) return {};
    HBITMAP bitmap(object);
    bool shared = bitmap == sys().gdi().default_bitmap;
    // A bitmap belongs to one DC at a time, saved states included. Selecting it again into the DC
    // that already has it is allowed.
    if (!shared && b->selected_into && b->selected_into != hdc) return {};
    HBITMAP old = swap_object(s.bitmap, bitmap);
    if (!shared) b->selected_into = hdc;
    // This runs after the swap, so the old bitmap stays tied to this DC if a saved state still has
    // it or if it was just selected again.
    let_go(*dc, old);
    return old;
  }
  // What remains is handled as a region, and the result is then the kind of the resulting clip
  // cast to a handle, not a previous object.
  return HGDIOBJ(SelectClipRgn(hdc, HRGN(object)));
}

HPEN SelectObject(HDC hdc, HPEN pen) { return HPEN(SelectObject(hdc, HGDIOBJ(pen))); }
HBRUSH SelectObject(HDC hdc, HBRUSH brush) { return HBRUSH(SelectObject(hdc, HGDIOBJ(brush))); }
HFONT SelectObject(HDC hdc, HFONT font) { return HFONT(SelectObject(hdc, HGDIOBJ(font))); }
HBITMAP SelectObject(HDC hdc, HBITMAP bitmap) { return HBITMAP(SelectObject(hdc, HGDIOBJ(bitmap))); }

COLORREF SetTextColor(HDC hdc, COLORREF color) { return set_field(hdc, &DcState::text_color, color); }
COLORREF GetTextColor(HDC hdc) { return get_field(hdc, &DcState::text_color); }
COLORREF SetBkColor(HDC hdc, COLORREF color) { return set_field(hdc, &DcState::bk_color, color); }
COLORREF GetBkColor(HDC hdc) { return get_field(hdc, &DcState::bk_color); }
int SetBkMode(HDC hdc, int mode) { return set_field(hdc, &DcState::bk_mode, mode); }
int GetBkMode(HDC hdc) { return get_field(hdc, &DcState::bk_mode); }
int SetROP2(HDC hdc, int rop2) { return set_field(hdc, &DcState::rop2, rop2); }
int GetROP2(HDC hdc) { return get_field(hdc, &DcState::rop2); }
UINT SetTextAlign(HDC hdc, UINT align) { return set_field(hdc, &DcState::text_align, align); }
UINT GetTextAlign(HDC hdc) { return get_field(hdc, &DcState::text_align); }

namespace {

// A point of the DC's state packed as Win16 returns it: x in the low word, y in the high word.
DWORD get_point(HDC hdc, POINT DcState::*field) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc) return 0;
  POINT p = dc->state.*field;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

// Sets the point and returns the one it replaces.
DWORD set_point(HDC hdc, POINT DcState::*field, int x, int y) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc) return 0;
  // The old point has to be packed before the assignment overwrites it.
  DWORD old = get_point(hdc, field);
  dc->state.*field = {x, y};
  return old;
}

}  // namespace

DWORD SetBrushOrg(HDC hdc, int x, int y) { return set_point(hdc, &DcState::brush_org, x, y); }
DWORD GetBrushOrg(HDC hdc) { return get_point(hdc, &DcState::brush_org); }

DWORD MoveTo(HDC hdc, int x, int y) { return set_point(hdc, &DcState::position, x, y); }
DWORD GetCurrentPosition(HDC hdc) { return get_point(hdc, &DcState::position); }

// A DC with a vector device lets that device answer. The others answer as a 32-bit display at 96
// dots per inch, whose size follows the system metrics.
int GetDeviceCaps(HDC hdc, int index) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc) return 0;
  if (dc->device) return dc->device->device_caps(index);
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  switch (index) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres at 96 dots per inch, 25.4 to the inch, in whole numbers: 800 pixels give 203200
    // / 960 = 211.
    case HORZSIZE: return w * 254 / 960;
    case VERTSIZE: return h * 254 / 960;
    case HORZRES: return w;
    case VERTRES: return h;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case SIZEPALETTE: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_STRETCHBLT | RC_DI_BITMAP | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
  }
  return 0;
}

// The region is copied into the state, so later changes to the caller's region do not reach the
// clip. It is taken without the mapping, unlike the rectangles of IntersectClipRect and
// ExcludeClipRect. A null region removes the clip; an unknown one returns ERROR and leaves it as
// it was.
int SelectClipRgn(HDC hdc, HRGN region) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc) return ERROR;
  if (!region) {
    dc->state.clip.reset();
    return clip_kind(hdc);
  }
  Region* r = find_region(region);
  if (!r) return ERROR;
  dc->state.clip = *r;
  return clip_kind(hdc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc) return ERROR;
  // The clip is stored in device units, so the logical rectangle is mapped now, and a later change
  // of mapping does not move it.
  RECT r = to_device(dc->state.mapping, RECT{left, top, right, bottom});
  dc->state.clip = dc->state.clip.value_or(Region(kEverything)) & Region(r);
  return clip_kind(hdc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = find_dc(hdc);
  if (!dc) return ERROR;
  RECT r = to_device(dc->state.mapping, RECT{left, top, right, bottom});
  dc->state.clip = dc->state.clip.value_or(Region(kEverything)) - Region(r);
  return clip_kind(hdc);
}

int GetClipBox(HDC hdc, RECT* rect) {
  Canvas c = canvas_of(hdc);
  *rect = {};
  if (!c.state) return ERROR;
  // This test must come before the next step, which reads the bounds of either the surface or the
  // device.
  if (!c.drawable()) return NULLREGION;
  // The canvas clip is in surface coordinates. The box is therefore moved back by the origin and
  // then through the inverse mapping to reach the caller's logical units.
  Region clip = c.clip & Region(c.surface ? c.surface->bounds() : c.device->bounds());
  RECT b = clip.bounds();
  *rect = rect_empty(b) ? RECT{} : to_logical(c.state->mapping, offset(b, -c.origin.x, -c.origin.y));
  return clip.kind();
}

RECT Canvas::to_surface(const RECT& r) const {
  if (identity(state->mapping)) return offset(r, origin.x, origin.y);
  return offset(to_device(state->mapping, r), origin.x, origin.y);
}

POINT Canvas::to_surface(POINT p) const {
  POINT d = to_device(state->mapping, p);
  return {d.x + origin.x, d.y + origin.y};
}

// Builds a fresh view on each call, with pointers into the DC, bitmap or window, so it should not
// be kept across calls that may free or alter them. An unknown DC gives no state; a missing
// bitmap, window or surface gives a state with nothing to draw on.
Canvas canvas_of(HDC hdc) {
  Canvas c;
  DeviceContext* dc = find_dc(hdc);
  if (!dc) return c;
  c.state = &dc->state;
  switch (dc->kind) {
    case DeviceContext::Kind::kDevice:
      c.device = dc->device.get();
      c.clip = Region(c.device->bounds());
      break;
    case DeviceContext::Kind::kMemory: {
      BitmapObject* b = find_gdi_as<BitmapObject>(dc->state.bitmap);
      if (!b) return c;
      c.surface = &b->surface;
      c.clip = Region(b->surface.bounds());
      break;
    }
    case DeviceContext::Kind::kScreen: {
      Window& desk = desktop_window();
      c.surface = desk.surface.get();
      if (c.surface) c.clip = Region(c.surface->bounds());
      break;
    }
    case DeviceContext::Kind::kClient:
    case DeviceContext::Kind::kWindow: {
      Window* w = find_window(dc->hwnd);
      if (!w) return c;
      // A window with a parent draws on the surface of its top-level window, one without a parent
      // on its own.
      HWND top = w->parent ? top_level_of(dc->hwnd) : dc->hwnd;
      Window* t = find_window(top);
      c.surface = t ? t->surface.get() : nullptr;
      if (!c.surface) return c;
      bool client = dc->kind == DeviceContext::Kind::kClient;
      POINT base = w->parent ? window_origin(top) : POINT{};
      POINT o = client ? client_origin(dc->hwnd) : window_origin(dc->hwnd);
      // The origin is where the DC's (0, 0) lies on that surface: a child's client area at (130,
      // 90) under a top-level window at (100, 50) gives (30, 40), and screen_offset keeps the
      // (100, 50).
      c.origin = {o.x - base.x, o.y - base.y};
      c.screen_offset = base;
      c.clip = visible_region(dc->hwnd, client);
      if (dc->paint_region) {
        Region update = *dc->paint_region;
        update.offset(c.origin.x, c.origin.y);
        c.clip = c.clip & update;
      }
      break;
    }
  }
  // The program's clip can only narrow what is visible. It is stored relative to the DC's origin
  // and shifted as a copy, so the state stays unchanged.
  if (dc->state.clip) {
    Region clip = *dc->state.clip;
    clip.offset(c.origin.x, c.origin.y);
    c.clip = c.clip & clip;
  }
  return c;
}

Paint brush_paint(const Canvas& c, HBRUSH brush) {
  BrushObject* b = find_gdi_as<BrushObject>(brush);
  Paint p;
  if (!b || !c.drawable()) return p;
  bool mono = c.surface && c.surface->mono();
  auto colour = [&](COLORREF v) { return mono ? to_mono(v) : v & 0xFFFFFF; };
  // The brush origin counts from the screen, so patterns line up across windows: an origin of (0,
  // 0) on a surface whose offset is (100, 50) becomes (-100, -50).
  p.origin = {c.state->brush_org.x - c.screen_offset.x, c.state->brush_org.y - c.screen_offset.y};
  switch (b->log.lbStyle) {
    case BS_SOLID: return Paint::solid(colour(b->log.lbColor));
    case BS_HATCHED: {
      p.kind = Paint::Kind::kPattern;
      bool opaque = c.state->bk_mode == OPAQUE;
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          bool line = false;
          switch (b->log.lbHatch) {
            case HS_HORIZONTAL: line = y == 3; break;
            case HS_VERTICAL: line = x == 3; break;
            case HS_FDIAGONAL: line = x == y; break;
            case HS_BDIAGONAL: line = x + y == 7; break;
            case HS_CROSS: line = x == 3 || y == 3; break;
            case HS_DIAGCROSS: line = x == y || x + y == 7; break;
          }
          // Pixels are numbered row by row, so x = 3, y = 2 is bit 19. The same index serves the
          // colour and the transparent mask, which marks the gaps between hatch lines unless the
          // background mode is OPAQUE.
          int bit = y * 8 + x;
          p.pattern[bit] = colour(line ? b->log.lbColor : c.state->bk_color);
          if (!line && !opaque) p.transparent |= std::uint64_t{1} << bit;
        }
      }
      return p;
    }
    case BS_PATTERN:
      p.kind = Paint::Kind::kPattern;
      for (int i = 0; i < 64; ++i) {
        COLORREF v = b->pattern[i];
        // A monochrome pattern takes its colours from the DC at the time of painting: black
        // becomes the text colour, anything else the background colour.
        if (b->mono_pattern) v = v == kBlack ? c.state->text_color : c.state->bk_color;
        p.pattern[i] = colour(v);
      }
      return p;
  }
  // Brush styles without a case above leave the Paint at its default kind.
  return p;
}

// A missing pen, a PS_NULL pen or a canvas with nothing to draw on gives a default Paint. Other
// pens give their plain colour; width and dash style are not looked at here.
Paint pen_paint(const Canvas& c) {
  PenObject* pen = find_gdi_as<PenObject>(c.state->pen);
  if (!pen || !c.drawable() || pen->log.lopnStyle == PS_NULL) return {};
  return Paint::solid(c.surface && c.surface->mono() ? to_mono(pen->log.lopnColor) : pen->log.lopnColor & 0xFFFFFF);
}

}  // namespace mrv::win

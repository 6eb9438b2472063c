// Device contexts: the drawing state (selected objects, colours, modes, map mode, clipping, current position)
// and where it draws: a window's area of its top-level back buffer, a bitmap (memory DC), the desktop, or a
// device of its own such as a printer's page (vector_device.h). Saved states stack (SaveDC, RestoreDC). Clip
// regions are kept in device units, as Windows keeps them; IntersectClipRect and its kin take logical units.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/handle_table.h"
#include "platform/win/gdi/mapping.h"
#include "platform/win/gdi/vector_device.h"
#include "platform/win/gdi/raster.h"
#include "platform/win/gdi/region.h"
#include "platform/win/core/types.h"

namespace mrv::win {

HDC GetDC(HWND hwnd);  // the client area; 0 gives the screen
HDC GetWindowDC(HWND hwnd);  // the whole window
int ReleaseDC(HWND hwnd, HDC hdc);
HDC CreateCompatibleDC(HDC hdc);  // a memory DC with a 1 x 1 monochrome bitmap selected
// A device context drawing on a device of its own (the printer's page); it is freed with the DC.
HDC create_device_dc(std::unique_ptr<VectorDevice> device);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);  // the new depth, 0 on failure
BOOL RestoreDC(HDC hdc, int saved);  // a depth, or -1 for the last one saved

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);  // a region selects a copy as the clip region
HPEN SelectObject(HDC hdc, HPEN pen);
HBRUSH SelectObject(HDC hdc, HBRUSH brush);
HFONT SelectObject(HDC hdc, HFONT font);
HBITMAP SelectObject(HDC hdc, HBITMAP bitmap);  // memory DCs only; a bitmap is in one DC at a time

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
DWORD SetBrushOrg(HDC hdc, int x, int y);  // device units; for a window, screen pixels, as Windows 3.1 aligns
DWORD GetBrushOrg(HDC hdc);
DWORD MoveTo(HDC hdc, int x, int y);  // the previous position
DWORD GetCurrentPosition(HDC hdc);
int GetDeviceCaps(HDC hdc, int index);

int SelectClipRgn(HDC hdc, HRGN region);  // a copy; 0 removes the clip region
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, RECT* rect);

struct DcState {
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  HBITMAP bitmap;  // memory DCs
  HPALETTE palette;  // none: the default palette
  COLORREF text_color = 0x000000;
  COLORREF bk_color = 0xFFFFFF;
  int bk_mode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT text_align = TA_LEFT | TA_TOP;
  POINT brush_org;
  POINT position;
  Mapping mapping;
  int stretch_mode = 1;  // BLACKONWHITE
  std::optional<Region> clip;  // device units from the DC's origin
};

struct DeviceContext {
  enum class Kind { kClient, kWindow, kMemory, kScreen, kDevice };
  Kind kind = Kind::kClient;
  HWND hwnd;
  std::unique_ptr<VectorDevice> device;  // kDevice
  std::optional<Region> paint_region;  // BeginPaint: the update region, client coordinates
  DcState state;
  std::vector<DcState> saved;
};

struct DcTable {
  HandleTable<DeviceContext> table;
};

// Helpers for the layer's own code.
DeviceContext* find_dc(HDC hdc);
HDC begin_paint_dc(HWND hwnd, Region update);

// Where a device context draws now: its surface (or vector device), the clip region and the origin in surface
// coordinates, and the screen position of the surface's (0, 0) for brush alignment. No surface and no device
// when there is nothing to draw on. to_surface maps logical units through the map mode.
struct Canvas {
  Surface* surface = nullptr;
  VectorDevice* device = nullptr;
  Region clip;
  POINT origin;
  POINT screen_offset;
  const DcState* state = nullptr;
  Target target() { return {*surface, clip}; }
  RECT to_surface(const RECT& r) const;
  POINT to_surface(POINT p) const;
  bool drawable() const { return surface || device; }
};
Canvas canvas_of(HDC hdc);

// The paints of the selected brush and pen, for this canvas (mono colours for a monochrome surface).
Paint brush_paint(const Canvas& c, HBRUSH brush);
Paint pen_paint(const Canvas& c);

}  // namespace mrv::win

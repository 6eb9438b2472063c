// The Win16 scalar types, handles and parameter packing of our Windows stand-in.
//
// Handles are 16-bit values (an index and a generation, see handle_table.h). Each kind is its own C++ type, so
// an HBRUSH never passes for an HWND, yet every handle packs into a WORD the way the client packs it
// (MAKELONG(hwndCtl, code)) and comes back with an explicit cast ((HWND)LOWORD(lParam)).
// Coordinates are plain ints; the layer packs them into 16 bits where Windows 3.1 does (mouse and size messages).
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>

namespace mrv::win {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = std::uint16_t;  // 16 bits, as in Windows 3.1
using BOOL = int;
using WPARAM = WORD;
using LPARAM = LONG;
using LRESULT = LONG;
using ATOM = WORD;
using COLORREF = DWORD;
using LPSTR = char*;
using LPCSTR = const char*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

template <class Tag>
class Handle {
 public:
  constexpr Handle() = default;
  constexpr Handle(std::nullptr_t) {}  // NOLINT: HWND h = NULL, SetFocus(0)
  template <std::integral I>
  constexpr explicit Handle(I value) : value_(static_cast<WORD>(value)) {}
  constexpr operator WORD() const { return value_; }  // NOLINT: packs into wParam and lParam
  friend constexpr bool operator==(Handle a, Handle b) { return a.value_ == b.value_; }
  friend constexpr bool operator==(Handle a, int b) { return a.value_ == b; }

 private:
  WORD value_ = 0;
};

struct GdiTag;
using HGDIOBJ = Handle<GdiTag>;

// A GDI object of one kind: passes for an HGDIOBJ, and comes back from one with an explicit cast.
template <class Tag>
class GdiHandle : public Handle<Tag> {
 public:
  using Handle<Tag>::Handle;
  constexpr explicit GdiHandle(HGDIOBJ h) : Handle<Tag>(static_cast<WORD>(h)) {}
  constexpr operator HGDIOBJ() const { return HGDIOBJ(static_cast<WORD>(*this)); }  // NOLINT
};

using HWND = Handle<struct WndTag>;
using HMENU = Handle<struct MenuTag>;
using HINSTANCE = Handle<struct InstanceTag>;
using HCURSOR = Handle<struct CursorTag>;
using HICON = Handle<struct IconTag>;
using HDC = Handle<struct DcTag>;
using HPEN = GdiHandle<struct PenTag>;
using HBRUSH = GdiHandle<struct BrushTag>;
using HFONT = GdiHandle<struct FontTag>;
using HBITMAP = GdiHandle<struct BitmapTag>;
using HRGN = GdiHandle<struct RgnTag>;
using HPALETTE = GdiHandle<struct PaletteTag>;

struct POINT {
  int x = 0;
  int y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};

// Right and bottom are exclusive.
struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const RECT&, const RECT&) = default;
};

struct MSG {
  HWND hwnd;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
  int sender = 0;  // the process of another program that posted it; 0 for this program's own
};

constexpr LONG MAKELONG(WORD low, WORD high) {
  return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return MAKELONG(low, high); }
constexpr WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | (high << 8)); }
constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>(v >> 16); }
constexpr BYTE LOBYTE(WORD v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(WORD v) { return static_cast<BYTE>(v >> 8); }
// The two signed 16-bit coordinates of a mouse or move message.
constexpr POINT MAKEPOINT(DWORD v) { return {static_cast<std::int16_t>(LOWORD(v)), static_cast<std::int16_t>(HIWORD(v))}; }

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
// True colour: a palette-relative colour is the colour itself.
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return RGB(r, g, b); }

// A resource named by number travels as a pointer whose value is below 0x10000.
inline LPCSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }

}  // namespace mrv::win

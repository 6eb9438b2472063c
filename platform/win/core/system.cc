/*
 * Builds the state of one windowing system and makes it reachable through a pointer that each
 * thread has for itself. The constructor creates the tables first and then fills them: stock
 * objects, desktop window, arrow cursor and system classes. CurrentSystem sets the pointer and
 * later restores the former one, so uses can nest. sys() reads it, and the functions that need the
 * options or the host go through sys().
 */
#include "platform/win/core/system.h"

#include <array>
#include <stdexcept>

#include "platform/win/core/cursors.h"
#include "platform/win/core/debug_journal.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/core/defwindow.h"
#include "platform/win/gdi/draw.h"
#include "platform/win/gdi/font_engine.h"
#include "platform/win/controls/controls.h"
#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/global_memory.h"
#include "platform/win/core/icons.h"
#include "platform/win/core/input.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/menus/menu_table.h"
#include "platform/win/services/program_services.h"
#include "platform/win/services/sound.h"
#include "platform/win/modules/modules.h"
#include "platform/win/core/messages.h"
#include "platform/win/core/param_ref.h"
#include "platform/win/core/timers.h"
#include "platform/win/services/dos_drive.h"
#include "platform/win/comm/comm_ports.h"
#include "platform/win/core/user_constants.h"
#include "platform/win/core/window.h"
#include "platform/win/core/window_class.h"

namespace mrv::win {
namespace {

// Each thread starts without a system, so one made current here is not current on other threads.
thread_local System* current_system = nullptr;

// The colours of Windows 3.1's default scheme.
constexpr std::array<COLORREF, kSysColorCount> kSysColors = {
    RGB(192, 192, 192),  // scroll bar
    RGB(192, 192, 192),  // desktop
    RGB(0, 0, 128),      // active caption
    RGB(255, 255, 255),  // inactive caption
    RGB(255, 255, 255),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(255, 255, 255),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlighted text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
};

LRESULT desktop_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(hwnd, &r);
    // Brush handles made from a system colour are the colour index plus one, so that index 0 does
    // not look like a null brush.
    FillRect(HDC(wParam), &r, HBRUSH(COLOR_BACKGROUND + 1));
    // The icons go on top of the fresh background, so they have to be drawn after the fill.
    paint_icons(HDC(wParam));
    // A nonzero result says the background is done, which leaves fErase FALSE in BeginPaint.
    return 1;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Runs before this system is made current, so the window is filled in by hand instead of through
// functions that call sys().
void create_desktop(WindowTree& tree, const SystemOptions& options) {
  auto w = std::make_unique<Window>();
  Window* desk = w.get();
  desk->proc = WNDPROC(desktop_proc);
  // WS_CLIPCHILDREN keeps the desktop's background off the top-level windows and stops
  // invalidate_client from passing the desktop's areas on to them.
  desk->style = WS_VISIBLE | WS_CLIPCHILDREN;
  // Equal rectangles mean that the desktop has no frame.
  desk->rect = desk->client = {0, 0, options.screen_width, options.screen_height};
  desk->surface = std::make_unique<Surface>(options.screen_width, options.screen_height, false,
                                            kSysColors[COLOR_BACKGROUND]);
  // The whole screen waits for its first paint from the start.
  desk->update = Region(desk->rect);
  desk->erase_pending = true;
  // The handle exists only once the table owns the window. Moving the unique_ptr leaves the object
  // where it is, so desk stays valid.
  desk->hwnd = HWND(tree.table.add(std::move(w)));
  tree.desktop = desk->hwnd;
}

}  // namespace

System::System(Host& host, SystemOptions options)
    : host_(host),
      options_(options),
      journal_(std::make_unique<DebugJournal>()),
      params_(std::make_unique<ParamRegistry>()),
      globals_(std::make_unique<GlobalTable>()),
      modules_(std::make_unique<ModuleTable>()),
      classes_(std::make_unique<ClassRegistry>()),
      gdi_(std::make_unique<GdiTable>()),
      dcs_(std::make_unique<DcTable>()),
      fonts_(std::make_unique<FontEngine>(options.nominal_fonts)),
      cursors_(std::make_unique<CursorTable>()),
      windows_(std::make_unique<WindowTree>()),
      queue_(std::make_unique<MessageQueue>()),
      input_(std::make_unique<InputState>()),
      timers_(std::make_unique<TimerTable>()),
      menus_(std::make_unique<MenuTable>()),
      services_(std::make_unique<ProgramServices>(options.services)),
      dos_drive_(std::make_unique<DosDrive>()),
      comm_(std::make_unique<CommTable>()) {
  create_stock_objects(*gdi_);
  create_desktop(*windows_, options_);
  auto arrow = std::make_unique<CursorObject>();
  arrow->stock_id = 32512;
  cursors_->current = HCURSOR(cursors_->table.add(std::move(arrow)));
  // The mouse starts in the middle of the screen, at (320, 240) for the default size.
  input_->mouse = {options_.screen_width / 2, options_.screen_height / 2};
  // The system classes are registered with this system current; whichever was current before is so
  // again when the constructor returns.
  CurrentSystem here(*this);
  register_system_classes();
}

// Defined here because unique_ptr needs the complete member types to delete them, and the header
// only declares those. Members are destroyed in reverse order of declaration, so the windows go
// before the fonts, device contexts and GDI objects.
System::~System() = default;

System& sys() {
  if (!current_system) throw std::logic_error("no windowing system is current on this thread");
  return *current_system;
}

// Objects of this class must end in the reverse order of their creation and on the same thread, or
// the wrong system is left current.
CurrentSystem::CurrentSystem(System& system) : previous_(current_system) { current_system = &system; }
CurrentSystem::~CurrentSystem() { current_system = previous_; }

// Lets the templates in param_ref.h reach the registry without knowing System.
ParamRegistry& current_params() { return sys().params(); }

int GetSystemMetrics(int index) {
  const SystemOptions& o = sys().options();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return o.screen_width;
    case SM_CYSCREEN: return o.screen_height;
    // The 20 is the caption height that SM_CYCAPTION reports, so the two must change together: a
    // 480 line screen leaves 460.
    case SM_CYFULLSCREEN: return o.screen_height - 20;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_MOUSEPRESENT: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU:
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 100;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 27;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 64;
  }
  // An index without a case yields 0, not an error.
  return 0;
}

COLORREF GetSysColor(int index) {
  // An index out of range yields 0, which is also the value of black.
  return index >= 0 && index < kSysColorCount ? kSysColors[static_cast<std::size_t>(index)] : 0;
}

DWORD GetTickCount() { return sys().host().tick_count(); }
DWORD GetCurrentTime() { return GetTickCount(); }
DWORD GetVersion() {
  WORD windows = sys().options().services.windows_300 ? 0x0003 : 0x0A03;
  // The Windows version goes into the low word and the DOS version into the high word: 0x05000A03
  // for 3.10.
  return static_cast<DWORD>(MAKELONG(windows, 0x0500));
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // The product is formed in 64 bits, since two int factors can overflow 32 bits even when the
  // quotient fits.
  long long p = static_cast<long long>(number) * numerator, d = denominator;
  // Moves the sign to the product, as the rounding below needs a positive divisor.
  if (d < 0) {
    p = -p;
    d = -d;
  }
  // Half the divisor is added to the absolute value, so halves round away from zero: 7 * 1 / 2
  // gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4.
  long long q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
  return static_cast<int>(q);
}

void wake_screen() {
  OutsideEffect e;
  e.kind = OutsideEffect::Kind::kWakeScreen;
  sys().host().outside_effect(e);
}

BOOL MessageBeep(UINT type) {
  // Type 0xFFFF goes straight to the host's beep; other types get there only if no sound was
  // played. The result is TRUE either way.
  if (type != 0xFFFF && play_beep_sound(type)) return TRUE;
  OutsideEffect e;
  e.kind = OutsideEffect::Kind::kBeep;
  e.beep = type;
  sys().host().outside_effect(e);
  return TRUE;
}

}  // namespace mrv::win

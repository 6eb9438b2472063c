/*
 * Takes a printout from the stored printer choice, through a driver context with its own fonts and
 * brushes, to the end of its document, and draws a preview on the screen through the same calls.
 * PrintJob is the state they all share: state 0 marks a job under way, and active falls to false
 * once the job is cancelled or fails. PrintRun opens the abort window before BEGIN_PRINT_JOB, and
 * its destructor ends a job still open. While the driver spools, ABORTPROC finds the job by its
 * context in running_jobs(), handles waiting messages and answers with active, so Cancel only has
 * to clear that flag.
 */
#include "win/accessories/print/print_job.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

#include "platform/win/win16.h"
#include "store/files/opener.h"
#include "win/accessories/print/print_ids.h"
#include "win/accessories/print/print_logo.h"
#include "win/kit/dialogs/message_dialog.h"
#include "win/kit/texts/text_loader.h"

namespace mrv::accessories {
namespace {

constexpr char kIni[] = "Marovane.ini";
constexpr char kJobProperty[] = "PrintJob";
// These three are text numbers for LOAD_TEXT and SHOW_TEXT_MESSAGE.
constexpr int kDocumentName = 341;
constexpr int kCannotAccessPrinter = 201;
constexpr int kPrintingError = 209;
// Byte offset in the user's settings file; only bit 0 of that byte is used.
constexpr int kManualFeedOffset = 366;

// Compares without regard to case. Lengths go first so that the loop can index both strings; the
// casts keep characters above 127 from reaching tolower as negative values, which it does not
// accept.
bool same_text(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The job of a printer context while it runs, for the abort procedure, which the driver gives the context only.
struct RunningJob {
  kit::Shell* shell;
  PrintJob* job;
};
// Keyed by the context handle. The entries are plain pointers, so one must be erased before its
// context is deleted: a later context may get the same handle value and would find the old job.
std::map<win::WORD, RunningJob>& running_jobs() {
  static std::map<win::WORD, RunningJob> jobs;
  return jobs;
}

// "printer,driver,port": the fields at ",", the second and third also ended by a blank.
bool split_device(const std::string& text, std::string& device, std::string& driver, std::string& port) {
  // With fewer than two commas the outputs stay untouched; otherwise they are written even if the
  // result is false. ",,," gives three empty fields and false, which is how LOAD_PRINTER_SETTING
  // sees that nothing is stored.
  std::size_t a = text.find(',');
  if (a == std::string::npos) return false;
  std::size_t b = text.find(',', a + 1);
  if (b == std::string::npos) return false;
  device = text.substr(0, a);
  driver = text.substr(a + 1, b - a - 1);
  port = text.substr(b + 1);
  auto cut_blank = [](std::string& s) {
    std::size_t blank = s.find(' ');
    if (blank != std::string::npos) s.resize(blank);
  };
  cut_blank(driver);
  cut_blank(port);
  // The port still holds whatever followed the second comma, so "A,B,LPT1:,x" is cut here from
  // "LPT1:,x" to "LPT1:".
  std::size_t comma = port.find(',');
  if (comma != std::string::npos) port.resize(comma);
  return !device.empty() && !driver.empty() && !port.empty();
}

// Reads WIN.INI when file is null. The buffer takes 80 characters and the end mark; a longer value
// is cut.
std::string profile(const char* section, const char* key, const char* fallback, const char* file) {
  char buffer[81];
  if (file)
    win::GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, file);
  else
    win::GetProfileString(section, key, fallback, buffer, sizeof buffer);
  return buffer;
}

// The second text is the code alone, or code and reason, such as "-3: reason".
void show_print_error(kit::Shell& shell, int code, const std::string& reason) {
  std::string second = std::to_string(code);
  if (!reason.empty()) second += ": " + reason;
  kit::SHOW_MESSAGE_DLG(shell, kit::LOAD_TEXT(shell, kPrintingError), second);
}

// Height and width are logical units of the context: twips on a printer, so 240 is a sixth of an
// inch. make_font halves them for the preview.
win::LOGFONT fixed_font(int height, int width, int weight, int precision) {
  win::LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfWeight = weight;
  lf.lfOutPrecision = static_cast<win::BYTE>(precision);
  lf.lfClipPrecision = 0x20;
  lf.lfQuality = win::DRAFT_QUALITY;
  lf.lfPitchAndFamily = 5;
  std::strcpy(lf.lfFaceName, "Courier New");
  return lf;
}

// Sets neither width nor face name, so the choice of typeface is left to the font mapper.
win::LOGFONT proportional_font(int height, int weight, int precision) {
  win::LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfOutPrecision = static_cast<win::BYTE>(precision);
  lf.lfPitchAndFamily = 0x16;
  return lf;
}

// The answer is in the context's logical units, so the mapping mode must be set before. The old
// font is selected back because the caller may delete the measured one, and a font still selected
// must not be deleted.
int average_width(win::HDC dc, win::HFONT font) {
  win::HFONT old = win::SelectObject(dc, font);
  win::TEXTMETRIC tm;
  win::GetTextMetrics(dc, &tm);
  win::SelectObject(dc, old);
  return tm.tmAveCharWidth;
}

// Halving suits the preview, whose page is 5760 units wide where the printer's is 11520 twips: a
// 170 by 86 font becomes 85 by 43. The caller owns the font.
win::HFONT make_font(const win::LOGFONT& lf, bool halved) {
  win::LOGFONT f = lf;
  if (halved) f.lfHeight = f.lfHeight * 5 / 10, f.lfWidth = f.lfWidth * 5 / 10;
  return win::CreateFontIndirect(&f);
}

// The font set with its fallbacks: a body font wider than 88 twips, or a compressed one wider than 82, is made
// again at other output precisions.
void make_fonts(PrintJob& job, bool windows_300) {
  bool half = job.preview;
  auto& f = job.fonts;
  f[kFontLarge] = make_font(fixed_font(240, 144, 500, 7), half);
  f[kFontMedium] = make_font(fixed_font(180, 102, 500, 7), half);
  f[kFontBody] = make_font(fixed_font(170, 86, 500, 7), half);
  // The measured widths are halved in a preview as well, so the limits must follow.
  int limit_body = half ? 44 : 88, limit_compressed = half ? 41 : 82;
  struct Retry {
    int precision, medium_height, body_height;
  };
  // Medium and body are remade together so that they keep the same precision. For example, a body
  // width of 96 is over 88 and leads to precision 2; if that measures 90, precision 4 follows and
  // is kept without another measurement.
  for (Retry r : {Retry{2, 190, 170}, Retry{4, 180, 150}}) {
    if (average_width(job.printer_dc, f[kFontBody]) <= limit_body) break;
    win::DeleteObject(f[kFontMedium]);
    win::DeleteObject(f[kFontBody]);
    f[kFontMedium] = make_font(fixed_font(r.medium_height, 102, 500, r.precision), half);
    f[kFontBody] = make_font(fixed_font(r.body_height, 86, 500, r.precision), half);
  }
  f[kFontBodyStrong] = make_font(fixed_font(f[kFontBody] ? 170 : 170, 86, 500, 7), half);
  job.compressed_font_fits = true;
  // At ten lines per inch the compressed font is a second font with the body's data. It needs its
  // own handle because delete_objects deletes each entry, and it bypasses make_font because the
  // data read back is already halved in a preview.
  if (job.ten_lines_per_inch) {
    win::LOGFONT body;
    win::GetObject(f[kFontBody], sizeof body, &body);
    f[kFontCompressed] = win::CreateFontIndirect(&body);
    job.compressed_font_fits = false;
  } else {
    f[kFontCompressed] = make_font(fixed_font(144, 82, 500, 5), half);
    // Same retries as for the body, but the last font is measured too: if it is still too wide it
    // stays in use and compressed_font_fits tells the reports.
    for (int precision : {2, 4}) {
      if (average_width(job.printer_dc, f[kFontCompressed]) <= limit_compressed) break;
      win::DeleteObject(f[kFontCompressed]);
      f[kFontCompressed] = make_font(fixed_font(140, 82, 500, precision), half);
    }
    if (average_width(job.printer_dc, f[kFontCompressed]) > limit_compressed) job.compressed_font_fits = false;
  }
  // On Windows 3.0 this entry stays null, so code that selects it must expect that; delete_objects
  // skips null handles.
  f[kFontSmall] = windows_300 ? win::HFONT{} : make_font(proportional_font(170, 500, 7), half);
  f[kFontHead11] = make_font(proportional_font(220, 500, 0), half);
  f[kFontHead11Bold] = make_font(proportional_font(220, 700, 0), half);
  f[kFontHead13] = make_font(proportional_font(260, 400, 0), half);
  f[kFontHead13Bold] = make_font(proportional_font(260, 700, 0), half);
  f[kFontHead15] = make_font(proportional_font(300, 400, 0), half);
  f[kFontHead15Bold] = make_font(proportional_font(300, 700, 0), half);
}

void make_brushes(PrintJob& job) {
  job.colour = win::GetDeviceCaps(job.printer_dc, win::NUMCOLORS) > 2;
  // In colour, fill and shade are the same light yellow. Otherwise they are two greys, the shade
  // (230) a little darker than the fill (245).
  win::COLORREF fill = job.colour ? win::RGB(255, 255, 127) : win::RGB(245, 245, 245);
  win::COLORREF shade = job.colour ? win::RGB(255, 255, 127) : win::RGB(230, 230, 230);
  job.fill_brush = win::CreateSolidBrush(fill);
  job.shade_brush = win::CreateSolidBrush(shade);
  job.black_brush = win::CreateSolidBrush(win::RGB(0, 0, 0));
  job.wide_pen = win::CreatePen(win::PS_SOLID, 5, job.colour ? win::RGB(0, 127, 25) : win::RGB(0, 0, 0));
  job.white_pen = win::CreatePen(win::PS_SOLID, 1, win::RGB(255, 255, 255));
}

// None of these objects may still be selected into a context, so END_PRINT_JOB selects the old
// ones back first. Clearing the handles makes a second call harmless.
void delete_objects(PrintJob& job) {
  for (win::HFONT& f : job.fonts) {
    if (f) win::DeleteObject(f);
    f = {};
  }
  for (win::HBRUSH* b : {&job.fill_brush, &job.shade_brush, &job.black_brush}) {
    if (*b) win::DeleteObject(*b);
    *b = {};
  }
  for (win::HPEN* p : {&job.wide_pen, &job.white_pen}) {
    if (*p) win::DeleteObject(*p);
    *p = {};
  }
}

// Sizes are in sixtieths of an inch. A long side between 10.5 and 11 inches is taken as 10.5, so
// 640 becomes 630 and 630 / 315 gives exactly two twips to a page unit. Both sides pass through
// here because the long one is the width in landscape; a preview's 240 and -315 are unchanged.
long clamp_area(long v) { return v >= 631 && v <= 660 ? 630 : v; }

// BEGIN_PRINT_JOB's start: the device mode the driver gives, turned as asked, and the context on it.
win::HDC open_printer(kit::Shell& shell, PrintJob& job, int orientation) {
  // Must come first: it fills the driver, device and port names and the fields_mask used below.
  QUERY_PRINTER_CAPS(shell, job);
  win::HINSTANCE driver = win::LoadLibrary(job.driver_file.c_str());
  // LoadLibrary reports failure as a value below 32, not as null.
  if (driver < win::HINSTANCE(32)) return {};
  auto ext = win::GetProcAddress(driver, "ExtDeviceMode").as<win::ExtDeviceModeProc>();
  if (!ext) {
    win::FreeLibrary(driver);
    return {};
  }
  // Called with mode 0, the driver returns the size of its DEVMODE including its private part,
  // which may exceed the structure. Taking the larger of the two also covers a negative error
  // result.
  int size = ext(win::HWND{}, driver, nullptr, job.device_name.c_str(), job.port_name.c_str(), nullptr, nullptr, 0);
  std::vector<win::BYTE> buffer(static_cast<std::size_t>(std::max<int>(size, sizeof(win::DEVMODE))));
  auto* mode = reinterpret_cast<win::DEVMODE*>(buffer.data());
  ext(win::HWND{}, driver, mode, job.device_name.c_str(), job.port_name.c_str(), nullptr, nullptr, win::DM_COPY);
  // The orientation is changed only if the driver lists it among its supported fields; a request
  // other than 1 or 2 keeps the driver's own setting.
  if (job.fields_mask & win::DM_ORIENTATION) {
    if (orientation == 1) mode->dmOrientation = win::DMORIENT_PORTRAIT;
    if (orientation == 2) mode->dmOrientation = win::DMORIENT_LANDSCAPE;
  }
  job.default_source = mode->dmDefaultSource;
  // The mode lives in our buffer, so it outlasts the library and can still be handed to CreateDC.
  win::FreeLibrary(driver);
  return LOAD_PRINTER_SETTING(job, true, buffer.data());
}

}  // namespace

// --- the printer choice ---

win::HDC LOAD_PRINTER_SETTING(PrintJob& job, bool make_dc, const void* mode) {
  // Reads the choice anew at each call and overwrites the job's names, so a change not stored by
  // SAVE_PRINTER_SETTING is lost at the next call. The program's own entry wins; if it is
  // incomplete, the WIN.INI entry is tried.
  std::string device, driver, port;
  if (!split_device(profile("Marovane", "device", ",,,", kIni), device, driver, port))
    split_device(profile("windows", "device", "", nullptr), device, driver, port);
  job.device_name = device;
  job.driver_name = driver;
  job.port_name = port;
  job.driver_file = driver + ".DRV";
  // Without a device name the result is a null context, which BEGIN_PRINT_JOB reports as a printer
  // it cannot access.
  if (!make_dc || device.empty()) return {};
  return win::CreateDC(driver.c_str(), device.c_str(), port.c_str(), mode);
}

// Writes "device,driver,port", the order split_device reads. The selection dialog uses
// "driver,device,port", so the two strings cannot be exchanged.
bool SAVE_PRINTER_SETTING(PrintJob& job) {
  if (job.device_name.empty() || job.driver_name.empty() || job.port_name.empty()) return false;
  std::string value = job.device_name + "," + job.driver_name + "," + job.port_name;
  return win::WritePrivateProfileString("Marovane", "device", value.c_str(), kIni) != 0;
}

void SETUP_PRINTER(kit::Shell& shell, PrintJob& job, win::HWND owner) {
  LOAD_PRINTER_SETTING(job, false, nullptr);
  // The dialog works on copies, so that Cancel leaves the job's names as they were. Option 0x01
  // lets the dialog run at all and 0x08 shows its Setup button.
  std::string driver = job.driver_name, device = job.device_name, port = job.port_name;
  if (RUN_SELECT_PRINTER_DLG(shell, owner, driver, device, port, 0x01 | 0x08) != 1) return;
  job.driver_name = driver;
  job.device_name = device;
  job.port_name = port;
  job.driver_file = driver + ".DRV";
  SAVE_PRINTER_SETTING(job);
}

namespace {

constexpr std::size_t kChoiceBlock = 219;

// Shared between RUN_SELECT_PRINTER_DLG and its dialog: the block carries the current choice in
// and the chosen one out. It holds at most 218 characters and the end mark.
struct SelectCall {
  std::array<char, kChoiceBlock> block{};  // "driver,device,port"
  int options = 0;
};

void fill_printer_lists(win::HWND dlg) {
  win::HWND list = win::GetDlgItem(dlg, kPrinterList), hidden = win::GetDlgItem(dlg, kPrinterHiddenList);
  win::SendMessage(list, win::LB_RESETCONTENT, 0, 0);
  win::SendMessage(hidden, win::LB_RESETCONTENT, 0, 0);
  std::vector<char> keys(1439);
  // A null key asks for all key names, each ended by a zero, with an empty name after the last. If
  // the section is missing, the only name is "ERROR!"; its value "ERROR" has no comma, so no row
  // is added and the dialog finds an empty list.
  win::GetProfileString("devices", nullptr, "ERROR!", keys.data(), static_cast<int>(keys.size()));
  int count = 0;
  for (const char* key = keys.data(); *key; key += std::strlen(key) + 1) {
    char value[256];
    win::GetProfileString("devices", key, "ERROR", value, sizeof value);
    std::istringstream fields(value);
    std::string driver, port;
    std::getline(fields, driver, ',');
    // One device may have several ports and gets a row for each: key "Laser" with
    // "DRV,LPT1:,LPT2:" gives "Laser on LPT1:" and "Laser on LPT2:", with "DRV,Laser,LPT1:" and
    // "DRV,Laser,LPT2:" in the hidden list.
    while (std::getline(fields, port, ',')) {
      // For a field of blanks only, find_first_not_of gives npos and the erase empties it; the
      // test below then skips it.
      port.erase(0, port.find_first_not_of(' '));
      while (!port.empty() && port.back() == ' ') port.pop_back();
      if (port.empty() || same_text(port, "None")) continue;
      std::string shown = std::string(key) + " on " + port;
      std::string full = driver + "," + key + "," + port;
      // The visible list may sort, so the hidden text is inserted at the index the visible one
      // received. take_selection relies on both lists having the same order.
      win::LRESULT at = win::SendMessage(list, win::LB_ADDSTRING, 0, win::ParamRef(shown.c_str()));
      win::SendMessage(hidden, win::LB_INSERTSTRING, static_cast<win::WPARAM>(at), win::ParamRef(full.c_str()));
      ++count;
    }
  }
  (void)count;
}

// The hidden list's entry at the visible selection, into the block; false (a beep) for no selection.
bool take_selection(win::HWND dlg, SelectCall& call) {
  win::LRESULT at = win::SendDlgItemMessage(dlg, kPrinterList, win::LB_GETCURSEL, 0, 0);
  if (at < 0) {
    win::MessageBeep(48);
    return false;
  }
  // The index comes from the visible list but the text from the hidden one, which holds the driver
  // name as well.
  win::LRESULT length = win::SendDlgItemMessage(dlg, kPrinterHiddenList, win::LB_GETTEXTLEN, static_cast<win::WPARAM>(at), 0);
  if (length < 0) return false;
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  win::SendDlgItemMessage(dlg, kPrinterHiddenList, win::LB_GETTEXT, static_cast<win::WPARAM>(at), win::ParamRef(text.data()));
  // A longer entry is cut to 218 characters. The block is written only here, so a failed call
  // leaves the earlier choice in it.
  std::size_t n = std::min(std::strlen(text.data()), call.block.size() - 1);
  std::memcpy(call.block.data(), text.data(), n);
  call.block[n] = 0;
  return true;
}

void enable_choice(win::HWND dlg, bool on) {
  win::EnableWindow(win::GetDlgItem(dlg, win::IDOK), on);
  win::EnableWindow(win::GetDlgItem(dlg, kPrinterSetupButton), on);
}

// The current choice selected in the visible list; OK and Setup only when it is there.
void select_current(win::HWND dlg, const SelectCall& call) {
  std::string driver, device, port;
  std::string block(call.block.data());
  // Turns "driver,device,port" into the visible form, so "DRV,Laser,LPT1:" is looked for as "Laser
  // on LPT1:". With fewer than two commas nothing is looked for and both buttons are disabled.
  std::size_t a = block.find(','), b = a == std::string::npos ? a : block.find(',', a + 1);
  bool found = false;
  if (b != std::string::npos) {
    std::string shown = block.substr(a + 1, b - a - 1) + " on " + block.substr(b + 1);
    // The -1 starts the search at the top; LB_SELECTSTRING matches the beginning of a row,
    // ignoring case.
    found = win::SendDlgItemMessage(dlg, kPrinterList, win::LB_SELECTSTRING, static_cast<win::WPARAM>(-1),
                                    win::ParamRef(shown.c_str())) >= 0;
  }
  enable_choice(dlg, found);
}

// Runs the driver's own setup dialog for the selected row. The selection is taken first, so the
// block already holds this printer even if the setup is then cancelled.
void run_driver_setup(win::HWND dlg, SelectCall& call) {
  if (!take_selection(dlg, call)) return;
  std::string block(call.block.data());
  std::size_t a = block.find(','), b = a == std::string::npos ? a : block.find(',', a + 1);
  if (b == std::string::npos) return;
  std::string driver = block.substr(0, a), device = block.substr(a + 1, b - a - 1), port = block.substr(b + 1);
  win::HINSTANCE lib = win::LoadLibrary((driver + ".DRV").c_str());
  if (lib < win::HINSTANCE(32)) {
    win::MessageBox(dlg, "No load Driver", "Select Printer", win::MB_OK | win::MB_ICONEXCLAMATION);
    return;
  }
  // The driver exports this function by number. If it is absent, result stays 0 and the selection
  // dialog remains open.
  auto setup = win::GetProcAddress(lib, win::MAKEINTRESOURCE(win::kDeviceModeOrdinal)).as<win::DeviceModeProc>();
  int result = setup ? setup(dlg, lib, device.c_str(), port.c_str()) : 0;
  win::FreeLibrary(lib);
  // OK in the driver's dialog also accepts the printer. The command is posted, so the dialog ends
  // only after this handler has returned.
  if (result == win::IDOK) win::PostMessage(dlg, win::WM_COMMAND, win::IDOK, 0);
}

}  // namespace

// The SelectCall arrives once, with WM_INITDIALOG, and is kept as the window property "printer"
// for the later messages. It lives on the caller's stack, so the property is removed before the
// dialog ends.
win::BOOL SELPRINTERDLGPROC(win::HWND dlg, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_INITDIALOG: {
      SelectCall* call = win::ParamPtr<SelectCall>(static_cast<win::DWORD>(lParam));
      win::ShowWindow(win::GetDlgItem(dlg, kPrinterHiddenList), win::SW_HIDE);
      if (!(call->options & 0x08)) win::ShowWindow(win::GetDlgItem(dlg, kPrinterSetupButton), win::SW_HIDE);
      if (!win::SetPropObject(dlg, "printer", call)) return win::FALSE;
      fill_printer_lists(dlg);
      if (win::SendDlgItemMessage(dlg, kPrinterList, win::LB_GETCOUNT, 0, 0) <= 0) {
        win::MessageBox(dlg, "No printers in WIN.INI", "Select Printer", win::MB_OK | win::MB_ICONEXCLAMATION);
        win::RemovePropObject(dlg, "printer");
        win::EndDialog(dlg, -1);
        return win::TRUE;
      }
      select_current(dlg, *call);
      return win::TRUE;
    }
    case win::WM_WININICHANGE: {
      const char* section = lParam ? win::ParamPtr<const char>(static_cast<win::DWORD>(lParam)) : nullptr;
      SelectCall* call = win::GetPropObject<SelectCall>(dlg, "printer");
      // No section name means that anything may have changed, so the lists are rebuilt then too.
      // The selection returns to the choice in the block; a row that was only highlighted is given
      // up.
      if (call && (!section || same_text(section, "devices"))) {
        fill_printer_lists(dlg);
        select_current(dlg, *call);
      }
      return win::TRUE;
    }
    case win::WM_COMMAND: {
      SelectCall* call = win::GetPropObject<SelectCall>(dlg, "printer");
      if (!call) return win::FALSE;
      int id = static_cast<int>(wParam);
      int notification = win::HIWORD(lParam);
      // Notification 2 from the list counts as OK. Without a selection the dialog stays open.
      if (id == win::IDOK || (id == kPrinterList && notification == 2)) {
        if (!take_selection(dlg, *call)) return win::TRUE;
        win::RemovePropObject(dlg, "printer");
        win::EndDialog(dlg, 1);
      } else if (id == kPrinterList) {
        // The other list notifications only enable the buttons; the block is not filled until OK
        // or Setup.
        enable_choice(dlg, true);
      } else if (id == kPrinterSetupButton) {
        run_driver_setup(dlg, *call);
      } else if (id == win::IDCANCEL) {
        win::RemovePropObject(dlg, "printer");
        win::EndDialog(dlg, 2);
      }
      return win::TRUE;
    }
    case win::WM_NCDESTROY:
      // Covers a window destroyed without passing through OK or Cancel.
      win::RemovePropObject(dlg, "printer");
      return win::FALSE;
  }
  return win::FALSE;
}

int RUN_SELECT_PRINTER_DLG(kit::Shell& shell, win::HWND owner, std::string& driver, std::string& device,
                           std::string& port, int options) {
  if (!(options & 0x01)) return 0;
  SelectCall call;
  call.options = options;
  std::string text = driver + "," + device + "," + port;
  // Text beyond 218 characters is cut; the block starts zeroed, so its end mark is already there.
  std::size_t n = std::min(text.size(), call.block.size() - 1);
  std::memcpy(call.block.data(), text.data(), n);
  int result = win::DialogBoxParam(shell.instance, "SelectPrinter", owner, SELPRINTERDLGPROC, win::ParamRef(&call));
  if (result == 1) {
    std::string chosen(call.block.data());
    std::size_t a = chosen.find(','), b = a == std::string::npos ? a : chosen.find(',', a + 1);
    // A choice without two commas is reported as Cancel. The caller's three strings change only
    // when the result is 1.
    if (b == std::string::npos) return 2;
    driver = chosen.substr(0, a);
    device = chosen.substr(a + 1, b - a - 1);
    port = chosen.substr(b + 1);
  }
  return result;
}

// --- the job frame ---

void QUERY_PRINTER_CAPS(kit::Shell& shell, PrintJob& job) {
  // The names must be current before the driver is asked. If the driver does not load or lacks
  // DeviceCapabilities, fields_mask and has_manual_bin keep their earlier values.
  LOAD_PRINTER_SETTING(job, false, nullptr);
  win::HINSTANCE driver = win::LoadLibrary(job.driver_file.c_str());
  if (driver >= win::HINSTANCE(32)) {
    if (auto caps = win::GetProcAddress(driver, "DeviceCapabilities").as<win::DeviceCapabilitiesProc>()) {
      job.fields_mask = caps(job.device_name.c_str(), job.port_name.c_str(), win::DC_FIELDS, nullptr, nullptr);
      // Without a buffer the driver returns just the number of bins. A result of -1 is treated as
      // no bins.
      win::DWORD count = caps(job.device_name.c_str(), job.port_name.c_str(), win::DC_BINS, nullptr, nullptr);
      std::vector<win::WORD> bins(count == static_cast<win::DWORD>(-1) ? 0 : std::min<win::DWORD>(count, 64));
      if (!bins.empty())
        caps(job.device_name.c_str(), job.port_name.c_str(), win::DC_BINS, reinterpret_cast<win::LPSTR>(bins.data()), nullptr);
      job.has_manual_bin = std::find(bins.begin(), bins.end(), 4) != bins.end();
    }
    win::FreeLibrary(driver);
  }
  SharedFile file = OPEN_DATA_FILE(shell.session, kUserSettings, shell.current_user, dosfs::kRead | dosfs::kDenyNone,
                                   {.may_be_missing = true});
  // With no settings file, or a failed read below, manual_feed_option stays as it was.
  if (!file) return;
  std::uint8_t byte = 0;
  if (read_at(shell.session, file.handle(), kManualFeedOffset, std::span(&byte, 1))) job.manual_feed_option = byte & 1;
}

// Success is told by job.state, 0 or kNoJob, and not by the returned bitmap, which is just the
// logo and is not checked here.
win::HBITMAP BEGIN_PRINT_JOB(kit::Shell& shell, PrintJob& job, int orientation) {
  job.shell = &shell;
  job.session = &shell.session;
  job.state = 0;
  job.orientation = orientation;
  auto fail = [&] {
    if (job.printer_dc && !job.preview) win::DeleteDC(job.printer_dc);
    // A null printer_dc makes a later END_PRINT_JOB return at once.
    job.printer_dc = {};
    kit::SHOW_TEXT_MESSAGE(shell, kCannotAccessPrinter);
    job.state = kNoJob;
    return win::HBITMAP{};
  };
  // A preview has a context only between BEGIN_PREVIEW_PAINT and END_PREVIEW_PAINT; outside them
  // this is null and the start fails.
  job.printer_dc = job.preview ? GET_PREVIEW_DC(job) : open_printer(shell, job, orientation);
  if (!job.printer_dc) return fail();
  if (!job.preview) {
    win::ABORTPROC proc(ABORTPROC);
    win::Escape(job.printer_dc, win::SETABORTPROC, 0, &proc, nullptr);
    // The job is entered before STARTDOC because the driver may call ABORTPROC from then on, and
    // for an unknown context that neither handles messages nor notices Cancel.
    running_jobs()[static_cast<win::WORD>(job.printer_dc)] = {&shell, &job};
    std::string name = kit::LOAD_TEXT(shell, kDocumentName);
    if (win::Escape(job.printer_dc, win::STARTDOC, static_cast<int>(name.size()), name.c_str(), nullptr) <= 0) {
      // The reason is read while the context still exists, and the map entry goes before the
      // context does.
      std::string reason = win::last_print_error(job.printer_dc);
      running_jobs().erase(static_cast<win::WORD>(job.printer_dc));
      win::DeleteDC(job.printer_dc);
      job.printer_dc = {};
      job.state = kNoJob;
      kit::SHOW_MESSAGE_DLG(shell, kit::LOAD_TEXT(shell, kCannotAccessPrinter), reason);
      return {};
    }
  }
  // Must precede make_fonts, which measures character widths in these units.
  win::SetMapMode(job.printer_dc, win::MM_TWIPS);
  win::SetBkMode(job.printer_dc, win::TRANSPARENT);
  // Printable size in sixtieths of an inch: 2400 dots at 300 per inch give 480, which is 8 inches.
  job.area_width = win::GetDeviceCaps(job.printer_dc, win::HORZRES) * 60L / win::GetDeviceCaps(job.printer_dc, win::LOGPIXELSX);
  job.area_height = win::GetDeviceCaps(job.printer_dc, win::VERTRES) * 60L / win::GetDeviceCaps(job.printer_dc, win::LOGPIXELSY);
  // A preview's context is the screen's: its shape says nothing of the page, so the page takes the shape asked.
  bool landscape = job.preview ? orientation == 2 : job.area_width > job.area_height;
  // One step of this grid is 24 page units: 240 * 24 = 5760 and 315 * 24 = 7560.
  job.page_units_x = landscape ? 315 : 240;
  job.page_units_y = landscape ? 240 : 315;
  win::SetTextAlign(job.printer_dc, win::TA_BASELINE | win::TA_UPDATECP);
  if (job.preview) {
    win::SetMapMode(job.printer_dc, win::MM_ANISOTROPIC);
    win::SetWindowOrg(job.printer_dc, 0, 0);
    win::SetViewportOrg(job.printer_dc, 0, 0);
    // Stretches the whole page over the page control, whatever its size or proportions.
    win::SetWindowExt(job.printer_dc, landscape ? 7560 : 5760, landscape ? 5760 : 7560);
    win::RECT client{};
    win::GetClientRect(win::GetDlgItem(job.preview_dialog, kPreviewPage), &client);
    // The lower bound of 1 keeps the extents from being zero while the control has no size.
    win::SetViewportExt(job.printer_dc, std::max<int>(client.right, 1), std::max<int>(client.bottom, 1));
    // With the area equal to the grid, SCALE_PRINT_X returns x unchanged. The height is negative
    // because y grows downwards here: SCALE_PRINT_Y(100) is -(-315 * 100 / 315) = 100.
    job.area_width = job.page_units_x;
    job.area_height = -job.page_units_y;
  }
  make_brushes(job);
  job.area_width = clamp_area(job.area_width);
  job.area_height = clamp_area(job.area_height);
  // The low byte of the version word is the major number and the next the minor, so 0x0003 is
  // Windows 3.0.
  make_fonts(job, (win::GetVersion() & 0xFFFF) == 0x0003);
  // The context's original objects are kept so that END_PRINT_JOB can select them back before
  // deleting ours.
  job.old_font = win::SelectObject(job.printer_dc, job.fonts[kFontLarge]);
  job.old_brush = win::SelectObject(job.printer_dc, job.fill_brush);
  job.old_pen = win::SelectObject(job.printer_dc, job.wide_pen);
  win::WORD escape = win::DRAWPATTERNRECT;
  // The driver is asked whether it knows the pattern rectangle escape; the second flag also
  // requires 300 dots per inch across.
  job.pattern_rects = win::Escape(job.printer_dc, win::QUERYESCSUPPORT, 2, &escape, nullptr) > 0;
  job.pattern_rects_300 = job.pattern_rects && win::GetDeviceCaps(job.printer_dc, win::LOGPIXELSX) == 300;
  job.memory_dc = win::CreateCompatibleDC(job.printer_dc);
  job.logo = LOAD_PRINT_LOGO(shell, job);
  // Either way the job owns the bitmap, and END_PRINT_JOB deletes it.
  if (!job.logo) job.logo = win::LoadBitmap(shell.instance, "PRINTLOGO");
  return job.logo;
}

// Gives each new printer page the settings BEGIN_PRINT_JOB left, whatever the last page selected.
// It sets twips, which would undo the preview's stretched mapping; NEW_PRINT_PAGE returns before
// this call in a preview.
void RESET_PRINT_DC(PrintJob& job) {
  win::SetMapMode(job.printer_dc, win::MM_TWIPS);
  win::SetBkMode(job.printer_dc, win::TRANSPARENT);
  win::SetTextAlign(job.printer_dc, win::TA_BASELINE | win::TA_UPDATECP);
  win::SelectObject(job.printer_dc, job.fonts[kFontLarge]);
  win::SelectObject(job.printer_dc, job.fill_brush);
  win::SelectObject(job.printer_dc, job.wide_pen);
}

void NEW_PRINT_PAGE(kit::Shell& shell, PrintJob& job) {
  if (job.active && !job.preview) {
    int result = win::Escape(job.printer_dc, win::NEWFRAME, 0, nullptr, nullptr);
    // An abort by the program or the user is no printing error, so it brings up no message. Any
    // other negative result is shown and stops the job.
    if (result < 0 && result != win::SP_APPABORT && result != win::SP_USERABORT) {
      show_print_error(shell, result, win::last_print_error(job.printer_dc));
      job.active = false;
      job.aborted = true;
    }
  }
  // A preview ends with its first page: active goes false, so PRINT_MOVE_TO does nothing more.
  // printer_dc stays set, so END_PRINT_JOB still frees the fonts and brushes.
  if (job.preview) {
    job.active = false;
    job.state = kNoJob;
    return;
  }
  RESET_PRINT_DC(job);
  job.line_no = 0;
}

void END_PRINT_JOB(kit::Shell& shell, PrintJob& job) {
  // The start failed or the job has already been ended, so there is nothing to free.
  if (!job.printer_dc) {
    job.state = kNoJob;
    return;
  }
  if (!job.preview) {
    // Only a job still active is completed; otherwise the document is abandoned with ABORTDOC. An
    // ENDDOC error is shown, but the clean-up below still runs.
    if (job.active) {
      int result = win::Escape(job.printer_dc, win::ENDDOC, 0, nullptr, nullptr);
      if (result < 0) show_print_error(shell, result, win::last_print_error(job.printer_dc));
    } else if (job.aborted) {
      win::Escape(job.printer_dc, win::ABORTDOC, 0, nullptr, nullptr);
    } else {
      win::Escape(job.printer_dc, win::ABORTDOC, 0, nullptr, nullptr);
    }
  }
  if (job.logo) win::DeleteObject(job.logo);
  job.logo = {};
  if (job.logo_block) win::GlobalFree(job.logo_block);
  job.logo_block = {};
  if (job.memory_dc) win::DeleteDC(job.memory_dc);
  job.memory_dc = {};
  // Our font, brush and pen must leave the context before delete_objects, since GDI objects must
  // not be deleted while selected.
  win::SelectObject(job.printer_dc, job.old_font);
  win::SelectObject(job.printer_dc, job.old_brush);
  win::SelectObject(job.printer_dc, job.old_pen);
  delete_objects(job);
  // Erased before DeleteDC, while the handle still belongs to this job.
  running_jobs().erase(static_cast<win::WORD>(job.printer_dc));
  // A preview's context comes from BeginPaint and is given back by END_PREVIEW_PAINT, so it must
  // not be deleted here.
  if (!job.preview) win::DeleteDC(job.printer_dc);
  job.printer_dc = {};
  job.state = kNoJob;
}

// Page units to logical units. On an 8 inch wide area 5760 becomes 480 * 5760 / 240 = 11520 twips;
// in a preview it stays 5760.
int PrintJob::SCALE_PRINT_X(int x) { return static_cast<int>(area_width * x / page_units_x); }
// Negated because y grows upwards in twips: on a height of 630, 7560 becomes -(630 * 7560 / 315) =
// -15120, which is 10.5 inches down.
int PrintJob::SCALE_PRINT_Y(int y) { return static_cast<int>(-(area_height * y / page_units_y)); }
// The way back: 11520 on a width of 480 gives 240 * 11520 / 480 = 5760. Before a job has set the
// width, the result is 0 instead of a division by zero.
int PrintJob::UNSCALE_PRINT_X(int x) { return area_width ? static_cast<int>(page_units_x * static_cast<long>(x) / area_width) : 0; }
int PrintJob::UNSCALE_PRINT_Y(int y) { return area_height ? static_cast<int>(page_units_y * static_cast<long>(y) / area_height) : 0; }

void PrintJob::PRINT_MOVE_TO(win::HDC dc, int x, int y) {
  // After a cancel a report may go on calling this; the position is then simply not moved.
  if (state == kNoJob || !active) return;
  win::MoveTo(dc, SCALE_PRINT_X(x), SCALE_PRINT_Y(y));
}

void PrintJob::SELECT_PRINT_BODY_FONT(win::HDC dc) {
  // If the body font could not be made, the current font stays selected.
  if (fonts[kFontBody]) win::SelectObject(dc, fonts[kFontBody]);
}

// At 300 dots per inch a dot is 4.8 twips, hence 10 / 48. With the added 50 and truncation, 0
// gives 1 and 1440 gives 14450 / 48 = 301.
long TWIPS_TO_DOTS_X(long t) { return (t * 10 + 50) / 48; }
// The sign is turned because y falls down the page in twips but rises in dots: -1440 gives 14450 /
// 48 = 301.
long TWIPS_TO_DOTS_Y(long t) { return (50 - t * 10) / 48; }

void SET_PRINT_DUPLEX(PrintJob& job) {
  // This is the default only; a DuplexID entry in the INI file replaces it. Nothing is sent to a
  // driver without duplex support, with manual feed on, in a preview or without a context.
  int code = job.flip_facing_page ? 2 : 1;
  if ((job.fields_mask & win::DM_DUPLEX) && !job.manual_feed_option) {
    code = static_cast<int>(win::GetPrivateProfileInt("Marovane", "DuplexID", code, kIni));
    win::WORD value = static_cast<win::WORD>(code);
    if (job.printer_dc && !job.preview) win::Escape(job.printer_dc, win::ENABLEDUPLEX, 2, &value, nullptr);
  }
}

// --- the windows ---

win::BOOL ABORTDLG(win::HWND dlg, win::UINT message, win::WPARAM, win::LPARAM lParam) {
  switch (message) {
    case win::WM_INITDIALOG: {
      PrintJob* job = win::ParamPtr<PrintJob>(static_cast<win::DWORD>(lParam));
      win::SetPropObject(dlg, kJobProperty, job);
      // Set while the window is still being created, so PrintRun refuses a second run from this
      // moment.
      job->abort_window = dlg;
      if (job->preview) {
        job->preview_dialog = dlg;
        win::HWND main = win::GetWindow(dlg, win::GW_OWNER);
        win::RECT area{};
        // The preview covers its owner's client area. The corner is converted because the dialog
        // is placed in screen coordinates.
        if (main) {
          win::GetClientRect(main, &area);
          win::POINT corner{0, 0};
          win::ClientToScreen(main, &corner);
          win::MoveWindow(dlg, corner.x, corner.y, area.right, area.bottom, win::FALSE);
        }
        win::RECT client{};
        win::GetClientRect(dlg, &client);
        // Leaves a strip of 100 at the bottom, in which the OK button is placed 60 above the edge.
        win::MoveWindow(win::GetDlgItem(dlg, kPreviewPage), 2, 2, client.right - 25, client.bottom - 100, win::FALSE);
        win::HWND ok = win::GetDlgItem(dlg, win::IDOK);
        win::RECT button{};
        win::GetWindowRect(ok, &button);
        win::MoveWindow(ok, 10, client.bottom - 60, button.right - button.left, button.bottom - button.top, win::FALSE);
      }
      win::HWND focus = win::GetDlgItem(dlg, win::IDCANCEL);
      if (focus) win::SetFocus(focus);
      // FALSE tells the dialog manager that the focus was set here; TRUE would let it choose the
      // control.
      return win::FALSE;
    }
    case win::WM_COMMAND: {
      PrintJob* job = win::GetPropObject<PrintJob>(dlg, kJobProperty);
      if (!job) return win::FALSE;
      // Every command cancels, whichever control sent it. For a printout only the flags change:
      // ABORTPROC then returns false to the driver, and the window stays until PrintRun destroys
      // it.
      job->aborted = true;
      job->active = false;
      if (job->preview) win::EndDialog(dlg, 1);
      return win::TRUE;
    }
    case win::WM_PAINT: {
      // The preview draws the report's first page into its page control at each repaint.
      PrintJob* job = win::GetPropObject<PrintJob>(dlg, kJobProperty);
      // A paint that arrives while a job is under way is refused, so the report is not started
      // inside itself.
      if (!job || !job->preview || !job->preview_page || job->state != kNoJob) return win::FALSE;
      win::PAINTSTRUCT ps;
      // This pair only marks the dialog as painted. The page control is then invalidated as a
      // whole, so that its own BeginPaint is not clipped to a part.
      win::BeginPaint(dlg, &ps);
      win::EndPaint(dlg, &ps);
      win::HWND page = win::GetDlgItem(dlg, kPreviewPage);
      win::InvalidateRect(page, nullptr, win::TRUE);
      BEGIN_PREVIEW_PAINT(*job, dlg);
      win::RECT area{};
      win::GetClientRect(page, &area);
      // Done before the report runs, while the context still counts in pixels like the client
      // rectangle.
      win::FillRect(job->preview_dc, &area, win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH)));
      // Set anew at each repaint because NEW_PRINT_PAGE, or an earlier command, leaves active
      // false.
      job->active = true;
      job->aborted = false;
      job->preview_page(*job);
      END_PREVIEW_PAINT(*job, dlg);
      return win::TRUE;
    }
    case win::WM_NCDESTROY:
      win::RemovePropObject(dlg, kJobProperty);
      return win::FALSE;
  }
  return win::FALSE;
}

win::BOOL ABORTPROC(win::HDC dc, int code) {
  auto it = running_jobs().find(static_cast<win::WORD>(dc));
  // A context without a job gets TRUE, which lets the driver carry on.
  if (it == running_jobs().end()) return win::TRUE;
  kit::Shell& shell = *it->second.shell;
  PrintJob& job = *it->second.job;
  if (code != 0) show_print_error(shell, code, win::last_print_error(dc));
  win::MSG msg;
  // PeekMessage does not wait, so the loop ends when the queue is empty or a handled message has
  // cleared active.
  while (job.active && win::PeekMessage(&msg, win::HWND{}, 0, 0, win::PM_REMOVE)) {
    // Closing the program or a quit cancels the job first; the message comes back once the job has ended.
    if (msg.message == win::WM_QUIT || (msg.message == win::WM_CLOSE && msg.hwnd == shell.main_window)) {
      // The flags go first: with active false this loop takes no more messages, so the one posted
      // back waits for the program's own loop.
      job.aborted = true;
      job.active = false;
      if (msg.message == win::WM_QUIT)
        win::PostQuitMessage(static_cast<int>(msg.wParam));
      else
        win::PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      break;
    }
    // Gives the modeless window its dialog keys, such as Tab and Escape; a message it has handled
    // must not be dispatched again.
    if (job.abort_window && win::IsDialogMessage(job.abort_window, &msg)) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessage(&msg);
  }
  // False makes the driver stop spooling.
  return job.active;
}

void BEGIN_PREVIEW_PAINT(PrintJob& job, win::HWND dialog) {
  win::PAINTSTRUCT ps;
  // Only the context is kept; END_PREVIEW_PAINT puts it into a fresh PAINTSTRUCT. The two calls
  // must come in pairs, with the whole job between them.
  job.preview_dc = win::BeginPaint(win::GetDlgItem(dialog, kPreviewPage), &ps);
}

win::HDC GET_PREVIEW_DC(PrintJob& job) { return job.preview_dc; }

void END_PREVIEW_PAINT(PrintJob& job, win::HWND dialog) {
  win::PAINTSTRUCT ps{};
  ps.hdc = job.preview_dc;
  win::EndPaint(win::GetDlgItem(dialog, kPreviewPage), &ps);
  job.preview_dc = {};
}

PrintRun::PrintRun(kit::Shell& shell, PrintJob& job, win::HWND owner) : shell_(shell), job_(job) {
  // Either sign of another run, an open job or an open abort window, refuses this one. The caller
  // must test started() before printing.
  if (job.state != kNoJob || job.abort_window) {
    win::MessageBeep(0);
    return;
  }
  started_ = true;
  // Set before the window exists, so that a Cancel in it is not overwritten afterwards.
  job.active = true;
  job.aborted = false;
  window_ = win::CreateDialogParam(shell.instance, "AbortDlg", owner, ABORTDLG, win::ParamRef(&job));
  // If the window cannot be made, the job still runs, but without a Cancel. UpdateWindow paints it
  // at once instead of waiting for the message loop.
  if (window_) {
    win::ShowWindow(window_, win::SW_SHOW);
    win::UpdateWindow(window_);
  }
}

PrintRun::~PrintRun() {
  // A refused run must not touch the job, which belongs to another run.
  if (!started_) return;
  if (job_.state != kNoJob) {
    // Clearing active makes END_PRINT_JOB send ABORTDOC, so a half-drawn document is not
    // completed.
    job_.aborted = true;
    job_.active = false;
    END_PRINT_JOB(shell_, job_);
  }
  // The window goes after the job has ended, because ABORTPROC still passes messages to it until
  // then. Clearing abort_window allows the next run.
  if (window_) win::DestroyWindow(window_);
  job_.abort_window = {};
}

}  // namespace mrv::accessories

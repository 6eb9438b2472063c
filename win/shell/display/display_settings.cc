/*
 * Turns the ini file's text into the settings and GDI objects that the views share.
 * READ_DISPLAY_SETTINGS fills a fresh DisplaySettings, stores it in the shell, brings the bubble
 * help in line and then makes the objects, whose fonts depend on the stored settings.
 * FREE_DISPLAY_OBJECTS must run before the settings are read again, because new handles overwrite
 * the old ones. GET_CHAR_UNITS stands apart from this and derives the main window's default size
 * from the system font.
 */
#include "win/shell/display/display_settings.h"

#include <cctype>
#include <cstdio>

#include "platform/win/win16.h"
#include "win/shell/helpers/bubble_help.h"

namespace mrv::shell {
namespace {

// An empty value gives '\0', which matches none of the letters tested, so a missing key leaves its
// setting alone. The cast to unsigned char is needed because toupper is undefined for negative
// values.
char first_upper(const std::string& value) {
  return value.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
}

// Parses into a temporary, so a text with fewer than three numbers, such as "12, 5", changes
// nothing in font.
void read_font(const char* key, FontSize& font) {
  const std::string v = client_ini_text(key);
  FontSize f;
  if (std::sscanf(v.c_str(), "%d, %d, %d", &f.height, &f.width, &f.weight) == 3) font = f;
}

// Stores the number only when one was read and usable accepts it. Text after the number is
// ignored: "24 px" gives 24.
void read_int(const char* key, int& value, bool (*usable)(int)) {
  const std::string v = client_ini_text(key);
  int n = 0;
  if (std::sscanf(v.c_str(), "%d", &n) == 1 && usable(n)) value = n;
}

bool any(int) { return true; }

// Y/N keys with the value each letter gives.
void read_letter(const char* key, int& value, std::initializer_list<std::pair<char, int>> letters) {
  // A letter that is not in the list leaves value as it was.
  const char c = first_upper(client_ini_text(key));
  for (auto [letter, v] : letters)
    if (c == letter) value = v;
}

void read_bool(const char* key, bool& value) {
  const char c = first_upper(client_ini_text(key));
  if (c == 'Y') value = true;
  if (c == 'N') value = false;
}

// Expects d to hold the built-in values, as each key only overrides its own field.
void read_settings(Shell& shell, DisplaySettings& d) {
  read_font("DescriptionFont", d.description_font);
  read_font("TimeDateFont", d.time_date_font);
  read_int("DailyCellHeight", d.daily_cell_height, [](int n) { return n > 0; });
  {
    const std::string v = client_ini_text("BackgroundColor");
    int r, g, b;
    // The casts keep the low eight bits of each part, so 300 becomes 44.
    if (std::sscanf(v.c_str(), "%d %d %d", &r, &g, &b) == 3)
      d.background = win::RGB(static_cast<win::BYTE>(r), static_cast<win::BYTE>(g), static_cast<win::BYTE>(b));
  }
  // The button and flag keys here test just the letter that departs from the built-in value.
  if (first_upper(client_ini_text("DailyViewButtons")) == 'N') d.daily_buttons = 3;
  if (first_upper(client_ini_text("WeeklyViewButtons")) == 'Y') d.weekly_buttons = 64;
  if (first_upper(client_ini_text("PrintFlipFacingPage")) == 'Y') d.print_flip_facing_page = true;
  if (first_upper(client_ini_text("MonthlyButtons")) == 'Y') d.monthly_buttons = 64;
  read_int("DailyTimePeriod", d.daily_time_period, [](int n) { return n == 1 || n == 2 || n == 4; });
  read_int("DeleteMovieNumber", d.delete_movie, any);
  if (first_upper(client_ini_text("DailyShowDate")) == 'Y') d.daily_show_date = true;
  read_int("NonWorkPattern", d.nonwork_pattern, any);
  // The directory's hour replaces the built-in 7 before the ini keys are read, so it is what
  // remains when a key is missing or outside 0 to 23.
  const int top = shell.session.directory.settings.default_top_hour;
  d.top_hour_daily = d.top_hour_weekly = d.top_hour_monthly = top;
  auto hour = [](int n) { return n >= 0 && n <= 23; };
  read_int("TopHourDaily", d.top_hour_daily, hour);
  read_int("TopHourWeekly", d.top_hour_weekly, hour);
  read_int("TopHourMonthly", d.top_hour_monthly, hour);
  // The codes differ between the two views: 0 means both panes in the daily view but none in the
  // weekly one, where both is 6.
  read_letter("DailyDisplayEntry", d.daily_entries, {{'B', 0}, {'T', 2}, {'E', 4}});
  read_letter("WeeklyDisplayEntry", d.weekly_entries, {{'B', 6}, {'T', 2}, {'E', 4}, {'N', 0}});
  read_bool("WeeklyFYI", d.weekly_fyi);
  read_bool("WeeklyRolling", d.weekly_rolling);
  read_bool("DailyDOY", d.daily_day_of_year);
  read_letter("NavigatorOption", d.navigator, {{'Y', 1}, {'M', 0}});
}

constexpr const char* kStatusLetters = "YNQPZDUICFTAGSVJRMEBH";
// Counts from the front of kStatusLetters, so a new letter with a mask has to go before the M and
// raise this number.
constexpr int kMaskedLetters = 17;  // Y ... R have masks

// The accessory pictures and the system options word C bit that switches each accessory off, with the view
// picture shown in its place.
struct AccessoryPicture {
  const char* name;
  std::uint16_t off_bit;
  const char* instead;
};
constexpr AccessoryPicture kAccessories[] = {
    {"NamboxBMP", 0x4000, "DailyBMP"}, {"PinkpadBMP", 0x8000, "WeeklyBMP"}, {"ZapchatBMP", 0x2000, "MonthlyBMP"}};

// Needs shell.display to be filled in already, for the fonts.
void make_objects(Shell& shell) {
  DisplayObjects& o = shell.objects;
  o.header_blue = win::CreateSolidBrush(win::RGB(0, 0, 128));
  o.header_grey = win::CreateSolidBrush(win::RGB(128, 128, 128));
  o.blue = win::CreateSolidBrush(win::RGB(0, 0, 128));
  o.red = win::CreateSolidBrush(win::RGB(128, 0, 0));
  o.red2 = win::CreateSolidBrush(win::RGB(128, 0, 0));
  // Stock objects belong to the system and are therefore left out of FREE_DISPLAY_OBJECTS.
  o.white = win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH));
  o.light_grey = win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH));
  o.blue_pen = win::CreatePen(win::PS_SOLID, 1, win::RGB(0, 0, 128));
  o.light_grey_pen = win::CreatePen(win::PS_SOLID, 1, win::RGB(192, 192, 192));
  o.white_pen2 = win::CreatePen(win::PS_SOLID, 2, win::RGB(255, 255, 255));
  o.grey_pen = win::CreatePen(win::PS_SOLID, 1, win::RGB(128, 128, 128));
  o.grey_pen2 = win::CreatePen(win::PS_SOLID, 1, win::RGB(128, 128, 128));
  // A failed load still leaves an entry, holding a null handle.
  auto load = [&](const std::string& name) { o.bitmaps[name] = win::LoadBitmap(shell.instance, name.c_str()); };
  for (int i = 0; kStatusLetters[i]; ++i) {
    // The letter Y, for example, loads "Y_ST" and "Y_MK", while M loads just "M_ST".
    load(std::string(1, kStatusLetters[i]) + "_ST");
    if (i < kMaskedLetters) load(std::string(1, kStatusLetters[i]) + "_MK");
  }
  for (const char* name : {"LightGray", "New1BMP", "New2BMP", "New3BMP", "DailyBMP", "WeeklyBMP", "MonthlyBMP", "InBMP",
                           "OutBMP", "UserBMP", "PrintBMP", "NewBMP"})
    load(name);
  const std::uint16_t options_c = shell.session.directory.header.options_c;
  // A set bit means the accessory is off: with 0x4000 set, "NamboxBMP" is not loaded and has no
  // entry in the map.
  for (const AccessoryPicture& a : kAccessories)
    if (!(options_c & a.off_bit)) load(a.name);
  const FontSize& f = shell.display.description_font;
  o.description_font = win::CreateFont(f.height, f.width, 0, 0, f.weight, 0, 0, 0, 0, 7, 0, 0, 0, "Arial");
  // The bold font is the same one made 100 heavier, 600 for the built-in weight of 500.
  o.description_bold = win::CreateFont(f.height, f.width, 0, 0, f.weight + 100, 0, 0, 0, 0, 7, 0, 0, 0, "Arial");
  o.made = true;
}

}  // namespace

// The buffer limits a value to 127 characters; longer ones are cut.
std::string client_ini_text(const char* key, const char* fallback) {
  char buffer[128];
  win::GetPrivateProfileString(kClientSection, key, fallback, buffer, sizeof buffer, kClientIni);
  return buffer;
}

bool write_client_ini(const char* key, const std::string& value) {
  return win::WritePrivateProfileString(kClientSection, key, value.c_str(), kClientIni) != 0;
}

void READ_DISPLAY_SETTINGS(Shell& shell) {
  DisplaySettings d;
  read_settings(shell, d);
  shell.display = d;
  // A missing key counts as on. The toggle is called only on a difference, since calling it
  // regardless would reverse a state that already agrees.
  const bool auto_bubble = first_upper(client_ini_text("AutoBubbleDisplay")) != 'N';
  if (auto_bubble != shell.auto_bubble) TOGGLE_AUTO_BUBBLE_HELP(shell);
  make_objects(shell);
}

void FREE_DISPLAY_OBJECTS(Shell& shell) {
  DisplayObjects& o = shell.objects;
  // Makes a call before the objects exist, or a second call, do nothing.
  if (!o.made) return;
  for (win::HGDIOBJ obj :
       {win::HGDIOBJ(o.header_blue), win::HGDIOBJ(o.header_grey), win::HGDIOBJ(o.blue), win::HGDIOBJ(o.red),
        win::HGDIOBJ(o.red2), win::HGDIOBJ(o.blue_pen), win::HGDIOBJ(o.light_grey_pen), win::HGDIOBJ(o.white_pen2),
        win::HGDIOBJ(o.grey_pen), win::HGDIOBJ(o.grey_pen2), win::HGDIOBJ(o.description_font),
        win::HGDIOBJ(o.description_bold)})
    win::DeleteObject(obj);
  for (auto& [name, bitmap] : o.bitmaps)
    if (bitmap) win::DeleteObject(bitmap);
  // Clears made and the bitmap map along with the handles, so no deleted handle stays reachable.
  o = {};
}

// GetTextMetrics measures the font selected in the DC, so the system font is selected for the call
// and the caller's font put back. A font 8 wide and 16 high gives units of 2 and 2.
void GET_CHAR_UNITS(Shell& shell, win::HDC hdc, win::TEXTMETRIC* metrics, int* x, int* y) {
  win::HFONT old = win::SelectObject(hdc, win::HFONT(win::GetStockObject(win::SYSTEM_FONT)));
  win::GetTextMetrics(hdc, metrics);
  win::SelectObject(hdc, old);
  *x = std::max(1, metrics->tmAveCharWidth / 4);
  *y = std::max(1, metrics->tmHeight / 8);
  // The low byte of the version word is the major number and the next the minor one, so 0x0A03 is
  // 3.10.
  const bool windows_310 = (win::GetVersion() & 0xFFFF) == 0x0A03;
  shell.main_size = start_size(windows_310, *x, *y, win::GetSystemMetrics(win::SM_CXSCREEN));
}

win::SIZE start_size(bool windows_310, int x, int y, int screen_width) {
  if (windows_310 && x == y && screen_width >= 1024) return {830, 610};
  return {648, 488};
}

}  // namespace mrv::shell

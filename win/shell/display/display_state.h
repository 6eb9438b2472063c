// The display settings that every view shares, read once at start from [Marovane] of "Marovane.ini", and the
// drawing objects made from them (freed at exit); the main window's last saved rectangle.
#pragma once

#include <array>
#include <map>
#include <string>

#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/types.h"

namespace mrv::shell {

struct FontSize {
  int height = 15;
  int width = 6;
  int weight = 500;
  friend bool operator==(const FontSize&, const FontSize&) = default;
};

struct DisplaySettings {
  FontSize description_font;
  FontSize time_date_font;
  int daily_cell_height = 20;
  win::COLORREF background = win::RGB(255, 255, 128);
  int daily_buttons = 64;  // tool bar height, or a gap of 3 without one
  int weekly_buttons = 3;
  int monthly_buttons = 3;
  bool print_flip_facing_page = false;
  int daily_time_period = 4;  // quarter hours per row: 1, 2 or 4
  int delete_movie = 1;
  bool daily_show_date = false;
  int nonwork_pattern = 5;
  int top_hour_daily = 7;
  int top_hour_weekly = 7;
  int top_hour_monthly = 7;
  int daily_entries = 0;   // 0 both panes, 2 tasks only, 4 e-notes only
  int weekly_entries = 6;  // 6 both, 2 tasks, 4 e-notes, 0 none
  bool weekly_fyi = true;
  bool weekly_rolling = false;
  bool daily_day_of_year = false;
  int navigator = 1;  // 1 yearly, 0 two months
  friend bool operator==(const DisplaySettings&, const DisplaySettings&) = default;
};

struct DisplayObjects {
  win::HBRUSH header_blue, header_grey, blue, red, red2, white, light_grey;
  win::HPEN blue_pen, light_grey_pen, white_pen2, grey_pen, grey_pen2;
  std::map<std::string, win::HBITMAP> bitmaps;  // by resource name: the status bitmaps, masks, panel pictures
  win::HFONT description_font, description_bold;
  bool made = false;
};

}  // namespace mrv::shell

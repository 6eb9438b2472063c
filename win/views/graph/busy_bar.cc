/*
 * Builds the bar and hour scale as plain strings first and then puts them into dialog controls, so
 * the layout can be checked without a window. busy_bar_text walks the quarter hours, picks a
 * character from the busy map and passes it through HIGHLIGHT_BAR_CHAR, which overrides it inside
 * the selection. Bar and scale share the three leading characters and four characters an hour, and
 * must change together.
 */
#include "win/views/graph/busy_bar.h"

#include "platform/win/win16.h"
#include "store/base/bitmap.h"

namespace mrv::views {

namespace {

int minutes_of(HourMinute t) { return (t >> 8) * 60 + (t & 0xFF); }

bool busy_at(const SlotMap& map, int slot) { return slot < kSlotsPerDay && TEST_BIT(map.bits, slot); }

bool any_busy(const SlotMap& map, int from, int to) {
  for (int s = from; s < to && s < kSlotsPerDay; ++s)
    if (TEST_BIT(map.bits, s)) return true;
  return false;
}

}  // namespace

unsigned char HIGHLIGHT_BAR_CHAR(unsigned char c, const BarSelection& selection, HourMinute time) {
  if (!selection.on) return c;
  const int t = minutes_of(time);
  if (t < minutes_of(selection.start) || t >= minutes_of(selection.end)) return c;
  // The mark at a free hour's start also becomes the free character; only the busy block is told
  // apart.
  return c == kBarBusy ? kBarSelectedBusy : kBarSelectedFree;
}

std::string busy_bar_text(HourMinute first_shown, const SlotMap& busy, bool hour_marks, const BarSelection& selection) {
  const int first = (first_shown >> 8) * 4;
  std::string text = any_busy(busy, 0, first) ? " - " : "   ";
  int minutes = (first_shown >> 8) * 60 + (first_shown & 0xFF);
  for (int i = 0; i < kBarHours * 4; ++i, minutes += 15) {
    unsigned char c = ' ';
    // Busy is tested first, so a busy slot at the full hour shows the block and not the mark.
    if (busy_at(busy, first + i)) c = kBarBusy;
    else if (i % 4 == 0 && hour_marks) c = kBarHourMark;
    const HourMinute time = make_hour_minute(minutes / 60, minutes % 60);
    text += static_cast<char>(HIGHLIGHT_BAR_CHAR(c, selection, time));
  }
  // The bar closes with the quarter that starts the 13th hour: from 7:00 it is 28 + 48 = 76, or
  // 19:00. Busy time after it, from 77 on, goes into the " + ".
  const int closing = first + kBarHours * 4;
  text += static_cast<char>(busy_at(busy, closing) ? kBarBusy : hour_marks ? kBarHourMark : ' ');
  text += any_busy(busy, closing + 1, kSlotsPerDay) ? " + " : "   ";
  return text;
}

void FORMAT_BUSY_BAR_TEXT(win::HWND dialog, int control, HourMinute first_shown, const SlotMap& busy, bool hour_marks,
                          const BarSelection& selection) {
  win::SetDlgItemText(dialog, control, busy_bar_text(first_shown, busy, hour_marks, selection).c_str());
}

HourScale hour_scale_text(int first_hour, bool twenty_four_hours, const std::string& am, const std::string& pm) {
  HourScale scale{std::string(52, ' '), "   "};
  if (!twenty_four_hours) {
    // Padding and cutting to three characters keeps the line at 52 whatever the length of the
    // text.
    scale.letters.replace(2, 3, (am + "   ").substr(0, 3));
    scale.letters.replace(49, 3, (pm + "   ").substr(0, 3));
  }
  for (int h = first_hour; h <= first_hour + kBarHours; ++h) {
    int shown = h;
    // Hour 0 shows as 12, 13 as 1 and 24 as 12.
    if (!twenty_four_hours) shown = h > 12 ? h - 12 : h == 0 ? 12 : h;
    std::string number = std::to_string(shown);
    if (number.size() == 1) number += ' ';
    scale.numbers += number + "  ";
  }
  return scale;
}

void SET_HOUR_SCALE_TEXT(win::HWND dialog, int first_hour, bool twenty_four_hours, const std::string& am,
                         const std::string& pm) {
  const HourScale scale = hour_scale_text(first_hour, twenty_four_hours, am, pm);
  win::SetDlgItemText(dialog, 52, scale.letters.c_str());
  win::SetDlgItemText(dialog, 54, scale.numbers.c_str());
}

}  // namespace mrv::views

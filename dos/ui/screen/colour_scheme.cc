/*
 * Turns the chosen colour set into attribute values and, on EGA and VGA displays, into a loaded
 * palette. FILL_COLOUR_ROLES settles the set and fills client.colours; SET_COLOUR_SCHEME does that
 * first, then draws the empty framed screen and loads the palette. The display flags carry the
 * state between calls, above all whether the palette found at start has been saved and must be put
 * back.
 */
#include "dos/ui/screen/colour_scheme.h"

#include <cstring>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/screen/palette.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_write.h"

namespace mrv::dos::ui {
namespace {

constexpr std::uint8_t kMonoNormal = 0x07, kMonoBright = 0x0F, kMonoReverse = 0x70, kMonoReverseBright = 0x7F,
                       kMonoGrey = 0x77, kMonoBlinking = 0x8F, kMonoBlinkingReverse = 0xF0;

// Starts again from the default roles, so nothing from an earlier set remains. Only the blink bit
// is carried over, because the caller has already set it.
void fill_monochrome(ColourRoles& c) {
  const std::uint8_t blink = c.blink;
  c = ColourRoles{};
  c.blink = blink;
  c.background = kMonoNormal;
  c.menu_item = kMonoNormal;
  c.menu_hot = kMonoBright;
  c.highlight = kMonoReverse;
  c.key_line = kMonoReverse;
  c.key_line_key = kMonoReverseBright;
  c.key_line_third = kMonoBlinkingReverse;
  c.message = kMonoReverseBright;
  c.prompt_text = kMonoReverse;
  c.prompt_input = kMonoBright;
  c.list_normal = kMonoNormal;
  c.list_highlight = kMonoReverse;
  c.list_group = kMonoBright;
  c.list_in = kMonoNormal;
  c.list_out = kMonoBright;
  c.detail = kMonoBright;
  c.banner_bracket = kMonoNormal;
  c.banner_kind = kMonoBright;
  c.banner_name = kMonoBright;
  c.wait_line = kMonoBlinking;
  c.exit_box = kMonoReverse;
  c.help_title = kMonoBright;
  c.help_text = kMonoNormal;
  c.clock = kMonoBright;
  c.panel = kMonoNormal;
  c.weekday = kMonoBright;
  c.today = kMonoReverse;
  c.busy_day = kMonoBright;
  c.holiday = kMonoGrey;
  c.vacation = kMonoGrey;
  c.special_day = kMonoGrey;
  c.multi_day = kMonoGrey;
  c.other_month = kMonoNormal;
}

// Lists just what a set changes from the default roles; set 0 has no branch and takes the defaults
// whole. Set 4, for example, changes menu_item to 0x5B but leaves weekday alone.
void fill_colour_table(ColourRoles& c, std::uint8_t set) {
  const std::uint8_t blink = c.blink;
  c = ColourRoles{};
  c.blink = blink;
  if (set == 1) {
    c.menu_hot = 0x1E;
    c.help_title = 0x1E;
    c.banner_kind = 0x1B;
    c.clock = 0x1B;
    c.weekday = 0x1B;
  } else if (set == 4) {
    c.background = 0x57;
    c.menu_item = 0x5B;
    c.menu_hot = 0x5E;
    c.key_line = 0x4F;
    c.message = 0x4E;
    c.highlight = 0x6F;
    c.list_highlight = 0x6F;
    c.panel = 0x57;
  } else if (set == 3) {
    c.weekday = 0x39;
  }
}

constexpr std::uint8_t kDefaultPalette[18] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                              0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00, 0x0F};
// Set 3: a deep blue ground and softer cyan accents.
constexpr std::uint8_t kSet3Palette[18] = {0x00, 0x08, 0x02, 0x1B, 0x04, 0x05, 0x14, 0x07, 0x38,
                                           0x09, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00, 0x0F};
// Set 4: magenta grounds toned to plum, a warmer red.
constexpr std::uint8_t kSet4Palette[18] = {0x00, 0x01, 0x02, 0x03, 0x24, 0x0D, 0x14, 0x07, 0x38,
                                           0x39, 0x3A, 0x3B, 0x34, 0x2D, 0x3E, 0x3F, 0x00, 0x0F};

bool has_palette(const rt::ScreenState& s) {
  return s.colour && (s.adapter_type == rt::kEga || s.adapter_type == rt::kVga);
}

// Wide mode and the monochrome set 2 keep the palette the machine already has.
void load_set_palette(Client& client) {
  const DisplayFlags& d = client.display;
  if (d.wide || d.colour_set == 2) return;
  load_screen_palette(client, colour_set_palette(d.colour_set));
}

}  // namespace

const std::uint8_t* colour_set_palette(std::uint8_t colour_set) {
  if (colour_set == 3) return kSet3Palette;
  if (colour_set == 4) return kSet4Palette;
  return kDefaultPalette;
}

bool load_screen_palette(Client& client, const std::uint8_t* bytes) {
  rt::Runtime& rt = client.rt;
  DisplayFlags& d = client.display;
  if (!has_palette(rt.screen)) return false;
  if (d.palette_records.segment == 0) {
    // Three paragraphs are 48 bytes, enough for two records of 24: the palette found at start,
    // then the one being loaded. They are allocated once and reused by later calls.
    const std::uint32_t at = rt::ALLOCATE_PARAGRAPHS(rt, 3);
    if (at == 0) return false;
    d.palette_records = vpc::FarPtr{0, static_cast<std::uint16_t>(at)};
  }
  const vpc::FarPtr found = d.palette_records, set{static_cast<std::uint16_t>(found.offset + 24), found.segment};
  // Read only while no palette of ours is loaded. A second read, when a screen loads its palette
  // over the set's, would save the set's colours as the ones to restore.
  if (!d.restore_palette) rt::GET_PALETTE(rt, found);
  std::memcpy(rt.machine.at(set.segment, set.offset), bytes, 18);
  rt::SET_PALETTE(rt, set);
  d.restore_palette = true;
  d.palette_kept = true;
  return true;
}

// Where the set has no palette of its own, going back means the one found at start; that does
// nothing if none was loaded.
void reload_set_palette(Client& client) {
  const DisplayFlags& d = client.display;
  if (d.wide || d.colour_set == 2) RESTORE_COLOUR_PALETTE(client);
  else load_set_palette(client);
}

void RESTORE_COLOUR_PALETTE(Client& client) {
  DisplayFlags& d = client.display;
  if (!d.restore_palette) return;
  rt::SET_PALETTE(client.rt, d.palette_records);
  // Cleared so that the next load saves the current palette afresh; the memory for the records is
  // kept.
  d.restore_palette = false;
  d.palette_kept = false;
}

void FILL_COLOUR_ROLES(Client& client) {
  DisplayFlags& d = client.display;
  std::uint16_t set = d.popped_up ? d.notifier_colour_set : d.requested_set;
  // Only the low three bits choose the set: 0x14 gives 4.
  set &= 0x07;
  // Once on, wide stays on through later calls, as does black_and_white below.
  d.wide = d.wide || set == 5;
  d.extended_palette = set == 6 ? 6 : set == 7 ? 7 : 0;
  // 5 is set 0 with the wide flag, and 6 and 7 are the monochrome set with an extended palette
  // number, so only 0 to 4 go on from here.
  if (set == 5) set = 0;
  if (set == 6 || set == 7) set = 2;
  if (d.popped_up) {
    d.black_and_white = d.black_and_white || (d.notifier_flags & kNotifierBlackAndWhite) != 0;
    client.rt.screen.snow = (d.notifier_flags & kNotifierSnowCheck) != 0;
  }
  const bool monochrome = client.rt.screen.video_mode == 7 || d.black_and_white || set == 2;
  // Has to come before either fill function, since both carry this value over.
  client.colours.blink = d.blinking_highlights ? 0x80 : 0x00;
  if (monochrome) {
    fill_monochrome(client.colours);
    d.colour_set = 2;
    return;
  }
  d.colour_set = static_cast<std::uint8_t>(set);
  fill_colour_table(client.colours, d.colour_set);
}

void SET_COLOUR_SCHEME(Client& client) {
  FILL_COLOUR_ROLES(client);
  rt::Runtime& rt = client.rt;
  rt::SET_BORDER_COLOUR(rt, 1);
  // Set before the clear, so that the empty screen takes the background colour.
  rt.screen.attribute = client.colours.background;
  rt::CLEAR_SCREEN(rt);
  rt.screen.column = 0;
  rt.screen.row = 0;
  // The fifth entry, the upper half block, runs along the top edge; the others are full blocks.
  static constexpr std::uint8_t kFrame[8] = {0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDB, 0xDB, 0xDB};
  rt::DRAW_SCREEN_BOX(rt, 80, 25, 0x200, kFrame);
  // Comes before the palette is loaded, because loading depends on the adapter type.
  rt::DETECT_VIDEO_ADAPTER(rt);
  load_set_palette(client);
}

}  // namespace mrv::dos::ui

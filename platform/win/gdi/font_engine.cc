/*
 * Turns a font request into a ready font with metrics and glyph bitmaps. FontEngine::realize
 * reduces the LOGFONT to a key, returns the cached font on a hit, and on a miss builds a
 * NominalFont by arithmetic or a FreeTypeFont from an installed face. Either constructor fills
 * metrics_ and outline_ completely, while glyph bitmaps are made later, one byte value at a time,
 * when RealFont::glyph first asks for them. The FreeType library and the fontconfig configuration
 * start with the first font that is not nominal and are then shared by the later ones, so they
 * must outlive those fonts.
 */
#include "platform/win/gdi/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <tuple>

#include "platform/win/core/codepage.h"

namespace mrv::win {
namespace {

constexpr const char* kSans = "Liberation Sans";
constexpr const char* kMono = "DejaVu Sans Mono";
// Stands in for an lfHeight of 0, and is a cell height, not an em height.
constexpr int kDefaultHeight = 16;

// The cast to unsigned char matters: tolower is undefined for negative values, which a plain char
// above 127 can be.
std::string lower(const char* s) {
  std::string out;
  for (; *s; ++s) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*s))));
  return out;
}

// The character set decides first, then the face name, then the pitch bits, so "Courier" asked for
// with VARIABLE_PITCH is still fixed. The low two bits of lfPitchAndFamily are the pitch and the
// high four the family: 0x31 gives FIXED_PITCH and FF_MODERN.
bool wants_fixed(const LOGFONT& lf) {
  static const char* const kFixedFaces[] = {"courier", "courier new", "terminal", "fixedsys", "lucida console"};
  std::string face = lower(lf.lfFaceName);
  if (lf.lfCharSet == OEM_CHARSET) return true;
  if (std::find(std::begin(kFixedFaces), std::end(kFixedFaces), face) != std::end(kFixedFaces)) return true;
  return (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN;
}

// FW_DONTCARE and negative weights become 400, so requests for 0 and for 400 share one cache
// entry.
int weight_of(const LOGFONT& lf) { return lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL; }

char32_t character_of(BYTE charset, BYTE c) { return charset == OEM_CHARSET ? oem_glyph(c) : ansi_glyph(c); }

// A character that draws nothing and takes no room: the ANSI control codes.
bool is_control(BYTE charset, BYTE c) { return charset != OEM_CHARSET && c < 0x20; }

// The face reported is the name requested, not the family it maps to. The character set is
// narrowed to OEM or ANSI, and the glyph code later tests this narrowed value.
void fill_common(FontMetrics& m, const LOGFONT& lf) {
  m.weight = weight_of(lf);
  m.italic = lf.lfItalic != 0;
  m.underline = lf.lfUnderline != 0;
  m.strike_out = lf.lfStrikeOut != 0;
  m.fixed_pitch = wants_fixed(lf);
  m.family = m.fixed_pitch ? FF_MODERN : FF_SWISS;
  m.char_set = lf.lfCharSet == OEM_CHARSET ? OEM_CHARSET : ANSI_CHARSET;
  m.face = lf.lfFaceName[0] ? lf.lfFaceName : "System";
}

class NominalFont : public RealFont {
 public:
  // The sign of the height is ignored here, so -13 and 13 both give a cell of 13, with descent 3,
  // ascent 10 and, without a requested width, an average width of 6.
  explicit NominalFont(const LOGFONT& lf) {
    int cell = lf.lfHeight > 0 ? lf.lfHeight : lf.lfHeight < 0 ? -lf.lfHeight : kDefaultHeight;
    fill_common(metrics_, lf);
    metrics_.height = cell;
    metrics_.descent = cell / 4;
    metrics_.ascent = cell - metrics_.descent;
    metrics_.ave_width = lf.lfWidth > 0 ? lf.lfWidth : std::max(1, cell / 2);
    metrics_.max_width = metrics_.ave_width;
    outline_.family = mapped_family(lf);
    outline_.em_y = metrics_.ascent;
    outline_.em_x = metrics_.ascent;
  }

 protected:
  // The box leaves one blank column on the right and one blank row at the top of the ascent, so
  // neighbours stay apart. A cell of 16 has ascent 12 and advance 8, and its box is 7 by 11,
  // standing on the baseline. The space and the ANSI no-break space advance without ink.
  Glyph make_glyph(BYTE c) const override {
    Glyph g;
    if (is_control(metrics_.char_set, c)) return g;
    g.advance = metrics_.ave_width;
    if (c == ' ' || (metrics_.char_set != OEM_CHARSET && c == 0xA0)) return g;
    g.width = std::max(1, g.advance - 1);
    g.height = std::max(1, metrics_.ascent - 1);
    g.top = g.height;
    g.ink.assign(static_cast<std::size_t>(g.width) * g.height, 1);
    return g;
  }
};

}  // namespace

std::string mapped_family(const LOGFONT& lf) { return wants_fixed(lf) ? kMono : kSans; }

// The optional tells a glyph not yet made from one made without ink, so blank glyphs are not
// rendered again. The returned reference points into the font and holds as long as the font does.
const Glyph& RealFont::glyph(BYTE c) const {
  std::optional<Glyph>& slot = glyphs_[c];
  if (!slot) slot = make_glyph(c);
  return *slot;
}

struct FontEngine::FreeType {
  FT_Library library = nullptr;
  FcConfig* config = nullptr;  // our own, so that nothing of fontconfig outlives the engine
  FreeType() {
    if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType does not start");
    config = FcInitLoadConfigAndFonts();
    if (!config) {
      // The destructor does not run when the constructor throws, so the library is released by
      // hand here.
      FT_Done_FreeType(library);
      throw std::runtime_error("fontconfig does not start");
    }
  }
  ~FreeType() {
    FcConfigDestroy(config);
    FT_Done_FreeType(library);
  }
};

namespace {

// The file of the family in that weight and slant, by fontconfig.
std::pair<std::string, int> find_file(FcConfig* config, const std::string& family, int weight, bool italic) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Fontconfig has a weight scale of its own, so the 100 to 900 value is converted first.
  FcPatternAddInteger(pattern, FC_WEIGHT, static_cast<int>(FcWeightFromOpenTypeDouble(weight)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // FcFontMatch expects both substitutions to have been made on the pattern.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* file = nullptr;
  FcChar8* found = nullptr;
  int index = 0;
  std::pair<std::string, int> out;
  // FcFontMatch returns the nearest font even when the family is absent, so the name is compared
  // and a substitute is refused. The strings belong to the match and must be copied into out
  // before it is destroyed.
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
      family == reinterpret_cast<const char*>(found)) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    out = {reinterpret_cast<const char*>(file), index};
  }
  if (match) FcPatternDestroy(match);
  if (out.first.empty()) throw std::runtime_error("the font " + family + " is not installed");
  return out;
}

// The ink's first and last columns, trimmed of blank ones; false for a glyph without ink.
bool ink_span(const Glyph& g, int* first, int* last) {
  *first = g.width;
  *last = -1;
  // The starting values lie outside the bitmap, so a blank or zero-sized glyph leaves last at -1,
  // which the return value tests.
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.ink[static_cast<std::size_t>(y) * g.width + x]) {
        *first = std::min(*first, x);
        *last = std::max(*last, x);
      }
  return *last >= 0;
}

// The glyph's ink ORed with itself one column to the right; the advance grows by that column.
void strike_twice(Glyph& g) {
  // A space keeps its advance, since there is no ink to thicken.
  if (g.width == 0) return;
  // The row length changes with the width, so the ink goes to a new buffer; a row 101 becomes
  // 1111.
  std::vector<BYTE> ink(static_cast<std::size_t>(g.width + 1) * g.height, 0);
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.ink[static_cast<std::size_t>(y) * g.width + x]) {
        ink[static_cast<std::size_t>(y) * (g.width + 1) + x] = 1;
        ink[static_cast<std::size_t>(y) * (g.width + 1) + x + 1] = 1;
      }
  g.ink = std::move(ink);
  ++g.width;
  ++g.advance;
}

// A proportional glyph keeps to a cell of its own, as in a bitmap font: its ink starts at or after the pen and
// ends at least one column before the next pen position, widening the advance where the outline's rounded
// advance leaves no blank column. Hinted outlines at dialog sizes otherwise let "12" and "WW" touch.
void keep_to_own_cell(Glyph& g) {
  // With left -1, ink in columns 0 to 5 and advance 6, the glyph moves to left 0, its ink ends at
  // 6 and the advance becomes 7. Glyphs without ink keep their advance.
  int first, last;
  if (!ink_span(g, &first, &last)) return;
  int left = g.left + first;
  if (left < 0) g.left -= left, left = 0;
  int ink_end = left + (last - first) + 1;
  g.advance = std::max(g.advance, ink_end + 1);
}

class FreeTypeFont : public RealFont {
 public:
  FreeTypeFont(FT_Library library, FcConfig* config, const LOGFONT& lf) {
    fill_common(metrics_, lf);
    // A bold proportional font is the regular face struck twice, one column apart, as Windows made bold from
    // its bitmap fonts: hinting the bold outline at dialog sizes gives stems of one, two and three columns.
    embolden_ = !metrics_.fixed_pitch && weight_of(lf) >= FW_SEMIBOLD;
    auto [file, index] = find_file(config, mapped_family(lf), embolden_ ? FW_NORMAL : weight_of(lf), lf.lfItalic != 0);
    if (FT_New_Face(library, file.c_str(), index, &face_)) throw std::runtime_error("FreeType cannot open " + file);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    double upem = face_->units_per_EM;
    // The descent counts downwards as a positive number in the OS/2 table, but the face's
    // descender is negative, hence the minus sign in the fallback.
    double win_ascent = os2 ? os2->usWinAscent : face_->ascender;
    double win_descent = os2 ? os2->usWinDescent : -face_->descender;
    double avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;

    double em;
    // The em is given and the cell follows from it. With 1000 units per em, ascent 900 and descent
    // 300, a height of -20 gives ascent 18, descent 6 and cell 24.
    if (lf.lfHeight < 0) {
      em = -lf.lfHeight;
      metrics_.ascent = static_cast<int>(std::lround(win_ascent * em / upem));
      metrics_.descent = static_cast<int>(std::lround(win_descent * em / upem));
      metrics_.height = metrics_.ascent + metrics_.descent;
    } else {
      metrics_.height = lf.lfHeight > 0 ? lf.lfHeight : kDefaultHeight;
      // The reverse case: the cell is given and the em is solved from it, so with the same face a
      // height of 24 gives an em of 20.
      em = metrics_.height * upem / (win_ascent + win_descent);
      metrics_.ascent = static_cast<int>(std::lround(win_ascent * em / upem));
      // Taken by subtraction, so that rounding cannot make ascent and descent miss the requested
      // cell height.
      metrics_.descent = metrics_.height - metrics_.ascent;
    }
    metrics_.internal_leading = std::max(0, metrics_.height - static_cast<int>(std::lround(em)));
    double line_gap = face_->height - (face_->ascender - face_->descender);
    // The part of the line gap that the taller Windows cell already covers is not counted twice. A
    // gap of 200 units, a cell of 1200 and ascender to descender of 1100 leave 100, or 2 pixels at
    // an em of 20.
    double extra = line_gap - ((win_ascent + win_descent) - (face_->ascender - face_->descender));
    metrics_.external_leading = std::max(0, static_cast<int>(std::lround(extra * em / upem)));

    double natural_avg = avg * em / upem;
    // Only the horizontal em is scaled: at em 20 with a natural average of 10, a requested width
    // of 8 gives 16 across and still 20 up.
    double em_x = lf.lfWidth > 0 ? em * lf.lfWidth / natural_avg : em;
    // The extra column for a struck bold matches the one strike_twice adds to the advance.
    metrics_.ave_width = lf.lfWidth > 0 ? lf.lfWidth : std::max(1, static_cast<int>(std::lround(natural_avg)) + embolden_);
    // Sizes are in 64ths of a point, and at 72 dots per inch a point is one pixel.
    FT_Set_Char_Size(face_, static_cast<FT_F26Dot6>(std::lround(em_x * 64)), static_cast<FT_F26Dot6>(std::lround(em * 64)),
                     72, 72);
    outline_.family = mapped_family(lf);
    outline_.em_x = em_x;
    outline_.em_y = em;
    // A struck bold was opened from the regular file, so the real bold file is looked up for
    // outline devices.
    std::tie(outline_.file, outline_.index) =
        embolden_ ? find_file(config, mapped_family(lf), weight_of(lf), lf.lfItalic != 0) : std::pair{file, index};
    metrics_.max_width =
        metrics_.fixed_pitch ? metrics_.ave_width
                             : static_cast<int>(std::lround((face_->bbox.xMax - face_->bbox.xMin) * em_x / upem));
    // Must come after FT_Set_Char_Size, because it renders a glyph at the final size.
    if (metrics_.fixed_pitch) fit_cell_to_block();
  }
  ~FreeTypeFont() override { FT_Done_Face(face_); }

 protected:
  Glyph make_glyph(BYTE c) const override {
    Glyph g;
    if (is_control(metrics_.char_set, c)) return g;
    // A character the face lacks gets index 0, the face's missing-glyph shape. A glyph that fails
    // to load comes back empty, with no advance.
    FT_UInt index = FT_Get_Char_Index(face_, character_of(metrics_.char_set, c));
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO)) return g;
    FT_GlyphSlot slot = face_->glyph;
    // Adding 32 before the shift rounds 64ths to the nearest pixel: 480 is 7.5 and gives 8.
    g.advance = metrics_.fixed_pitch ? metrics_.ave_width : static_cast<int>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.ink.resize(static_cast<std::size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
      // Rows are pitch bytes apart, which may include padding. Pixels are packed from the top bit
      // down, so column 10 is bit 5 of byte 1.
      const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
      for (int x = 0; x < g.width; ++x) g.ink[static_cast<std::size_t>(y) * g.width + x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    // Striking comes first, so that the cell is fitted around the thickened ink.
    if (embolden_) strike_twice(g);
    if (!metrics_.fixed_pitch) keep_to_own_cell(g);
    return g;
  }

 private:
  // Character cells of a fixed font tile like a text screen's: the full block (OEM 219) fills the cell exactly,
  // whatever way the hinting rounded its top, so block and box characters join from cell to cell.
  void fit_cell_to_block() {
    FT_UInt block = FT_Get_Char_Index(face_, 0x2588);
    if (!block || FT_Load_Glyph(face_, block, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO)) return;
    const FT_GlyphSlot slot = face_->glyph;
    // Only a block exactly as tall as the cell is used. With height 16 and the block's top 13
    // above the baseline, ascent becomes 13 and descent 3, while the height stays.
    if (static_cast<int>(slot->bitmap.rows) != metrics_.height) return;
    metrics_.ascent = slot->bitmap_top;
    metrics_.descent = metrics_.height - metrics_.ascent;
  }

  // Each load overwrites the face's single glyph slot, so make_glyph copies the bitmap out before
  // returning.
  FT_Face face_ = nullptr;
  bool embolden_ = false;
};

}  // namespace

FontEngine::FontEngine(bool nominal) : nominal_(nominal) {}
// Defaulted here, where FreeType is a complete type. Members are destroyed in reverse order, so
// fonts_ releases its faces before freetype_ closes the library.
FontEngine::~FontEngine() = default;

// Escapement, orientation, precision and quality are not in the key, so requests differing only in
// those share a font. Entries are never removed, so the reference lasts as long as the engine.
const RealFont& FontEngine::realize(const LOGFONT& lf) {
  Key key{lf.lfHeight, lf.lfWidth, weight_of(lf), lf.lfItalic != 0, lf.lfUnderline != 0, lf.lfStrikeOut != 0,
          lf.lfCharSet, lf.lfPitchAndFamily, lower(lf.lfFaceName)};
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return *it->second;
  std::unique_ptr<RealFont> font;
  if (nominal_) {
    font = std::make_unique<NominalFont>(lf);
  } else {
    if (!freetype_) freetype_ = std::make_unique<FreeType>();
    font = std::make_unique<FreeTypeFont>(freetype_->library, freetype_->config, lf);
  }
  return *fonts_.emplace(key, std::move(font)).first->second;
}

}  // namespace mrv::win

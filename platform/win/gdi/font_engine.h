// FontEngine: turns a LOGFONT into a realised font with metrics and 1-bit glyphs.
//
// Faces map as the system expects: "Arial", "Helv", "MS Sans Serif" and "System" (and any proportional face) to
// Liberation Sans; fixed faces, fixed-pitch requests and the OEM character set to DejaVu Sans Mono. Glyphs come
// from FreeType without anti-aliasing, so every pixel is either ink or not and pixel probes are exact. A
// positive height is the cell height (ascent + descent), a negative one the em height; a width other than 0
// scales the face so that its average character width is that width. A fixed-pitch font advances every
// character by its average width.
//
// Nominal mode: metrics come from the request alone (cell = height, ascent = 3/4 of it, every character the
// average width, which is the requested width or half the height) and a glyph is a box, so layouts in tests do
// not depend on the fonts installed.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/win/gdi/gdi_objects.h"
#include "platform/win/core/types.h"

namespace mrv::win {

struct FontMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;
  int external_leading = 0;
  int ave_width = 0;
  int max_width = 0;
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  bool fixed_pitch = false;
  BYTE family = FF_SWISS;
  BYTE char_set = ANSI_CHARSET;
  std::string face;
};

struct Glyph {
  int advance = 0;
  int left = 0;    // from the pen position to the first column of the bitmap
  int top = 0;     // from the baseline up to the first row
  int width = 0;
  int height = 0;
  std::vector<BYTE> ink;  // width * height, 1 where the glyph has ink
};

// Where a font's outlines come from, for a device that draws text as text (the printer's page): the font file
// (empty for a nominal font), its face index and the em size in device units across and up. bold: the
// screen's bold made by striking the regular face twice, where an outline device takes the bold face.
struct FontOutline {
  std::string file;
  int index = 0;
  double em_x = 0;
  double em_y = 0;
  std::string family;
};

class RealFont {
 public:
  virtual ~RealFont() = default;
  const FontMetrics& metrics() const { return metrics_; }
  const FontOutline& outline() const { return outline_; }
  const Glyph& glyph(BYTE c) const;
  int advance(BYTE c) const { return glyph(c).advance; }

 protected:
  virtual Glyph make_glyph(BYTE c) const = 0;
  FontMetrics metrics_;
  FontOutline outline_;

 private:
  mutable std::array<std::optional<Glyph>, 256> glyphs_;
};

class FontEngine {
 public:
  explicit FontEngine(bool nominal);
  ~FontEngine();
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  const RealFont& realize(const LOGFONT& lf);
  bool nominal() const { return nominal_; }

 private:
  using Key = std::tuple<int, int, int, int, int, int, BYTE, BYTE, std::string>;
  bool nominal_;
  struct FreeType;
  std::unique_ptr<FreeType> freetype_;
  std::map<Key, std::unique_ptr<RealFont>> fonts_;
};

// The family a face request maps to (for GetTextFace and the tests).
std::string mapped_family(const LOGFONT& lf);

}  // namespace mrv::win

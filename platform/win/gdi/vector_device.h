// A device that keeps drawing as shapes rather than pixels: the printer's page. A device context on one hands
// it every call in device units after the map mode, clip and objects are applied, so text stays text (at the
// glyph places of the layer's own font metrics), rules and boxes stay vectors and bitmaps become images.
#pragma once

#include <string>
#include <vector>

#include "platform/win/gdi/font_engine.h"
#include "platform/win/gdi/raster.h"
#include "platform/win/gdi/region.h"
#include "platform/win/gdi/surface.h"
#include "platform/win/core/types.h"

namespace mrv::win {

class VectorDevice {
 public:
  virtual ~VectorDevice() = default;
  virtual RECT bounds() const = 0;          // the drawable page, device units from (0, 0)
  virtual int device_caps(int index) const = 0;
  // The area in the paint (a pattern paint gives its mean colour, as a printer's halftone would).
  virtual void fill(const Region& area, const Paint& paint) = 0;
  // A straight line of the given width, its ends square.
  virtual void line(POINT from, POINT to, int width, COLORREF color, const Region& clip) = 0;
  // Characters of the font (ANSI or OEM bytes), the first at origin on the baseline, each at its advance.
  virtual void text(POINT origin, const std::string& bytes, const std::vector<int>& advances, const RealFont& font,
                    COLORREF color, const Region& clip) = 0;
  virtual void image(const RECT& destination, const Surface& pixels, const Region& clip) = 0;
};

}  // namespace mrv::win

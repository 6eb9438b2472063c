/*
 * Packs the surface's pixels into a tight RGB buffer and hands it to libpng's simplified API.
 */
#include "platform/win/gdi/png_writer.h"

#include <png.h>

#include <stdexcept>
#include <vector>

namespace mrv::win {

void write_png(const Surface& surface, const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width());
  image.height = static_cast<png_uint_32>(surface.height());
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(static_cast<std::size_t>(surface.width()) * surface.height() * 3);
  std::size_t i = 0;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      COLORREF c = surface.row(y)[x];
      rgb[i++] = GetRValue(c);
      rgb[i++] = GetGValue(c);
      rgb[i++] = GetBValue(c);
    }
  }
  // A row stride of 0 tells libpng that the rows follow each other without padding, as the loop
  // above lays them out.
  bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  std::string why = image.message;
  // The image is released before the throw, so a failed write frees libpng's state as well.
  png_image_free(&image);
  if (!ok) throw std::runtime_error("cannot write " + path + ": " + why);
}

}  // namespace mrv::win

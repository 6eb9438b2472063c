/*
 * Decodes a PNG through libpng's simplified interface into one colour and one covered flag per
 * pixel, turning either failing step into a ScriptError.
 */
#include "platform/win/rc/png_image.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "platform/win/rc/rc_lexer.h"

namespace mrv::win::rc {

Picture read_png(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    throw ScriptError(path + ": not a readable PNG file (" + image.message + ")");
  // Must be set before PNG_IMAGE_SIZE, which computes the buffer size from the format.
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    throw ScriptError(path + ": " + message);
  }
  Picture p;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    p.color.push_back(RGB(rgba[i], rgba[i + 1], rgba[i + 2]));
    // Alpha 128 counts as covered, 127 does not; partial transparency is lost.
    p.opaque.push_back(rgba[i + 3] >= 128 ? 1 : 0);
  }
  return p;
}

}  // namespace mrv::win::rc

/*
 * Joins numbered text 324 and the path, then leaves by SHOW_FATAL_ERROR's exception, so callers
 * never resume.
 */
#include "store/files/damaged_file.h"

#include <string>

#include "store/files/file_layer.h"
#include "store/base/texts.h"

namespace mrv {

void report_damaged_file(Session& session, std::string_view path) {
  std::string text(text_by_number(324));
  text += path;
  SHOW_FATAL_ERROR(session, text, text_by_number(322));
}

}  // namespace mrv

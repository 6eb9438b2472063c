/*
 * Zeroes each argument after argv[0] in place, over its own string length.
 */
#include "platform/dos/console/hidden_arguments.h"

#include <cstring>

namespace mrv::vpc {

void hide_program_arguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) std::memset(argv[i], 0, std::strlen(argv[i]));
}

}  // namespace mrv::vpc

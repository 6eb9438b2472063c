// A text a test expects, kept as a golden file in the source tree: the text equals the file's, or, with
// MRV_UPDATE_GOLDEN set, the file is written anew from it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace mrv::testing {

// `path` below the source tree, e.g. "win/views/daily/golden/both_panes.txt".
inline void expect_golden_file(const std::string& path, const std::string& text) {
  const std::string full = std::string(MRV_SOURCE_DIR) + "/" + path;
  if (std::getenv("MRV_UPDATE_GOLDEN")) {
    std::ofstream(full) << text;
    return;
  }
  std::ifstream in(full);
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(text, golden.str()) << full;
}

}  // namespace mrv::testing

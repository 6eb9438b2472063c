// Build step: turns store/base/texts.txt into a C++ table (one source for every program's texts). The file must stay
// sorted by number with its comments at the top, so that texts added on parallel branches merge cleanly.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/common/numbered_texts.h"

static std::string c_literal(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gen_texts texts.txt out.cc\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::map<int, std::string> texts;
  try {
    texts = mrv::read_numbered_texts(in, argv[1]);
  } catch (const mrv::BadTextsFile& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::ofstream out(argv[2]);
  out << "// Generated from texts.txt; do not edit.\n#include <cstddef>\n"
      << "namespace mrv::generated {\nstruct NumberedText { int number; const char* text; std::size_t size; };\n"
      << "extern const NumberedText kTexts[];\nextern const std::size_t kTextCount;\nconst NumberedText kTexts[] = {\n";
  for (auto& [n, t] : texts) out << "  {" << n << ", " << c_literal(t) << ", " << t.size() << "},\n";
  out << "};\nconst std::size_t kTextCount = " << texts.size() << ";\n}\n";
  return 0;
}

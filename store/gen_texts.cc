// Build step: turns store/texts.txt into a C++ table (one source for every program's texts).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

static std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char c = s[++i];
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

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
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (line.empty() || line[0] == '#') continue;
    auto tab = line.find('\t');
    if (tab == std::string::npos) {
      std::cerr << argv[1] << ":" << line_no << ": no tab after the number\n";
      return 1;
    }
    int number = std::stoi(line.substr(0, tab));
    if (!texts.emplace(number, unescape(line.substr(tab + 1))).second) {
      std::cerr << argv[1] << ":" << line_no << ": text " << number << " given twice\n";
      return 1;
    }
  }
  std::ofstream out(argv[2]);
  out << "// Generated from texts.txt; do not edit.\n#include <cstddef>\n"
      << "namespace mrv::generated {\nstruct NumberedText { int number; const char* text; std::size_t size; };\n"
      << "extern const NumberedText kTexts[];\nextern const std::size_t kTextCount;\nconst NumberedText kTexts[] = {\n";
  for (auto& [n, t] : texts) out << "  {" << n << ", " << c_literal(t) << ", " << t.size() << "},\n";
  out << "};\nconst std::size_t kTextCount = " << texts.size() << ";\n}\n";
  return 0;
}

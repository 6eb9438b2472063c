// Build step: turns store/texts.txt into a C++ table (one source for every program's texts). The file must stay
// sorted by number with its comments at the top, so that texts added on parallel branches merge cleanly.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>

static int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The text with its escapes (\n, \r, \t, \xHH, \\) resolved; nothing for an unknown or cut-off escape.
static std::optional<std::string> unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return std::nullopt;
    switch (s[i]) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case 'x': {
        if (i + 2 >= s.size()) return std::nullopt;
        int high = hex_digit(s[i + 1]), low = hex_digit(s[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default: return std::nullopt;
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

static std::optional<int> parse_number(const std::string& s) {
  if (s.empty() || s.size() > 9) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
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
  auto fail = [&](const char* what) {
    std::cerr << argv[1] << ":" << line_no << ": " << what << "\n";
    return 1;
  };
  while (std::getline(in, line)) {
    ++line_no;
    if (line.empty()) continue;
    if (line[0] == '#') {
      if (!texts.empty()) return fail("comments belong at the top");
      continue;
    }
    auto tab = line.find('\t');
    if (tab == std::string::npos) return fail("no tab after the number");
    auto number = parse_number(line.substr(0, tab));
    if (!number) return fail("the line does not start with a number");
    if (!texts.empty() && *number <= texts.rbegin()->first) return fail("number given twice or out of order");
    auto text = unescape(line.substr(tab + 1));
    if (!text) return fail("unknown escape (use \\n, \\r, \\t, \\xHH or \\\\)");
    texts.emplace(*number, std::move(*text));
  }
  std::ofstream out(argv[2]);
  out << "// Generated from texts.txt; do not edit.\n#include <cstddef>\n"
      << "namespace mrv::generated {\nstruct NumberedText { int number; const char* text; std::size_t size; };\n"
      << "extern const NumberedText kTexts[];\nextern const std::size_t kTextCount;\nconst NumberedText kTexts[] = {\n";
  for (auto& [n, t] : texts) out << "  {" << n << ", " << c_literal(t) << ", " << t.size() << "},\n";
  out << "};\nconst std::size_t kTextCount = " << texts.size() << ";\n}\n";
  return 0;
}

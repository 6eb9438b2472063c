/*
 * Splits a script into tokens in one pass from left to right. The run loop skips blanks and
 * comments, picks the kind of token from its first character, and lets number or text consume the
 * rest; both share the position and line counter with it. A kEnd token closes the list, even for
 * an empty script. The first error throws, so no partial list is returned.
 */
#include "platform/win/rc/rc_lexer.h"

#include <cctype>

namespace mrv::win::rc {
namespace {

bool name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

class Lexer {
 public:
  Lexer(const std::string& source, const std::string& file) : s_(source), file_(file) {}

  std::vector<Token> run() {
    std::vector<Token> out;
    while (true) {
      skip_space();
      Token t;
      // Taken after the blanks are skipped, so it is the line the token itself starts on.
      t.line = line_;
      if (at_ >= s_.size()) {
        out.push_back(t);
        return out;
      }
      char c = s_[at_];
      if (name_start(c)) {
        t.kind = Token::Kind::kName;
        while (at_ < s_.size() && name_char(s_[at_])) t.text += s_[at_++];
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        number(t);
      } else if (c == '"') {
        text(t);
      } else if (std::string("{},|-").find(c) != std::string::npos) {
        t.kind = Token::Kind::kMark;
        t.text = std::string(1, c);
        ++at_;
      } else {
        fail(std::string("a stray character '") + c + "'");
      }
      out.push_back(std::move(t));
    }
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw ScriptError(file_ + ":" + std::to_string(line_) + ": " + what);
  }

  void skip_space() {
    while (at_ < s_.size()) {
      if (s_[at_] == '\n') {
        ++line_;
        ++at_;
      } else if (std::isspace(static_cast<unsigned char>(s_[at_]))) {
        ++at_;
      } else if (s_.compare(at_, 2, "//") == 0) {
        while (at_ < s_.size() && s_[at_] != '\n') ++at_;
      } else {
        return;
      }
    }
  }

  void number(Token& t) {
    t.kind = Token::Kind::kNumber;
    int base = 10;
    if (s_.compare(at_, 2, "0x") == 0 || s_.compare(at_, 2, "0X") == 0) {
      base = 16;
      at_ += 2;
    }
    std::size_t start = at_;
    unsigned long v = 0;
    while (at_ < s_.size()) {
      // In base 10 a letter such as f has the value 15 and ends the digits; the check for a
      // following name character then refuses "12f".
      int d = hex_value(s_[at_]);
      if (d < 0 || d >= base) break;
      v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
      // Tested after each digit, so a long run of digits is stopped as soon as it passes 32 bits.
      if (v > 0xFFFFFFFFul) fail("a number beyond 32 bits");
      ++at_;
    }
    // Catches a bare "0x", whose prefix has already been skipped.
    if (at_ == start) fail("a number without digits");
    if (at_ < s_.size() && (s_[at_] == 'L' || s_[at_] == 'l')) {
      t.long_number = true;
      ++at_;
    }
    if (at_ < s_.size() && name_char(s_[at_])) fail("a number runs into a name");
    t.value = static_cast<long>(v);
  }

  void text(Token& t) {
    t.kind = Token::Kind::kText;
    ++at_;
    while (true) {
      // A text may not span lines, which also means line_ needs no update in this loop.
      if (at_ >= s_.size() || s_[at_] == '\n') fail("a text without its closing quote");
      char c = s_[at_++];
      if (c == '"') return;
      if (c != '\\') {
        t.text += c;
        continue;
      }
      if (at_ >= s_.size()) fail("a text without its closing quote");
      char e = s_[at_++];
      switch (e) {
        case 'n': t.text += '\n'; break;
        case 'r': t.text += '\r'; break;
        case 't': t.text += '\t'; break;
        case '"': t.text += '"'; break;
        case '\\': t.text += '\\'; break;
        case 'x': {
          // Exactly two digits are taken, unlike in C: \x41B is the character 0x41 followed by a
          // B.
          int high = at_ < s_.size() ? hex_value(s_[at_]) : -1;
          int low = at_ + 1 < s_.size() ? hex_value(s_[at_ + 1]) : -1;
          if (high < 0 || low < 0) fail("\\x needs two hexadecimal digits");
          t.text += static_cast<char>(high * 16 + low);
          at_ += 2;
          break;
        }
        default: fail(std::string("an unknown escape \\") + e);
      }
    }
  }

  // Both are references to the caller's strings, so a Lexer must not outlive them; tokenize uses
  // it only within one expression.
  const std::string& s_;
  const std::string& file_;
  std::size_t at_ = 0;
  int line_ = 1;
};

}  // namespace

std::vector<Token> tokenize(const std::string& source, const std::string& file) { return Lexer(source, file).run(); }

}  // namespace mrv::win::rc

/*
 * Expands printf-style formats into a string first and only then sends it to the screen or a
 * buffer. format_output parses each conversion into a Field, draws values from Args in order and
 * leaves number building and padding to integer and pad. console_printf turns line ends into CR
 * LF, passes the result to teletype_write and moves the hardware cursor once at the end. The
 * writers share the output position and attribute in rt.screen, which start_console_at_cursor can
 * first set from the hardware cursor.
 */
#include "dos/runtime/screen/console_output.h"

#include <algorithm>
#include <cstring>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/services/delay_sound.h"
#include "dos/runtime/screen/screen_state.h"
#include "dos/runtime/screen/screen_write.h"

namespace mrv::rt {

namespace {

// Only kLong changes a conversion: kShort and kDefault both cut the value to 16 bits in integer().
enum class Size { kDefault, kLong, kShort };

// A new Field is made for each conversion. Precision -1 and 0 differ: 0 prints as "0" without a
// precision but as nothing with "%.0d".
struct Field {
  bool left = false, plus = false, blank = false, alternate = false, zero = false;
  int width = 0;
  int precision = -1;  // none
  Size size = Size::kDefault;
};

// One instance serves a whole format, so "*" widths, "*" precisions and values are taken in the
// order they are written. Past the end it keeps giving a number argument of 0. The span does not
// own the arguments, which must outlive it.
class Args {
 public:
  explicit Args(std::span<const PrintArg> all) : all_(all) {}
  const PrintArg& next() {
    static const PrintArg none(0);
    return at_ < all_.size() ? all_[at_++] : none;
  }
  std::int64_t number() { return next().number; }

 private:
  std::span<const PrintArg> all_;
  std::size_t at_ = 0;
};

std::string digits_of(std::uint64_t value, unsigned base, bool upper) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  // The loop body runs at least once, so 0 gives "0".
  do {
    out.insert(out.begin(), set[value % base]);
    value /= base;
  } while (value != 0);
  return out;
}

// The field padded to its width: blanks (left or right), or zeros after the sign and prefix.
std::string pad(const Field& field, const std::string& prefix, std::string body, bool zero_allowed) {
  const int length = static_cast<int>(prefix.size() + body.size());
  if (length >= field.width) return prefix + body;
  const std::size_t fill = static_cast<std::size_t>(field.width - length);
  // Left alignment wins over zero fill. Zeros go between prefix and digits: -42 with "%05d" has
  // prefix "-" and body "42", giving "-0042".
  if (field.left) return prefix + body + std::string(fill, ' ');
  if (field.zero && zero_allowed) return prefix + std::string(fill, '0') + body;
  return std::string(fill, ' ') + prefix + body;
}

std::string integer(const Field& field, char conversion, std::int64_t raw) {
  const bool is_signed = conversion == 'd' || conversion == 'i';
  std::uint64_t magnitude = 0;
  bool negative = false;
  if (is_signed) {
    // Narrowing gives the 16-bit result, so 40000 with "%d" becomes -25536. Holding it in 64 bits
    // lets -v work even for -2147483648.
    const std::int64_t v = field.size == Size::kLong ? static_cast<std::int32_t>(raw) : static_cast<std::int16_t>(raw);
    negative = v < 0;
    magnitude = negative ? static_cast<std::uint64_t>(-v) : static_cast<std::uint64_t>(v);
  } else {
    magnitude = field.size == Size::kLong ? static_cast<std::uint32_t>(raw) : static_cast<std::uint16_t>(raw);
  }
  const unsigned base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
  std::string body = field.precision == 0 && magnitude == 0 ? "" : digits_of(magnitude, base, conversion == 'X');
  if (field.precision > static_cast<int>(body.size()))
    body.insert(0, static_cast<std::size_t>(field.precision) - body.size(), '0');
  std::string prefix;
  if (is_signed) prefix = negative ? "-" : field.plus ? "+" : field.blank ? " " : "";
  // A zero value gets no mark. Octal adds a digit only if precision has not already put a 0 in
  // front. The hex mark joins the prefix so that zero fill follows it: 255 with "%#06x" gives
  // "0x00ff".
  if (field.alternate && magnitude != 0) {
    if (base == 8 && (body.empty() || body[0] != '0')) body.insert(0, "0");
    if (base == 16) prefix += conversion == 'X' ? "0X" : "0x";
  }
  // A precision turns zero fill off: 7 with "%05.3d" gives "  007".
  return pad(field, prefix, body, field.precision < 0);
}

}  // namespace

std::string format_output(const char* format, std::span<const PrintArg> all) {
  std::string out;
  Args args(all);
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    const char* start = p++;
    Field field;
    for (;; ++p) {
      if (*p == '-') field.left = true;
      else if (*p == '+') field.plus = true;
      else if (*p == ' ') field.blank = true;
      else if (*p == '#') field.alternate = true;
      else if (*p == '0') field.zero = true;
      else break;
    }
    if (*p == '*') {
      // A negative width means left alignment, so -4 with the value 3 gives "3   ". The cap of
      // 1024 bounds the padding, and in the digit loops it is applied at each digit, which keeps
      // the int from overflowing.
      const std::int64_t w = static_cast<std::int16_t>(args.number());
      if (w < 0) field.left = true;
      field.width = static_cast<int>(std::min<std::int64_t>(w < 0 ? -w : w, 1024));
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') field.width = std::min(field.width * 10 + (*p++ - '0'), 1024);
    }
    if (*p == '.') {
      ++p;
      field.precision = 0;
      if (*p == '*') {
        const std::int64_t v = static_cast<std::int16_t>(args.number());
        // A negative "*" precision counts as none given, while a "." without digits stays at 0.
        field.precision = v < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(v, 1024));
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') field.precision = std::min(field.precision * 10 + (*p++ - '0'), 1024);
      }
    }
    if (*p == 'l') field.size = Size::kLong, ++p;
    else if (*p == 'h') field.size = Size::kShort, ++p;
    switch (*p) {
      case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
        out += integer(field, *p, args.number());
        break;
      case 'c': {
        std::string body(1, static_cast<char>(args.number()));
        out += pad(field, "", body, false);
        break;
      }
      case 's': {
        const PrintArg& a = args.next();
        // A null text, a number or a missing argument prints "(null)", itself subject to the
        // precision. The text is copied whole before it is cut, so it needs its terminator even
        // with a precision.
        std::string body = a.kind == PrintArg::Kind::kText && a.text ? a.text : "(null)";
        if (field.precision >= 0 && body.size() > static_cast<std::size_t>(field.precision))
          body.resize(static_cast<std::size_t>(field.precision));
        out += pad(field, "", body, false);
        break;
      }
      case '%': out += '%'; break;
      case 'n': {
        const PrintArg& a = args.next();
        // Counts the characters before any CR is added by console_printf.
        if (a.kind == PrintArg::Kind::kCount && a.count) *a.count = static_cast<int>(out.size());
        break;
      }
      default:  // unknown, or the format ended inside the conversion
        // Copies from the "%" on. At the end of the format it must return here, as the loop's ++p
        // would step past the terminator.
        out.append(start, *p ? p + 1 : p);
        if (!*p) return out;
        break;
    }
  }
  return out;
}

void start_console_at_cursor(Runtime& rt) {
  READ_VIDEO_STATE(rt);
  rt.screen.column = rt.screen.cursor_column;
  rt.screen.row = rt.screen.cursor_row;
}

// Cases that return cannot leave the screen; those that break go on to the wrap and scroll checks.
// The hardware cursor is not moved here.
void teletype_write(Runtime& rt, std::uint8_t ch) {
  ScreenState& s = rt.screen;
  switch (ch) {
    case '\r': s.column = 0; return;
    case '\b':
      if (s.column > 0) --s.column;
      return;
    // From column 1 this goes to 8, and from 79 on an 80-column screen to 80, which wraps below.
    // The cells passed over are not written.
    case '\t': s.column = (s.column / 8 + 1) * 8; break;
    case 0x07: SOUND_TONE(rt, 880, 100); return;
    case '\n': ++s.row; break;
    default:
      WRITE_SCREEN_CELL(rt, static_cast<std::uint32_t>((s.row * s.columns + s.column) * 2),
                        static_cast<std::uint16_t>(s.attribute << 8 | ch));
      ++s.column;
      break;
  }
  // The wrap comes as soon as the last column is filled, so a CR LF after a full row moves down
  // one more row.
  if (s.column >= s.columns) {
    s.column = 0;
    ++s.row;
  }
  if (s.row >= s.rows) {
    // The screen up one row, a blank row at the bottom in the current attribute.
    const int row_cells = s.columns;
    // Runs upward through the cells so that each is read from the row below before that row is
    // overwritten.
    for (int cell = 0; cell < (s.rows - 1) * row_cells; ++cell)
      WRITE_SCREEN_CELL(rt, static_cast<std::uint32_t>(cell * 2),
                        READ_SCREEN_CELL(rt, static_cast<std::uint32_t>((cell + row_cells) * 2)));
    for (int column = 0; column < row_cells; ++column)
      WRITE_SCREEN_CELL(rt, static_cast<std::uint32_t>(((s.rows - 1) * row_cells + column) * 2),
                        static_cast<std::uint16_t>(s.attribute << 8 | ' '));
    s.row = s.rows - 1;
  }
}

void teletype_write(Runtime& rt, std::string_view text) {
  for (char ch : text) teletype_write(rt, static_cast<std::uint8_t>(ch));
  // The text is recorded once as a whole, CRs included; the single-character writer records
  // nothing.
  rt.kernel.record_console_output(text);
}

int console_printf(Runtime& rt, const char* format, std::initializer_list<PrintArg> args) {
  const std::string text = format_output(format, std::span(args.begin(), args.size()));
  // The console is a text stream: a line ends with CR LF.
  std::string lines;
  for (char ch : text) {
    if (ch == '\n') lines += '\r';
    lines += ch;
  }
  teletype_write(rt, lines);
  MOVE_CURSOR_TO_OUTPUT(rt);
  // The length is that of the text before CRs were added: "\nnext" returns 5 though 6 characters
  // are written.
  return static_cast<int>(text.size());
}

int buffer_printf(char* buffer, std::size_t size, const char* format, std::initializer_list<PrintArg> args) {
  const std::string text = format_output(format, std::span(args.begin(), args.size()));
  // The size includes the terminator, and with size 0 the buffer is not touched. A result of size
  // or more tells the caller that the text was cut.
  if (size > 0) {
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
  }
  return static_cast<int>(text.size());
}

}  // namespace mrv::rt

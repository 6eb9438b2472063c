/*
 * Turns an ASCII file of quoted fields into a work file that holds one message header and then the
 * item bodies. IMPORT_XFERON_ASCII draws eight fields for a record through one QuotedReader, whose
 * position ties the reads together. The fields become an item record and a text with zero bytes as
 * line ends, which import_file_body and import_file_header put into message form. A body is read
 * back with the engine's own reader before it is written, so the order is parse, check, read back,
 * write.
 */
#include "win/accessories/xferon/xferon_import.h"

#include <cctype>
#include <cstring>

#include "platform/common/le.h"
#include "platform/dosfs/dosfs.h"
#include "store/base/kept_value.h"
#include "store/books/book_format.h"
#include "store/dates/dates.h"
#include "store/exchange/message_format.h"
#include "store/exchange/message_reader.h"
#include "store/exchange/message_writer.h"
#include "store/exchange/import_incoming.h"
#include "store/files/file_check.h"
#include "store/users/user_records.h"
#include "win/accessories/xferon/xferon_export.h"
#include "win/accessories/xferon/xferon_files.h"

namespace mrv::xferon {
namespace {

constexpr std::size_t kKindField = 20, kShortField = 64, kTextField = 1024;
constexpr std::size_t kLineBreakFrom = 65, kLineLength = 75;
constexpr std::uint8_t kMadeHere = 0x01;  // the originator block's second word: a record made by this accessory
constexpr std::uint8_t kSourceMark[2] = {'W', '1'};

bool is_line_end(std::uint8_t c) { return c == '\r' || c == '\n'; }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Month, day and year as the numbers of a date field; a year written short goes into the installed range.
DosDate parse_date(const Session& session, std::string_view text, std::size_t from = 0) {
  int month = 0, day = 0, year = 0;
  from = PARSE_DECIMAL(text, month, from);
  from = PARSE_DECIMAL(text, day, from);
  PARSE_DECIMAL(text, year, from);
  DosDate d{};
  // A number above 255 becomes 0 before it is narrowed to a byte, since 259 would otherwise wrap
  // to month 3; the caller's date check then sees the 0.
  d.month = static_cast<std::uint8_t>(month > 255 ? 0 : month);
  d.day = static_cast<std::uint8_t>(day > 255 ? 0 : day);
  d.year = static_cast<std::uint16_t>(year ? year_from_short_form(session.range, year) : 0);
  return d;
}

void parse_time(std::string_view text, int& hour, int& minute) {
  // The inner call runs first and returns the position behind the hour, where the search for the
  // minute starts: "9:15" gives 9 and 15, an empty text 0 and 0.
  PARSE_DECIMAL(text, minute, PARSE_DECIMAL(text, hour));
}

struct Created {
  dosfs::Handle h = 0;
  ~Created() {
    if (h > 0) dosfs::close(h);
  }
};

}  // namespace

bool READ_QUOTED_FILE_FIELD(QuotedReader& r, std::string& field, std::size_t maximum) {
  field.clear();
  for (;;) {
    while (r.at < r.bytes.size() && r.bytes[r.at] != '"') ++r.at;
    if (r.at >= r.bytes.size()) return false;
    ++r.at;
    if (r.at < r.bytes.size() && is_line_end(r.bytes[r.at])) {
      while (r.at < r.bytes.size() && is_line_end(r.bytes[r.at])) ++r.at;
      continue;
    }
    break;
  }
  while (r.at < r.bytes.size() && r.bytes[r.at] != '"') {
    // Characters past the maximum are dropped but still read, so that the next call starts behind
    // the closing quote and not inside this field.
    if (field.size() < maximum) field += static_cast<char>(r.bytes[r.at]);
    ++r.at;
  }
  if (r.at >= r.bytes.size()) return false;  // the file ends inside the field
  ++r.at;
  return true;
}

std::vector<std::uint8_t> FORMAT_IMPORTED_TEXT(std::string_view text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.emplace_back();
      ++i;
    } else {
      lines.back() += c == '\t' ? ' ' : c;
    }
  }
  std::vector<std::uint8_t> out;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::string_view line = lines[n];
    if (n) out.push_back(0);
    while (line.size() > kLineLength) {
      std::size_t cut = kLineLength;
      // The line is longer than 75 here, so line[75] exists, and a blank found there leaves a full
      // line of 75. With 70 letters, a blank and 20 more letters the cut falls at 70.
      for (std::size_t at = kLineLength; at >= kLineBreakFrom; --at) {
        if (line[at] == ' ') {
          cut = at;
          break;
        }
      }
      out.insert(out.end(), line.begin(), line.begin() + static_cast<std::ptrdiff_t>(cut));
      out.push_back(0);
      // The blank at the cut gives way to the zero byte, while a cut inside a word loses nothing:
      // 80 letters become 75, a zero and 5.
      line.remove_prefix(cut < line.size() && line[cut] == ' ' ? cut + 1 : cut);
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

std::size_t PARSE_DECIMAL(std::string_view text, int& result, std::size_t from) {
  result = 0;
  std::size_t at = from;
  while (at < text.size() && !std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    // The value stops growing at six digits, so the int cannot overflow, yet the remaining digits
    // are still passed over and not taken for the next number.
    if (result < 100000) result = result * 10 + (text[at] - '0');
    ++at;
  }
  return at;
}

int imported_duration(int start_hour, int start_minute, int end_hour, int end_minute) {
  // For 9:15 to 9:50 the end goes down to 45, which gives two quarters, and the started quarter
  // adds one: 3. For 10:00 to 9:00 the sum is -4, which is lifted to 1.
  const int m = end_minute < start_minute ? end_minute + end_minute % 15 : end_minute - end_minute % 15;
  int quarters = (end_hour - start_hour) * 4 + (m - start_minute) / 15;
  if (end_minute % 15 != 0) ++quarters;
  return quarters < 1 ? 1 : quarters;
}

std::vector<std::uint8_t> import_file_header(Session& session, int user, bool tagged) {
  UserRecord me{};
  READ_USER_NAME(session, user, &me, false);
  const TransferHeader h =
      BUILD_MESSAGE_HEADER(session, nullptr, tagged ? kKindThisInstallation | kKindOtherServer : kKindThisInstallation,
                           0, field_text(me.name));
  const auto bytes = record_bytes(h);
  return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> import_file_body(Session& session, int user, const ItemRecord& record,
                                           std::span<const std::uint8_t> text) {
  const char kind = kind_letter(record);
  const KeptValue<int> item_kind(session.client.item_kind, kind == 'N' ? kENotes : kind == 'T' ? kTasks : kAppointments);
  BodyOptions options;
  options.text = text;
  std::vector<std::uint8_t> body = WRITE_ITEM_BODY(session, user, record, options);
  // The item record comes first in the body, so this is the low byte of the originator block's
  // second word; the OR leaves its other bits alone.
  body[sizeof(ItemRecord) + 2] |= kMadeHere;
  return body;
}

AsciiImport IMPORT_XFERON_ASCII(Session& session, int user, const XferonOption& entry, const std::string& outside,
                                const std::string& import_file, const std::function<void(std::string_view)>& status) {
  AsciiImport out;
  const auto path = outside_path(outside);
  const auto bytes = path ? read_whole_file(*path) : std::nullopt;
  if (!bytes) return out.fault = "Error Opening import File.", out;
  // Removed only once the outside file has been read. A run that writes no item then leaves no
  // work file, which the run step takes as nothing to import.
  dosfs::remove(import_file);
  Created file;
  QuotedReader reader{*bytes, 0};
  const ReceivingEnd end = receiving_end(session);
  std::string kind_field, date_field, start_field, end_field, text_field, dropped;
  int count = 0;
  while (READ_QUOTED_FILE_FIELD(reader, kind_field, kKindField)) {
    if (status) status("Importing Data.  Number of Entries Imported: " + std::to_string(count));
    const std::string kind = upper(kind_field);
    if (kind != "A" && kind != "N" && kind != "T") break;
    if (!READ_QUOTED_FILE_FIELD(reader, date_field, kShortField) ||
        !READ_QUOTED_FILE_FIELD(reader, start_field, kShortField) ||
        !READ_QUOTED_FILE_FIELD(reader, end_field, kShortField) ||
        !READ_QUOTED_FILE_FIELD(reader, text_field, kTextField))
      break;
    bool whole = true;
    // The last three fields are read just to bring the reader to the next record. This has to come
    // before the include filter, whose continue would otherwise leave the reader in the middle of
    // a record.
    for (int i = 0; i < 3 && whole; ++i) whole = READ_QUOTED_FILE_FIELD(reader, dropped, kShortField);
    if (!whole) break;
    if (!(entry.include & include_bit(kind[0]))) continue;

    ItemRecord r{};
    r.owner = static_cast<std::uint16_t>(user);
    r.date = parse_date(session, date_field);
    r.first_date = r.date;
    r.second_date = r.date;
    r.flags = kind == "N" ? kJourneyENote : kind == "T" ? kJourneyTask : 0;
    std::memcpy(r.layout_mark, kSourceMark, sizeof kSourceMark);
    int sh = 0, sm = 0, eh = 0, em = 0;
    bool valid = IS_VALID_DATE(session.range, r.date);
    if (kind == "T") {
      const auto done = upper(start_field).find("DONE:");
      if (done != std::string::npos) {
        r.flags |= kItemDone;
        r.second_date = parse_date(session, start_field, done + 5);
        valid = valid && IS_VALID_DATE(session.range, r.second_date);
      }
    } else if (kind == "A") {
      parse_time(start_field, sh, sm);
      parse_time(end_field, eh, em);
      // An end hour of 24 is allowed, so 0:00 to 24:00 gives 96 quarters, the longest duration
      // accepted below.
      valid = valid && sh <= 23 && sm <= 59 && eh <= 24 && em <= 59;
    }
    const int quarters = imported_duration(sh, sm, eh, em);
    valid = valid && quarters <= 96;
    r.start_hour = static_cast<std::uint8_t>(sh);
    r.start_minute = static_cast<std::uint8_t>(sm);
    r.duration = static_cast<std::uint16_t>(quarters);
    std::vector<std::uint8_t> text = FORMAT_IMPORTED_TEXT(text_field);
    // The ASCII export writes a quote inside a text as a backquote, because a real one would close
    // the field; here it is turned back.
    for (std::uint8_t& c : text)
      if (c == '`') c = '"';
    if (!valid) {
      ++out.skipped;
      continue;
    }
    std::vector<std::uint8_t> body = import_file_body(session, user, r, text);
    const std::vector<std::uint8_t> header = import_file_header(session, user);
    TransferHeader h{};
    std::memcpy(&h, header.data(), sizeof h);
    // The engine refuses a whole message for one bad body, so a body its reader faults is counted
    // as skipped and kept out of the file.
    if (READ_MESSAGE_ITEM(body, 0, h, end).fault) {
      ++out.skipped;
      continue;
    }
    // The file is made when the first item has passed the checks, and the header goes in once,
    // ahead of that item's body.
    if (file.h <= 0) {
      const auto made = dosfs::create(import_file);
      if (!made.ok()) return out.fault = "Error Opening import File.", out;
      file.h = made.value;
      if (!dosfs::write(file.h, header).ok()) return out.fault = "Error Opening import File.", out;
    }
    if (!dosfs::write(file.h, body).ok()) return out.fault = "Error Opening import File.", out;
    ++out.written;
    ++count;
  }
  if (status) status("Importing Data.  Number of Entries Imported: " + std::to_string(count));
  return out;
}

}  // namespace mrv::xferon

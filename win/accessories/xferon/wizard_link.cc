/*
 * Exchanges appointments and memos with an organiser over a serial port. RUN_WIZARD_EXCHANGE first
 * reads the chosen areas, gathering a snapshot of what the organiser holds and the records to
 * import, writes these to files, and then sends each fully read area back, made of the calendar's
 * exported records and the rest of the snapshot. The WizardLink passed through the functions owns
 * the port and carries the time-out and the running checksum. Reading comes before sending because
 * a sent area replaces the organiser's own. A leading marker tells the calendar's entries from the
 * organiser's.
 */
#include "win/accessories/xferon/wizard_link.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <thread>

#include "platform/common/le.h"
#include "platform/win/comm/comm.h"
#include "store/books/book_format.h"
#include "store/dates/calendar.h"
#include "store/dates/dates.h"
#include "store/exchange/import_incoming.h"
#include "store/exchange/message_format.h"
#include "win/accessories/xferon/xferon_export.h"
#include "win/accessories/xferon/xferon_import.h"

namespace mrv::xferon {
namespace {

// kEot starts a command, kStx opens the organiser's data, kSub ends the records, kLf instead of
// kStx means the area has none, and kAck accepts what was sent.
constexpr std::uint8_t kStx = 2, kEot = 4, kAck = 6, kLf = 10, kCr = 13, kSub = 26;
constexpr int kHeaderBytes = 21;
constexpr std::size_t kTextLimit = 684;  // the item's description buffer
constexpr std::size_t kNameLimit = 16, kServerLimit = 8, kNumberLimit = 5;
// Leaves room for the tag within kMostSent: with a five-digit number the tag takes at most 51
// bytes (9 to start, 8 for the date, 5, 16, 8, four marks and the bracket), 505 in all.
constexpr std::size_t kCutBeforeTag = 454;
constexpr std::size_t kMostSent = 511;
// The alarm byte holds the lead plus one, so the longest lead is stored as 254.
constexpr int kLongestLead = 253;
constexpr std::uint8_t kTagMark = 0xF0;
constexpr const char* kTagStart = " \t[MRVID:";
constexpr const char* kDownloadError = "Error downloading Data.";
constexpr std::uint8_t kNotTaken = '0';  // a snapshot record's second source byte: not in the book

using Clock = std::chrono::steady_clock;

// Extended memory adds 8 to the code: reading the schedule is 011000 or 011008, sending it 011011
// or 011019.
std::string area_code(bool schedule, bool send, const XferonOption& e) {
  const bool extended = e.memory == 'E';
  if (schedule) return send ? (extended ? "011019" : "011011") : (extended ? "011008" : "011000");
  return send ? (extended ? "030019" : "030011") : (extended ? "030008" : "030000");
}
const char* area_name(bool schedule) { return schedule ? "\r\nSCHEDULE1  " : "\r\nMEMO    1  "; }

int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

int line_length(const XferonOption& e) { return e.line_length ? e.line_length : 40; }
bool narrow(const XferonOption& e) { return e.line_length == 12 || e.line_length == 30; }

std::string two(int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

// A text on the line may carry no end-of-records nor command byte.
char text_byte(char c) { return c == static_cast<char>(kEot) || c == static_cast<char>(kSub) ? ' ' : c; }

// The text up to CR, bounded (the rest up to CR read and dropped), and the byte after CR. Nothing after a
// time-out.
std::optional<std::vector<std::uint8_t>> read_text(WizardLink& link) {
  std::vector<std::uint8_t> text;
  for (;;) {
    const int c = READ_WIZARD_BYTE_WAIT(link);
    if (c < 0) return std::nullopt;
    if (c == kCr) break;
    if (text.size() < kTextLimit) text.push_back(static_cast<std::uint8_t>(c));
  }
  if (READ_WIZARD_BYTE_WAIT(link) < 0) return std::nullopt;
  return text;
}

// The decimal number of a field's characters.
int field_number(std::string_view chars) {
  int n = 0;
  PARSE_DECIMAL(chars, n);
  return n;
}

// A marked record is one the calendar already has. It goes into the snapshot but is not imported,
// or each run would bring the calendar's own entries in again.
bool starts_marked(std::span<const std::uint8_t> text) {
  return !text.empty() && (text[0] == kWizardMarker || text[0] == kWizardOldMarker);
}

std::vector<std::uint8_t> header_bytes(Session& session, int user, bool tagged) {
  return import_file_header(session, user, tagged);
}

void put_names(std::vector<std::uint8_t>& body, const OriginatorBlock& block) {
  std::memcpy(body.data() + sizeof(ItemRecord), &block, sizeof block);
}

// The lines of an item as it goes: its text, then its guests' names, then the tag.
std::string guest_section(const ExportedItem& item, const XferonOption& e) {
  if (!item.has_guests) return {};
  std::string out;
  if (!item.by_owner) out += "\t-Originator-\t" + item.originator;
  auto names = [&e, &out](const char* head, const std::vector<std::string>& list) {
    out += head;
    // Two columns of 16 need 32 characters; a shorter line takes one name each. On a 40-character
    // line Anna, Carl and Eva become "Anna" padded to 16, "Carl" with a tab, then "Eva" with a
    // tab.
    const bool one_per_line = line_length(e) < 32;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (one_per_line) {
        out += list[i] + "\t";
      } else if (i % 2 == 0) {
        std::string first = list[i];
        if (i + 1 < list.size()) first.resize(std::max<std::size_t>(first.size(), 16), ' ');
        out += first;
        if (i + 1 == list.size()) out += "\t";
      } else {
        out += list[i] + "\t";
      }
    }
  };
  if (e.people == 'Y') {
    names("\t-Resources-\t", item.resources);
    names("\t---People---\t", item.people);
  }
  return out;
}

std::string item_text(const ExportedItem& item) {
  std::string text;
  for (std::size_t i = 0; i < item.lines.size(); ++i) text += (i ? "\n" : "") + item.lines[i];
  return text;
}

bool is_memo_kind(char kind) { return kind == 'T' || kind == 'N'; }

// After the flags come twenty digits, in the order receive_area reads them: the year in four, then
// month, day, start, end and alarm in pairs. The count holds for a four-digit year.
void send_schedule_fields(WizardLink& link, const ItemRecord& r, std::uint8_t flags) {
  SEND_WIZARD_HEX_BYTE(link, flags);
  SEND_WIZARD_NUMBER(link, r.date.year.get());
  for (int v : {int(r.date.month), int(r.date.day), int(r.start_hour), int(r.start_minute)}) SEND_WIZARD_2DIGITS(link, v);
  int eh = 0, em = 0;
  export_end(r, eh, em);
  SEND_WIZARD_2DIGITS(link, eh);
  SEND_WIZARD_2DIGITS(link, em);
  // An alarm of 0 means five minutes before the start, another value its lead plus one: 16 on a
  // 09:00 start is 540 - 15 = 525, sent as 08:45. Without an alarm the start itself is sent.
  const int start = r.start_hour * 60 + r.start_minute;
  int alarm = start;
  if (r.alarm == 0) alarm = start - 5;
  else if (r.alarm != kNoAlarm) alarm = start - (r.alarm - 1);
  if (alarm < 0) alarm = 0;  // an alarm before midnight of its day goes at midnight
  // receive_area kept this record's own alarm time as minutes plus one in done_by, 361 for 06:00,
  // so that 0 can mean none.
  if (r.layout_mark[1] == kNotTaken && r.done_by.get() != 0) alarm = r.done_by.get() - 1;
  SEND_WIZARD_2DIGITS(link, alarm / 60);
  SEND_WIZARD_2DIGITS(link, alarm % 60);
  SEND_WIZARD_TEXT(link, "\r\n");
}

void record_sent(WizardLink& link) {
  WAIT_COMM_OUTPUT_EMPTY(link);
  if (link.pause) link.pause(100);
}

// For a task of 10 March 2025 this gives "T:03/10/25: ", the form receive_area takes apart again.
std::string memo_prefix(const ItemRecord& r, char kind) {
  return std::string(kind == 'T' ? "T:" : "N:") + two(r.date.month) + "/" + two(r.date.day) + "/" +
         two(r.date.year.get() % 100) + ": ";  // two digits, as the export files write it
}

// One record to the organiser: its flags, the marker, the wrapped text.
void send_record(WizardLink& link, const XferonOption& e, const ItemRecord& r, char kind, std::uint8_t flags,
                 bool marker, const std::string& text) {
  if (is_memo_kind(kind)) SEND_WIZARD_HEX_BYTE(link, flags);
  else send_schedule_fields(link, r, flags);
  if (marker) SEND_WIZARD_CHAR(link, kWizardMarker);
  WRAP_WIZARD_TEXT(link, text, e);
  SEND_WIZARD_TEXT(link, "\r\n");
  record_sent(link);
}

// A snapshot record's text as it came, without the leading marker.
std::string stored_text(const MessageBody& b) {
  std::string text(b.text.begin(), b.text.end());
  // WRAP_WIZARD_TEXT drops a NUL, which would run two lines together, but turns a newline into a
  // tab or a space.
  for (char& c : text)
    if (c == '\0') c = '\n';
  return text;
}

}  // namespace

WizardLink::~WizardLink() { close_wizard_port(*this); }

// Opens the port at 9600 baud, no parity, 8 data bits, 1 stop bit. link.id is set at the end, so
// after a failure the link is closed and its id is -1.
bool OPEN_WIZARD_PORT(WizardLink& link) {
  close_wizard_port(link);
  const std::string name = "COM" + std::to_string(link.port);
  const int id = win::OpenComm(name.c_str(), 4096, 2048);
  if (id < 0) return false;
  win::DCB dcb{};
  if (win::BuildCommDCB((name + ":9600,n,8,1").c_str(), &dcb) != 0) {
    win::CloseComm(id);
    return false;
  }
  dcb.fBinary = 1;
  // Software flow control both ways. In Win16, XoffLim is the fill of the receive queue, here 1024
  // of 4096 bytes, at which the other side is told to stop.
  dcb.fOutX = 1;
  dcb.fInX = 1;
  dcb.XoffLim = 1024;
  if (win::SetCommState(&dcb) != 0) {
    win::CloseComm(id);
    return false;
  }
  link.id = id;
  return true;
}

void close_wizard_port(WizardLink& link) {
  if (link.id >= 0) win::CloseComm(link.id);
  link.id = -1;
}

int READ_WIZARD_BYTE(WizardLink& link) {
  std::uint8_t c = 0;
  return link.id >= 0 && win::ReadComm(link.id, &c, 1) == 1 ? c : -1;
}

// The time-out runs anew for each byte, so a slow but steady sender is not cut off. A closed link
// returns -1 at once rather than waiting.
int READ_WIZARD_BYTE_WAIT(WizardLink& link) {
  const auto until = Clock::now() + link.timeout;
  for (;;) {
    const int c = READ_WIZARD_BYTE(link);
    if (c >= 0 || link.id < 0) return c;
    if (Clock::now() >= until) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Control characters with no meaning in the protocol become spaces, so no data byte can pass for
// XON (17) or XOFF (19) and upset the flow control.
std::uint8_t wizard_line_byte(std::uint8_t c) {
  if (c >= 32) return c;
  return (c == 4 || c == 9 || c == 10 || c == 13 || c == 26) ? c : ' ';
}

void SEND_WIZARD_CHAR(WizardLink& link, std::uint8_t c) {
  const std::uint8_t sent = wizard_line_byte(c);
  // Sums the byte as it goes on the line, after the replacement, and wraps at 16 bits.
  link.checksum = static_cast<std::uint16_t>(link.checksum + sent);
  if (link.id < 0) return;
  const auto until = Clock::now() + link.timeout;
  while (win::WriteComm(link.id, &sent, 1) != 1) {
    if (Clock::now() >= until) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void SEND_WIZARD_TEXT(WizardLink& link, std::string_view text) {
  for (char c : text) SEND_WIZARD_CHAR(link, static_cast<std::uint8_t>(c));
}

void SEND_WIZARD_NUMBER(WizardLink& link, int value) { SEND_WIZARD_TEXT(link, std::to_string(value)); }

void SEND_WIZARD_2DIGITS(WizardLink& link, int value) { SEND_WIZARD_TEXT(link, two(value % 100)); }

void SEND_WIZARD_HEX_BYTE(WizardLink& link, std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  SEND_WIZARD_CHAR(link, static_cast<std::uint8_t>(kDigits[value >> 4]));
  SEND_WIZARD_CHAR(link, static_cast<std::uint8_t>(kDigits[value & 15]));
}

int WAIT_COMM_OUTPUT_EMPTY(WizardLink& link) {
  if (link.id < 0) return 0;
  const auto until = Clock::now() + link.timeout;
  for (;;) {
    win::COMSTAT status{};
    const int error = win::GetCommError(link.id, &status);
    if (status.cbOutQue == 0 || Clock::now() >= until) return error;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Date, list number, originator and server, each closed by the mark byte. The names are cut to the
// 16 and 8 characters that PARSE_WIZARD_TAG accepts, since it refuses a longer part.
std::string wizard_tag(const DosDate& date, int list_number, std::string_view originator, std::string_view server) {
  const char mark = static_cast<char>(kTagMark);
  std::string y = std::to_string(date.year.get());
  return std::string(kTagStart) + y + two(date.month) + two(date.day) + mark + std::to_string(list_number) + mark +
         std::string(originator.substr(0, kNameLimit)) + mark + std::string(server.substr(0, kServerLimit)) + mark + "]";
}

// Looks for the tag wizard_tag wrote. The record, the block and the text are changed after the
// whole tag has been checked, so a false return leaves all three as they were.
bool PARSE_WIZARD_TAG(std::vector<std::uint8_t>& text, ItemRecord& record, OriginatorBlock& block) {
  const std::string_view start = "[MRVID:";
  const std::string s(text.begin(), text.end());
  const auto at = s.find(start);
  if (at == std::string::npos) return false;
  std::size_t p = at + start.size();
  if (s.size() < p + 8) return false;
  for (std::size_t i = p; i < p + 8; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  DosDate date{};
  date.year = static_cast<std::uint16_t>(std::stoi(s.substr(p, 4)));
  date.month = static_cast<std::uint8_t>(std::stoi(s.substr(p + 4, 2)));
  date.day = static_cast<std::uint8_t>(std::stoi(s.substr(p + 6, 2)));
  p += 8;
  std::string parts[3];
  const std::size_t limits[3] = {kNumberLimit, kNameLimit, kServerLimit};
  for (int k = 0; k < 3; ++k) {
    // The mark that ends a part also opens the next, so p stays on it; after the third part the
    // bracket must follow it.
    if (p >= s.size() || static_cast<std::uint8_t>(s[p]) != kTagMark) return false;
    const auto end = s.find(static_cast<char>(kTagMark), p + 1);
    if (end == std::string::npos || end - p - 1 > limits[k]) return false;
    parts[k] = s.substr(p + 1, end - p - 1);
    p = end;
  }
  if (s.compare(p, 2, std::string(1, static_cast<char>(kTagMark)) + "]") != 0) return false;
  if (parts[0].empty() || parts[0].find_first_not_of("0123456789") != std::string::npos) return false;
  record.second_date = date;
  block.day_sequence = static_cast<std::uint8_t>(std::stoi(parts[0]) & 0xFF);
  put_field_text(block.owner_name, parts[1].c_str());
  put_field_text(block.gateway_name, parts[2].c_str());
  // The blanks before the tag go too, and whatever follows it.
  std::size_t cut = at;
  while (cut > 0 && (s[cut - 1] == ' ' || s[cut - 1] == '\t')) --cut;
  text.resize(cut);
  return true;
}

// Sends the text in lines of the organiser's width, a tab ending a line early. Newlines become
// tabs when the format is 'P', otherwise spaces, so that the text flows; trailing blanks go before
// the limit of 511 is applied.
void WRAP_WIZARD_TEXT(WizardLink& link, std::string_view text, const XferonOption& e) {
  const int L = line_length(e);
  const bool preserve = e.data_format == 'P';
  std::string t;
  for (char c : text) {
    if (c == '\0') continue;
    t += c == '\n' ? (preserve ? '\t' : ' ') : text_byte(c);
  }
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  if (t.size() > kMostSent) t.resize(kMostSent);
  int column = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == ' ') {
      if (!preserve && column == 0) continue;
      // From the middle of the line on, the next word is measured. With 40 columns and column 35,
      // a word of 4 letters ends at 40 and stays, while one of 6 would reach 42, so a tab replaces
      // the space. Earlier in the line no word is measured, and one too long for it breaks at the
      // edge.
      if (column >= L / 2) {
        std::size_t word = 0;
        const std::size_t room = static_cast<std::size_t>(L - column + L / 2);
        while (i + 1 + word < t.size() && word < room && t[i + 1 + word] != ' ' && t[i + 1 + word] != '\t') ++word;
        if (column + 1 + static_cast<int>(word) > L) {
          SEND_WIZARD_CHAR(link, '\t');
          column = 0;
          continue;
        }
      }
    }
    SEND_WIZARD_CHAR(link, static_cast<std::uint8_t>(c));
    if (c == '\t' || ++column >= L) column = 0;
  }
}

namespace {

// Asks for one area and reads it record by record: flags, for the schedule the times, then the
// text up to CR. After a time-out complete stays false, even though the records read so far are
// already in files, and RUN_WIZARD_EXCHANGE then does not send the area back.
AreaReceived receive_area(Session& session, WizardLink& link, const XferonOption& e, WizardFiles& files,
                          bool schedule) {
  AreaReceived out;
  SEND_WIZARD_TEXT(link, schedule ? "\r\n\032\r\n\004R" : "\r\n\004R");
  SEND_WIZARD_TEXT(link, area_code(schedule, false, e));
  SEND_WIZARD_TEXT(link, area_name(schedule));
  SEND_WIZARD_TEXT(link, "\r\n");
  WAIT_COMM_OUTPUT_EMPTY(link);
  for (;;) {
    const int c = READ_WIZARD_BYTE_WAIT(link);
    if (c == kStx) break;
    if (c == kLf) return out.complete = true, out;
    if (c < 0) return out;
  }
  // NUL bytes are passed over without counting towards the 21.
  for (int counted = 0; counted < kHeaderBytes;) {
    const int c = READ_WIZARD_BYTE_WAIT(link);
    if (c < 0) return out;
    if (c != 0) ++counted;
  }
  const int user = session.client.current_user;
  const ReceivingEnd end = receiving_end(session);
  const TransferHeader any = [&] {
    TransferHeader h{};
    const auto bytes = header_bytes(session, user, false);
    std::memcpy(&h, bytes.data(), sizeof h);
    return h;
  }();
  for (;;) {
    const int first = READ_WIZARD_BYTE_WAIT(link);
    if (first < 0) return out;
    if (first == kSub) break;
    if (link.status) link.status("Importing Data.  Number of Entries Imported: " + std::to_string(out.received));
    const int second = READ_WIZARD_BYTE_WAIT(link);
    if (second < 0) return out;
    const std::uint8_t flags = static_cast<std::uint8_t>(hex_value(first) << 4 | hex_value(second));
    ItemRecord r{};
    r.owner = static_cast<std::uint16_t>(user);
    // Kept so that send_wizard_area can return the record with the flags it came with.
    r.zero = flags;
    bool valid = true, not_taken = false;
    if (schedule) {
      std::string fields;
      for (int i = 0; i < 20; ++i) {
        const int c = READ_WIZARD_BYTE_WAIT(link);
        if (c < 0) return out;
        fields += static_cast<char>(c);
      }
      // -2 stands for a second byte not read, as distinct from -1 for a time-out; the loop below
      // then reads on to LF to get past the record.
      const int c1 = READ_WIZARD_BYTE_WAIT(link), c2 = c1 == kCr ? READ_WIZARD_BYTE_WAIT(link) : -2;
      if (c1 < 0 || c2 == -1) return out;
      if (c1 != kCr || c2 != kLf) {
        for (int c = c2; c != kLf; c = READ_WIZARD_BYTE_WAIT(link))
          if (c == -1) return out;
        continue;  // a record whose times are not followed by CR LF is dropped
      }
      r.date.year = static_cast<std::uint16_t>(field_number(fields.substr(0, 4)));
      r.date.month = static_cast<std::uint8_t>(field_number(fields.substr(4, 2)));
      r.date.day = static_cast<std::uint8_t>(field_number(fields.substr(6, 2)));
      const int sh = field_number(fields.substr(8, 2)), sm = field_number(fields.substr(10, 2));
      const int eh = field_number(fields.substr(12, 2)), em = field_number(fields.substr(14, 2));
      const int ah = field_number(fields.substr(16, 2)), am = field_number(fields.substr(18, 2));
      r.start_hour = static_cast<std::uint8_t>(sh);
      r.start_minute = static_cast<std::uint8_t>(sm);
      // Counted in quarter hours, at least one: 09:45 to 10:15 is 4 + (-30 / 15) = 2, and an end
      // before the start gives 1.
      r.duration = static_cast<std::uint16_t>(std::max(1, (eh - sh) * 4 + (em - sm) / 15));
      const int lead = (sh * 60 + sm) - (ah * 60 + am);
      // Bad times do not end the record here: its text is still on the line and must be read
      // first. The record is refused further down.
      valid = sh <= 23 && sm <= 59 && eh <= 23 && em <= 59 && ah <= 23 && am <= 59;
      r.alarm = kNoAlarm;
      if (flags & kWizardAlarmFlag) {
        // A lead the alarm byte cannot hold: the record stays the organiser's, the calendar does not take it.
        if (lead >= 0 && lead <= kLongestLead) {
          r.alarm = static_cast<std::uint8_t>(lead + 1);
        } else {
          not_taken = true;
          r.done_by = static_cast<std::uint16_t>(ah * 60 + am + 1);  // its own alarm time, sent back as it was
        }
      }
    } else {
      // A memo carries no date field, so today's date and the note kind stand until a "T:" or "N:"
      // prefix gives others.
      r.date = session.clock.now().date;
      r.duration = 1;
      r.flags = kJourneyENote;
      r.layout_mark[0] = 'Z';
    }
    auto text = read_text(link);
    if (!text) return out;
    *text = FORMAT_IMPORTED_TEXT(std::string(text->begin(), text->end()));
    bool kept_out = false;
    // The sign is cut off and becomes kItemNotice. Such a record stays out of the snapshot, so it
    // is not sent back from there, but may still be imported.
    if (!text->empty() && (*text)[0] == kWizardKeptOut) {
      text->erase(text->begin());
      r.flags |= kItemNotice;
      kept_out = true;
    }
    if (!schedule) {
      // A marker stands before the prefix, so the prefix is looked for behind it and cut out with
      // the marker left in place. "T:03/10/25: Call" becomes a task dated 10 March with the text
      // "Call".
      const std::size_t skip = starts_marked(*text) ? 1 : 0;
      const std::string s(text->begin() + static_cast<std::ptrdiff_t>(skip), text->end());
      if (s.rfind("N:", 0) == 0 || s.rfind("T:", 0) == 0) {
        r.flags = s[0] == 'T' ? kJourneyTask : kJourneyENote;
        int month = 0, day = 0, year = 0;
        std::size_t p = PARSE_DECIMAL(s, month, 2);
        p = PARSE_DECIMAL(s, day, p);
        p = PARSE_DECIMAL(s, year, p);
        r.date.month = static_cast<std::uint8_t>(month);
        r.date.day = static_cast<std::uint8_t>(day);
        r.date.year = static_cast<std::uint16_t>(year_from_short_form(session.range, year));
        if (p < s.size() && s[p] == ':') ++p;
        while (p < s.size() && s[p] == ' ') ++p;
        text->erase(text->begin() + static_cast<std::ptrdiff_t>(skip), text->begin() + static_cast<std::ptrdiff_t>(skip + p));
      }
    }
    r.first_date = r.second_date = r.date;
    valid = valid && IS_VALID_DATE(session.range, r.date);
    std::vector<std::uint8_t> body = import_file_body(session, user, r, *text);
    // The finished body is read back as a check; a record that fails goes into neither file.
    if (!valid || READ_MESSAGE_ITEM(body, 0, any, end).fault) {
      ++out.skipped;
      continue;
    }
    if (not_taken) {
      ++out.skipped;
      // Counted as skipped but still open to the snapshot, where this byte keeps send_wizard_area
      // from adding the marker.
      body[offsetof(ItemRecord, layout_mark) + 1] = kNotTaken;
    } else {
      ++out.received;
    }
    if (!kept_out) files.snapshot.insert(files.snapshot.end(), body.begin(), body.end());
    const char kind = kind_letter(r);
    if (not_taken || starts_marked(*text) || !(e.include & include_bit(kind))) continue;
    // The tag is cut from a copy, so the snapshot keeps the text as it came. Without a tag the
    // block keeps the names already in the body.
    std::vector<std::uint8_t> bare = *text;
    ItemRecord imported = r;
    OriginatorBlock block{};
    std::memcpy(&block, body.data() + sizeof(ItemRecord), sizeof block);
    if (PARSE_WIZARD_TAG(bare, imported, block)) files.tagged = out.tagged = true;
    imported.layout_mark[0] = 'W';
    imported.layout_mark[1] = '1';
    std::vector<std::uint8_t> copy = import_file_body(session, user, imported, bare);
    put_names(copy, block);
    files.import.insert(files.import.end(), copy.begin(), copy.end());
  }
  WAIT_COMM_OUTPUT_EMPTY(link);
  for (int i = 0; i < 5; ++i)
    if (READ_WIZARD_BYTE_WAIT(link) < 0) return out;  // the organiser's checksum, not compared, and a byte
  SEND_WIZARD_TEXT(link, "\r\n\032");
  if (schedule) SEND_WIZARD_CHAR(link, 'U');
  return out.complete = true, out;
}

}  // namespace

AreaReceived RECEIVE_WIZARD_SCHEDULE(Session& session, WizardLink& link, const XferonOption& entry, WizardFiles& files) {
  return receive_area(session, link, entry, files, true);
}

AreaReceived RECEIVE_WIZARD_MEMOS(Session& session, WizardLink& link, const XferonOption& entry, WizardFiles& files) {
  return receive_area(session, link, entry, files, false);
}

// Sends one whole area: first the exported records, each marked and tagged, then the snapshot's
// records that these do not replace. Returns true when the organiser acknowledges.
bool send_wizard_area(Session& session, WizardLink& link, const XferonOption& e, bool schedule,
                      const std::vector<MessageBody>& exported, const std::vector<MessageBody>& snapshot,
                      const DosDate& from, const DosDate& to) {
  SEND_WIZARD_TEXT(link, "\r\n\032\r\n\004S");
  // Reset after the command, so the sum starts with the area code.
  link.checksum = 0;
  SEND_WIZARD_TEXT(link, area_code(schedule, true, e));
  SEND_WIZARD_TEXT(link, area_name(schedule));
  SEND_WIZARD_TEXT(link, "\r\n");
  WAIT_COMM_OUTPUT_EMPTY(link);
  const std::uint8_t area_kinds = schedule ? kIncludeAppointments : kIncludeTasks | kIncludeENotes;
  if (e.action == 'S' || e.action == 'E') {
    for (const MessageBody& body : exported) {
      const auto item = EXPORT_TRANSFER_RECORD(session, e, body, area_kinds);
      if (!item) continue;
      std::string text = item_text(*item);
      if (is_memo_kind(item->kind)) text = memo_prefix(item->record, item->kind) + text;
      text += guest_section(*item, e);
      if (text.size() > kCutBeforeTag) text.resize(kCutBeforeTag);
      text += wizard_tag(item->record.date, body.originator.day_sequence, field_text(body.originator.owner_name),
                         field_text(body.originator.gateway_name));
      std::uint8_t flags = narrow(e) ? kWizardNarrowFlag : 0;
      // An alarm time is sent in any case; this flag tells that it counts.
      if (!is_memo_kind(item->kind) && e.alarm == 'Y' && item->record.alarm != kNoAlarm) flags |= kWizardAlarmFlag;
      send_record(link, e, item->record, item->kind, flags, true, text);
    }
  }
  for (const MessageBody& b : snapshot) {
    const char kind = kind_letter(b.record);
    if (is_memo_kind(kind) == schedule) continue;
    const bool included = (e.include & include_bit(kind)) != 0;
    const bool inside = IS_DATE_BETWEEN(b.record.date, from, to);
    const bool marked = starts_marked(b.text);
    if (marked && inside && included) continue;  // the calendar's current version went above
    // A record the calendar took in gets the marker, so the next run does not import it again.
    // Under 'E' nothing was imported and no marker is added.
    const bool mark = included && b.record.layout_mark[0] != 'Z' && b.record.layout_mark[1] != kNotTaken &&
                      e.action != 'E' && !marked;
    std::string text = stored_text(b);
    // Taken off because send_record puts the marker first itself, and the memo prefix has to come
    // after it.
    if (marked) text.erase(0, 1);
    if (is_memo_kind(kind)) text = memo_prefix(b.record, kind) + text;
    send_record(link, e, b.record, kind, b.record.zero, mark || marked, text);
  }
  WAIT_COMM_OUTPUT_EMPTY(link);
  // Copied before the digits go out, since sending them changes link.checksum. The low byte goes
  // first: 0x1234 is sent as "3412".
  const std::uint16_t sum = link.checksum;
  SEND_WIZARD_CHAR(link, kSub);
  SEND_WIZARD_HEX_BYTE(link, static_cast<std::uint8_t>(sum & 0xFF));
  SEND_WIZARD_HEX_BYTE(link, static_cast<std::uint8_t>(sum >> 8));
  SEND_WIZARD_CHAR(link, kSub);
  WAIT_COMM_OUTPUT_EMPTY(link);
  for (;;) {
    const int c = READ_WIZARD_BYTE_WAIT(link);
    if (c == kAck) return true;
    if (c == kLf || c < 0) return false;
  }
}

// Reads all chosen areas before sending any, so the snapshot is written before the organiser's
// data is replaced. Faults are collected in messages; a port that does not open ends the run at
// once, while a failed area does not stop the other.
WizardExchange RUN_WIZARD_EXCHANGE(Session& session, int user, const XferonOption& e, const TransferFileSet& files,
                                   const DosDate& from, const DosDate& to, WizardLink& link) {
  WizardExchange out;
  link.port = e.port >= 1 && e.port <= 4 ? e.port : 1;
  if (!OPEN_WIZARD_PORT(link)) return out.messages.push_back(kDownloadError), out;
  WizardFiles received;
  const bool schedule = e.include & kIncludeAppointments;
  const bool memos = e.include & (kIncludeTasks | kIncludeENotes);
  AreaReceived areas[2];
  if (schedule) {
    areas[0] = RECEIVE_WIZARD_SCHEDULE(session, link, e, received);
    close_wizard_port(link);
    if (link.pause) link.pause(1000);
    if (!OPEN_WIZARD_PORT(link)) return out.messages.push_back(kDownloadError), out;
  }
  if (memos) {
    areas[1] = RECEIVE_WIZARD_MEMOS(session, link, e, received);
    close_wizard_port(link);
    if (link.pause) link.pause(1000);
    if (!OPEN_WIZARD_PORT(link)) return out.messages.push_back(kDownloadError), out;
  }
  for (const AreaReceived& a : areas) {
    out.received += a.received;
    out.skipped += a.skipped;
  }
  std::vector<std::uint8_t> snapshot = header_bytes(session, user, false);
  snapshot.insert(snapshot.end(), received.snapshot.begin(), received.snapshot.end());
  dosfs::remove(files.snapshot);
  dosfs::create_whole(files.snapshot, snapshot);
  if (!received.import.empty() && (e.action == 'S' || e.action == 'I')) {
    std::vector<std::uint8_t> import = header_bytes(session, user, received.tagged);
    import.insert(import.end(), received.import.begin(), received.import.end());
    dosfs::remove(files.import_file);
    dosfs::create_whole(files.import_file, import);
  }
  WAIT_COMM_OUTPUT_EMPTY(link);

  const auto kept = read_transfer_file(session, files.snapshot);
  const auto exported = (e.action == 'S' || e.action == 'E') ? read_transfer_file(session, files.export_file) : std::nullopt;
  const std::vector<MessageBody> none;
  bool first = true;
  for (int area = 0; area < 2; ++area) {
    if (!(area == 0 ? schedule : memos)) continue;
    if (!areas[area].complete) {
      out.messages.push_back(kDownloadError);  // what did not arrive would be erased: the area stays
      continue;
    }
    if (!first && link.pause) link.pause(500);
    first = false;
    if (!send_wizard_area(session, link, e, area == 0, exported ? exported->bodies : none, kept ? kept->bodies : none,
                          from, to))
      out.messages.push_back(kDownloadError);
  }
  // The closing command goes out even when an area failed or was left alone.
  SEND_WIZARD_TEXT(link, "\004E");
  WAIT_COMM_OUTPUT_EMPTY(link);
  close_wizard_port(link);
  return out;
}

}  // namespace mrv::xferon

/*
 * Turns an export transfer file into the bytes of one of three outside formats. The bodies are
 * read with the engine's reader, each is put through the export rules to become an ExportedItem or
 * be dropped, and the option's letter picks the converter that formats it. The two text forms are
 * joined into one string, while Calendar Creator records are gathered first because that file's
 * header needs their number and largest size. The session supplies the date and time separators
 * throughout.
 */
#include "win/accessories/xferon/xferon_export.h"

#include <algorithm>
#include <cstring>

#include "platform/common/le.h"
#include "platform/dosfs/dosfs.h"
#include "store/books/book_format.h"
#include "store/exchange/import_incoming.h"
#include "store/files/file_check.h"
#include "store/phone/phone_message.h"
#include "store/users/user_records.h"
#include "win/accessories/xferon/xferon_files.h"

namespace mrv::xferon {
namespace {

// Longest first line, in characters, of an item exported at the top level; phone messages are not
// cut to it.
constexpr std::size_t kTopLevelItem = 38, kTopLevelENote = 46;
constexpr std::size_t kControlsCut = 1024;  // a phone message's control bytes become "-" within these
// The record stores the text's length in a single byte.
constexpr std::size_t kCalendarCreatorText = 255;
constexpr std::uint16_t kAllDayStart = 0xFFFE;  // -2: an appointment of the whole day, a task, an e-note
constexpr std::uint8_t kCalendarCreatorOther = 26;

// Pads 5 to "05"; a longer number is left whole.
std::string two_digits(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

// Always gives at least one line, even for an empty text, which lets callers use front()
// unchecked. Empty lines at the end are dropped, those in the middle stay: "a", 0, 0, "b", 0 gives
// "a", "" and "b".
std::vector<std::string> split_lines(std::span<const std::uint8_t> text) {
  std::vector<std::string> lines(1);
  for (std::uint8_t c : text) {
    if (c == 0) lines.emplace_back();
    else lines.back() += static_cast<char>(c);
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// The time word carries the hour in its high byte and the minute in its low one: 0x0E1E is 14:30.
std::string stamp(const Session& session, const DosDate& date, std::uint16_t time) {
  return export_date(session, date) + "  " + export_time(session, time >> 8, time & 0xFF);
}

// A phone message's form as the lines of its text.
std::vector<std::string> phone_lines(const Session& session, std::span<const std::uint8_t> text, bool top) {
  const PhoneMessage m = phone_message_from(text);
  std::vector<std::string> lines{std::string(field_text(m.summary))};
  // At the top level only the summary is kept, so the other fields are not even formatted.
  if (!top) {
    lines.push_back(stamp(session, m.received_date, m.received_time.get()));
    if (m.flags.get() & kPhoneDone) lines.push_back("Completed: " + stamp(session, m.completed_date, m.completed_time.get()));
    lines.push_back(std::string(field_text(m.caller)) + " - " + std::string(field_text(m.company)));
    lines.push_back(std::string(field_text(m.phone)) + "   X" + std::string(field_text(m.extension)));
    for (const auto& line : m.lines) lines.emplace_back(field_text(line));
  }
  // The count runs on across the lines rather than starting again with each, and takes in every
  // character, not just the control bytes.
  std::size_t seen = 0;
  for (std::string& line : lines) {
    for (char& c : line) {
      if (seen++ < kControlsCut && static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 31) c = '-';
    }
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// An empty list gives an empty string without the label. Otherwise each name is followed by "; "
// and the last space is removed: "People: Ann; Bob;".
std::string names_field(const char* label, const std::vector<std::string>& names) {
  if (names.empty()) return {};
  std::string out = label;
  for (const std::string& n : names) out += n + "; ";
  out.pop_back();
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? " " : "") + lines[i];
  return out;
}

std::string quoted(std::string_view field) { return "\"" + std::string(field) + "\""; }

// Low byte first, whatever the byte order of the machine.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Numbers a priority from zero within its range: '1', 'A' and 'a' all give 0, 'C' gives 2. Any
// other character gives 4.
std::uint8_t task_category(std::uint8_t priority) {
  if (priority >= '1' && priority <= '9') return static_cast<std::uint8_t>(priority - '1');
  if (priority >= 'A' && priority <= 'Z') return static_cast<std::uint8_t>(priority - 'A');
  if (priority >= 'a' && priority <= 'z') return static_cast<std::uint8_t>(priority - 'a');
  return 4;
}

}  // namespace

std::optional<TransferRead> read_transfer_file(Session& session, const std::string& path) {
  const auto bytes = read_whole_file(path);
  if (!bytes || bytes->size() < sizeof(TransferHeader)) return std::nullopt;
  TransferRead out;
  std::memcpy(&out.header, bytes->data(), sizeof out.header);
  const ReceivingEnd end = receiving_end(session);
  std::size_t at = sizeof(TransferHeader);
  while (at < bytes->size()) {
    BodyRead r = READ_MESSAGE_ITEM(*bytes, at, out.header, end);
    // A body that is not intact ends the reading, and those before it are kept. One that is intact
    // but has a fault is only left out, and reading goes on at its end.
    if (!r.intact) break;
    if (!r.fault) out.bodies.push_back(std::move(r.body));
    at = r.end;
  }
  return out;
}

// The e-note mark is tested first and wins when a record carries both marks.
char kind_letter(const ItemRecord& record) {
  if (record.flags & kJourneyENote) return 'N';
  if (record.flags & kJourneyTask) return 'T';
  return 'A';
}

std::uint8_t include_bit(char kind) {
  return kind == 'N' ? kIncludeENotes : kind == 'T' ? kIncludeTasks : kIncludeAppointments;
}

// Applies the refusals first, then builds the lines, then sorts the guests. Nothing comes back
// when any rule holds the item in; the caller simply goes on to the next body.
std::optional<ExportedItem> EXPORT_TRANSFER_RECORD(Session& session, const XferonOption& entry,
                                                   const MessageBody& body, std::uint8_t kind_filter) {
  const ItemRecord& r = body.record;
  ExportedItem item;
  item.kind = kind_letter(r);
  const std::uint8_t bit = include_bit(item.kind);
  // The kind must be allowed twice, by the caller's filter and by the option's own include bits.
  if (!(kind_filter & bit) || !(entry.include & bit)) return std::nullopt;
  if (r.flags & (kItemDeclined | kItemNotice)) return std::nullopt;
  if (entry.letter != 'A' && entry.letter != 'P' && (r.flags & kItemDone)) return std::nullopt;
  const bool fyi = r.flags2 & kItem2Fyi;
  if (fyi && entry.fyi != 1) return std::nullopt;
  const bool top = entry.level == 'T';
  item.record = r;
  item.lines = (r.flags2 & kItem2EntryForm) ? phone_lines(session, body.text, top) : split_lines(body.text);
  // Goes in before the cut below, so the mark uses up four of the characters a top-level line may
  // have: an appointment keeps 34 of its own.
  if (fyi) item.lines.front().insert(0, "FYI:");
  if (top) {
    item.lines.resize(1);
    if (!(r.flags2 & kItem2EntryForm)) {
      const std::size_t keep = item.kind == 'N' ? kTopLevelENote : kTopLevelItem;
      if (item.lines.front().size() > keep) item.lines.front().resize(keep);
    }
  }
  item.by_owner = r.flags & kWrittenByOwner;
  // The flag lives outside both loops because only the very first entry of all the blocks is the
  // originator; later blocks add just resources and people.
  bool first = true;
  for (const ReceivedGuestBlock& block : body.guests) {
    for (const RemoteGuest& g : block.entries) {
      std::string name(field_text(g.name));
      if (first) item.originator = name;
      else if (g.state.get() & kGuestResource) item.resources.push_back(name);
      else item.people.push_back(name);
      first = false;
    }
  }
  // An originator alone does not count, so an item nobody else shares is written without names.
  item.has_guests = !item.resources.empty() || !item.people.empty();
  return item;
}

std::string export_date(const Session& session, const DosDate& date) {
  const char sep = session.intl.date_separator;
  return two_digits(date.month) + sep + two_digits(date.day) + sep + two_digits(date.year.get() % 100);
}

std::string export_time(const Session& session, int hour, int minute) {
  return two_digits(hour) + session.intl.time_separator + two_digits(minute);
}

void export_end(const ItemRecord& record, int& hour, int& minute) {
  // In minutes from midnight: 23:30 with three quarter hours is 1410 + 45 = 1455, or 24:15, and
  // becomes 23:59. An end at exactly midnight is changed likewise.
  const int end = record.start_hour * 60 + record.start_minute + 15 * record.duration.get();
  hour = end / 60;
  minute = end % 60;
  if (hour >= 24) hour = 23, minute = 59;
}

// Writes eight quoted fields: kind, date, start, end, text, originator, resources and people.
// Fields that do not apply stay as empty quotes, which keeps the columns in place for the reading
// program.
std::string ascii_line(const Session& session, const ExportedItem& item, bool people) {
  const ItemRecord& r = item.record;
  std::string start, end;
  if (item.kind == 'A') {
    int h = 0, m = 0;
    export_end(r, h, m);
    start = export_time(session, r.start_hour, r.start_minute);
    end = export_time(session, h, m);
  } else if (item.kind == 'T' && (r.flags & kItemDone)) {
    // A finished task uses the start column for its completion date; its end column stays empty.
    start = "Done:" + export_date(session, r.second_date);
  }
  std::string text = joined(item.lines);
  // A double quote within the text would end the field early.
  std::replace(text.begin(), text.end(), '"', '`');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const bool names = people && item.has_guests;
  std::string line = quoted(std::string(1, item.kind)) + "," + quoted(export_date(session, r.date)) + "," +
                     quoted(start) + "," + quoted(end) + "," + quoted(text) + ",";
  line += quoted(names ? "Originator: " + item.originator + ";" : "") + ",";
  line += quoted(names ? names_field("Resources: ", item.resources) : "") + ",";
  line += quoted(names ? names_field("People: ", item.people) : "") + "\r\n";
  return line;
}

// Unlike the ASCII form, this one keeps the item's line breaks. An empty line closes each item and
// parts it from the next.
std::string word_processor_text(const Session& session, const ExportedItem& item, bool people) {
  const ItemRecord& r = item.record;
  static constexpr const char* kHeads[] = {"Appointment Date: ", "Task Due: ", "eNote Sent: "};
  std::string out = kHeads[item.kind == 'A' ? 0 : item.kind == 'T' ? 1 : 2] + export_date(session, r.date) + "\r\n";
  if (item.kind == 'A') {
    int h = 0, m = 0;
    export_end(r, h, m);
    out += "Start: " + export_time(session, r.start_hour, r.start_minute) + "  End: " + export_time(session, h, m) +
           "\r\n";
  }
  for (std::size_t i = 0; i < item.lines.size(); ++i) out += (i ? "\r\n" : "") + item.lines[i];
  if (people && item.has_guests) {
    if (!item.by_owner) out += "\r\nOriginator: " + item.originator;
    // With names wanted and guests present both lines are written, even if one of the lists is
    // empty.
    out += "\r\nResources: " + names_field("", item.resources);
    out += "\r\nPeople: " + names_field("", item.people);
  }
  return out + "\r\n\r\n";
}

// Builds one binary record: a length word, the date and start, the category and then the text
// behind its length byte. Tasks and e-notes have no hour of their own here and take the all-day
// start.
std::vector<std::uint8_t> calendar_creator_record(const ExportedItem& item) {
  const ItemRecord& r = item.record;
  std::string text = joined(item.lines);
  if (text.size() > kCalendarCreatorText) text.resize(kCalendarCreatorText);
  for (char& ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // This byte has to be tested before the wider range below, which would turn it into a space.
    if (c == 0xAF) ch = '>';
    else if (c > 0xAA) ch = ' ';
  }
  const bool whole_day = r.start_hour == 0 && r.start_minute == 0 && r.duration.get() == 95;
  std::vector<std::uint8_t> out;
  // Counts what follows this word: twelve fixed bytes and the text. A text of 20 characters gives
  // 32, in a record of 34 bytes.
  put16(out, static_cast<std::uint16_t>(text.size() + 12));
  put16(out, r.date.year.get());
  // A timed appointment is given in minutes from midnight, 9:30 as 570.
  put16(out, item.kind != 'A' || whole_day ? kAllDayStart : static_cast<std::uint16_t>(r.start_hour * 60 + r.start_minute));
  put16(out, 0);
  out.push_back(0xFF);
  // Months count from zero here, so December is 11; the day stays as it is.
  out.push_back(static_cast<std::uint8_t>(r.date.month - 1));
  out.push_back(0xFE);
  out.push_back(r.date.day);
  // A task's start_minute holds its priority character, not a minute.
  out.push_back(item.kind == 'T' ? task_category(r.start_minute) : kCalendarCreatorOther);
  out.push_back(static_cast<std::uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

std::vector<std::uint8_t> calendar_creator_file(std::string_view user_name,
                                                const std::vector<std::vector<std::uint8_t>>& records) {
  std::string title = "Marovane for " + std::string(user_name);
  // Pads or cuts to a fixed width; the words in front take 13 characters, leaving 15 for the name.
  title.resize(28, ' ');
  std::vector<std::uint8_t> out(title.begin(), title.end());
  out.push_back(0x1A);
  out.push_back(0x55);
  std::uint16_t largest = 0;
  // Less the length word itself, so this equals the largest length stored in a record; 0 without
  // records.
  for (const auto& rec : records) largest = std::max<std::uint16_t>(largest, static_cast<std::uint16_t>(rec.size() - 2));
  put16(out, largest);
  put16(out, static_cast<std::uint16_t>(records.size()));
  for (const auto& rec : records) out.insert(out.end(), rec.begin(), rec.end());
  // A zero where the next record's length would stand closes the list.
  put16(out, 0);
  return out;
}

std::optional<std::string> WRITE_XFERON_EXPORT(Session& session, int user, const XferonOption& entry,
                                               const std::string& transfer_file, const std::string& outside,
                                               const std::function<void(std::string_view)>& status) {
  const auto path = outside_path(outside);
  if (!path) return "Error Creating File for export.";
  const auto made = dosfs::create(*path);
  if (!made.ok()) return "Error Creating File for export.";
  // Closes the outside file on each way out below, the error returns included.
  struct Closer {
    dosfs::Handle h;
    ~Closer() { dosfs::close(h); }
  } file{made.value};
  const auto transfer = read_transfer_file(session, transfer_file);
  if (!transfer) return "Error:  No data has been exported from Marovane.";
  const bool people = entry.people == 'Y';
  std::string text;
  std::vector<std::vector<std::uint8_t>> records;
  int count = 0;
  for (const MessageBody& body : transfer->bodies) {
    // All three kinds are let through here, so the option's include bits alone decide.
    const auto item = EXPORT_TRANSFER_RECORD(session, entry, body, kIncludeAppointments | kIncludeTasks | kIncludeENotes);
    if (!item) continue;
    if (entry.letter == 'A') text += ascii_line(session, *item, people);
    else if (entry.letter == 'P') text += word_processor_text(session, *item, people);
    else records.push_back(calendar_creator_record(*item));
    if (status) status("Exporting Data.  Number of Entries Exported: " + std::to_string(++count));
  }
  std::vector<std::uint8_t> bytes;
  if (entry.letter == 'C') {
    UserRecord me{};
    READ_USER_NAME(session, user, &me, false);
    bytes = calendar_creator_file(field_text(me.name), records);
  } else {
    bytes.assign(text.begin(), text.end());
  }
  // The file is written in one go after all items are converted.
  if (!dosfs::write(file.h, bytes).ok()) return "Error Creating File for export.";
  return std::nullopt;
}

}  // namespace mrv::xferon

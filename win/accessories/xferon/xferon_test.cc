// The import and export accessory on a small installation: the settings file, the outside file names, a
// week of Anna's items in the three outside forms, the ASCII import, and the run step from one user's export
// into another's book.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/books/book_format.h"
#include "store/books/book_reader.h"
#include "store/books/day_list.h"
#include "store/exchange/message_reader.h"
#include "store/exchange/import_incoming.h"
#include "store/exchange/message_writer.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/items/add_item.h"
#include "store/maintenance/transfer_file.h"
#include "store/phone/phone_message.h"
#include "tests/book_fixture.h"
#include "tests/installation.h"
#include "win/accessories/xferon/xferon_export.h"
#include "win/accessories/xferon/xferon_files.h"
#include "win/accessories/xferon/xferon_import.h"
#include "win/accessories/xferon/xferon_run.h"
#include "win/accessories/xferon/xferon_settings.h"

namespace mrv::xferon {
namespace {

using testing::file_bytes;
using testing::make_date;
using testing::set_of;

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// ASSERT_TRUE returns from the function it stands in, so this helper has to be void, and a failure
// here does not stop the test that called it.
void write_file(const std::string& path, std::string_view text) {
  const auto made = dosfs::create(path);
  ASSERT_TRUE(made.ok()) << path;
  ASSERT_TRUE(dosfs::write(made.value, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).ok());
  dosfs::close(made.value);
}

// An entry with everything switched on unless the test says otherwise: include 7 is the sum of
// appointments (1), tasks (2) and e-notes (4). The fields not named here are zero, so FYI items
// stay out until a test sets fyi.
XferonOption option(char letter, char action, std::uint8_t include = 7, char level = 'F', char people = 'Y') {
  XferonOption e{};
  e.letter = static_cast<std::uint8_t>(letter);
  e.action = static_cast<std::uint8_t>(action);
  e.level = static_cast<std::uint8_t>(level);
  e.people = static_cast<std::uint8_t>(people);
  e.include = include;
  return e;
}

// Two users and a room in a fresh installation, with the transfer directory made beforehand. The
// members are filled in the order of declaration, so session can refer to inst. Dates are given as
// day, month, year, while the exported texts have the month first.
class XferonTest : public ::testing::Test {
 protected:
  XferonTest() {
    MAKE_DIRECTORY_PATH(inst.data + "\\T");
    anna = inst.add("Anna Berg");
    carl = inst.add("Carl Dahl");
    room = inst.add("Room One", 0, true);
    session.client.current_user = anna;
    session.client.selected_date = make_date(10, 3, 2025);
  }

  void add(int owner, int kind, const DosDate& date, int hour, int minute, int quarters, const std::string& text,
           std::uint16_t flags = 0, std::uint16_t flags2 = 0, const UserSet* guests = nullptr,
           const DosDate* second = nullptr) {
    // The kind of a new item goes into the session and not into the item, so it is set before the
    // call and put back to appointments afterwards.
    session.client.item_kind = kind;
    NewItem item;
    item.owner = owner;
    item.date = item.first_date = date;
    item.second_date = second ? *second : date;
    item.start_hour = static_cast<std::uint8_t>(hour);
    item.start_minute = static_cast<std::uint8_t>(minute);
    item.duration = quarters;
    // The guest flag follows from the guests pointer, so a caller cannot give one without the
    // other.
    item.flags = static_cast<std::uint16_t>(flags | (guests ? kItemHasGuests : 0));
    item.flags2 = flags2;
    item.guests = guests;
    // The item takes the address of this set, so the set is declared outside the condition and
    // lives until the item has been added.
    const UserSet fyi = set_of({owner});
    if (flags2 & kItem2Fyi) item.fyi = &fyi;
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    item.description = bytes;
    ASSERT_EQ(ADD_ITEM_TO_BOOK(session, item).status, AddStatus::kAdded) << text;
    session.client.item_kind = kAppointments;
  }

  std::string host(const std::string& name) { return inst.temp.path() + "/" + name; }

  testing::Installation inst;
  Session& session = inst.session;
  int anna = 0, carl = 0, room = 0;
};

TEST_F(XferonTest, ANewRecordFarBeyondTheEndGrowsTheFileAndGetsTheDefaults) {
  // Far beyond an empty file, so that the load has to make all the records before it as well.
  // Record 0 belongs to nobody but takes its place, which makes 901 records for user 900.
  const int user = 900;
  XferonRecord record{};
  ASSERT_TRUE(LOAD_XFERON_SETTINGS(session, user, record));
  EXPECT_EQ(file_bytes(settings_path(session)).size(), 901u * 1024u);
  EXPECT_EQ(record.last_used, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record.options[0].letter), 1), "W");
  EXPECT_EQ(entry_of(record, 'C')->action, 'E');
  EXPECT_EQ(entry_of(record, 'P')->action, 'E');
  EXPECT_EQ(entry_of(record, 'C')->level, 'T');
  EXPECT_EQ(entry_of(record, 'C')->people, 'N');
  EXPECT_EQ(entry_of(record, 'S')->fyi, 1);
  // The ASCII entry gets no defaults and shows that the rest of a new record stays zero.
  EXPECT_EQ(entry_of(record, 'A')->action, 0);
}

TEST_F(XferonTest, EachOptionKeepsItsOwnEntryAndTheRecordBytesStayWhereOthersReadThem) {
  XferonRecord record{};
  ASSERT_TRUE(LOAD_XFERON_SETTINGS(session, anna, record));
  entry_of(record, 'A')->action = 'I';
  set_file_name(*entry_of(record, 'A'), "/tmp/in.csv");
  entry_of(record, 'P')->level = 'F';
  record.last_used = 'A';
  ASSERT_TRUE(SAVE_XFERON_SETTINGS(session, anna, record));
  XferonRecord again{};
  ASSERT_TRUE(LOAD_XFERON_SETTINGS(session, anna, again));
  EXPECT_EQ(file_name_of(*entry_of(again, 'A')), "/tmp/in.csv");
  EXPECT_EQ(entry_of(again, 'P')->level, 'F');
  EXPECT_EQ(entry_of(again, 'C')->level, 'T');  // not a new record any more: no defaults over the saved ones

  const auto bytes = file_bytes(settings_path(session));
  const std::size_t at = static_cast<std::size_t>(anna) * 1024;
  EXPECT_EQ(bytes[at], 'A');
  const struct {
    std::size_t offset;
    std::uint8_t value;
  } golden[] = {{2, 'W'}, {2 + 74, 'C'}, {2 + 74 + 1, 'E'}, {2 + 74 + 2, 'T'}, {2 + 74 + 3, 'N'},
                {2 + 148, 'A'}, {2 + 148 + 1, 'I'}, {2 + 148 + 9, '/'}, {2 + 148 + 9 + 11, 0},
                {2 + 222, 'P'}, {2 + 222 + 2, 'F'}, {2 + 296, 'S'}, {2 + 296 + 66, 1}, {2 + 370, 'I'}, {742, 0}};
  for (const auto& g : golden) EXPECT_EQ(bytes[at + g.offset], g.value) << g.offset;
}

TEST_F(XferonTest, ANameOfFiftySixBytesWithoutItsZeroIsReadInsideTheField) {
  XferonOption e{};
  // All 56 bytes are filled, so there is no zero to stop at and the read has to end with the
  // field. The 80 characters set afterwards are cut to 55, which leaves the last byte for the
  // zero.
  std::memset(e.file_name, 'x', sizeof e.file_name);
  EXPECT_EQ(file_name_of(e), std::string(56, 'x'));
  set_file_name(e, std::string(80, 'y'));
  EXPECT_EQ(file_name_of(e), std::string(55, 'y'));
  XferonRecord record{};
  // A letter outside the six and the 0 of a new record both have to give null and not the address
  // of some entry.
  EXPECT_EQ(entry_of(record, 'Q'), nullptr);
  EXPECT_EQ(entry_of(record, 0), nullptr);
}

TEST(OutsideNames, EachOptionsRuleForDirectoriesDrivesAndExtensions) {
  // The rows cover a directory, a bare drive and a full name. The C rows also cover the extension:
  // a directory gets a name with the user number 7 as 007, .TXT is replaced, .mrv is accepted in
  // small letters, and a name without an extension is a fault. The rows a.b and ab.c differ in the
  // length of the name before the dot, and only the longer one is changed.
  const struct {
    char option;
    const char* typed;
    const char* name;
    const char* fault;
  } cases[] = {
      {'A', "C:\\", "C:\\MAROVANE.EXP", nullptr},
      {'A', "/home/anna/", "/home/anna/MAROVANE.EXP", nullptr},
      {'A', "C:", "C:\\MAROVANE.EXP", nullptr},
      {'P', "/tmp/week.txt", "/tmp/week.txt", nullptr},
      {'S', "/mnt/laptop/", "/mnt/laptop/OUTRIDER.MRV", nullptr},
      {'S', "D:", "D:\\OUTRIDER.MRV", nullptr},
      {'C', "C:\\CC\\", "C:\\CC\\MAROV007.MRV", nullptr},
      {'C', "/tmp/week.TXT", "/tmp/week.MRV", nullptr},
      {'C', "/tmp/week.mrv", "/tmp/week.mrv", nullptr},
      {'C', "/tmp/weekly", "/tmp/weekly", "File must end in .MRV  "},
      {'C', "a.b", "a.b", nullptr},
      {'C', "ab.c", "ab.MRV", nullptr},
  };
  for (const auto& c : cases) {
    const OutsideName got = outside_file_name(c.option, c.typed, 7);
    EXPECT_EQ(got.name, c.name) << c.typed;
    EXPECT_EQ(got.fault.value_or(""), c.fault ? c.fault : "") << c.typed;
  }
}

TEST_F(XferonTest, WorkFilesLieInTheUsersTransferDirectoryNeverTheInTray) {
  const TransferFileSet files = BUILD_XFERON_FILE_NAMES(session, anna, option('A', 'E'));
  EXPECT_EQ(files.export_file, inst.path(kTransferFile, anna));
  // The expected names put the user number straight behind .00, which holds for the one-digit
  // numbers of this small installation.
  EXPECT_EQ(files.import_file, inst.data + "\\T\\X.00" + std::to_string(anna));
  EXPECT_EQ(files.snapshot, inst.data + "\\T\\T.00" + std::to_string(anna));
  // The run step deletes the import work file at its start and end, so sharing a name with the
  // in-tray would destroy messages waiting there.
  EXPECT_NE(files.import_file, inst.path(kInTray, anna));
}

TEST(AsciiFields, QuotedFieldsLineEndsAndTheEndOfTheFile) {
  // The third field is followed by a quote that stands right before CR LF. The reader has to pass
  // over it and take the quote on the next line as the opening one. The last quote opens a field
  // that the file never closes.
  const std::string file = "\"A\",\"\",\"x \"\"\r\n\"cut here\"\"open";
  QuotedReader r{std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()), 0};
  std::string field;
  ASSERT_TRUE(READ_QUOTED_FILE_FIELD(r, field, 20));
  EXPECT_EQ(field, "A");
  ASSERT_TRUE(READ_QUOTED_FILE_FIELD(r, field, 20));
  EXPECT_EQ(field, "");
  ASSERT_TRUE(READ_QUOTED_FILE_FIELD(r, field, 20));
  EXPECT_EQ(field, "x ");
  // With a maximum of 3 the field is cut to its first characters, but the reader still moves
  // behind the closing quote, as the next call shows.
  ASSERT_TRUE(READ_QUOTED_FILE_FIELD(r, field, 3));  // a quote before the line end opens nothing
  EXPECT_EQ(field, "cut");
  EXPECT_FALSE(READ_QUOTED_FILE_FIELD(r, field, 20));  // the file ends inside the field
}

TEST_F(XferonTest, AnExportedDateHasATwoDigitYearInEveryCentury) {
  // The years on both sides of 2000 show that the century is dropped and that single digits are
  // padded with a zero, as in 05.
  const struct {
    DosDate date;
    const char* written;
  } cases[] = {{make_date(31, 12, 1999), "12/31/99"}, {make_date(1, 1, 2000), "01/01/00"},
               {make_date(9, 3, 2005), "03/09/05"}, {make_date(29, 12, 2026), "12/29/26"}};
  for (const auto& c : cases) EXPECT_EQ(export_date(session, c.date), c.written);
}

TEST(AsciiFields, DecimalsTextsAndDurations) {
  // Starts at -1 so that the 0 for a text without digits is seen to be set by the call. The
  // position returned for "ab12/3" is 4, that of the slash; for "none" it is the end of the text.
  int n = -1;
  EXPECT_EQ(PARSE_DECIMAL("ab12/3", n), 4u);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(PARSE_DECIMAL("none", n), 4u);
  EXPECT_EQ(n, 0);

  const auto text = FORMAT_IMPORTED_TEXT("a\tb\r\nc");
  EXPECT_EQ(text, (std::vector<std::uint8_t>{'a', ' ', 'b', 0, 'c'}));
  // The blank is at index 70, inside the range from 65 to 75, so the zero byte takes its place.
  // The line of 80 letters has no blank and is cut at 75, which adds a byte: 81 in all.
  const std::string long_line = std::string(70, 'w') + " " + std::string(20, 'z');
  const auto broken = FORMAT_IMPORTED_TEXT(long_line);
  EXPECT_EQ(std::string(broken.begin(), broken.begin() + 70), std::string(70, 'w'));
  EXPECT_EQ(broken[70], 0);
  const auto hard = FORMAT_IMPORTED_TEXT(std::string(80, 'q'));
  EXPECT_EQ(hard[75], 0);
  EXPECT_EQ(hard.size(), 81u);

  // For 23:30 to 23:59 the end goes down to 45, which is one quarter, and the started one makes 2.
  // An appointment of no length and one that ends before it starts both come out as 1.
  const struct {
    int sh, sm, eh, em, quarters;
  } cases[] = {{9, 0, 10, 0, 4}, {9, 0, 9, 0, 1}, {9, 0, 9, 20, 2}, {9, 10, 10, 5, 5}, {9, 15, 9, 50, 3},
               {23, 30, 23, 59, 2}, {10, 0, 9, 0, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(imported_duration(c.sh, c.sm, c.eh, c.em), c.quarters) << c.sh << ":" << c.sm << "-" << c.eh << ":" << c.em;
}

// Anna's week: a meeting with Carl and the room, a late call, a done task of priority B, a two-line e-note, a
// phone message, an FYI item and a declined one.
class ExportWeek : public XferonTest {
 protected:
  // The items are the common ground of the export tests, and the transfer file written at the end
  // covers their whole week. A change to an item here changes the expected texts of all three
  // forms.
  ExportWeek() {
    const UserSet guests = set_of({anna, carl, room});
    add(anna, kAppointments, make_date(10, 3, 2025), 9, 0, 4, "Budget \"Q1\" review", 0, 0, &guests);
    add(anna, kAppointments, make_date(11, 3, 2025), 23, 0, 4, "Late call");
    const DosDate done = make_date(11, 3, 2025);
    // A task has no time of day, so its minute carries the priority letter. The second date is the
    // day it was done, one day before it was due.
    add(anna, kTasks, make_date(12, 3, 2025), 0, 'B', 1, "File taxes", kItemDone, 0, nullptr, &done);
    // The length is given because the text has a zero byte as its line end; without it the string
    // would stop after the first 13 characters.
    add(anna, kENotes, make_date(12, 3, 2025), 0, 0, 1, std::string("Note line one\0second line", 25));
    PhoneMessage m{};
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the escape. The exports show this leading byte as a hyphen.
    put_field_text(m.summary, "\x07" "Eva Fisk called");
    m.received_date = make_date(13, 3, 2025);
    m.received_time = make_hour_minute(9, 5);
    put_field_text(m.caller, "Eva Fisk");
    put_field_text(m.company, "Fisk AB");
    put_field_text(m.phone, "555-0100");
    put_field_text(m.extension, "12");
    put_field_text(m.lines[0], "Call back\tsoon");
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&m);
    // A phone message is stored as the raw bytes of its structure in the text of an e-note, and
    // the entry form flag tells the exports to lay its fields out as lines.
    add(anna, kENotes, make_date(13, 3, 2025), 0, 0, 1, std::string(raw, raw + sizeof m), 0, kItem2EntryForm);
    add(anna, kAppointments, make_date(13, 3, 2025), 14, 0, 2, "Town hall", 0, kItem2Fyi);
    add(anna, kAppointments, make_date(14, 3, 2025), 8, 0, 2, "Skipped", kItemDeclined);
    // EXPECT is used because a gtest ASSERT returns from its function and cannot stand in a
    // constructor.
    EXPECT_TRUE(WRITE_TRANSFER_FILE(session, anna, make_date(10, 3, 2025), make_date(16, 3, 2025)));
  }

  std::string exported(XferonOption e) {
    const std::string out = host("out.dat");
    const auto fault = WRITE_XFERON_EXPORT(session, anna, e, inst.path(kTransferFile, anna), out, {});
    // The fault is read only when the expectation fails, that is when there is one, so an empty
    // optional is not dereferenced.
    EXPECT_FALSE(fault) << *fault;
    return text_of(file_bytes(out));
  }
};

TEST_F(ExportWeek, AsciiAtFullDescriptionAndTopLevel) {
  XferonOption e = option('A', 'E');
  e.fyi = 1;
  // The items come out by kind, appointments before tasks before e-notes, and by date within a
  // kind. Quotes in a text become backquotes, and line ends become blanks so that a record stays
  // on one line. The late call lasts until midnight and is written as ending at 23:59. The
  // declined item is missing.
  EXPECT_EQ(exported(e),
            "\"A\",\"03/10/25\",\"09:00\",\"10:00\",\"Budget `Q1` review\",\"Originator: Anna Berg;\","
            "\"Resources: Room One;\",\"People: Carl Dahl;\"\r\n"
            "\"A\",\"03/11/25\",\"23:00\",\"23:59\",\"Late call\",\"\",\"\",\"\"\r\n"
            "\"A\",\"03/13/25\",\"14:00\",\"14:30\",\"FYI:Town hall\",\"\",\"\",\"\"\r\n"
            "\"T\",\"03/12/25\",\"Done:03/11/25\",\"\",\"File taxes\",\"\",\"\",\"\"\r\n"
            "\"N\",\"03/12/25\",\"\",\"\",\"Note line one second line\",\"\",\"\",\"\"\r\n"
            "\"N\",\"03/13/25\",\"\",\"\",\"-Eva Fisk called 03/13/25  09:05 Eva Fisk - Fisk AB 555-0100   X12 "
            "Call back-soon\",\"\",\"\",\"\"\r\n");
  // Top level keeps the first line of each text. Without people the last three fields are empty
  // but still written, so a record has eight fields in either case, as the import expects.
  e.level = 'T';
  e.people = 'N';
  e.fyi = 0;
  e.include = kIncludeAppointments | kIncludeENotes;
  EXPECT_EQ(exported(e),
            "\"A\",\"03/10/25\",\"09:00\",\"10:00\",\"Budget `Q1` review\",\"\",\"\",\"\"\r\n"
            "\"A\",\"03/11/25\",\"23:00\",\"23:59\",\"Late call\",\"\",\"\",\"\"\r\n"
            "\"N\",\"03/12/25\",\"\",\"\",\"Note line one\",\"\",\"\",\"\"\r\n"
            "\"N\",\"03/13/25\",\"\",\"\",\"-Eva Fisk called\",\"\",\"\",\"\"\r\n");
}

TEST_F(ExportWeek, WordProcessorAtFullDescription) {
  // This form has no quoting, so the quotes stay as they are, and line ends become CR LF where the
  // ASCII form has blanks. An empty line closes each item. The FYI item is missing because the
  // entry leaves fyi at 0.
  EXPECT_EQ(exported(option('P', 'E')),
            "Appointment Date: 03/10/25\r\nStart: 09:00  End: 10:00\r\nBudget \"Q1\" review\r\n"
            "Resources: Room One;\r\nPeople: Carl Dahl;\r\n\r\n"
            "Appointment Date: 03/11/25\r\nStart: 23:00  End: 23:59\r\nLate call\r\n\r\n"
            "Task Due: 03/12/25\r\nFile taxes\r\n\r\n"
            "eNote Sent: 03/12/25\r\nNote line one\r\nsecond line\r\n\r\n"
            "eNote Sent: 03/13/25\r\n-Eva Fisk called\r\n03/13/25  09:05\r\nEva Fisk - Fisk AB\r\n555-0100   X12\r\n"
            "Call back-soon\r\n\r\n");
}

// Builds the expected bytes by hand and not through the exporter's code, so that the two can
// disagree. Words go low byte first: 9:00 is 540 minutes, written as 1C 02. The leading length
// counts the 12 bytes between itself and the text plus the text, but not its own two bytes. Months
// count from 0, and the text length has a single byte.
std::string cc_record(std::uint16_t year, std::uint16_t start, int month, int day, int category, std::string text) {
  std::string r;
  auto word = [&r](std::uint16_t v) {
    r += static_cast<char>(v & 0xFF);
    r += static_cast<char>(v >> 8);
  };
  word(static_cast<std::uint16_t>(text.size() + 12));
  word(year);
  word(start);
  word(0);
  r += '\xFF';
  r += static_cast<char>(month - 1);
  r += '\xFE';
  r += static_cast<char>(day);
  r += static_cast<char>(category);
  r += static_cast<char>(text.size());
  return r + text;
}

// The header is 34 bytes long: 28 of padded title, two fixed bytes, the length of the largest
// record as a word, the number of records and a zero.
std::string cc_header(int largest, int count) {
  std::string h = "Marovane for Anna Berg      \x1A\x55";
  h += static_cast<char>(largest & 0xFF);
  h += static_cast<char>(largest >> 8);
  h += static_cast<char>(count);
  h += '\0';
  return h;
}

TEST_F(ExportWeek, CalendarCreatorLeavesDoneTasksAndFyiOut) {
  // The longest text of the export, so it also sets the largest length in the header. Its lines
  // are joined with blanks, as in the ASCII form.
  const std::string phone = "-Eva Fisk called 03/13/25  09:05 Eva Fisk - Fisk AB 555-0100   X12 Call back-soon";
  EXPECT_EQ(exported(option('C', 'E')),
            cc_header(12 + static_cast<int>(phone.size()), 4) + cc_record(2025, 9 * 60, 3, 10, 26, "Budget \"Q1\" review") +
                cc_record(2025, 23 * 60, 3, 11, 26, "Late call") +
                cc_record(2025, 0xFFFE, 3, 12, 26, "Note line one second line") +
                cc_record(2025, 0xFFFE, 3, 13, 26, phone) + std::string(2, '\0'));
}

TEST_F(XferonTest, CalendarCreatorCategoriesTheWholeDayALongTextAndNoItems) {
  const std::string transfer = inst.path(kTransferFile, anna);
  const std::string out = host("cc.mrv");
  XferonOption e = option('C', 'E');
  // A week without items still gives a transfer file, and from it an export of just the header and
  // the closing zeros, with no fault.
  ASSERT_TRUE(WRITE_TRANSFER_FILE(session, anna, make_date(1, 4, 2025), make_date(7, 4, 2025)));
  ASSERT_FALSE(WRITE_XFERON_EXPORT(session, anna, e, transfer, out, {}));
  EXPECT_EQ(text_of(file_bytes(out)), cc_header(0, 0) + std::string(2, '\0'));

  // The two lengths lie on either side of a limit: 95 quarters from midnight are written as a
  // whole day with 0xFFFE, 94 as an appointment that starts at minute 0.
  add(anna, kAppointments, make_date(1, 4, 2025), 0, 0, 95, "All day");
  add(anna, kAppointments, make_date(2, 4, 2025), 0, 0, 94, "Not quite");
  // The text is cut to 255 characters, the most its one-byte length can tell, so the two marks at
  // its end never reach the file. The largest record is then 267, which needs both bytes of the
  // header's word.
  add(anna, kAppointments, make_date(3, 4, 2025), 8, 0, 2, std::string(300, 'd') + "\xAF\xB0");
  // The priorities are added out of order, so that the order expected below cannot come from the
  // order of adding. Upper and lower case letters and digits are mixed to cover the ways a
  // priority is turned into a category.
  for (std::uint8_t priority : {'B', '0', '3', 'c'})
    add(anna, kTasks, make_date(4, 4, 2025), 0, priority, 1, std::string(1, static_cast<char>(priority)));
  ASSERT_TRUE(WRITE_TRANSFER_FILE(session, anna, make_date(1, 4, 2025), make_date(7, 4, 2025)));
  ASSERT_FALSE(WRITE_XFERON_EXPORT(session, anna, e, transfer, out, {}));
  const std::string bytes = text_of(file_bytes(out));
  std::string expected = cc_header(12 + 255, 7) + cc_record(2025, 0xFFFE, 4, 1, 26, "All day") +
                         cc_record(2025, 0, 4, 2, 26, "Not quite") +
                         cc_record(2025, 8 * 60, 4, 3, 26, std::string(255, 'd'));
  // In the book's order of the tasks' ordering bytes.
  for (auto [priority, category] : {std::pair{'0', 4}, {'3', 2}, {'B', 1}, {'c', 2}})
    expected += cc_record(2025, 0xFFFE, 4, 4, category, std::string(1, priority));
  // The header is compared first on its own, so that a wrong count or length shows up apart from a
  // wrong record.
  EXPECT_EQ(bytes.substr(0, 34), expected.substr(0, 34));
  EXPECT_EQ(bytes, expected + std::string(2, '\0'));
}

TEST(CalendarCreatorText, MarksAboveTheDrawingCharactersBecomeBlanks) {
  ExportedItem item;
  item.kind = 'N';
  item.record.date = make_date(5, 5, 2025);
  // The literals are split because b and c are hexadecimal digits and would be drawn into the
  // escapes before them. 0xAF becomes a greater-than sign, 0xAB a blank, and 0xAA stays as it is.
  item.lines = {std::string("a\xAF" "b\xAB" "c\xAA")};
  const auto r = calendar_creator_record(item);
  // The text is the last part of a record, so its six characters are taken from the end without
  // counting the fields before them.
  EXPECT_EQ(std::string(r.end() - 6, r.end()), std::string("a>b c\xAA"));
}

// What an ASCII file becomes in the import work file: the bodies the engine's reader takes from it.
struct ImportedItems {
  AsciiImport run;
  std::vector<MessageBody> bodies;
};

class AsciiImportTest : public XferonTest {
 protected:
  // Writes the text to a file, imports it for the second user and reads the work file with the
  // engine's own reader, so that a test sees what the engine would see. The header has to be the
  // untagged one.
  ImportedItems import(const std::string& file, std::uint8_t include = 7) {
    write_file(host("in.csv"), file);
    const std::string work = BUILD_XFERON_FILE_NAMES(session, carl, option('A', 'I')).import_file;
    ImportedItems out;
    out.run = IMPORT_XFERON_ASCII(session, carl, option('A', 'I', include), host("in.csv"), work, {});
    const auto bytes = file_bytes(work);
    // When no item was accepted there is no work file to read, and the bodies stay empty while the
    // counts are still returned.
    if (bytes.empty()) return out;
    const MessageRead read = read_item_message(bytes, receiving_end(session));
    EXPECT_FALSE(read.fault) << *read.fault;
    EXPECT_EQ(read.message.header.kind.get(), kKindThisInstallation);
    out.bodies = read.message.bodies;
    return out;
  }
};

TEST_F(AsciiImportTest, LinesBecomeRecordsAndWhatCannotBeIsSkipped) {
  // The years 125 and 25 both have to come out as 2025, and a small kind letter has to do as well
  // as a capital. The e-note has no times and gets the least duration, one quarter. In the row
  // with hour 25 the length would be a valid 4 quarters, so it is the check of the hour that
  // rejects it.
  const struct {
    const char* line;
    char kind;  // 0: nothing written
    DosDate date;
    int hour, minute, quarters;
    const char* text;
  } cases[] = {
      {"\"A\",\"03/10/125\",\"09:00\",\"10:00\",\"He said `hi`\",\"\",\"\",\"\"", 'A', make_date(10, 3, 2025), 9, 0, 4,
       "He said \"hi\""},
      {"\"a\",\"3/11/25\",\"9:15\",\"9:50\",\"odd minutes\",\"Originator: X;\",\"\",\"People: Y;\"", 'A',
       make_date(11, 3, 2025), 9, 15, 3, "odd minutes"},
      {"\"N\",\"03/12/125\",\"\",\"\",\"\",\"\",\"\",\"\"", 'N', make_date(12, 3, 2025), 0, 0, 1, ""},
      {"\"A\",\"13/10/125\",\"09:00\",\"10:00\",\"month 13\",\"\",\"\",\"\"", 0, {}, 0, 0, 0, nullptr},
      {"\"A\",\"03/10/125\",\"25:00\",\"26:00\",\"hour 25\",\"\",\"\",\"\"", 0, {}, 0, 0, 0, nullptr},
      {"\"A\",\"03/00/125\",\"09:00\",\"10:00\",\"day 0\",\"\",\"\",\"\"", 0, {}, 0, 0, 0, nullptr},
      {"\"A\",\"03/10/80\",\"09:00\",\"10:00\",\"1980 is outside\",\"\",\"\",\"\"", 0, {}, 0, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    const ImportedItems got = import(std::string(c.line) + "\r\n");
    // Rows with kind 0 must be counted as skipped as well as left out; an import that just stopped
    // would also write nothing.
    if (!c.kind) {
      EXPECT_TRUE(got.bodies.empty()) << c.line;
      EXPECT_EQ(got.run.skipped, 1) << c.line;
      continue;
    }
    ASSERT_EQ(got.bodies.size(), 1u) << c.line;
    const ItemRecord& r = got.bodies[0].record;
    EXPECT_EQ(kind_letter(r), c.kind) << c.line;
    EXPECT_EQ(r.date, c.date) << c.line;
    EXPECT_EQ(r.start_hour, c.hour) << c.line;
    EXPECT_EQ(r.start_minute, c.minute) << c.line;
    EXPECT_EQ(r.duration.get(), c.quarters) << c.line;
    EXPECT_TRUE(r.has_layout("W1")) << c.line;
    EXPECT_EQ(text_of(got.bodies[0].text), c.text) << c.line;
  }
}

TEST_F(AsciiImportTest, ADoneTaskAnXThatEndsTheImportAndAFileEndingMidItem) {
  // The X ends the reading, so the good record behind it is not imported, while the two before it
  // are already in the work file and stay there.
  const ImportedItems got = import(
      "\"T\",\"03/12/125\",\"Done:03/11/125\",\"\",\"Taxes\",\"\",\"\",\"\"\r\n"
      "\"A\",\"03/12/125\",\"08:00\",\"09:00\",\"Kept\",\"\",\"\",\"\"\r\n"
      "\"X\",\"03/13/125\",\"08:00\",\"09:00\",\"After X\",\"\",\"\",\"\"\r\n"
      "\"A\",\"03/14/125\",\"08:00\",\"09:00\",\"Never\",\"\",\"\",\"\"\r\n");
  ASSERT_EQ(got.bodies.size(), 2u);
  EXPECT_EQ(got.bodies[0].record.flags & (kJourneyTask | kItemDone), kJourneyTask | kItemDone);
  EXPECT_EQ(got.bodies[0].record.second_date, make_date(11, 3, 2025));
  EXPECT_EQ(text_of(got.bodies[1].text), "Kept");

  // The text of the second record has no closing quote, so the record is dropped whole and not
  // imported with half its text.
  const ImportedItems cut = import(
      "\"A\",\"03/12/125\",\"08:00\",\"09:00\",\"Whole\",\"\",\"\",\"\"\r\n"
      "\"A\",\"03/13/125\",\"08:00\",\"09:00\",\"Half");
  ASSERT_EQ(cut.bodies.size(), 1u);
  EXPECT_EQ(text_of(cut.bodies[0].text), "Whole");

  // The appointment is left out by the filter only after its eight fields have been read;
  // otherwise the task behind it would be read from the wrong place.
  const ImportedItems only_tasks = import(
      "\"A\",\"03/12/125\",\"08:00\",\"09:00\",\"Left\",\"\",\"\",\"\"\r\n"
      "\"T\",\"03/12/125\",\"\",\"\",\"Taken\",\"\",\"\",\"\"\r\n",
      kIncludeTasks);
  ASSERT_EQ(only_tasks.bodies.size(), 1u);
  EXPECT_EQ(text_of(only_tasks.bodies[0].text), "Taken");
}

TEST_F(AsciiImportTest, AMissingFileIsReportedAndWritesNothing) {
  const std::string work = BUILD_XFERON_FILE_NAMES(session, carl, option('A', 'I')).import_file;
  const AsciiImport run = IMPORT_XFERON_ASCII(session, carl, option('A', 'I'), host("none.csv"), work, {});
  EXPECT_EQ(run.fault.value_or(""), "Error Opening import File.");
  EXPECT_FALSE(FILE_EXISTS(work));
}

// Anna exports her week as ASCII; Carl imports the file into his book. What another client left in Carl's
// in-tray meanwhile stays for its own import.
TEST_F(ExportWeek, OneUsersExportIsImportedIntoAnothersBook) {
  XferonOption out = option('A', 'E');
  set_file_name(out, host("week.csv"));
  XferonRun run;
  run.user = anna;
  run.from = make_date(10, 3, 2025);
  run.to = make_date(16, 3, 2025);
  // With an entry given the run does not read the saved settings, so the test needs no settings
  // file.
  run.entry = out;
  std::vector<std::string> shown;
  XferonHooks hooks;
  hooks.message = [&shown](std::string_view t) { shown.emplace_back(t); };
  const XferonResult exported = RUN_XFERON_TRANSFER(session, run, hooks);
  EXPECT_EQ(shown, std::vector<std::string>{});
  // Five of the week's seven items: the FYI item stays out because the entry leaves fyi at 0, and
  // the declined one is not exported.
  EXPECT_EQ(exported.exported, 5);

  const std::string in_tray = inst.path(kInTray, carl);
  // Not a valid message on purpose: if the run took the in-tray for its work file, the content
  // would be changed or gone afterwards.
  write_file(in_tray, "pending");
  session.client.current_user = carl;
  XferonOption in = option('A', 'I');
  set_file_name(in, host("week.csv"));
  run.user = carl;
  run.entry = in;
  const XferonResult imported = RUN_XFERON_TRANSFER(session, run, hooks);
  EXPECT_EQ(shown, std::vector<std::string>{});
  EXPECT_TRUE(imported.import_ran);
  EXPECT_EQ(text_of(file_bytes(in_tray)), "pending");
  EXPECT_FALSE(FILE_EXISTS(BUILD_XFERON_FILE_NAMES(session, carl, in).import_file));

  DayList list;
  DayRead read;
  read.filter.accept_all = true;
  LOAD_ITEMS_IN_RANGE(session, list, kAppointments, carl, make_date(10, 3, 2025), make_date(16, 3, 2025), read);
  // Two appointments, though the file holds the meeting he already has as a guest and the late
  // call. Only the late call is new and his own.
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].start_hour, 9);
  EXPECT_EQ(list[0].owner.get(), anna);  // his guest copy of the meeting matches it: no second copy
  EXPECT_EQ(list[1].owner.get(), carl);
  EXPECT_EQ(list[1].start_hour, 23);
  EXPECT_EQ(list[1].duration.get(), 4);  // 23:00 to 23:59 comes back as the hour it was
  LOAD_ITEMS_IN_RANGE(session, list, kENotes, carl, make_date(10, 3, 2025), make_date(16, 3, 2025), read);
  EXPECT_EQ(list.size(), 2);
  LOAD_ITEMS_IN_RANGE(session, list, kTasks, carl, make_date(10, 3, 2025), make_date(16, 3, 2025), read);
  ASSERT_EQ(list.size(), 1);
  EXPECT_TRUE(list[0].flags & kItemDone);

  // The same file again brings in nothing new.
  RUN_XFERON_TRANSFER(session, run, hooks);
  // The second run has to recognise its own items from the first one, and the checks that follow
  // look for damage in the book files and the text heap after both runs.
  LOAD_ITEMS_IN_RANGE(session, list, kAppointments, carl, make_date(10, 3, 2025), make_date(16, 3, 2025), read);
  EXPECT_EQ(list.size(), 2);
  for (int kind : {kAppointments, kTasks, kENotes}) EXPECT_EQ(check_book_file(session, carl, kind), std::vector<std::string>{});
  EXPECT_EQ(check_text_heap(session, carl), std::vector<std::string>{});
}

TEST_F(XferonTest, EveryOptionsFailureIsReported) {
  const struct {
    char letter, action;
    const char* name;
    const char* shown;
  } cases[] = {
      {'C', 'E', "/tmp/calendar", "File must end in .MRV  "},
      {'A', 'I', "/nonexistent/x.csv", "Error Opening import File."},
      {'A', 'E', "/nonexistent/dir/x.csv", "Error Creating File for export."},
      {'S', 'I', "/nonexistent/", "Error: Outrider file not found."},
      {'S', 'E', "/nonexistent/", "Error: Outrider file could not be written."},
      {'I', 'S', "", "Error, could not spawn IntelliLink"},
      {'Q', 'E', "", "Invalid download type selected."},
  };
  for (const auto& c : cases) {
    XferonOption e = option(c.letter, c.action);
    set_file_name(e, c.name);
    XferonRun run;
    run.user = anna;
    run.from = run.to = make_date(10, 3, 2025);
    run.entry = e;
    // Without a message hook the messages can be seen only in the result, where they are gathered
    // in any case.
    const XferonResult r = RUN_XFERON_TRANSFER(session, run, {});
    EXPECT_EQ(r.messages, std::vector<std::string>{c.shown}) << c.letter << c.action;
  }
}

}  // namespace
}  // namespace mrv::xferon

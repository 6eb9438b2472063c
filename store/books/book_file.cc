/*
 * Opens an item book, loads its day index and turns block numbers and slot offsets into file
 * positions for the reads and writes. Within a BookHandOverScope, the first BookFile of the armed
 * book leaves its open handle in the session, and the next one for that book takes it instead of
 * opening the file again. Failed writes and size queries end in a fatal error, while a run or
 * header that cannot be read comes back empty for the caller to handle.
 */
#include "store/books/book_file.h"

#include <cstring>

#include "store/files/data_file_type.h"
#include "store/books/day_index.h"
#include "store/base/texts.h"

namespace mrv {

BookFile::BookFile(Session& session, int user, int item_kind, OpenOptions options)
    : session_(session), user_(user), kind_(item_kind), type_(GET_BOOK_FILE_TYPE(item_kind)) {
  // A parked handle is taken only when both user and book type match; otherwise the file is opened
  // in the ordinary way.
  BookHandOver& over = session.book_hand_over;
  if (over.book_type == type_ && over.user == user && over.parked.get() > 0) {
    // Taken over as the opener would have opened it.
    const dosfs::Handle h = over.parked.release();
    *session.opener.opened_last = h;
    // The opener's record is brought up to date by hand, since the path of this book is read from
    // it below whichever way the file was obtained.
    session.opener.opened_last_path = session.opener.data_path = over.path;
    file_ = SharedFile(h, session.opener.opened_last);
    // One hand-over per scope: with this set, the destructor closes the handle instead of parking
    // it again.
    over.taken = true;
  } else {
    file_ = OPEN_DATA_FILE(session, type_, user, kBookMode, options);
    ++session.book_stats.opens;
  }
  path_ = session.opener.data_path;
  if (!file_) return;
  if (!read_day_index(session, file_.handle(), user, type_)) {
    report_damaged_book(session, path_);
    // Closing makes the object test false, and it also keeps the destructor from parking a handle
    // to a book whose index could not be read.
    file_.close();
  }
}

BookFile::~BookFile() {
  BookHandOver& over = session_.book_hand_over;
  // Parks only an open file of the armed book, and only while nothing has been parked or taken
  // yet. A file closed earlier with close() is therefore never handed over.
  if (!file_ || over.taken || over.book_type != type_ || over.user != user_ || over.parked.get() > 0) return;
  over.parked = HeldHandle(file_.release());
  over.path = path_;
}

BookHandOverScope::BookHandOverScope(Session& session, int user, int item_kind) : session_(session) {
  BookHandOver& over = session.book_hand_over;
  // An inner scope does nothing, even for another book. Its armed_ stays false, so its end leaves
  // the outer scope's handle alone.
  if (over.book_type != 0) return;  // an outer scope has it
  over.user = user;
  over.book_type = GET_BOOK_FILE_TYPE(item_kind);
  armed_ = true;
}

BookHandOverScope::~BookHandOverScope() {
  if (armed_) session_.book_hand_over = BookHandOver{};
}

// Asks for the length at each call, so read_run and read_start check against the file as it is
// now, including blocks added since the open.
std::uint32_t BookFile::size(std::string_view error) const {
  auto size = dosfs::file_size(file_.handle());
  if (size.ok()) return size.value;
  if (!error.empty()) SHOW_FATAL_ERROR(session_, error, path_);
  fail_reading();
}

// Nothing is returned for a bad run, but a file size that cannot be read is still fatal, through
// size().
std::optional<DayRun> BookFile::read_run(std::uint16_t first_block) const {
  return read_day_run(session_, file_.handle(), first_block, size());
}

std::optional<DayStart> BookFile::read_start(std::uint16_t first_block) const {
  return read_day_start(session_, file_.handle(), first_block, size());
}

// The whole first block, as the writers read it, so that a writer after a reader of one day reads nothing new.
std::optional<DayHeader> BookFile::read_header(std::uint16_t first_block) const {
  auto start = read_start(first_block);
  if (!start) return std::nullopt;
  return start->header;
}

void BookFile::write(std::uint32_t offset, std::span<const std::uint8_t> bytes) const {
  if (!write_at(session_, file_.handle(), offset, bytes))
    SHOW_FATAL_ERROR(session_, std::string(text_by_number(325)) + path_, text_by_number(322));
}

void BookFile::write_header(std::uint16_t first_block, const DayHeader& header) const {
  write(block_offset(first_block), record_bytes(header));
}

// The slot offset counts from the start of the run, header included. In a run at block 2, offset
// 512 is file position 2048 + 2 * 1024 + 512 = 4608.
void BookFile::write_slot(std::uint16_t first_block, std::uint32_t slot_offset, const ItemSlot& slot) const {
  write(block_offset(first_block) + slot_offset, record_bytes(slot));
}

// Writes the record at the start of the slot and leaves the rest of the slot in the file as it
// was.
void BookFile::write_record(std::uint16_t first_block, std::uint32_t slot_offset, const ItemRecord& record) const {
  write(block_offset(first_block) + slot_offset, record_bytes(record));
}

// The changed slot must already be in run.bytes, and the slot must end within them. For offset 512
// the first 768 bytes are written, so earlier slots are rewritten from memory and later ones stay
// untouched.
void BookFile::write_run_through(DayRun& run, std::uint32_t slot_offset) const {
  std::memcpy(run.bytes.data(), &run.header, sizeof run.header);
  write(block_offset(run.first_block), std::span<const std::uint8_t>(run.bytes).first(slot_offset + kSlotSize));
}

void BookFile::set_day_block(int day, std::uint16_t block) const {
  if (!SET_DAY_BLOCK(session_, file_.handle(), day, block))
    SHOW_FATAL_ERROR(session_, std::string(text_by_number(325)) + path_, text_by_number(322));
}

// Writes the index held in the session's cache, so changes made through index() have to be
// complete before the call.
void BookFile::write_index() const {
  if (!WRITE_DAY_INDEX(session_, file_.handle()))
    SHOW_FATAL_ERROR(session_, std::string(text_by_number(325)) + path_, text_by_number(322));
}

void BookFile::fail_reading() const {
  SHOW_FATAL_ERROR(session_, std::string(text_by_number(324)) + path_, text_by_number(322));
}

void report_damaged_book(Session& session, const std::string& path) {
  // The insert succeeds only the first time a path is seen, which limits the message to one per
  // book.
  if (!session.damaged_books.insert(path).second) return;
  session.ui.show_message(std::string(text_by_number(324)) + path, text_by_number(322), MessageKind::kError);
}

}  // namespace mrv

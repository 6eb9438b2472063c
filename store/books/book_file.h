// One item book opened for one operation: read and write, exclusive, as every client opens books, so that a
// reader never sees a day half written and two writers never interleave. The day index is read into the
// session's cache at the open. Reads that fail leave the caller to treat the day as damaged; writes that fail
// are fatal ("ERROR WHILE WRITING FILE " and the path), since a book half changed must not be taken for a
// sound one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "store/books/book_format.h"
#include "store/books/day_run.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/base/session.h"

namespace mrv {

inline constexpr std::uint8_t kBookMode = dosfs::kReadWrite | dosfs::kDenyAll;

class BookFile {
 public:
  // Opens the user's book of the item kind. A book that cannot be opened is the opener's fatal report, or,
  // with may_be_missing, an empty BookFile. A book whose index cannot be read is reported damaged (not fatal)
  // and also gives an empty BookFile.
  BookFile(Session& session, int user, int item_kind, OpenOptions options = {});
  // Parks the handle when a BookHandOver for this book is armed and not yet used; else closes it.
  ~BookFile();
  BookFile(const BookFile&) = delete;
  BookFile& operator=(const BookFile&) = delete;

  explicit operator bool() const { return static_cast<bool>(file_); }
  dosfs::Handle handle() const { return file_.handle(); }
  int user() const { return user_; }
  int item_kind() const { return kind_; }
  int book_type() const { return type_; }
  const std::string& path() const { return path_; }
  Session& session() const { return session_; }
  DayIndex& index() const { return session_.day_index.index; }

  // The index entry of a day (0 .. 1022).
  std::uint16_t day_block(int day) const { return index().entries[day]; }
  // The file's size now; fatal when it cannot be read (with the error text given, else as a failed read).
  std::uint32_t size(std::string_view error = {}) const;

  // The run of the day that starts at the block, read whole; nothing when its header claims more than 12
  // blocks or it does not lie inside the file.
  std::optional<DayRun> read_run(std::uint16_t first_block) const;
  // The first block of the run (see read_day_start), or just its header; nothing when it cannot be read.
  std::optional<DayStart> read_start(std::uint16_t first_block) const;
  std::optional<DayHeader> read_header(std::uint16_t first_block) const;

  void write(std::uint32_t offset, std::span<const std::uint8_t> bytes) const;
  void write_header(std::uint16_t first_block, const DayHeader& header) const;
  void write_slot(std::uint16_t first_block, std::uint32_t slot_offset, const ItemSlot& slot) const;
  void write_record(std::uint16_t first_block, std::uint32_t slot_offset, const ItemRecord& record) const;
  // The run's header (put into its bytes) and every byte of the run up to the end of the slot, in one write:
  // a change of a slot that its header counts (a freed slot taken, a slot freed, a time moved) is never seen
  // half made.
  void write_run_through(DayRun& run, std::uint32_t slot_offset) const;
  // One index entry, or the whole index (after the free chain changed).
  void set_day_block(int day, std::uint16_t block) const;
  void write_index() const;

  // A file read that fails here is reported like a damaged book, and abandons the operation.
  [[noreturn]] void fail_reading() const;

  void close() { file_.close(); }

 private:
  Session& session_;
  int user_;
  int kind_;
  int type_;
  std::string path_;
  SharedFile file_;
};

// While it lives, the first BookFile of the user's book of the item kind that ends keeps its handle for the
// next one that opens that book (see BookHandOver); a handle still parked is closed when it ends.
class BookHandOverScope {
 public:
  BookHandOverScope(Session& session, int user, int item_kind);
  ~BookHandOverScope();
  BookHandOverScope(const BookHandOverScope&) = delete;
  BookHandOverScope& operator=(const BookHandOverScope&) = delete;

 private:
  Session& session_;
  bool armed_ = false;
};

// Shows that a book holds a damaged day or index: "ERROR WHILE READING FILE " with the book's path, and the
// advice to rebuild the data. Once per book in a session, so a view that reloads does not repeat it.
void report_damaged_book(Session& session, const std::string& path);

}  // namespace mrv

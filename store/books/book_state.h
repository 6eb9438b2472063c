// The item books' and the text heap's state within one session: the day-index cache, the text heap kept open by
// an operation that writes many texts, and the book writer that rewrites a stored record's header.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dosfs/dosfs.h"
#include "store/books/book_format.h"
#include "store/files/opener_state.h"

namespace mrv {

struct Session;

// The one index that every book operation reads whole, and the book it belongs to.
struct DayIndexCache {
  bool loaded = false;
  int user = 0;
  int book_type = 0;  // the DataFileType of the book
  DayIndex index{};
};

// How often the session opened a book, for benchmarks and tests of the readers' cost.
struct BookStats {
  std::uint64_t opens = 0;
};

// Set while a KeepTextHeapOpen lives: the text routines use this handle for that user's heap.
struct KeptTextHeap {
  int user = 0;
  dosfs::Handle handle = 0;
};

// Armed by a save for its owner's book from the room check to the write: the check's handle is parked here
// when its BookFile ends and taken by the next BookFile of that book, once, so the save opens the book once
// and never holds it while other books are opened.
struct BookHandOver {
  int user = 0;
  int book_type = 0;  // 0: not armed
  bool taken = false;
  HeldHandle parked;
  std::string path;
};

// Rewrites the header of a stored record in its owner's book (REWRITE_ITEM_HEADER), for the text routines that
// change a record's text fields.
class ItemHeaderWriter {
 public:
  virtual ~ItemHeaderWriter() = default;
  virtual void REWRITE_ITEM_HEADER(Session& session, const ItemRecord& record) = 0;
};

// The book writer's (store/books/book_writer.h), which every session uses unless a test puts another in.
ItemHeaderWriter& book_header_writer();

}  // namespace mrv

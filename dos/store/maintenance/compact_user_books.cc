/*
 * Runs the compaction of one user's files from the first open to the removal of the backups. New
 * contents are built in memory, written under temporary names and swapped in by Exchange;
 * CopyRelinks and notify_guests then carry the moved text offsets to the guests. Exchange and
 * CopyRelinks both undo their work on destruction unless finish() was called. As the relinks are
 * declared later, they are undone first, before the old files return.
 */
#include "dos/store/maintenance/compact_user_books.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "dos/store/maintenance/book_rebuild.h"
#include "dos/store/maintenance/heap_compaction.h"
#include "store/base/texts.h"
#include "store/books/book_file.h"
#include "store/books/day_index.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/users/activity_queue.h"

namespace mrv::dos {
namespace {

constexpr std::uint8_t kExclusive = dosfs::kReadWrite | dosfs::kDenyAll;
constexpr int kInUseText = 147, kWriteErrorText = 325;
constexpr std::array<int, 3> kKinds{kAppointments, kTasks, kENotes};
// DOS error 2, file not found: the one failed open that hold() accepts.
constexpr std::uint16_t kMissing = 2;

// The same directory, every "." of the file name replaced by the letter.
std::string sibling_name(const std::string& path, char letter) {
  // Only the part behind the last backslash changes: C:\A.B\BOOK.007 with the letter N becomes
  // C:\A.B\BOOKN007.
  const std::size_t cut = path.rfind('\\');
  const std::size_t from = cut == std::string::npos ? 0 : cut + 1;
  std::string name = path.substr(from);
  std::replace(name.begin(), name.end(), '.', letter);
  return path.substr(0, from) + name;
}

// One of the user's files for the run: held exclusively while it is read and the new one is built.
struct HeldFile {
  int type = 0;
  std::string path;
  SharedFile file;
  // Kept after the handle is closed, since Exchange compares the file with these bytes just before
  // moving it.
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> rebuilt;
  bool present() const { return static_cast<bool>(file); }
  std::string temporary() const { return sibling_name(path, 'N'); }
  std::string backup() const { return sibling_name(path, 'B'); }
};

// An empty file gives an empty vector and a failure gives nullopt, so callers can tell the two
// apart.
std::optional<std::vector<std::uint8_t>> read_whole(Session& session, dosfs::Handle h) {
  auto size = dosfs::file_size(h);
  if (!size.ok()) return std::nullopt;
  std::vector<std::uint8_t> bytes(size.value);
  if (!bytes.empty() && !read_at(session, h, 0, bytes)) return std::nullopt;
  return bytes;
}

// Opens the file exclusively, without the opener's fatal report: a missing file is left out, a held one
// refuses the run (false).
bool hold(Session& session, int user, HeldFile& f) {
  OpenOptions options;
  options.may_be_missing = true;
  f.file = OPEN_DATA_FILE(session, f.type, user, kExclusive, options);
  // The path is taken from the opener's shared state, so it is copied here before the next file is
  // opened.
  f.path = session.opener.data_path;
  if (!f.file) return session.opener.last_open_error == kMissing;
  auto bytes = read_whole(session, f.file.handle());
  if (!bytes) return false;
  f.bytes = std::move(*bytes);
  return true;
}

bool write_committed(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  auto h = dosfs::create(path);
  if (!h.ok()) return false;
  // Committed before the close, so that the new contents are on disk before an old file is moved
  // aside.
  const bool written = dosfs::write(h.value, bytes).ok() && dosfs::commit(h.value).ok();
  return dosfs::close(h.value).ok() && written;
}

// The file at `from` takes the place of `to`.
bool replace_file(const std::string& from, const std::string& to) {
  // The result is ignored, as there may be nothing at the target; the rename decides.
  dosfs::remove(to);
  return dosfs::rename(from, to).ok();
}

// The files put in place, and put back when the run fails before its end.
class Exchange {
 public:
  // Holds pointers only: the files must outlive this object.
  explicit Exchange(std::vector<HeldFile*> files) : files_(std::move(files)) {}
  ~Exchange() {
    if (!done_) undo();
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  // Each file, unchanged since it was read, moves to its backup and the new one to its name.
  bool put_in_place(Session& session) {
    for (HeldFile* f : files_) {
      if (!unchanged(session, *f)) return false;
      // A backup left there would block the rename, which does not overwrite under DOS.
      dosfs::remove(f->backup());
      if (!dosfs::rename(f->path, f->backup()).ok()) return false;
      // Noted between the two renames: if the second one fails, the file already lies under its
      // backup name and undo() must bring it back.
      exchanged_.push_back(f);
      if (!dosfs::rename(f->temporary(), f->path).ok()) return false;
    }
    return true;
  }
  // The run succeeded: the backups go.
  void finish() {
    done_ = true;
    for (HeldFile* f : exchanged_) dosfs::remove(f->backup());
  }

 private:
  // A client that wrote between the close and the rename would lose his change: the run is refused instead.
  static bool unchanged(Session& session, const HeldFile& f) {
    auto h = dosfs::open(f.path, kExclusive);
    if (!h.ok()) return false;
    auto now = read_whole(session, h.value);
    dosfs::close(h.value);
    return now && *now == f.bytes;
  }
  void undo() {
    for (HeldFile* f : exchanged_) {
      // Makes sure the backup is there before replace_file removes what stands at the path;
      // otherwise a missing backup would cost the user both files.
      if (auto h = dosfs::open(f->backup(), kExclusive); h.ok()) {
        dosfs::close(h.value);
        replace_file(f->backup(), f->path);
      }
    }
    // Covers the whole list; a temporary that was never written or has already moved is simply not
    // found.
    for (HeldFile* f : files_) dosfs::remove(f->temporary());
  }

  std::vector<HeldFile*> files_;
  std::vector<HeldFile*> exchanged_;
  bool done_ = false;
};

// The copies in the guests' books, relinked to the moved texts; put back as they were when the run fails.
class CopyRelinks {
 public:
  explicit CopyRelinks(Session& session) : session_(session) {}
  ~CopyRelinks() {
    if (done_) return;
    for (auto it = written_.rbegin(); it != written_.rend(); ++it) {
      // Caught for each copy, so that one guest's book that cannot be written does not keep the
      // others from being put back.
      try {
        apply(*it, true);
      } catch (const AbandonOperation&) {
      }
    }
  }
  CopyRelinks(const CopyRelinks&) = delete;
  CopyRelinks& operator=(const CopyRelinks&) = delete;

  int relink(const std::vector<CopyRelink>& copies) {
    int count = 0;
    for (const CopyRelink& c : copies) {
      // Neither text moved, so the guest's record is right as it stands and is not counted.
      if (c.old_description == c.new_description && c.old_originator == c.new_originator) continue;
      if (apply(c, false)) {
        written_.push_back(c);
        ++count;
      }
    }
    return count;
  }
  void finish() { done_ = true; }

 private:
  // The guest's live copies of the item on its date: same owner and description offset.
  bool apply(const CopyRelink& c, bool back) {
    const std::optional<int> day = book_day_of(session_.range, c.date);
    if (!day) return false;
    BookFile book(session_, c.guest, c.item_kind, OpenOptions{.may_be_missing = true});
    if (!book || book.day_block(*day) == kNoBlock) return false;
    auto run = book.read_run(book.day_block(*day));
    if (!run) return false;
    // Going back swaps the roles. With an old offset of 500 and a new one of 120, the relink looks
    // for 500 and writes 120, while the undo looks for 120 and writes 500.
    const std::uint32_t from = back ? c.new_description : c.old_description;
    bool found = false;
    for (std::uint32_t at : run->slot_offsets()) {
      ItemRecord r = run->slot_at(at).record;
      if (r.is_deleted() || r.owner != c.owner || r.description_offset != from) continue;
      r.description_offset = back ? c.old_description : c.new_description;
      if (!back) r.description_length = c.new_description_length;
      // An old originator offset of 0 means there is no stored copy to follow. A record that names
      // another offset keeps it.
      if (c.old_originator != 0 && r.originator_offset == (back ? c.new_originator : c.old_originator)) {
        r.originator_offset = back ? c.old_originator : c.new_originator;
        if (!back) r.originator_length = c.new_originator_length;
      }
      book.write_record(run->first_block, at, r);
      found = true;
    }
    return found;
  }

  Session& session_;
  std::vector<CopyRelink> written_;
  bool done_ = false;
};

// Returns false in every case, so that a caller can report and leave in one statement.
bool refuse(Session& session, int text, const std::string& path) {
  session.ui.beep();
  session.ui.show_message(std::string(text_by_number(text)) + path, "", MessageKind::kError);
  return false;
}

void notify_guests(Session& session, const std::vector<MovedItem>& moved) {
  const int kept_kind = session.client.item_kind;
  for (const MovedItem& m : moved) {
    // The kind is session state, so it is set for each item and the caller's kind is restored
    // after the loop.
    session.client.item_kind = m.item_kind;
    NOTIFY_ITEM_GUESTS(session, m.record, (m.record.flags & kItemHasGuests) ? &m.guests : nullptr,
                       m.old_description);
  }
  session.client.item_kind = kept_kind;
}

}  // namespace

bool COMPACT_USER_BOOKS(DosFiles& files, int user, CompactionCounts* counts) {
  Session& session = files.session;
  LargeFileCheckScope check_off(files, false);
  // The books stand in the order of kKinds and the heap comes last: held[k] belongs to kKinds[k]
  // and books[k], and the loop below tells books from heap by the index.
  std::array<HeldFile, 4> held{HeldFile{kAppointmentBook}, HeldFile{kTaskBook}, HeldFile{kENoteBook},
                               HeldFile{kTextHeap}};
  for (HeldFile& f : held)
    if (!hold(session, user, f)) return refuse(session, kInUseText, "");
  HeldFile& heap = held[3];

  std::vector<RebuiltBook> books;
  // A missing file has no bytes and gives an empty book, so there are three books whatever the
  // user has.
  for (std::size_t k = 0; k < kKinds.size(); ++k)
    books.push_back(REBUILD_BOOK_FILE(session, user, kKinds[k], held[k].bytes));
  CompactedHeap compacted;
  if (heap.present()) {
    compacted = COMPACT_TEXT_HEAP(session, user, heap.bytes, {&books[0], &books[1], &books[2]});
    heap.rebuilt = std::move(compacted.heap);
  }
  std::vector<HeldFile*> replaced;
  for (std::size_t k = 0; k < held.size(); ++k) {
    HeldFile& f = held[k];
    if (!f.present()) continue;
    // Made only now, after the heap compaction has given the items in the books their new text
    // offsets.
    if (k < books.size()) f.rebuilt = books[k].bytes();
    replaced.push_back(&f);
  }

  // Declared before the first temporary is written, so that a failed write removes those already
  // there.
  Exchange exchange(replaced);
  for (HeldFile* f : replaced)
    if (!write_committed(f->temporary(), f->rebuilt)) return refuse(session, kWriteErrorText, f->path);
  // The handles deny all access, so the exclusive reopening in unchanged() would fail on the run's
  // own files.
  for (HeldFile& f : held) f.file.close();
  // The index the session has loaded describes the old book and must be read anew.
  session.day_index.loaded = false;
  if (!exchange.put_in_place(session)) return refuse(session, kInUseText, "");

  CopyRelinks relinks(session);
  const int copies = relinks.relink(compacted.copies);
  notify_guests(session, compacted.moved);
  relinks.finish();
  exchange.finish();
  // Filled on success only; a refused run leaves the caller's counts as they were.
  if (counts) {
    counts->items = 0;
    for (const RebuiltBook& b : books)
      for (const auto& [day, d] : b.days()) counts->items += static_cast<int>(d.slots.size());
    counts->texts_bytes = static_cast<int>(heap.rebuilt.size());
    counts->copies = copies;
  }
  return true;
}

}  // namespace mrv::dos

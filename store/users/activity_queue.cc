#include "store/users/activity_queue.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "store/base/bitmap.h"
#include "store/files/damaged_file.h"
#include "store/dates/dates.h"
#include "store/dates/dos_clock.h"
#include "store/files/file_layer.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"
#include "store/users/user_files.h"
#include "store/files/zero_fill.h"

namespace mrv {

namespace {

constexpr std::uint16_t kListBits[kActivityLists] = {kNewAppointment, kNewTask, kNewENote};

bool is_appointment_kind(int kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 0x81; }
bool is_task_kind(int kind) { return kind == 4 || kind == 0x84; }
bool is_enote_kind(int kind) { return kind == 5 || kind == 0x85; }

// The news bit that an emptied list of this kind clears, 0 for kinds that raise none.
std::uint16_t kind_bit(int kind) {
  if (is_appointment_kind(kind)) return kNewAppointment;
  if (is_task_kind(kind)) return kNewTask;
  if (is_enote_kind(kind)) return kNewENote;
  return 0;
}

// One open of a user's n.001 in mode 0x22, with the header in the session's header copy. Node offsets are
// checked against the file: at 32 or above, on a node boundary, inside the file. The open denies writing to
// others, so the whole file is read once and walked in memory; every write that changes a byte goes to the
// file as it is made (in the same order), and to the copy. Inside a run (see Run) the writes that lie close
// together reach the file as one write of the span they cover: nobody reads the file between them (every open
// of it denies writing), and one write leaves all of them or none where a stop between several could leave a
// part, so no state a stop can leave is new.
class ActivityFile {
 public:
  ActivityFile(Session& session, int user, bool may_be_missing = false)
      : session_(session), image_(std::move(session.activity.image_memory.bytes)) {
    OpenOptions options;
    options.may_be_missing = may_be_missing;
    file_ = OPEN_DATA_FILE(session, kActivityFile, user, 0x22, options);
    path_ = session.opener.data_path;
    header() = ActivityHeader{};
    if (!file_) return;
    const std::int64_t length = file_length(file_.handle());
    const std::size_t wanted = length > 0 ? static_cast<std::size_t>(length) : 0;
    if (image_.size() < wanted) image_.resize(wanted);
    std::uint32_t got = 0;
    if (wanted > 0 && SEEK_FILE(session, file_.handle(), nullptr, 0, dosfs::kFromStart)) {
      const auto r = READ_FILE(session, file_.handle(), std::span(image_).first(wanted));
      if (r.ok) got = static_cast<std::uint32_t>(r.count);
    }
    held_ = got;
    size_ = got;
    auto bytes = record_bytes(header());
    std::copy_n(image_.begin(), std::min<std::size_t>(bytes.size(), held_), bytes.begin());
  }
  ~ActivityFile() { session_.activity.image_memory.bytes = std::move(image_); }
  ActivityFile(const ActivityFile&) = delete;
  ActivityFile& operator=(const ActivityFile&) = delete;

  explicit operator bool() const { return static_cast<bool>(file_); }
  ActivityHeader& header() { return session_.activity.header_copy; }
  void close() {
    flush_run();
    file_.close();
  }

  // The writes from here to its end merge where they lie close together. A run left by a throw is not
  // written: as when the process stops there.
  class Run {
   public:
    explicit Run(ActivityFile& file) : file_(file) { file_.in_run_ = true; }
    ~Run() {
      file_.in_run_ = false;
      file_.run_ = {};
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    void end() {
      file_.flush_run();
      file_.in_run_ = false;
    }

   private:
    ActivityFile& file_;
  };

  bool valid(std::uint32_t offset) const {
    return offset >= kFirstNodeOffset && offset % kActivityNodeSize == 0 && offset + kActivityNodeSize <= size_;
  }
  // The most nodes a walk can meet before it must have come round again.
  std::uint32_t node_capacity() const { return size_ > kFirstNodeOffset ? (size_ - kFirstNodeOffset) / kActivityNodeSize : 0; }

  [[noreturn]] void damaged() {
    file_.close();
    report_damaged_file(session_, path_);
  }

  ActivityNode read_node(std::uint32_t offset) {
    ActivityNode node;
    if (!copy_node(offset, node)) damaged();
    return node;
  }
  void write_node(std::uint32_t offset, const ActivityNode& node) {
    if (holds(offset, record_bytes(node))) return;
    put(offset, record_bytes(node));
    if (offset + kActivityNodeSize > size_) size_ = offset + kActivityNodeSize;
  }
  void write_header() {
    if (holds(0, record_bytes(header()))) return;
    put(0, record_bytes(header()));
  }

  // Walks a list from its head: visit(previous, offset, node) returns true to stop there. The offset where it
  // stopped (with its predecessor), or 0 at the end. A link that leaves the file or a walk longer than the file
  // has nodes is a damaged file.
  template <typename Visit>
  std::uint32_t walk(int list, std::uint32_t& previous, Visit&& visit) {
    previous = 0;
    std::uint32_t steps = 0;
    for (std::uint32_t at = header().heads[list]; at != 0;) {
      if (++steps > node_capacity()) damaged();
      const ActivityNode node = read_node(at);
      if (visit(at, node)) return at;
      previous = at;
      at = node.next;
    }
    return 0;
  }

  // Whether any node slot of the file, in a list or not, names the item: a look over the copy in file order,
  // with no link followed. A slot can also hold a freed node, or one that a stopped post wrote but never
  // linked, so a yes says only that the list must be walked to the end to tell.
  bool any_slot_names(std::uint32_t description_offset, std::uint16_t owner) const {
    if (unsure_) return true;
    // The six key bytes and the notice word after them, as one word compared under a mask of the six.
    std::uint8_t key_bytes[8] = {}, mask_bytes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    const le32 offset_bytes = description_offset;
    const le16 owner_bytes = owner;
    std::memcpy(key_bytes, &offset_bytes, 4);
    std::memcpy(key_bytes + 4, &owner_bytes, 2);
    constexpr std::size_t kKeyAt = offsetof(ActivityNode, description_offset);
    static_assert(offsetof(ActivityNode, owner) == kKeyAt + 4 && kKeyAt + 8 <= kActivityNodeSize);
    std::uint64_t key, mask;
    std::memcpy(&key, key_bytes, 8);
    std::memcpy(&mask, mask_bytes, 8);
    const std::size_t end = std::min<std::size_t>(size_, held_);
    bool named = false;
    for (std::size_t at = kFirstNodeOffset; at + kActivityNodeSize <= end; at += kActivityNodeSize) {
      std::uint64_t word;
      std::memcpy(&word, image_.data() + at + kKeyAt, 8);
      named |= ((word ^ key) & mask) == 0;
    }
    return named;
  }

  // The first free node, or a new one at the end of the file.
  std::uint32_t take_node() {
    const std::uint32_t free = header().free_head;
    if (free != 0) {
      header().free_head = read_node(free).next;
      return free;
    }
    const std::uint32_t end = std::max(size_, kFirstNodeOffset);
    return (end + kActivityNodeSize - 1) / kActivityNodeSize * kActivityNodeSize;
  }

  // Puts a node that has just left its list at the head of the free chain.
  void free_node(std::uint32_t offset, ActivityNode node) {
    node.freed_link = node.next;
    node.notice |= kNoticeFreed;
    node.next = header().free_head;
    header().free_head = offset;
    write_node(offset, node);
  }

  // Sets the link that leads to a list's node: the predecessor's, or the list head.
  void relink(int list, std::uint32_t previous, std::uint32_t next) {
    if (previous == 0) {
      header().heads[list] = next;
      return;
    }
    ActivityNode before = read_node(previous);
    before.next = next;
    write_node(previous, before);
  }

  // Moves every node of the list to the free chain. A damaged list is cut off where it breaks.
  void clear_list(int list) {
    std::vector<bool> seen(node_capacity() + 1);
    const std::uint32_t head = header().heads[list];
    // The list is cut off before its nodes join the free chain.
    header().heads[list] = 0;
    write_header();
    for (std::uint32_t at = head; at != 0;) {
      ActivityNode node;
      const std::uint32_t index = (at - kFirstNodeOffset) / kActivityNodeSize;
      if (!valid(at) || seen[index] || !copy_node(at, node)) break;
      seen[index] = true;
      const std::uint32_t next = node.next;
      free_node(at, node);
      at = next;
    }
    header().heads[list] = 0;
    header().flags &= static_cast<std::uint16_t>(~kListBits[list]);
  }

 private:
  // The widest span a run writes at once: the header and the first nodes of a small file, or a node with its
  // neighbours.
  static constexpr std::uint32_t kLargestRun = 512;
  struct Span {
    std::uint32_t from = 0, to = 0;
    bool empty() const { return from == to; }
  };

  void put(std::uint32_t offset, std::span<const std::uint8_t> bytes) {
    const auto end = static_cast<std::uint32_t>(offset + bytes.size());
    if (in_run_ && !unsure_) {
      const Span merged = run_.empty() ? Span{offset, end} : Span{std::min(run_.from, offset), std::max(run_.to, end)};
      if (merged.to - merged.from > kLargestRun) {
        flush_run();
        if (!unsure_) {
          run_ = {offset, end};
          remember(true, offset, bytes);
          return;
        }
      } else {
        run_ = merged;
        remember(true, offset, bytes);
        return;
      }
    }
    remember(write_at(session_, file_.handle(), offset, bytes), offset, bytes);
  }

  // Writes the run's span from the copy, which holds the file's bytes there with the run's writes over them.
  void flush_run() {
    if (run_.empty()) return;
    const Span span = std::exchange(run_, {});
    const auto bytes = std::span<const std::uint8_t>(image_).subspan(span.from, span.to - span.from);
    if (!write_at(session_, file_.handle(), span.from, bytes)) unsure_ = true;
  }

  bool copy_node(std::uint32_t offset, ActivityNode& node) {
    auto bytes = record_bytes(node);
    if (!valid(offset)) return false;
    if (unsure_) return read_at(session_, file_.handle(), offset, bytes);
    if (offset + sizeof node > held_) return false;
    // A fixed-size copy: the walks of long lists copy every node.
    std::memcpy(&node, image_.data() + offset, sizeof node);
    return true;
  }
  // Whether the file holds these bytes already: nobody else writes while the open denies it, so such a write
  // would change nothing anyone can read, and is left out.
  bool holds(std::uint32_t offset, std::span<const std::uint8_t> bytes) const {
    return !unsure_ && offset + bytes.size() <= held_ &&
           std::equal(bytes.begin(), bytes.end(), image_.begin() + offset);
  }
  // Keeps the copy as the file now is. After a failed write nobody knows what reached the file, so from
  // then on the nodes are read from it again.
  void remember(bool written, std::uint32_t offset, std::span<const std::uint8_t> bytes) {
    if (!written) unsure_ = true;
    if (unsure_) return;
    const std::size_t end = offset + bytes.size();
    if (end > image_.size()) image_.resize(end);
    // Bytes between the copy's end and a write past it are zero, as in the file.
    if (end > held_) {
      if (offset > held_) std::fill(image_.begin() + held_, image_.begin() + offset, std::uint8_t{0});
      held_ = end;
    }
    std::copy(bytes.begin(), bytes.end(), image_.begin() + offset);
  }

  Session& session_;
  SharedFile file_;
  std::string path_;
  std::uint32_t size_ = 0;
  std::vector<std::uint8_t> image_;  // the file's bytes as read at the open, with every write since
  std::size_t held_ = 0;             // of which the first held_ are the file's
  bool unsure_ = false;
  bool in_run_ = false;
  Span run_;  // written to the copy, not yet to the file
};

bool same_item(const ActivityNode& node, std::uint32_t description_offset, int owner) {
  return node.description_offset == description_offset && node.owner == owner;
}

// Past appointments are not news, unless incoming items are being imported.
bool is_past(const Session& session, int kind, const ItemRecord& item) {
  if (session.activity.post_past_items || !(kind == 1 || kind == 3 || kind == 0x81)) return false;
  DosDateTime now;
  GET_TIMESTAMP(session.clock, now);
  if (COMPARE_DATES(item.date, CompareMode::kBefore, now.date)) return true;
  return COMPARE_DATES(item.date, CompareMode::kEqual, now.date) &&
         COMPARE_TIMES(GET_END_TIME(item), CompareMode::kBefore, make_hour_minute(now.time.hour, now.time.minute));
}

// The end of a post: the news bits of the header and the node's notice.
void raise_news_bits(ActivityHeader& header, int kind, const ItemRecord& item, std::uint16_t& notice,
                     std::uint16_t extra) {
  const bool answer = (notice & kNoticeAnswer) != 0;
  auto raise = [&](std::uint16_t bit) {
    if (!answer) header.flags |= bit;
  };
  if (is_appointment_kind(kind)) {
    raise(kNewAppointment);
    notice |= kNoticeAppointment;
  } else if (is_task_kind(kind)) {
    raise(kNewTask);
    notice |= kNoticeTask;
  } else if (is_enote_kind(kind)) {
    notice |= kNoticeENote;
    if ((extra & kNewPhoneMessage) || (item.flags2 & kItem2EntryForm)) {
      raise(kNewPhoneMessage);
      extra = static_cast<std::uint16_t>((extra & ~kNewENote) | kNewPhoneMessage);
    } else {
      raise(kNewENote);
    }
  }
  if (answer) header.flags |= kNewAnswer;
  header.flags |= extra;
}

}  // namespace

int activity_list_of_kind(int kind) {
  if (is_task_kind(kind)) return 1;
  if (is_enote_kind(kind)) return 2;
  return 0;
}

std::uint32_t POST_ACTIVITY(Session& session, int a, const ItemRecord& item, std::uint16_t notice,
                            std::uint16_t extra_bits) {
  if (IS_MAIL_ONLY_USER(session, a)) return 0;
  const int kind = session.client.item_kind;
  if (is_past(session, kind, item)) return 0;
  const int list = activity_list_of_kind(kind);
  ActivityFile file(session, a);
  // The duplicate test runs inside the open, so two clients posting the same item enter it once. The walk
  // that finds where the node goes (before the first later date) makes it too: nothing below changes a list
  // before the node is linked. Only when some slot of the file names the item must the walk go on past the
  // place to the end of the list; else the place ends it, however many notices follow.
  const bool may_be_listed = file.any_slot_names(item.description_offset, item.owner);
  std::uint32_t previous;
  std::uint32_t later = 0;
  std::uint32_t before_later = 0;
  bool found_later = false;
  if (file.walk(list, previous, [&](std::uint32_t at, const ActivityNode& n) {
        if (may_be_listed && same_item(n, item.description_offset, item.owner)) return true;
        if (!found_later && COMPARE_DATES(n.date, CompareMode::kAfter, item.date)) {
          found_later = true;
          later = at;
          before_later = previous;
          return !may_be_listed;
        }
        return false;
      }) &&
      may_be_listed)
    return 0;
  if (!found_later) before_later = previous;
  ActivityHeader& header = file.header();
  if ((header.flags & kSkipInformationCopies) && (item.flags2 & kItem2Fyi)) return 0;
  if (a != session.client.current_user) raise_news_bits(header, kind, item, notice, extra_bits);

  // The node leaves the free chain, is written, and only then does a list lead to it: a stop between the
  // writes leaves a node that no chain names.
  ActivityFile::Run run(file);
  const std::uint32_t offset = file.take_node();
  file.write_header();
  ActivityNode node{};
  node.date = item.date;
  node.description_offset = item.description_offset;
  node.owner = item.owner;
  node.notice = notice;
  node.second_flags = item.flags2;
  node.start = make_hour_minute(item.start_hour, item.start_minute);
  node.next = later;
  file.write_node(offset, node);
  file.relink(list, before_later, offset);
  file.write_header();
  run.end();
  return offset;
}

void REMOVE_ACTIVITY(Session& session, int a, std::uint32_t description_offset, int owner) {
  const int kind = session.client.item_kind;
  const int list = activity_list_of_kind(kind);
  ActivityFile file(session, a);
  std::uint32_t previous;
  const std::uint32_t at = file.walk(list, previous, [&](std::uint32_t, const ActivityNode& n) {
    return same_item(n, description_offset, owner);
  });
  if (at == 0) return;
  const ActivityNode node = file.read_node(at);
  // Out of its list first, then onto the free chain.
  ActivityFile::Run run(file);
  file.relink(list, previous, node.next);
  if (previous == 0) file.write_header();
  file.free_node(at, node);
  if (file.header().heads[list] == 0) file.header().flags &= static_cast<std::uint16_t>(~kind_bit(kind));
  file.write_header();
  run.end();
}

void REKEY_ACTIVITY_NODE(Session& session, int user, const ItemRecord& item, std::uint32_t old_offset) {
  ActivityFile file(session, user);
  std::uint32_t previous;
  const int list = activity_list_of_kind(session.client.item_kind);
  const std::uint32_t at =
      file.walk(list, previous, [&](std::uint32_t, const ActivityNode& n) { return same_item(n, old_offset, item.owner); });
  if (at == 0) return;
  ActivityNode node = file.read_node(at);
  node.description_offset = item.description_offset;
  file.write_node(at, node);
}

void NOTIFY_ITEM_GUESTS(Session& session, const ItemRecord& item, const UserSet* guests, std::uint32_t old_offset) {
  if (!guests || !(item.flags & kItemHasGuests)) {
    REKEY_ACTIVITY_NODE(session, item.owner, item, old_offset);
    return;
  }
  for (int n = 1; n <= kLastUserNumber; ++n)
    if (TEST_BIT(guests->bits, n)) REKEY_ACTIVITY_NODE(session, n, item, old_offset);
}

namespace {

// Reads the node at a position for the list walkers of the views. The DOS client re-creates a damaged file
// empty; the Windows client reports it.
int node_at(Session& session, int a, std::uint32_t at, ActivityNode& node, std::uint32_t& position) {
  ActivityFile file(session, a);
  if (at == 0) at = file.header().heads[activity_list_of_kind(session.client.item_kind)];
  if (at == 0) return 0;
  if (!file.valid(at) && session.flavour == ClientFlavour::kDos) {
    file.close();
    CREATE_ACTIVITY_FILE(session, a, true);
    return 0;
  }
  node = file.read_node(at);
  position = node.next;
  return 1;
}

}  // namespace

int GET_FIRST_ACTIVITY(Session& session, int a, ActivityNode& node, std::uint32_t& position) {
  return node_at(session, a, 0, node, position);
}

int GET_NEXT_ACTIVITY(Session& session, int a, ActivityNode& node, std::uint32_t& position) {
  if (position == 0) return 0;
  return node_at(session, a, position, node, position);
}

bool HAS_ACTIVITY_OF_KIND(Session& session, int a) {
  ActivityFile file(session, a);
  return file.header().heads[activity_list_of_kind(session.client.item_kind)] != 0;
}

bool HAS_ANY_ACTIVITY(Session& session, int a) {
  int lists;
  GET_PENDING_KINDS(session, a, lists);
  return lists != 0;
}

std::uint16_t GET_PENDING_KINDS(Session& session, int a, int& lists) {
  ActivityFile file(session, a);
  lists = 0;
  for (int i = 0; i < kActivityLists; ++i)
    if (file.header().heads[i] != 0) lists |= 1 << i;
  return file.header().flags;
}

std::uint16_t GET_ACTIVITY_FLAGS(Session& session, int a) {
  ActivityFile file(session, a);
  return file.header().flags;
}

std::uint16_t SET_ACTIVITY_FLAGS(Session& session, int a, std::uint16_t bits, bool clear) {
  ActivityFile file(session, a);
  const std::uint16_t old = file.header().flags;
  file.header().flags = static_cast<std::uint16_t>(clear ? (old & ~bits) : (old | bits));
  file.write_header();
  return old;
}

void MARK_APPOINTMENTS_CHANGED(Session& session) {
  SET_ACTIVITY_FLAGS(session, session.client.current_user, kBookChanged);
}

std::uint16_t UPDATE_ACTIVITY_FLAGS(Session& session, int a, std::uint16_t keep, std::uint16_t raise) {
  ActivityFile file(session, a);
  const std::uint16_t old = file.header().flags;
  const auto updated = static_cast<std::uint16_t>((old & keep) | raise);
  if (updated != old) {
    file.header().flags = updated;
    file.write_header();
  }
  return old;
}

bool clear_rung_quick_alarm(Session& session, int a, std::uint16_t rung) {
  ActivityFile file(session, a);
  if (file.header().options.quick_alarm != rung) return false;
  file.header().options.quick_alarm = kNoQuickAlarm;
  file.write_header();
  return true;
}

std::uint16_t CLEAR_ACTIVITY_FLAGS(Session& session, int a) {
  ActivityFile file(session, a);
  const std::uint16_t old = file.header().flags;
  file.header().flags = static_cast<std::uint16_t>(old & kKeptSettings);
  file.write_header();
  return old;
}

void CLEAR_ACTIVITY_KIND(Session& session, int a, int kind) {
  ActivityFile file(session, a);
  file.clear_list(activity_list_of_kind(kind));
  file.write_header();
}

int CLEAR_ALL_ACTIVITY(Session& session, int a) {
  ActivityFile file(session, a, true);
  if (!file) return 0;
  for (int list = 0; list < kActivityLists; ++list) file.clear_list(list);
  file.write_header();
  return 1;
}

}  // namespace mrv

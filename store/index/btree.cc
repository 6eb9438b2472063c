/*
 * Opens, closes and writes back a B-tree index file and walks its keys in both directions. The
 * FIND and GET functions build a path of steps from the root, and copy_current turns the place it
 * ends on into the return value and the copied key. Nodes on that path come through node_at, which
 * has the root at hand and takes others from the cache or reads and checks them; keep makes room
 * by writing out a changed node first. load must run before any search, as it sets the height and
 * file size that node_at checks against.
 */
#include "store/index/btree.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "store/index/btree_raw_file.h"
#include "store/base/errors.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

constexpr int kIndexErrorExitCode = 1;
constexpr int kTextReindexAdvice = 322;
constexpr int kTextCannotOpenClose = 323;
constexpr int kTextReadError = 324;
constexpr int kTextWriteError = 325;
constexpr int kTextCannotAccess = 337;
// Read-write and exclusive: a reader never meets another client's change half written.
constexpr int kIndexOpenMode = dosfs::kReadWrite | dosfs::kDenyAll;

[[noreturn]] void index_error(Session& session, int text_number, const std::string& path,
                              std::optional<std::uint32_t> position = std::nullopt) {
  std::string text = std::string(text_by_number(text_number)) + path;
  if (position && session.flavour == ClientFlavour::kDos) text += " record " + std::to_string(*position);
  // A failed open or close carries no advice; the other errors put it both in the message shown
  // and in the exception's text.
  std::string advice(text_number == kTextCannotOpenClose ? std::string_view{} : text_by_number(kTextReindexAdvice));
  session.ui.show_message(text, advice, MessageKind::kError);
  throw IndexFileError(advice.empty() ? text : text + " " + advice, kIndexErrorExitCode);
}

BTreeHeaderRecord header_of(const BTreeNodeRecord& root, int height, std::uint32_t free_head) {
  BTreeHeaderRecord header{};
  header.root = root;
  header.free_head = free_head;
  header.height = static_cast<std::uint16_t>(height);
  return header;
}

}  // namespace

BTreeIndex::~BTreeIndex() {
  if (!is_open()) return;
  // The quiet form is needed here, as an index error thrown out of a destructor would end the
  // program at once.
  write_back_quietly();
  CLOSE_INDEX_FILE(file_);
}

void BTreeIndex::fail_reading(std::optional<std::uint32_t> position) const {
  index_error(*session_, kTextReadError, path_, position);
}
void BTreeIndex::fail_writing(std::optional<std::uint32_t> position) const {
  index_error(*session_, kTextWriteError, path_, position);
}

void BTreeIndex::require_open() const {
  if (!is_open()) throw std::logic_error("B-tree index used while not open");
}

void BTreeIndex::read_record(std::uint32_t position, std::span<std::uint8_t> bytes) {
  auto seek = SEEK_POSITION(file_, static_cast<std::int32_t>(position), dosfs::kFromStart);
  if (seek.value != position) fail_reading(position);
  auto read = READ_BYTES(file_, bytes);
  // A short read counts as a failure too, so a record cut off by the file's end is never taken for
  // a node.
  if (read.value != static_cast<std::int64_t>(bytes.size())) fail_reading(position);
  ++stats_.node_reads;
}

void BTreeIndex::write_record(std::uint32_t position, std::span<const std::uint8_t> bytes) {
  auto seek = SEEK_POSITION(file_, static_cast<std::int32_t>(position), dosfs::kFromStart);
  if (seek.value != position) fail_reading(position);
  auto written = WRITE_BYTES(file_, bytes);
  if (written.value != static_cast<std::int64_t>(bytes.size())) fail_writing(position);
  // A run of five nodes adds five here but one to write_calls.
  stats_.node_writes += bytes.size() / kNodeSize;
  ++stats_.write_calls;
  // Only ever raised: the size may already count split nodes further on that are still waiting in
  // the cache.
  file_size_ = std::max<std::uint32_t>(file_size_, position + static_cast<std::uint32_t>(bytes.size()));
}

void BTreeIndex::write_nodes(std::span<const StoredNode* const> nodes) {
  constexpr std::size_t kRunNodes = 32;
  // Gathers runs without reordering the nodes, so lower levels still reach the file before those
  // that point to them. Nodes at slots 3, 4, 5 and 9 become one write of three and one of a single
  // node; 40 neighbours become writes of 32 and 8.
  for (std::size_t first = 0; first < nodes.size();) {
    std::size_t count = 1;
    while (first + count < nodes.size() && count < kRunNodes &&
           nodes[first + count]->position() == nodes[first]->position() + count * kNodeSize)
      ++count;
    if (count == 1) {
      write_record(nodes[first]->position(), record_bytes(nodes[first]->record()));
    } else {
      std::array<BTreeNodeRecord, kRunNodes> run;
      for (std::size_t i = 0; i < count; ++i) run[i] = nodes[first + i]->record();
      write_record(nodes[first]->position(), std::span<const std::uint8_t>(
                                                 reinterpret_cast<const std::uint8_t*>(run.data()), count * kNodeSize));
    }
    first += count;
  }
}

void BTreeIndex::write_header(const BTreeNodeRecord& root, int height, std::uint32_t free_head) {
  write_record(0, record_bytes(header_of(root, height, free_head)));
}

const StoredNode& BTreeIndex::node_at(std::uint32_t position, int level) {
  // Callers go down one level at a time, so this limit also keeps their path within the steps_
  // array, load having refused a height above kMaxLevels.
  if (level >= height_) fail_reading(position);
  if (position == 0) {
    // Position 0 is the header with the root in it; a child pointer of 0 further down would lead
    // back to the top.
    if (level != 0) fail_reading(position);
    return root_;
  }
  const StoredNode* node = cache_.find(position);
  if (!node) {
    BTreeNodeRecord record;
    read_record(position, record_bytes(record));
    StoredNode checked;
    // An empty answer from check means the node is sound. This is done on a cache miss only, while
    // the leaf test below is made on every call, since it depends on the level asked for.
    if (!checked.check(record, position, file_size_).empty()) fail_reading(position);
    node = &keep(checked);
  }
  // Every leaf lies at the height's depth; this also bounds every descent, whatever the file holds.
  if (node->is_leaf() != (level == height_ - 1)) fail_reading(position);
  return *node;
}

const StoredNode& BTreeIndex::keep(const StoredNode& node) {
  if (const StoredNode* victim = cache_.changed_victim(node.position())) {
    // A node changed by a split may be pointed to by, or point to, others still unwritten, so it
    // cannot go alone. A leaf changed in place has no such ties and is written by itself.
    if (cache_.changed_by_split(victim->position())) {
      write_back(true);
    } else {
      write_record(victim->position(), record_bytes(victim->record()));
      cache_.mark_written(victim->position());
    }
  }
  return cache_.put(node);
}

void BTreeIndex::keep_split(const StoredNode& node, int rank) {
  // The order matters: keep may write back the earlier split nodes to make room, and the mark
  // needs the node to be in the cache.
  keep(node);
  cache_.mark_split(node.position(), rank);
}

void BTreeIndex::write_back(bool splits_only) {
  const std::vector<const StoredNode*> changed = cache_.changed_nodes(splits_only);
  write_nodes(changed);
  // Marks are cleared only after every run is written. If a later run fails, the nodes of the
  // earlier runs still count as changed and are written again by the next write-back.
  for (const StoredNode* node : changed) cache_.mark_written(node->position());
  if (header_waits_) {
    write_header(root_.record(), height_, free_head_);
    header_waits_ = false;
  }
}

// Without the index error: the file is going away with its handle, whatever happens here. After a failed
// write nothing above it may follow.
void BTreeIndex::write_back_quietly() noexcept {
  try {
    // Writes node by node instead of through write_nodes, whose failure would show a message and
    // throw. Each return also skips the header, which must not reach the file before the nodes
    // below it.
    for (const StoredNode* node : cache_.changed_nodes()) {
      auto seek = SEEK_POSITION(file_, static_cast<std::int32_t>(node->position()), dosfs::kFromStart);
      if (seek.value != node->position()) return;
      if (WRITE_BYTES(file_, record_bytes(node->record())).value != kNodeSize) return;
      cache_.mark_written(node->position());
    }
    if (header_waits_) {
      const BTreeHeaderRecord header = header_of(root_.record(), height_, free_head_);
      if (SEEK_POSITION(file_, 0, dosfs::kFromStart).value == 0 &&
          WRITE_BYTES(file_, record_bytes(header)).value == kHeaderSize)
        header_waits_ = false;
    }
  } catch (...) {
  }
}

void BTreeIndex::forget(std::uint32_t position) { cache_.forget(position); }

void BTreeIndex::load(Session& session, const std::string& path, dosfs::Handle file, bool duplicates_allowed) {
  session_ = &session;
  path_ = path;
  // Taken over before anything is checked: if the header proves bad, the index counts as open with
  // an empty cache and no waiting header, so closing or destroying it releases the handle and
  // writes nothing.
  file_ = file;
  duplicates_allowed_ = duplicates_allowed;
  cache_.clear();
  header_waits_ = false;
  stats_ = {};
  rewind();

  auto size = GET_INDEX_FILE_SIZE(file_);
  if (!size.ok()) fail_reading();
  // Needed before the checks below, which test the root and the free head against the file's size.
  file_size_ = static_cast<std::uint32_t>(size.value);
  BTreeHeaderRecord header;
  read_record(0, record_bytes(header));
  height_ = header.height;
  free_head_ = header.free_head;
  const bool root_ok = root_.check(header.root, 0, file_size_).empty();
  bool free_head_ok = free_head_ == kNoNode || is_node_position(free_head_, file_size_);
  if (height_ < 1 || height_ > kMaxLevels || !root_ok || !free_head_ok) fail_reading();
  // Height 1 means that the root is itself the only leaf; from height 2 on it must have children.
  if (root_.is_leaf() != (height_ == 1)) fail_reading();
}

void BTreeIndex::release() {
  file_ = 0;
  cache_.clear();
  header_waits_ = false;
  rewind();
}

int CREATE_INDEX(Session& session, const std::string& path, BTreeIndex& index, bool duplicates_allowed) {
  if (index.is_open()) CLOSE_INDEX(index);
  auto opened = OPEN_FILE_RETRY(session, path, kRawCreateFirst | kIndexOpenMode);
  if (!opened.ok()) index_error(session, kTextCannotOpenClose, path);
  // Session, path and handle are set ahead of load because write_header uses the handle and, on a
  // failure, names the file through the session. The header must be on the file first, since load
  // reads it back and checks it. load then resets the statistics, so this write is not counted.
  index.session_ = &session;
  index.path_ = path;
  index.file_ = static_cast<dosfs::Handle>(opened.value);
  index.write_header(empty_header().root, 1, kNoNode);
  index.load(session, path, index.file_, duplicates_allowed);
  return 1;
}

bool create_index_when_missing(const std::string& path) {
  const BTreeHeaderRecord empty = empty_header();
  const dosfs::Status made = dosfs::create_whole(path, record_bytes(empty));
  return made.ok() || made.error == dosfs::kFileExists;
}

int CREATE_INDEX(Session& session, const std::string& path, BTreeIndex& index, IndexKind kind) {
  return CREATE_INDEX(session, path, index, index_allows_duplicates(kind));
}

int OPEN_INDEX(Session& session, const std::string& path, BTreeIndex& index, bool duplicates_allowed) {
  // Closing the former file writes back its changes, so this call can end in an index error about
  // that file before the new one is touched.
  if (index.is_open()) CLOSE_INDEX(index);
  auto opened = OPEN_FILE_RETRY(session, path, kIndexOpenMode);
  if (!opened.ok()) {
    session.ui.show_message(text_by_number(kTextCannotAccess), path, MessageKind::kError);
    return 0;
  }
  index.load(session, path, static_cast<dosfs::Handle>(opened.value), duplicates_allowed);
  return 1;
}

int OPEN_INDEX(Session& session, const std::string& path, BTreeIndex& index, IndexKind kind) {
  return OPEN_INDEX(session, path, index, index_allows_duplicates(kind));
}

int CLOSE_INDEX(BTreeIndex& index) {
  if (!index.is_open()) return 1;
  index.write_back();
  auto closed = CLOSE_INDEX_FILE(index.file_);
  // Released before the result is looked at, so that a failed close does not leave a handle for
  // the destructor to close again. release keeps the session and path, which the error needs.
  index.release();
  if (!closed.ok()) index_error(*index.session_, kTextCannotOpenClose, index.path_);
  return 1;
}

// Stepping. Each step above the last holds the child slot taken; climbing back to it, the entry right of
// that slot comes next going forwards, the one left of it going backwards.

void BTreeIndex::push(std::uint32_t position, int index) { steps_[static_cast<std::size_t>(depth_++)] = {position, index}; }

// Climbs while the top step is past its node's last entry. With a leaf of 4 entries at index 4 and
// the parent at slot 2, the leaf step is dropped and the parent's entry 2 is next, as it lies just
// right of child 2. Running out of steps means the end of the index.
bool BTreeIndex::settle_forward() {
  while (depth_ > 0) {
    const Step& top = steps_[static_cast<std::size_t>(depth_ - 1)];
    if (static_cast<std::size_t>(top.index) < node_at(top.position, depth_ - 1).size()) {
      place_ = Place::kOnEntry;
      return true;
    }
    --depth_;
  }
  place_ = Place::kAfterLast;
  return false;
}

bool BTreeIndex::settle_backward() {
  while (depth_ > 0) {
    if (steps_[static_cast<std::size_t>(depth_ - 1)].index >= 0) {
      place_ = Place::kOnEntry;
      return true;
    }
    // Child slot 2 has entry 1 on its left, so the parent's index drops by one. From slot 0 it
    // becomes -1 and the climb goes on.
    if (--depth_ > 0) --steps_[static_cast<std::size_t>(depth_ - 1)].index;
  }
  place_ = Place::kBeforeFirst;
  return false;
}

// Expects depth_ to equal `level`, so that each step's place in steps_ is its node's level. In an
// empty index the root leaf has no entry 0, and settle_forward turns that into the place after the
// last key.
void BTreeIndex::descend_leftmost(std::uint32_t position, int level) {
  for (;; ++level) {
    push(position, 0);
    const StoredNode& node = node_at(position, level);
    if (node.is_leaf()) break;
    position = node.child(0);
  }
  settle_forward();
}

void BTreeIndex::descend_rightmost(std::uint32_t position, int level) {
  for (;; ++level) {
    const StoredNode& node = node_at(position, level);
    const int count = static_cast<int>(node.size());
    if (node.is_leaf()) {
      push(position, count - 1);
      break;
    }
    // An inner node with 3 entries has children 0 to 3, so the slot taken equals the count. An
    // empty leaf gets index -1 above, and settle_backward then climbs to the entry left of it.
    push(position, count);
    position = node.child(static_cast<std::size_t>(count));
  }
  settle_backward();
}

// The first entry whose text is not below `text`: with duplicates the leftmost of equal ones.
void BTreeIndex::seek_first_not_below(std::string_view text) {
  rewind();
  std::uint32_t position = 0;
  for (int level = 0;; ++level) {
    const StoredNode& node = node_at(position, level);
    const std::size_t slot = node.first_not_below(text);
    push(position, static_cast<int>(slot));
    // Without duplicates a match in an inner node is the only one, and the search can stop there.
    // With them it goes on into the child left of the match, where equal texts may still lie.
    if (!duplicates_allowed_ && slot < node.size() && node.text(slot) == text) {
      place_ = Place::kOnEntry;
      return;
    }
    if (node.is_leaf()) break;
    position = node.child(slot);
  }
  // When every key in the leaf is below the text, the leaf's slot equals its size, and the answer
  // is the nearest entry passed on the way down.
  settle_forward();
}

// Only valid while place_ is kOnEntry, when there is at least one step. The node may be read again
// if it has left the cache, so the pointer lasts only until the next node_at.
std::pair<const StoredNode*, std::size_t> BTreeIndex::current_entry() {
  const Step& top = steps_[static_cast<std::size_t>(depth_ - 1)];
  return {&node_at(top.position, depth_ - 1), static_cast<std::size_t>(top.index)};
}

int BTreeIndex::copy_current(IndexKey& key) {
  if (place_ != Place::kOnEntry) return -2;
  auto [node, i] = current_entry();
  node->copy_to(i, key);
  return 1;
}

bool BTreeIndex::step_forward() {
  switch (place_) {
    case Place::kAfterLast:
      return false;
    case Place::kBeforeFirst:
      depth_ = 0;
      descend_leftmost(0, 0);
      break;
    case Place::kOnEntry: {
      Step& top = steps_[static_cast<std::size_t>(depth_ - 1)];
      const StoredNode& node = node_at(top.position, depth_ - 1);
      // From entry 1 of an inner node the next key is the leftmost one under child 2, so the
      // raised index serves as the child slot too. In a leaf it is simply the next entry.
      ++top.index;
      if (node.is_leaf())
        settle_forward();
      else
        descend_leftmost(node.child(static_cast<std::size_t>(top.index)), depth_);
      break;
    }
  }
  return place_ == Place::kOnEntry;
}

bool BTreeIndex::step_backward() {
  switch (place_) {
    case Place::kBeforeFirst:
      return false;
    case Place::kAfterLast:
      depth_ = 0;
      descend_rightmost(0, 0);
      break;
    case Place::kOnEntry: {
      Step& top = steps_[static_cast<std::size_t>(depth_ - 1)];
      const StoredNode& node = node_at(top.position, depth_ - 1);
      if (node.is_leaf()) {
        --top.index;
        settle_backward();
      } else {
        // The index stays as it is: child 2 holds the keys just before entry 2, and
        // settle_backward lowers the slot to 1 when it climbs back.
        descend_rightmost(node.child(static_cast<std::size_t>(top.index)), depth_);
      }
      break;
    }
  }
  return place_ == Place::kOnEntry;
}

bool BTreeIndex::seek_exact(const IndexKey& key) {
  const std::string_view text = key.key_text();
  // Equal texts stand side by side, so the walk starts at the leftmost and ends at the first
  // different text. Its cost grows with the number of duplicates.
  for (seek_first_not_below(text); place_ == Place::kOnEntry; step_forward()) {
    auto [node, i] = current_entry();
    if (node->text(i) != text) break;
    if (node->record_pointer(i) == key.record.get()) return true;
  }
  return false;
}

int FIND_KEY(IndexKey& key, BTreeIndex& index) {
  index.require_open();
  index.seek_first_not_below(key.key_text());
  if (index.place_ != BTreeIndex::Place::kOnEntry) return 0;
  auto [node, i] = index.current_entry();
  // Compared before copying, so a miss leaves the caller's key unchanged.
  if (node->text(i) != key.key_text()) return 0;
  return index.copy_current(key);
}

int FIND_EXACT_KEY(IndexKey& key, BTreeIndex& index) {
  index.require_open();
  if (!index.seek_exact(key)) return 0;
  return index.copy_current(key);
}

int FIND_KEY_AT_OR_AFTER(IndexKey& key, BTreeIndex& index) {
  index.require_open();
  // A copy of its own, because copy_current overwrites the key that the view would point into.
  const std::string text(key.key_text());
  index.seek_first_not_below(text);
  if (index.copy_current(key) < 0) return -2;
  return key.key_text() == text ? 1 : 0;
}

void REWIND_INDEX(BTreeIndex& index) {
  index.require_open();
  index.rewind();
}

int GET_NEXT_KEY(IndexKey& key, BTreeIndex& index) {
  index.require_open();
  // The result can be ignored, as copy_current judges by place_. After a rewind this gives the
  // first key; once past the last, further calls keep answering -2.
  index.step_forward();
  return index.copy_current(key);
}

int GET_PREV_KEY(IndexKey& key, BTreeIndex& index) {
  index.require_open();
  // After a rewind this answers -2, but once GET_NEXT_KEY has run off the end it gives the last
  // key.
  index.step_backward();
  return index.copy_current(key);
}

int GET_LAST_KEY(IndexKey& key, BTreeIndex& index) {
  index.require_open();
  // Empties the path first, since the descent pushes its steps from level 0.
  index.rewind();
  index.descend_rightmost(0, 0);
  return index.copy_current(key);
}

}  // namespace mrv

/*
 * Lends a session's user sets and caches the members of two groups in sets of the same pool, with
 * one free flag for each set. Leases and cache entries both draw through take_free_set and return
 * a set by raising its flag. A lease points at its pool, so the pool must stay in place while sets
 * are lent.
 */
#include "store/base/scratch_sets.h"

#include <string>
#include <utility>

#include "store/base/errors.h"
#include "store/base/session.h"
#include "store/base/texts.h"

namespace mrv {

namespace {
constexpr int kTextMemoryAllocationError = 326;
constexpr int kTextSupportNotice = 291;
}  // namespace

ScratchSet::ScratchSet(ScratchSet&& other) noexcept
    : pool_(std::exchange(other.pool_, nullptr)), index_(std::exchange(other.index_, -1)) {}

ScratchSet& ScratchSet::operator=(ScratchSet&& other) noexcept {
  // Without this test, moving a lease onto itself would give its set back and leave it empty.
  if (this != &other) {
    give_back();
    pool_ = std::exchange(other.pool_, nullptr);
    index_ = std::exchange(other.index_, -1);
  }
  return *this;
}

ScratchSet::~ScratchSet() { give_back(); }

UserSet* ScratchSet::get() const { return pool_ ? &pool_->sets_[index_] : nullptr; }

void ScratchSet::give_back() {
  if (pool_) pool_->free_[index_] = true;
  // An emptied lease makes a second call do nothing, as when the destructor follows
  // FREE_SCRATCH_SET.
  pool_ = nullptr;
  index_ = -1;
}

ScratchPool::ScratchPool() { free_.fill(true); }

int ScratchPool::take_free_set() {
  for (int i = 0; i < kSetCount; ++i) {
    if (free_[i]) {
      free_[i] = false;
      CLEAR_USER_SET(sets_[i]);
      return i;
    }
  }
  return -1;
}

void ScratchPool::take_back(ScratchSet& set) {
  if (set.pool_ == this) set.give_back();
}

int ScratchPool::choose_cache_entry() {
  last_cache_entry_ = 1 - last_cache_entry_;
  return last_cache_entry_;
}

void ScratchPool::give_up_cache_entry(int entry) {
  MemberCacheEntry& e = cache_[entry];
  if (e.set >= 0) free_[e.set] = true;
  e = MemberCacheEntry{};
}

void INIT_SCRATCH_SETS(Session& session) { CLEAR_MEMBER_CACHE(session); }

ScratchSet ALLOC_SCRATCH_SET(Session& session, bool quiet) {
  ScratchPool& pool = session.scratch;
  int index = pool.take_free_set();
  if (index < 0 && !quiet) {
    // The chosen entry may hold no set; the second try then fails even if the other entry has one.
    // Choosing also marks the entry as used last, so the next choice falls on the other.
    pool.give_up_cache_entry(pool.choose_cache_entry());
    index = pool.take_free_set();
  }
  if (index >= 0) return pool.lend(index);
  if (quiet) return ScratchSet();
  const std::string_view text = text_by_number(kTextMemoryAllocationError);
  session.ui.show_message(text, text_by_number(kTextSupportNotice), MessageKind::kError);
  throw FatalStoreError(std::string(text));
}

void FREE_SCRATCH_SET(Session& session, ScratchSet& set) { session.scratch.take_back(set); }

const UserSet* PUT_MEMBER_CACHE(Session& session, int owner, int group, const UserSet& members) {
  ScratchPool& pool = session.scratch;
  const int entry = pool.choose_cache_entry();
  // Released first, so that an entry can be replaced while all the other sets are lent. If no set
  // is found, the entry stays empty.
  pool.give_up_cache_entry(entry);
  const int index = pool.take_free_set();
  if (index < 0) return nullptr;
  pool.cache_[entry] = {true, owner, group, index};
  pool.sets_[index] = members;
  return &pool.sets_[index];
}

bool GET_MEMBER_CACHE(Session& session, int owner, int group, UserSet* out) {
  ScratchPool& pool = session.scratch;
  for (int entry = 0; entry < 2; ++entry) {
    const ScratchPool::MemberCacheEntry& e = pool.cache_[entry];
    if (!e.in_use || e.owner != owner || e.group != group) continue;
    if (out) *out = pool.sets_[e.set];
    pool.last_cache_entry_ = entry;
    return true;
  }
  return false;
}

void CLEAR_MEMBER_CACHE(Session& session) {
  session.scratch.give_up_cache_entry(0);
  session.scratch.give_up_cache_entry(1);
}

}  // namespace mrv

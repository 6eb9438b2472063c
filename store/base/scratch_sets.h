// Scratch user sets: a pool of twelve UserSets lent to operations that need a temporary set (guests of an item
// being saved, members of a group, a selection), and a two-entry cache of group member sets that holds two of
// them, so that reading the same group twice in a row does not read the group file again.
// A set is lent as a ScratchSet lease that gives it back when it ends, so an abandoned operation never keeps one.
// The pool lives in the Session; a lease must end before its session does.
#pragma once

#include <array>

#include "store/base/user_set.h"

namespace mrv {

struct Session;
class ScratchPool;

// A lent scratch set, given back when the lease ends. Moving passes the set on; an empty lease holds none.
class ScratchSet {
 public:
  ScratchSet() = default;
  ScratchSet(ScratchSet&& other) noexcept;
  ScratchSet& operator=(ScratchSet&& other) noexcept;
  ScratchSet(const ScratchSet&) = delete;
  ScratchSet& operator=(const ScratchSet&) = delete;
  ~ScratchSet();

  explicit operator bool() const { return pool_ != nullptr; }
  UserSet* get() const;
  UserSet& operator*() const { return *get(); }
  UserSet* operator->() const { return get(); }

 private:
  friend class ScratchPool;
  ScratchSet(ScratchPool* pool, int index) : pool_(pool), index_(index) {}
  void give_back();

  ScratchPool* pool_ = nullptr;
  int index_ = -1;
};

// The pool and the member-set cache of one session. Every set is free, lent to one lease, or held by one cache
// entry.
class ScratchPool {
 public:
  static constexpr int kSetCount = 12;

  ScratchPool();
  ScratchPool(const ScratchPool&) = delete;
  ScratchPool& operator=(const ScratchPool&) = delete;

 private:
  friend class ScratchSet;
  friend void INIT_SCRATCH_SETS(Session& session);
  friend ScratchSet ALLOC_SCRATCH_SET(Session& session, bool quiet);
  friend void FREE_SCRATCH_SET(Session& session, ScratchSet& set);
  friend const UserSet* PUT_MEMBER_CACHE(Session& session, int owner, int group, const UserSet& members);
  friend bool GET_MEMBER_CACHE(Session& session, int owner, int group, UserSet* out);
  friend void CLEAR_MEMBER_CACHE(Session& session);

  struct MemberCacheEntry {
    bool in_use = false;
    int owner = 0;  // the user whose group file holds the group, 0 for system-wide groups
    int group = 0;  // the group's index
    int set = -1;   // the pool set that holds the copy
  };

  int take_free_set();  // the first free set in pool order, now lent and zeroed; -1 when none is free
  ScratchSet lend(int index) { return ScratchSet(this, index); }
  void take_back(ScratchSet& set);  // a lease of this pool gives its set back; any other is left alone
  int choose_cache_entry();  // the entry not used last, which becomes the one used last
  void give_up_cache_entry(int entry);

  std::array<UserSet, kSetCount> sets_{};
  std::array<bool, kSetCount> free_{};
  std::array<MemberCacheEntry, 2> cache_{};
  int last_cache_entry_ = 1;  // LastCacheEntry: so that entry 0 is chosen first
};

// Empties the member-set cache. Sets lent to leases stay lent until their leases end (unlike a pool of bare
// pointers, nothing can be lost that this would need to recover).
void INIT_SCRATCH_SETS(Session& session);

// A zeroed set from the pool. When none is free, the cache entry not used last gives its set up, unless quiet.
// Still none: quiet gives an empty lease; otherwise "MEMORY ALLOCATION ERROR" is shown and FatalStoreError thrown.
ScratchSet ALLOC_SCRATCH_SET(Session& session, bool quiet = false);

// Gives a set back before its lease ends. An empty lease, or one from another session's pool, is left alone.
void FREE_SCRATCH_SET(Session& session, ScratchSet& set);

// Caches a copy of a group's members in the entry not used last, on a set borrowed quietly. The cached copy
// (valid until the cache changes), or null when no set was free.
const UserSet* PUT_MEMBER_CACHE(Session& session, int owner, int group, const UserSet& members);

// True when an entry holds the group of that owner; copies its members to out when out is given and makes the
// entry the one used last.
bool GET_MEMBER_CACHE(Session& session, int owner, int group, UserSet* out);

// Empties both entries, giving their sets back (whenever a group is removed or renamed).
void CLEAR_MEMBER_CACHE(Session& session);

}  // namespace mrv

/*
 * Tests the pool from outside, since its flags and cache entries are private: what is free is
 * learned by counting how many sets can still be borrowed, and what is cached by looking groups
 * up. Each test starts with a new session, whose twelve sets are free and whose cache is empty.
 * The member sets differ in a single bit, so a copy taken from the wrong group shows.
 */
#include "store/base/scratch_sets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "store/base/bitmap.h"
#include "store/base/errors.h"
#include "store/base/texts.h"
#include "store/base/session.h"

namespace mrv {

namespace {
// The set starts zeroed, so toggling the bit turns it on.
UserSet set_of(int number) {
  UserSet set{};
  TOGGLE_BIT(set.bits, number);
  return set;
}

bool same(const UserSet& a, const UserSet& b) { return std::memcmp(a.bits, b.bits, sizeof a.bits) == 0; }
}  // namespace

class ScratchSets : public testing::Test {
 protected:
  // Borrows every free set quietly.
  std::vector<ScratchSet> borrow_all(Session& s) {
    // The leases live as long as this vector, so a caller that only asks for its size gives them
    // all back at the end of that statement. Quiet borrowing leaves the cache alone, which makes
    // the size the number of free sets.
    std::vector<ScratchSet> lent;
    while (ScratchSet set = ALLOC_SCRATCH_SET(s, true)) lent.push_back(std::move(set));
    return lent;
  }

  // The session keeps references to ui and clock, so both are declared before it and destroyed
  // after it.
  ScriptedUi ui;
  FixedClock clock{DosDateTime{}};
  Session session = make_session({"/nowhere", ui, clock});
};

TEST_F(ScratchSets, LendsTwelveZeroedSetsAndTakesThemBack) {
  {
    ScratchSet first = ALLOC_SCRATCH_SET(session);
    // Leaves bits behind for the next loan to clear. The search starts at the front of the pool,
    // so the next loan gets this same set.
    FILL_USER_SET(*first);
  }
  ScratchSet again = ALLOC_SCRATCH_SET(session);
  EXPECT_TRUE(same(*again, UserSet{})) << "a lent set starts zeroed";
  std::vector<ScratchSet> rest = borrow_all(session);
  EXPECT_EQ(rest.size(), 11u);
  rest.pop_back();
  EXPECT_TRUE(ALLOC_SCRATCH_SET(session, true)) << "a lease gives its set back when it ends";
}

TEST_F(ScratchSets, ExhaustedPoolReportsMemoryAllocationErrorAndAbandons) {
  // Gives the notice a known wording for the comparison of the second line below.
  const TextOverride support_notice(291, "the support notice");
  std::vector<ScratchSet> lent = borrow_all(session);
  EXPECT_THROW(ALLOC_SCRATCH_SET(session), FatalStoreError);
  ASSERT_EQ(ui.count("message"), 1);
  EXPECT_EQ(ui.last("message")->text, "MEMORY ALLOCATION ERROR");
  EXPECT_EQ(ui.last("message")->second_line, "the support notice");
}

TEST_F(ScratchSets, ExhaustedPoolInQuietModeGivesAnEmptyLease) {
  std::vector<ScratchSet> lent = borrow_all(session);
  ASSERT_EQ(lent.size(), 12u);
  ScratchSet none = ALLOC_SCRATCH_SET(session, true);
  EXPECT_FALSE(none);
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_EQ(ui.count("message"), 0);
}

TEST_F(ScratchSets, ExhaustedPoolTakesTheSetOfTheCacheEntryNotUsedLast) {
  ASSERT_NE(PUT_MEMBER_CACHE(session, 0, 1, set_of(5)), nullptr);
  ASSERT_NE(PUT_MEMBER_CACHE(session, 0, 2, set_of(6)), nullptr);
  std::vector<ScratchSet> lent = borrow_all(session);
  ASSERT_EQ(lent.size(), 10u);
  // Group 1 went to entry 0 and group 2 to entry 1, which was used last. Entry 0 therefore gives
  // up its set, and the loan must arrive without member 5.
  ScratchSet taken = ALLOC_SCRATCH_SET(session);
  EXPECT_TRUE(same(*taken, UserSet{}));
  EXPECT_FALSE(GET_MEMBER_CACHE(session, 0, 1, nullptr)) << "the entry not used last gave its set up";
  EXPECT_TRUE(GET_MEMBER_CACHE(session, 0, 2, nullptr));
  EXPECT_FALSE(ALLOC_SCRATCH_SET(session, true)) << "quiet mode never empties the cache";
}

TEST_F(ScratchSets, ExhaustedPoolFailsWhenTheEntryNotUsedLastHoldsNoSet) {
  ASSERT_NE(PUT_MEMBER_CACHE(session, 0, 1, set_of(5)), nullptr);
  std::vector<ScratchSet> lent = borrow_all(session);
  ASSERT_EQ(lent.size(), 11u);
  // The only cached group is in entry 0, so the entry not used last is the empty entry 1. Giving
  // that up frees nothing, and the call fails although entry 0 still holds a set.
  EXPECT_THROW(ALLOC_SCRATCH_SET(session), FatalStoreError);
  EXPECT_EQ(ui.last("message")->text, "MEMORY ALLOCATION ERROR");
}

TEST_F(ScratchSets, MovingALeasePassesTheSetOn) {
  ScratchSet a = ALLOC_SCRATCH_SET(session);
  UserSet* held = a.get();
  ScratchSet b = std::move(a);
  EXPECT_FALSE(a);  // a moved-from lease is empty
  EXPECT_EQ(b.get(), held);
  ScratchSet c = ALLOC_SCRATCH_SET(session);
  // c returns its own set before it takes over b's, so one set stays lent and eleven can be
  // borrowed.
  c = std::move(b);
  EXPECT_EQ(c.get(), held);
  EXPECT_EQ(borrow_all(session).size(), 11u) << "the set c held before was given back, none twice";
}

TEST_F(ScratchSets, FreeGivesBackEarlyAndIgnoresEmptyAndForeignLeases) {
  std::vector<ScratchSet> lent = borrow_all(session);
  // The emptied lease stays in the vector, and its destructor later returns nothing.
  FREE_SCRATCH_SET(session, lent[3]);
  EXPECT_FALSE(lent[3]);
  ScratchSet again = ALLOC_SCRATCH_SET(session, true);
  EXPECT_TRUE(again);

  ScratchSet empty;
  FREE_SCRATCH_SET(session, empty);
  ScriptedUi other_ui;
  Session other = make_session({"/elsewhere", other_ui, clock});
  // This lease has index 0 in the other pool, and lent[0] holds index 0 in this one. Only the
  // comparison of the pools keeps the call below from freeing a set that is still lent here.
  ScratchSet foreign = ALLOC_SCRATCH_SET(other);
  FREE_SCRATCH_SET(session, foreign);
  EXPECT_TRUE(foreign) << "a set of another pool is not this pool's to take back";
  EXPECT_FALSE(ALLOC_SCRATCH_SET(session, true)) << "this pool gained nothing";
}

TEST_F(ScratchSets, CachingThreeGroupsKeepsTheLastTwo) {
  const UserSet* cached = PUT_MEMBER_CACHE(session, 0, 1, set_of(11));
  ASSERT_NE(cached, nullptr);
  EXPECT_TRUE(same(*cached, set_of(11)));
  PUT_MEMBER_CACHE(session, 0, 2, set_of(12));
  // The groups go to entries 0, 1 and 0 again, so the third replaces the first.
  PUT_MEMBER_CACHE(session, 0, 3, set_of(13));
  UserSet out{};
  EXPECT_FALSE(GET_MEMBER_CACHE(session, 0, 1, &out));
  EXPECT_TRUE(same(out, UserSet{})) << "a miss leaves out alone";
  EXPECT_TRUE(GET_MEMBER_CACHE(session, 0, 2, &out));
  EXPECT_TRUE(same(out, set_of(12)));
  EXPECT_TRUE(GET_MEMBER_CACHE(session, 0, 3, &out));
  EXPECT_TRUE(same(out, set_of(13)));
  EXPECT_EQ(borrow_all(session).size(), 10u) << "the first group's set went back to the pool";
}

TEST_F(ScratchSets, HitMakesTheEntryTheOneUsedLast) {
  PUT_MEMBER_CACHE(session, 0, 1, set_of(11));
  PUT_MEMBER_CACHE(session, 0, 2, set_of(12));
  // Without this hit group 3 would replace group 1 in entry 0. The hit makes entry 0 the one used
  // last, so group 2 in entry 1 gives way instead.
  EXPECT_TRUE(GET_MEMBER_CACHE(session, 0, 1, nullptr));
  PUT_MEMBER_CACHE(session, 0, 3, set_of(13));
  EXPECT_TRUE(GET_MEMBER_CACHE(session, 0, 1, nullptr));
  EXPECT_FALSE(GET_MEMBER_CACHE(session, 0, 2, nullptr));
}

TEST_F(ScratchSets, LookupWithAnotherOwnerMisses) {
  // Each miss below differs from this key in one part only, the owner or the group, so both parts
  // must be compared.
  PUT_MEMBER_CACHE(session, 17, 4, set_of(11));
  EXPECT_FALSE(GET_MEMBER_CACHE(session, 0, 4, nullptr));
  EXPECT_FALSE(GET_MEMBER_CACHE(session, 18, 4, nullptr));
  EXPECT_FALSE(GET_MEMBER_CACHE(session, 17, 5, nullptr));
  EXPECT_TRUE(GET_MEMBER_CACHE(session, 17, 4, nullptr));
}

TEST_F(ScratchSets, CacheHoldsNothingWhenThePoolIsExhausted) {
  std::vector<ScratchSet> lent = borrow_all(session);
  // The chosen entry has no set to release and none is free. Caching is optional, so the result is
  // null, without a message or an exception.
  EXPECT_EQ(PUT_MEMBER_CACHE(session, 0, 1, set_of(11)), nullptr);
  EXPECT_FALSE(GET_MEMBER_CACHE(session, 0, 1, nullptr));
  EXPECT_EQ(ui.count("message"), 0);
}

TEST_F(ScratchSets, ClearingTheCacheGivesItsSetsBack) {
  PUT_MEMBER_CACHE(session, 0, 1, set_of(11));
  PUT_MEMBER_CACHE(session, 0, 2, set_of(12));
  CLEAR_MEMBER_CACHE(session);
  EXPECT_FALSE(GET_MEMBER_CACHE(session, 0, 1, nullptr));
  EXPECT_FALSE(GET_MEMBER_CACHE(session, 0, 2, nullptr));
  EXPECT_EQ(borrow_all(session).size(), 12u);
}

TEST_F(ScratchSets, InitEmptiesTheCacheAndKeepsLentSetsLent) {
  ScratchSet held = ALLOC_SCRATCH_SET(session);
  TOGGLE_BIT(held->bits, 42);
  PUT_MEMBER_CACHE(session, 0, 1, set_of(11));
  INIT_SCRATCH_SETS(session);
  EXPECT_FALSE(GET_MEMBER_CACHE(session, 0, 1, nullptr));
  // Twelve sets less the one in held: the cached copy's set is free again.
  EXPECT_EQ(borrow_all(session).size(), 11u);
  EXPECT_TRUE(same(*held, set_of(42))) << "a lent set is never given to a second borrower";
}

}  // namespace mrv

// Names, hashes and user numbers: NAME_HASH and its bucket, the user-number bitmap, the per-number tests that
// read only memory, and the NameTable's initials-order chain.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "store/base/session.h"

namespace mrv {

// The rotate-and-add hash over at most 18 bytes of the name, its terminating zero included when it comes
// within them, rotated right once at the end.
std::uint16_t NAME_HASH(std::string_view name);
int NAME_BUCKET(std::uint16_t hash);

// The lowest free number 1..1200, now set in the bitmap; 0 when all are taken (nothing changes).
int ALLOC_USER_NUMBER(std::span<std::uint8_t, kUserBitmapBytes> bitmap);
// Nonzero when bit n - 1 was set; clears it unless only testing.
int FREE_USER_NUMBER(std::span<std::uint8_t, kUserBitmapBytes> bitmap, int n, bool test_only = false);

// Memory only: the header copy's bitmap, the NameTable and the GroupTable.
bool IS_NUMBER_IN_USE(const Session& session, int n);
bool IS_RESOURCE(const Session& session, int n);
bool IS_INACTIVE_USER(const Session& session, int n);
bool IS_MAIL_ONLY_USER(const Session& session, int n);
bool IS_FORWARDING_USER(const Session& session, int n);

// Rebuilds the NameTable's chain from the initials work copy. A chain that leaves the users in use or comes
// round again is reported as a damaged namestr.dat.
void RELINK_NAME_TABLE(Session& session);

// Puts a user's flags and the first two characters of his name into his NameTable entry.
void SET_NAME_TABLE_FLAGS(Session& session, int n, std::string_view name, std::uint16_t flags);

// The users in initials-list order (the chain is checked by RELINK_NAME_TABLE, so the walk ends).
template <typename F>
void for_each_user_in_order(const Session& session, F&& visit) {
  const NameTable& names = session.directory.names;
  int steps = 0;
  for (int n = names.head; n != 0 && steps < kLastUserNumber; n = names.entries[n].next, ++steps) visit(n);
}

}  // namespace mrv

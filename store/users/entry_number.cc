/*
 * Turns an address inside one of the two directory tables into a number by dividing its distance
 * from the table's start by the entry size.
 */
#include "store/users/entry_number.h"

#include <cstdint>
#include <functional>

namespace mrv {

namespace {

// The entry of a table that the reference points into, by whole entries and the rest.
template <typename Entries>
bool locate(const Entries& entries, const void* reference, int first_number, EntryNumber& out) {
  const auto* begin = reinterpret_cast<const std::uint8_t*>(entries.data());
  const auto* end = begin + sizeof(entries);
  const auto* at = static_cast<const std::uint8_t*>(reference);
  // std::less orders pointers into unrelated objects, which the plain operator does not promise.
  if (std::less<const std::uint8_t*>{}(at, begin) || !std::less<const std::uint8_t*>{}(at, end)) return false;
  const auto distance = static_cast<std::size_t>(at - begin);
  // With 24-byte group entries, 50 bytes in gives entry 2, number 1203, and offset 2.
  out.number = first_number + static_cast<int>(distance / sizeof(entries[0]));
  out.field_offset = distance % sizeof(entries[0]);
  return true;
}

}  // namespace

EntryNumber GET_ENTRY_NUMBER(const Session& session, const void* reference) {
  EntryNumber out;
  if (!reference) return out;
  // Entry 0 of the names is no user and ends as number 0.
  if (locate(session.directory.names.entries, reference, 0, out) && out.number != 0) return out;
  if (locate(session.directory.groups.entries, reference, 1201, out)) return out;
  return EntryNumber{};
}

}  // namespace mrv

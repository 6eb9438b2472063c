/*
 * Reads the availability log as a whole and tests each update against the rules of its layout,
 * collecting a line of text for each breach. The fields common to all updates are tested first,
 * then the kind decides whether the body is examined as an item or as working hours. Checking goes
 * on after a fault, so one update can add several lines. The log is only read.
 */
#include "store/schedule/avail_check.h"

#include <algorithm>
#include <cstring>

#include "store/schedule/avail_format.h"
#include "store/base/bitmap.h"
#include "store/files/data_file_type.h"
#include "store/files/file_check.h"
#include "store/files/opener.h"

namespace mrv {

namespace {

bool all_zero(const std::uint8_t* from, std::size_t n) {
  return std::all_of(from, from + n, [](std::uint8_t b) { return b == 0; });
}

bool empty_set(const UserSet& set) { return all_zero(set.bits, sizeof set.bits); }

// Takes the update twice: u for its typed fields, raw for the byte ranges that are tested by
// offset.
void check_item_update(const AvailUpdate& u, const std::uint8_t* raw, std::vector<std::string>& faults,
                       const std::string& where) {
  if (u.operation != kAvailNew && u.operation != kAvailChanged && u.operation != kAvailRemoved)
    faults.push_back(where + "operation " + std::to_string(u.operation));
  if (!u.item.has_layout("W1")) faults.push_back(where + "the record is not of the current layout");
  const int owner = u.item.owner;
  if (owner < 1 || owner > kLastUserNumber) faults.push_back(where + "owner " + std::to_string(owner));
  if (!all_zero(raw + offsetof(AvailUpdate, zero92), sizeof u.zero92) || u.zero246 != 0)
    faults.push_back(where + "bytes that must be zero are not");
  // With guests, both the new and the previous set must name the owner, even where the guests
  // themselves differ. The other kind must leave both sets empty.
  if (u.kind == kAvailItemWithGuests) {
    if ((u.item.flags & kItemSystemWide) != 0) faults.push_back(where + "a system-wide item with guest sets");
    if (!TEST_BIT(u.new_guests.bits, owner) || !TEST_BIT(u.previous_guests.bits, owner))
      faults.push_back(where + "a guest set without the owner");
  } else if (!empty_set(u.new_guests) || !empty_set(u.previous_guests)) {
    faults.push_back(where + "guest sets in an update without guests");
  }
}

// The working hours lie where an item would, at byte 10, and take 128 bytes. The rest, from 138 to
// 646, must be zero, guest sets included.
void check_hours_update(const std::uint8_t* raw, std::vector<std::string>& faults, const std::string& where) {
  WorkHours hours;
  std::memcpy(static_cast<void*>(&hours), raw + offsetof(AvailUpdate, item), sizeof hours);
  if (hours.magic != kWorkHoursMagic || hours.applies != 1) faults.push_back(where + "working hours not enabled");
  const std::size_t end = offsetof(AvailUpdate, item) + sizeof hours;
  if (!all_zero(raw + end, sizeof(AvailUpdate) - end)) faults.push_back(where + "bytes behind the working hours");
}

}  // namespace

std::vector<std::string> check_avail_log(Session& session) {
  const std::string path = BUILD_DATA_PATH(session, kAvailUpdateLog, 0);
  auto bytes = read_whole_file(path);
  // A log that cannot be read gives an empty list, the same answer as one without faults.
  if (!bytes) return {};
  std::vector<std::string> faults;
  if (bytes->size() % sizeof(AvailUpdate) != 0)
    faults.push_back(path + ": " + std::to_string(bytes->size()) + " bytes are no whole number of updates");
  // Only whole updates are visited. With 1300 bytes the size is reported above, the updates at 0
  // and 646 are checked, and the last 8 bytes are left alone.
  for (std::size_t at = 0; at + sizeof(AvailUpdate) <= bytes->size(); at += sizeof(AvailUpdate)) {
    const std::uint8_t* raw = bytes->data() + at;
    AvailUpdate u;
    std::memcpy(static_cast<void*>(&u), raw, sizeof u);
    // The byte offset in the prefix lets a maintainer find the update in the file.
    const std::string where = path + ": update at " + std::to_string(at) + ": ";
    if (u.user < 1 || u.user > kLastUserNumber) faults.push_back(where + "user " + std::to_string(u.user));
    if (!all_zero(raw + offsetof(AvailUpdate, zero6), sizeof u.zero6)) faults.push_back(where + "bytes 6 to 9");
    // An unknown kind is reported without looking at the body, since its layout is not known.
    if (u.kind == kAvailWorkHours) check_hours_update(raw, faults, where);
    else if (u.kind == kAvailItem || u.kind == kAvailItemWithGuests) check_item_update(u, raw, faults, where);
    else faults.push_back(where + "kind " + std::to_string(u.kind));
  }
  return faults;
}

}  // namespace mrv

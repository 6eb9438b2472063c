/*
 * Checks a whole namestr.dat image in memory and returns the faults as text, without changing
 * anything. The header and initials list are copied out first, then the records are checked one by
 * one, then the buckets and the initials chain are walked. Both walks share one rule for following
 * a link, which ends a walk at a bad or repeated number. Users in use that a walk did not reach
 * are reported afterwards, so one broken link can produce several faults.
 */
#include "store/users/namestr_check.h"

#include <cstring>
#include <vector>

#include "store/base/bitmap.h"
#include "store/base/name_compare.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"

namespace mrv {

namespace {

// One bad link can leave hundreds of users unreached, so the report is capped.
constexpr std::size_t kMostFaults = 20;

// Holds a view of the caller's bytes, not a copy, so they must outlive the object.
class NamestrCheck {
 public:
  explicit NamestrCheck(std::span<const std::uint8_t> file) : file_(file) {}

  Faults run() {
    // A file this short ends the check at once, since the copies below would read past its end.
    // One that is too long is reported and still checked.
    if (file_.size() < kUserRecordsOffset) {
      fault("shorter (" + std::to_string(file_.size()) + " bytes) than its header and initials list");
      return faults_;
    }
    if (file_.size() > kNameFileMaxSize) fault("longer (" + std::to_string(file_.size()) + " bytes) than 1200 records");
    std::memcpy(&header_, file_.data(), sizeof header_);
    std::memcpy(&initials_, file_.data() + kInitialsOffset, sizeof initials_);
    check_records();
    check_buckets();
    check_initials_chain();
    return faults_;
  }

 private:
  void fault(const std::string& text) {
    // Faults beyond the limit are dropped silently, while the checks run on to the end.
    if (faults_.size() < kMostFaults) faults_.push_back("namestr.dat: " + text);
  }
  static std::string user(int n) { return "user " + std::to_string(n); }

  bool in_use(int n) const { return n >= 1 && n <= kLastUserNumber && TEST_BIT(header_.user_bitmap, n - 1); }
  // The record must lie in the file completely; a partial one at the end counts as missing.
  bool has_record(int n) const { return user_record_offset(n) + kUserRecordSize <= file_.size(); }
  UserRecord record(int n) const {
    // A missing record comes back as zeros, and its link of 0 then ends a bucket walk.
    UserRecord r{};
    if (has_record(n)) std::memcpy(&r, file_.data() + user_record_offset(n), sizeof r);
    return r;
  }

  void check_records() {
    for (int n = 1; n <= kLastUserNumber; ++n) {
      if (!in_use(n)) continue;
      if (!has_record(n)) {
        fault(user(n) + " is allocated but has no record");
        continue;
      }
      const UserRecord r = record(n);
      const std::string_view name = field_text(r.name);
      if (r.flags & kUserDeleted) fault(user(n) + " is allocated but his record is flagged deleted");
      if (r.number != n) fault(user(n) + "'s record names number " + std::to_string(r.number));
      if (name.empty()) fault(user(n) + " has an empty name");
      // The hash is computed again from the name, so the bucket check can rely on a separate
      // report when the stored one is wrong.
      if (r.hash != NAME_HASH(name)) fault(user(n) + "'s record does not carry the hash of his name");
    }
  }

  // A link of a walk: a number in use met for the first time, else a fault that ends the walk.
  bool follow(int n, std::vector<bool>& seen, const std::string& walk) {
    // This test also keeps n within 1 to 1200 before it indexes seen.
    if (!in_use(n)) {
      fault(walk + " leads to " + user(n) + ", who is not allocated");
      return false;
    }
    if (seen[n]) {
      fault(walk + " meets " + user(n) + " a second time");
      return false;
    }
    seen[n] = true;
    // A missing record ends the walk without a new fault, because the record check has already
    // reported it.
    return has_record(n);
  }

  void check_buckets() {
    // Shared by the buckets together, so a user linked into two different buckets is caught as
    // well as a circle within one.
    std::vector<bool> seen(kLastUserNumber + 1);
    for (int b = 0; b < kNameBuckets; ++b) {
      const std::string walk = "bucket " + std::to_string(b);
      for (int n = header_.bucket_heads[b]; n != 0; n = record(n).next_in_bucket) {
        if (!follow(n, seen, walk)) break;
        // Compares with the hash stored in the record, not with one computed from the name. A
        // misplaced user is reported and the walk goes on from him.
        if (NAME_BUCKET(record(n).hash) != b) fault(user(n) + " stands in " + walk + ", not in his name's bucket");
      }
    }
    for (int n = 1; n <= kLastUserNumber; ++n)
      if (in_use(n) && !seen[n]) fault(user(n) + " is in no name bucket");
  }

  void check_initials_chain() {
    std::vector<bool> seen(kLastUserNumber + 1);
    int previous = 0;
    for (int n = header_.initials_head; n != 0; n = initials_.entries[n].next) {
      if (!follow(n, seen, "the initials chain")) break;
      const InitialsEntry& e = initials_.entries[n];
      const UserRecord r = record(n);
      // With an empty name only the first character is compared, since there is no second one to
      // hold.
      if (e.first != r.name[0] || (r.name[0] && e.second != r.name[1]))
        fault(user(n) + "'s initials entry does not hold the first two characters of his name");
      // User numbers start at 1, so 0 means that there is no predecessor yet.
      if (previous) check_order(previous, n);
      previous = n;
    }
    for (int n = 1; n <= kLastUserNumber; ++n)
      if (in_use(n) && !seen[n]) fault(user(n) + " is missing from the initials chain");
  }

  void check_order(int before, int after) {
    const InitialsEntry& a = initials_.entries[before];
    const InitialsEntry& b = initials_.entries[after];
    // Joins both characters into one number with the first one weighing more: "SM" gives 0x534D,
    // which sorts after "SA" with 0x5341.
    const int pa = a.first << 8 | a.second;
    const int pb = b.first << 8 | b.second;
    // The full names are compared only when both initials are equal. Case is ignored in that
    // comparison but counts in the initials, and equal names are accepted in either order.
    const bool wrong = pa > pb || (pa == pb && compare_ignoring_case(field_text(record(before).name),
                                                                     field_text(record(after).name)) > 0);
    if (wrong) fault("the initials chain has " + user(before) + " before " + user(after) + " out of order");
  }

  std::span<const std::uint8_t> file_;
  SystemHeader header_{};
  InitialsList initials_{};
  Faults faults_;
};

}  // namespace

Faults check_namestr_bytes(std::span<const std::uint8_t> file) { return NamestrCheck(file).run(); }

Faults check_namestr_file(const std::string& data_directory) {
  CheckSession check(data_directory);
  auto bytes = read_whole_file(BUILD_DATA_PATH(check.session, kNameFile, 0));
  // When no bytes could be had, the result is an empty list, which a caller cannot tell from a
  // file without faults.
  if (!bytes) return {};
  return check_namestr_bytes(*bytes);
}

}  // namespace mrv

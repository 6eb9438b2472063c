/*
 * Merges the user chain and the group chain into one list of numbers, finds entries in it by typed
 * letters, and marks or counts the members of a set. Users and groups share one number range, so a
 * number above kLastUserNumber is looked up in the group table. The name table holds just two
 * letters of a user's name, and the name file is read when those do not decide. BUILD_NAME_LIST
 * has to run before FIND_ENTRY_BY_TYPING, which walks the stored list.
 */
#include "store/directory/name_list.h"

#include <vector>

#include "store/base/bitmap.h"
#include "store/files/file_layer.h"
#include "store/users/groups.h"
#include "store/base/name_compare.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

// Expects a group number; a user number would give a negative index.
const GroupEntry& group_entry(const Session& session, int number) {
  return session.directory.groups.entries[number - kFirstGroupNumber];
}

// Reads users' whole names when two letters are not enough, on one open of namestr.dat.
class NameReader {
 public:
  explicit NameReader(Session& session) : session_(session) {}
  std::string name_of(int user) {
    // Opened at the first name needed, so a merge or search that the two letters settle does not
    // touch the file.
    if (!file_) file_ = OPEN_DATA_FILE(session_, kNameFile, 0, 0x40);
    UserRecord record{};
    READ_USER_RECORD(session_, user, record, file_.handle());
    return std::string(field_text(record.name));
  }

 private:
  Session& session_;
  SharedFile file_;
};

// Changes a to z only; other bytes, accented letters included, stay as they are.
unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

}  // namespace

// A plain merge: it compares the heads of the two chains and does not sort, so each chain keeps
// its own order in the result.
void BUILD_NAME_LIST(Session& session) {
  std::vector<int> users;
  std::vector<int> groups;
  for_each_user_in_order(session, [&](int n) { users.push_back(n); });
  for_each_group_in_order(session, [&](int n) { groups.push_back(n); });
  NameReader reader(session);
  std::vector<int>& list = session.directory.name_list;
  list.clear();
  std::size_t u = 0;
  std::size_t g = 0;
  while (u < users.size() || g < groups.size()) {
    if (g == groups.size()) {
      list.push_back(users[u++]);
      continue;
    }
    if (u == users.size()) {
      list.push_back(groups[g++]);
      continue;
    }
    const NameTableEntry& user = session.directory.names.entries[users[u]];
    const GroupEntry& group = group_entry(session, groups[g]);
    const int user_pair = upper(user.first) << 8 | upper(user.second);
    // Skips the leading "$". A name with nothing after it counts its second letter as 0, so that
    // leftover bytes are not compared. "$SALES" gives 0x5341, while "$[SALES]" gives 0x5B53 and so
    // comes after users beginning with Z.
    const int group_pair = upper(group.name[1]) << 8 | upper(group.name[1] ? group.name[2] : 0);
    bool user_first;
    // Only equal pairs cost a read of the whole name. User SALES against "$SALES" compares as 0,
    // which is not below 0, so the group goes first.
    if (user_pair == group_pair)
      user_first = compare_ignoring_case(reader.name_of(users[u]), field_text(group.name).substr(1)) < 0;
    else
      user_first = user_pair < group_pair;
    list.push_back(user_first ? users[u++] : groups[g++]);
  }
  session.directory.name_list_stale = false;
}

int FIND_ENTRY_BY_TYPING(Session& session, std::string_view typed, const std::function<bool(int)>& filter,
                         bool ignore_case) {
  if (typed.empty()) return 0;
  NameReader reader(session);
  const auto same = [&](std::uint8_t a, std::uint8_t b) { return ignore_case ? upper(a) == upper(b) : a == b; };
  for (int number : session.directory.name_list) {
    // The filter and the two table letters are tested before the name is read, which keeps file
    // reads to the few entries still possible.
    if (!filter(number)) continue;
    std::uint8_t first;
    std::uint8_t second;
    if (number <= kLastUserNumber) {
      first = session.directory.names.entries[number].first;
      second = session.directory.names.entries[number].second;
    } else {
      first = group_entry(session, number).name[1];
      second = group_entry(session, number).name[2];
    }
    if (!same(first, static_cast<std::uint8_t>(typed[0]))) continue;
    if (typed.size() > 1 && !same(second, static_cast<std::uint8_t>(typed[1]))) continue;
    // One typed letter is settled by the table alone; from two letters on, the whole beginning is
    // compared.
    if (typed.size() == 1) return number;
    const std::string name =
        number <= kLastUserNumber ? reader.name_of(number) : std::string(field_text(group_entry(session, number).name).substr(1));
    // A shorter name cannot begin with the typed text, and the loop below would read past its end.
    if (name.size() < typed.size()) continue;
    bool begins = true;
    for (std::size_t i = 0; i < typed.size() && begins; ++i)
      begins = same(static_cast<std::uint8_t>(name[i]), static_cast<std::uint8_t>(typed[i]));
    if (begins) return number;
  }
  return 0;
}

void MARK_SELECTED_ENTRIES(Session& session, const UserSet& set, KindFilter filter) {
  auto passes = [&](int number) {
    if (!TEST_BIT(set.bits, number)) return false;
    if (filter == KindFilter::kAll) return true;
    // Compares two truth values: with kPeopleOnly the right side is false, so only entries that
    // are not resources pass.
    return IS_RESOURCE(session, number) == (filter == KindFilter::kResourcesOnly);
  };
  for_each_user_in_order(session, [&](int n) {
    std::uint16_t& flags = session.directory.names.entries[n].flags;
    flags = passes(n) ? (flags | kUserSelected) : (flags & ~kUserSelected);
  });
  for_each_group_in_order(session, [&](int n) {
    GroupEntry& e = session.directory.groups.entries[n - kFirstGroupNumber];
    if (passes(n))
      e.flags |= kGroupSelected;
    else
      e.flags &= static_cast<std::uint16_t>(~kGroupSelected);
  });
}

// Runs over the numbers, not the chain. Bits of unused numbers are passed over, and groups in the
// set do not count.
int COUNT_PEOPLE_AND_RESOURCES(const Session& session, const UserSet& set, int& people, int& resources) {
  people = 0;
  resources = 0;
  for (int n = 1; n <= kLastUserNumber; ++n) {
    if (!TEST_BIT(set.bits, n) || !IS_NUMBER_IN_USE(session, n)) continue;
    if (IS_RESOURCE(session, n))
      ++resources;
    else
      ++people;
  }
  return people + resources;
}

}  // namespace mrv

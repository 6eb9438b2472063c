// The kinds of index file and whether each keeps several keys of one text. Written down once, so every
// program opens a given file the same way.
#pragma once

namespace mrv {

enum class IndexKind {
  kNameIndex,          // cname.idx: the directory's names
  kServerNameIndex,    // sname.idx: the servers' names
  kBackupNameIndex,    // cnamebck.idx and snamebck.idx
  kGroupFile,          // members of a personal group or public list (\GROUPS)
  kDepartmentList,     // members of a department (\deptmnts)
  kRemoteGuestIndex,   // the remote guests of the item being edited (group 1360's file)
  kAvailabilityIndex,  // \avail\<name>.IDX: a remote server's published records
  kCardNameIndex,      // NAMBOX1.IDX
  kCardCompanyIndex,   // NAMBOX2.IDX
};

struct IndexKindInfo {
  IndexKind kind;
  bool duplicates_allowed;
};

// The directory may hold two entries of one name (an add that always makes a new entry), two cards may carry
// one name or company, two published items may start at one time, and groups key their members by name.
inline constexpr IndexKindInfo kIndexKinds[] = {
    {IndexKind::kNameIndex, true},          {IndexKind::kServerNameIndex, true},
    {IndexKind::kBackupNameIndex, true},    {IndexKind::kGroupFile, true},
    {IndexKind::kDepartmentList, true},     {IndexKind::kRemoteGuestIndex, true},
    {IndexKind::kAvailabilityIndex, true},  {IndexKind::kCardNameIndex, true},
    {IndexKind::kCardCompanyIndex, true},
};

constexpr bool index_allows_duplicates(IndexKind kind) {
  for (const auto& k : kIndexKinds)
    if (k.kind == kind) return k.duplicates_allowed;
  return false;
}

}  // namespace mrv

/*
 * Edits the two kinds of chain in namestr.dat that run through the users: the name-hash buckets,
 * linked through the user records, and the one initials chain, linked through the initials table.
 * The constructor reads the header and the initials fresh and takes working copies; linking and
 * unlinking change these copies, and commit writes them and hands them to the session. User
 * records are not part of the copies, so a record changed by link is the caller's to write.
 */
#include "store/users/name_file_edit.h"

#include "store/base/bitmap.h"
#include "store/files/damaged_file.h"
#include "store/base/name_compare.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"
#include "store/users/system_header.h"
#include "store/base/texts.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

// Puts the first byte on top so that pairs compare in the order of the letters: "AN" gives 0x414E,
// below "BE" with 0x4245.
int pair_of(const InitialsEntry& e) { return e.first << 8 | e.second; }

[[noreturn]] void write_failed(Session& session) {
  SHOW_FATAL_ERROR(session, text_by_number(337), BUILD_DATA_PATH(session, kNameFile, 0));
}

}  // namespace

NameFileEdit::NameFileEdit(Session& session)
    : session_(session), file_(OPEN_DATA_FILE(session, kNameFile, 0, 0x12)) {
  UserDirectory& d = session.directory;
  read_header_fresh(session, handle());
  if (!read_at(session, handle(), kInitialsOffset, record_bytes(d.initials)))
    SHOW_FATAL_ERROR(session, text_by_number(321), "");
  RELINK_NAME_TABLE(session);
  header_ = d.header;
  initials_ = d.initials;
}

// Checks one step of a walk. A link must name a user whose bitmap bit is set, and more steps than
// there are user numbers mean a loop. Callers stop at 0 first, as 0 has no bit.
int NameFileEdit::check_link(int n, int& steps) {
  if (n > kLastUserNumber || !TEST_BIT(header_.user_bitmap, n - 1) || ++steps > kLastUserNumber)
    report_damaged_file(session_, BUILD_DATA_PATH(session_, kNameFile, 0));
  return n;
}

// The record passed in must still hold the hash and the next link it was chained with, and the
// user's bitmap bit must still be set, or the walk takes the chain for damaged.
bool NameFileEdit::unlink_from_bucket(int n, const UserRecord& record) {
  le16& head = header_.bucket_heads[NAME_BUCKET(record.hash)];
  int previous = 0;
  int steps = 0;
  UserRecord r;
  for (int at = head; at != 0; at = r.next_in_bucket) {
    check_link(at, steps);
    if (at == n) {
      if (previous == 0) {
        head = record.next_in_bucket;
        return true;
      }
      UserRecord before;
      if (!read_at(session_, handle(), user_record_offset(previous), record_bytes(before)))
        SHOW_FATAL_ERROR(session_, text_by_number(339), "");
      // A predecessor's record goes to the file at once, whereas a changed bucket head waits in
      // the working header for commit.
      before.next_in_bucket = record.next_in_bucket;
      if (!write_at(session_, handle(), user_record_offset(previous), record_bytes(before))) write_failed(session_);
      return true;
    }
    if (!read_at(session_, handle(), user_record_offset(at), record_bytes(r)))
      SHOW_FATAL_ERROR(session_, text_by_number(339), "");
    previous = at;
  }
  return false;
}

// Gives 0 both for the first user in the chain and for one not in it; the flag tells the two
// apart.
int NameFileEdit::initials_predecessor(int n, bool& found) {
  found = false;
  int previous = 0;
  int steps = 0;
  for (int at = header_.initials_head; at != 0; at = initials_.entries[at].next) {
    check_link(at, steps);
    if (at == n) {
      found = true;
      return previous;
    }
    previous = at;
  }
  return 0;
}

bool NameFileEdit::in_initials_chain(int n) {
  bool found;
  initials_predecessor(n, found);
  return found;
}

void NameFileEdit::unlink_from_initials(int n) {
  bool found;
  const int previous = initials_predecessor(n, found);
  if (!found) return;
  const std::uint16_t next = initials_.entries[n].next;
  if (previous)
    initials_.entries[previous].next = next;
  else
    header_.initials_head = next;
  initials_.entries[n].next = 0;
}

// Puts the user at the head of the bucket, which needs no walk, and into the initials chain at its
// sorted place.
void NameFileEdit::link(int n, UserRecord& record) {
  le16& head = header_.bucket_heads[NAME_BUCKET(record.hash)];
  record.next_in_bucket = head;
  head = static_cast<std::uint16_t>(n);

  const std::string_view name = field_text(record.name);
  InitialsEntry& mine = initials_.entries[n];
  mine.first = record.name[0];
  mine.second = record.name[0] ? record.name[1] : 0;
  const int key = pair_of(mine);
  int previous = 0;
  int steps = 0;
  int at = header_.initials_head;
  while (at != 0 && check_link(at, steps) != n && pair_of(initials_.entries[at]) < key) {
    previous = at;
    at = initials_.entries[at].next;
  }
  // Users with the same pair are ordered by full name, which only their records hold. "ANNA"
  // passes "ANDY", both 0x414E, and stops at the first later name; equal names go before the new
  // one.
  while (at != 0 && at != n && pair_of(initials_.entries[at]) == key) {
    UserRecord other;
    if (!read_at(session_, handle(), user_record_offset(at), record_bytes(other)))
      SHOW_FATAL_ERROR(session_, text_by_number(339), "");
    if (compare_ignoring_case(field_text(other.name), name) > 0) break;
    previous = at;
    at = initials_.entries[at].next;
    if (at != 0) check_link(at, steps);
  }
  // Meeting the user itself means it is chained already, and linking it again would close a loop.
  if (at == n) report_damaged_file(session_, BUILD_DATA_PATH(session_, kNameFile, 0));
  mine.next = static_cast<std::uint16_t>(at);
  if (previous)
    initials_.entries[previous].next = static_cast<std::uint16_t>(n);
  else
    header_.initials_head = static_cast<std::uint16_t>(n);
}

void NameFileEdit::commit() {
  if (!write_at(session_, handle(), 0, record_bytes(header_)) ||
      !write_at(session_, handle(), kInitialsOffset, record_bytes(initials_)))
    write_failed(session_);
  // The session takes the copies only after both writes have succeeded, and its name table is then
  // linked again from them.
  session_.directory.header = header_;
  session_.directory.initials = initials_;
  RELINK_NAME_TABLE(session_);
}

}  // namespace mrv

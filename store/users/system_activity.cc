/*
 * Reads and writes status words and working-hours records at offsets computed from the user
 * number, in one file shared by the clients. Each call opens the file itself and holds it no
 * longer than the call. Reads check the file's length first, so a word or record beyond the end
 * counts as absent. Only the status word functions can make the file; the working-hours functions
 * do without it.
 */
#include "store/users/system_activity.h"

#include "store/files/file_layer.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"
#include "store/files/zero_fill.h"

namespace mrv {

namespace {

constexpr int kSystemUser = 0;

SharedFile open_system_file(Session& session, std::uint8_t mode) {
  OpenOptions options;
  options.may_be_missing = true;
  return OPEN_DATA_FILE(session, kActivityFile, kSystemUser, mode, options);
}

// Makes an empty system file unless one is there: two clients that both find it missing never empty each
// other's words and records.
void create_system_file_if_missing(Session& session) {
  MAKE_DIRECTORY_PATH(BUILD_DATA_PATH(session, kUserDirectory, kSystemUser));
  (void)dosfs::create_whole(BUILD_DATA_PATH(session, kActivityFile, kSystemUser), {});
}

bool read_word(Session& session, dosfs::Handle h, int n, le16& word) {
  // The + 2 asks for the whole word; a file that ends inside it does not count.
  return file_holds(h, status_word_offset(n) + 2) && read_at(session, h, status_word_offset(n), record_bytes(word));
}

bool read_work_hours(Session& session, dosfs::Handle h, int n, WorkHours& out) {
  return file_holds(h, work_hours_offset(n) + sizeof out) &&
         read_at(session, h, work_hours_offset(n), record_bytes(out)) && out.magic == kWorkHoursMagic;
}

}  // namespace

std::uint16_t GET_USER_NOTIFY_BITS(Session& session, int n) {
  // A read-only open that denies nothing (0x40) is enough when the word is there; the write open
  // comes only when it is not.
  SharedFile f = open_system_file(session, 0x40);
  if (!f) {
    create_system_file_if_missing(session);
    f = OPEN_DATA_FILE(session, kActivityFile, kSystemUser, 0x22);
  }
  le16 word;
  if (read_word(session, f.handle(), n, word)) return word;
  // Reopened for writing, the word may have been written meanwhile; a zero word goes only where there is none.
  f.close();
  f = OPEN_DATA_FILE(session, kActivityFile, kSystemUser, 0x22);
  if (read_word(session, f.handle(), n, word)) return word;
  const le16 zero = 0;
  write_at(session, f.handle(), status_word_offset(n), record_bytes(zero));
  return 0;
}

std::uint16_t SET_USER_NOTIFY_BITS(Session& session, int n, std::uint16_t bits, bool clear) {
  SharedFile f = open_system_file(session, 0x22);
  if (!f) {
    if (session.flavour != ClientFlavour::kDos) return 0;
    create_system_file_if_missing(session);
    f = OPEN_DATA_FILE(session, kActivityFile, kSystemUser, 0x22);
  }
  // Stays 0 when the word lies beyond the end, so the old word is 0 and the write below adds the
  // word.
  le16 word = 0;
  read_word(session, f.handle(), n, word);
  const std::uint16_t old = word;
  // From 0x0801, clearing 0x0001 leaves 0x0800. The open denies other writers until the word is
  // back, so no bit of theirs is lost.
  word = static_cast<std::uint16_t>(clear ? (old & ~bits) : (old | bits));
  write_at(session, f.handle(), status_word_offset(n), record_bytes(word));
  return old;
}

int READ_WORK_HOURS(Session& session, int n, WorkHours& out) {
  SharedFile f = open_system_file(session, 0x22);
  if (f && read_work_hours(session, f.handle(), n, out)) return 1;
  // Record 0 is the default for people. A resource without a valid record of its own gets the zero
  // record instead.
  if (f && !IS_RESOURCE(session, n) && read_work_hours(session, f.handle(), 0, out)) return 0;
  out = WorkHours{};
  return 0;
}

bool WRITE_WORK_HOURS(Session& session, int n, const WorkHours& record) {
  SharedFile f = open_system_file(session, 0x22);
  return f && write_at(session, f.handle(), work_hours_offset(n), record_bytes(record));
}

}  // namespace mrv

/*
 * Builds the first contents of a user's files in memory and puts them on disk by one of two
 * routes: create_file replaces what is there, create_file_if_missing keeps it. CREATE_USER_FILES
 * replaces, so it empties the books of a user who already has some; CREATE_MISSING_USER_FILES
 * keeps. Both make the directory first, because the files go into it. A failure to create or write
 * a file ends in cannot_create, which does not return, so the callers have no results to check.
 */
#include "store/users/user_files.h"

#include <cstring>
#include <vector>

#include "store/users/access_rights.h"
#include "store/users/activity_file.h"
#include "store/books/book_format.h"
#include "store/files/file_layer.h"
#include "store/users/group_file.h"
#include "store/users/name_table.h"
#include "store/files/opener.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

[[noreturn]] void cannot_create(Session& session, const std::string& path) {
  SHOW_FATAL_ERROR(session, text_by_number(337), path);
}

// Replaces the file with the given contents.
void create_file(Session& session, int type, int n, std::span<const std::uint8_t> contents) {
  const std::string path = BUILD_DATA_PATH(session, type, n);
  SharedFile f(CREATE_SHARED_FILE(session, path, dosfs::kAttrNormal));
  if (!f) cannot_create(session, path);
  auto r = WRITE_FILE(session, f.handle(), contents);
  // A short write is as fatal as a failed one, so a return from here means that the full length
  // was written.
  if (!r.ok || r.count != contents.size()) cannot_create(session, path);
}

// Makes the file with the given contents unless one is there; another client's file is left as it is. True
// when this call made it.
bool create_file_if_missing(Session& session, int type, int n, std::span<const std::uint8_t> contents) {
  const std::string path = BUILD_DATA_PATH(session, type, n);
  auto r = dosfs::create_whole(path, contents);
  // An existing file is the one failure let through. False therefore means that a file was already
  // there, never that the disk or the path failed.
  if (!r.ok() && r.error != dosfs::kFileExists) cannot_create(session, path);
  return r.ok();
}

std::vector<std::uint8_t> empty_day_index() {
  DayIndex index;
  index.clear();
  // record_bytes gives a view of the local index, so the bytes are copied into a vector that
  // outlives it.
  const auto bytes = record_bytes(index);
  return {bytes.begin(), bytes.end()};
}

int book_type_of(int type) { return type != kAppointmentBook && type != kENoteBook ? kTaskBook : type; }

// A user's access table and his grants to everyone, as a new group file gets them.
void grant_default_rights(Session& session, int n) {
  AccessTable table;
  READ_ACCESS_TABLE(session, 0, table);
  WRITE_ACCESS_TABLE(session, n, table);
  const std::uint16_t word = session.directory.settings.default_access;
  // Number 0 skips the in-use test because it stands for the default grant, and the user's own
  // number is left out. With users 1, 3 and 5 in use and n = 3, the word is set for 0, 1 and 5.
  for (int i = 0; i <= kLastUserNumber; ++i)
    if (i != n && (i == 0 || IS_NUMBER_IN_USE(session, i))) SET_ACCESS_RIGHTS(session, i, n, word);
}

std::vector<std::uint8_t> new_activity_file(const Session& session) {
  std::vector<std::uint8_t> bytes(kNewActivityFileSize);
  ActivityHeader header{};
  header.options.quick_alarm = 0xFFFF;
  header.options.lead_minutes = 5;
  const std::uint16_t bits = session.directory.header.new_user_option_bits;
  // Zero bits in the name file's header count as no choice made, so they too give 0x0006.
  header.options.option_bits = bits ? bits : 0x0006;
  header.free_head = kFirstNodeOffset;
  std::memcpy(bytes.data(), &header, sizeof header);
  for (int i = 0; i < kNewActivityNodes; ++i) {
    ActivityNode node{};
    // Each node points at the file offset of the one after it. With 15 nodes, node 0 points one
    // node size past kFirstNodeOffset, and node 14 keeps next at 0, which ends the chain.
    if (i + 1 < kNewActivityNodes) node.next = kFirstNodeOffset + (i + 1) * kActivityNodeSize;
    std::memcpy(bytes.data() + kFirstNodeOffset + i * kActivityNodeSize, &node, sizeof node);
  }
  return bytes;
}

std::vector<std::uint8_t> system_group_file() {
  std::vector<std::uint8_t> bytes(kSystemGroupFileSize);
  GroupEntry directory{};
  directory.flags = kDirectoryListFlags;
  put_field_text(directory.name, kDirectoryListName);
  directory.hash = NAME_HASH(kDirectoryListName);
  std::memcpy(bytes.data() + kSystemListsOffset, &directory, sizeof directory);
  return bytes;
}

}  // namespace

void CREATE_USER_FILES(Session& session, int n) {
  CREATE_USER_DIRECTORY(session, n);
  CREATE_BOOK_FILE(session, kAppointmentBook, n);
  CREATE_BOOK_FILE(session, kTaskBook, n);
  CREATE_BOOK_FILE(session, kENoteBook, n);
  CREATE_TEXT_HEAP(session, n);
  CREATE_ACTIVITY_FILE(session, n, true);
  CREATE_GROUP_FILE(session, n);
}

void CREATE_MISSING_USER_FILES(Session& session, int n) {
  CREATE_USER_DIRECTORY(session, n);
  for (int type : {kAppointmentBook, kTaskBook, kENoteBook})
    create_file_if_missing(session, type, n, empty_day_index());
  const std::uint8_t empty_heap[4] = {};
  create_file_if_missing(session, kTextHeap, n, empty_heap);
  CREATE_ACTIVITY_FILE(session, n, false);
  // Rights are granted only when this call made the group file. Granting them over a file that was
  // kept would replace the returning user's own access table and his grants with the defaults.
  if (create_file_if_missing(session, kUserSettings, n, std::vector<std::uint8_t>(kNewGroupFileSize)))
    grant_default_rights(session, n);
}

void CREATE_USER_DIRECTORY(Session& session, int n) {
  MAKE_DIRECTORY_PATH(BUILD_DATA_PATH(session, kUserDirectory, n < 0 ? 0 : n));
}

void CREATE_BOOK_FILE(Session& session, int type, int n) {
  create_file(session, book_type_of(type), n, empty_day_index());
}

void CREATE_TEXT_HEAP(Session& session, int n) {
  const std::uint8_t empty[4] = {};
  create_file(session, kTextHeap, n, empty);
}

void CREATE_ACTIVITY_FILE(Session& session, int n, bool forced) {
  const std::vector<std::uint8_t> bytes = new_activity_file(session);
  if (forced)
    create_file(session, kActivityFile, n, bytes);
  else
    create_file_if_missing(session, kActivityFile, n, bytes);
}

void CREATE_GROUP_FILE(Session& session, int n) {
  if (n <= 0) {
    // The number passed is 0 and not n, so that -1 also reaches user 0's file. No default rights
    // follow, as user 0's table is itself the source they are copied from.
    create_file_if_missing(session, kUserSettings, 0, system_group_file());
    return;
  }
  const std::vector<std::uint8_t> zeros(kNewGroupFileSize);
  create_file(session, kUserSettings, n, zeros);
  grant_default_rights(session, n);
}

}  // namespace mrv

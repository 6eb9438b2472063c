/*
 * Turns dropped files into outgoing mail and feeds delivered files to the importer. SCAN_GATEWAY
 * chooses which groups of files a client takes; each group is listed in full, then handled file by
 * file. A dropped file is deleted only when its conversion returns true, so a failed one is met
 * again by the next scan. Delivered files pass through import_delivered, which separates text
 * replies from messages. The session's item kind and current user are shared state, put back after
 * the work that may change them.
 */
#include "store/mail/gateway_scan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "store/base/bitmap.h"
#include "store/base/client_flavour.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/exchange/import_incoming.h"
#include "store/exchange/message_format.h"
#include "store/exchange/rsvp_reply.h"
#include "store/mail/address_list.h"
#include "store/mail/mail_paths.h"
#include "store/mail/outgoing_item.h"
#include "store/mail/remote_guests.h"
#include "store/mail/send_plan.h"
#include "store/mail/text_mail.h"
#include "store/users/name_table.h"

namespace mrv {
namespace {

constexpr std::size_t kMiscoutHeader = 512;
constexpr std::uint16_t kTextMailWord = 128;
constexpr std::size_t kReplyRead = 5120;
constexpr int kLastThreeDigitUser = 999;

// The layout on disk, read by a plain memory copy; the asserts below keep the compiler from
// shifting a field. The entry number sits at 506 because 1 + 1 + 504 bytes come before it.
struct MiscoutHeader {
  std::uint8_t type;
  std::uint8_t flags;
  std::uint8_t addresses[504];  // read to its zero
  le32 dir_id;
  std::uint8_t ok[2];
};
static_assert(sizeof(MiscoutHeader) == kMiscoutHeader);
static_assert(offsetof(MiscoutHeader, dir_id) == 506 && offsetof(MiscoutHeader, ok) == 510);

enum MiscoutType : std::uint8_t { kMiscoutItem = 1, kMiscoutFile = 3 };
constexpr std::uint8_t kMiscoutWithMessage = 0x01;

// A file that cannot be opened or read gives an empty vector, just as an empty file does; a caller
// that must tell them apart has to open the file itself first.
std::vector<std::uint8_t> read_file(const std::string& path, std::size_t most) {
  auto h = dosfs::open(path, 0x20);
  if (!h.ok()) return {};
  std::vector<std::uint8_t> bytes(most);
  const auto got = dosfs::read(h.value, bytes);
  dosfs::close(h.value);
  bytes.resize(got.ok() ? got.value : 0);
  return bytes;
}

// Copies the next record and moves the position past it. When too few bytes remain, neither the
// position nor the record changes.
template <typename Record>
bool take(const std::vector<std::uint8_t>& bytes, std::size_t& at, Record& r) {
  if (bytes.size() < at + sizeof r) return false;
  std::memcpy(&r, bytes.data() + at, sizeof r);
  at += sizeof r;
  return true;
}

int kind_of_class(std::uint16_t c) { return c == kClassTask ? kTasks : c == kClassENote ? kENotes : kAppointments; }

// The address list to its zero, or to the field's end.
std::string address_list(const MiscoutHeader& head) {
  // Without a zero, all 504 bytes are returned; the parser then cuts the list to its own limit.
  const auto* end = std::find(std::begin(head.addresses), std::end(head.addresses), std::uint8_t{0});
  return std::string(std::begin(head.addresses), end);
}

// The owner's copy of the dropped item: only the same item, so that a file dropped before the book was
// compacted (its offsets moved) never sends another item's text and guests.
FoundItem owners_copy(Session& session, const ItemRecord& record) {
  // The owner number comes from the dropped file, so it is checked before any book is looked up
  // with it.
  if (record.owner < 1 || !IS_NUMBER_IN_USE(session, record.owner)) return {};
  FoundItem found = FIND_ITEM_IN_BOOK(session, record.owner, record);
  const ItemRecord& r = found.record;
  if (found.found && (r.start_hour != record.start_hour || r.start_minute != record.start_minute ||
                      r.duration != record.duration || r.serial != record.serial))
    return {};
  return found;
}

// The DOS client lists only the guests whose own copy still carries the item; the owner stays.
UserSet guests_with_their_copy(Session& session, const ItemRecord& item, const UserSet& guests) {
  // The set starts empty and each user is visited once, so toggling a bit can only set it.
  UserSet kept{};
  for (int user = 1; user <= kLastUserNumber; ++user) {
    if (!TEST_BIT(guests.bits, user) || !IS_NUMBER_IN_USE(session, user)) continue;
    if (user == item.owner || FIND_ITEM_IN_BOOK(session, user, item).found) TOGGLE_BIT(kept.bits, user);
  }
  return kept;
}

// A type-1 file with its item message: the item as a text mail to the first address.
bool convert_item(Session& session, const std::vector<std::uint8_t>& bytes, const MiscoutHeader& head) {
  // The message follows the 512-byte header as three records and then the text. If any record is
  // cut short the result is false before the session is touched, and the file stays.
  std::size_t at = kMiscoutHeader;
  TransferHeader header{};
  ItemRecord record{};
  OriginatorBlock block{};
  if (!take(bytes, at, header) || !take(bytes, at, record) || !take(bytes, at, block)) return false;
  const ParsedAddress address = PARSE_ADDRESS_LIST(session, address_list(head));
  // The client's item kind is replaced by the message's own while the mail is made, and put back
  // below whether or not the owner's copy was found.
  const int kind = session.client.item_kind;
  session.client.item_kind = kind_of_class(header.item_class.get());
  std::uint16_t code = header.notice_code.get();
  std::vector<std::uint8_t> text;
  UserSet guests{};
  std::vector<MailRemoteGuest> remote;
  const FoundItem found = owners_copy(session, record);
  if (found.found) {
    record = found.record;
    text.resize(record.description_length.get());
    // A text that cannot be read does not stop the mail; it goes out with an empty description.
    if (!text.empty() && !READ_ITEM_TEXT(session, record.owner, record.description_offset.get(), text, kind))
      text.clear();
    if (auto set = READ_ITEM_GUESTS(session, record)) guests = *set;
    if (session.flavour == ClientFlavour::kDos) guests = guests_with_their_copy(session, record, guests);
    remote = mail_remote_guests(session, record);
  } else {
    // With no matching item in the owner's book, the mail is built from the file alone: only the
    // has-guests flag survives, the notice is marked cancelled, and the guest lists stay empty.
    record.flags = static_cast<std::uint16_t>(record.flags & kItemHasGuests);
    code |= kNoticeCancelled;
    // A notice from a guest carries his note instead of the description, so its length is in
    // another field, unless the notice is of an owner change.
    const bool note = (code & kNoticeFromGuest) && !(code & kNoticeOwnerChange);
    const std::size_t length = std::min<std::size_t>(
        note ? record.accepted_or_note_length.get() : record.description_length.get(), kDescriptionBuffer);
    // Both ends are held within the file: a length of 50 with only 20 bytes left gives a text of
    // 20 bytes.
    text.assign(bytes.begin() + std::min(at, bytes.size()), bytes.begin() + std::min(at + length, bytes.size()));
  }
  std::string sender = std::string(field_text(block.sender_name));
  if (sender.empty()) sender = std::string(field_text(block.owner_name));
  // The body points at the local record and guest set, so it must be rendered before this function
  // returns.
  MailBody body;
  body.item = &record;
  body.description = text;
  body.dir_id = head.dir_id.get();
  body.notice_code = code;
  body.guests = &guests;
  body.remote_guests = remote;
  const std::string all =
      WRITE_MAIL_ENVELOPE(session, address.address.name, BUILD_NOTICE_SUBJECT(session, record, code, sender)) +
      RENDER_ITEM_AS_TEXT(session, body);
  session.client.item_kind = kind;
  const auto outbox = MAKE_OUTBOX_DIR(session, kTextMailOutbox);
  // True only once the mail file is written, since the caller deletes the dropped file on true.
  return outbox && write_mail_file(*outbox, std::vector<std::uint8_t>(all.begin(), all.end())).has_value();
}

bool convert_miscout_file(Session& session, const std::string& path) {
  const std::vector<std::uint8_t> bytes = read_file(path, 4u << 20);
  MiscoutHeader head{};
  std::size_t at = 0;
  // A file too short for the header or without its "Ok" mark is left alone, so a program still
  // writing its file can set the mark last.
  if (!take(bytes, at, head) || head.ok[0] != 'O' || head.ok[1] != 'k') return false;
  // Only the first address of the list is used. The parsed rest would point into a temporary
  // string, so just the address is kept.
  const MailAddress address = PARSE_ADDRESS_LIST(session, address_list(head)).address;
  if (head.type == kMiscoutItem && (head.flags & kMiscoutWithMessage)) return convert_item(session, bytes, head);
  if (head.type == kMiscoutItem) return COPY_FILE_TO_OUTBOX(session, path, address, 64);
  if (head.type == kMiscoutFile) return COPY_FILE_TO_OUTBOX(session, path, address, 0x8000);
  return false;
}

// The word is stored low byte first: the bytes 0x80 0x00 give 128.
bool is_text_mail(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 2 && (bytes[0] | bytes[1] << 8) == kTextMailWord;
}

// One delivered file: imported and deleted, refused into BAD, or skipped while it cannot be opened. False only
// for a file that could not be opened for another reason than a denied access.
bool import_delivered(Session& session, int user, const std::string& path, const ImportReport& report) {
  // Opened once just to learn the error, which read_file would hide. Error 5 is DOS's denied
  // access and counts as no failure.
  auto h = dosfs::open(path, 0x20);
  if (!h.ok()) return h.error == 5;
  dosfs::close(h.value);
  // This start of the file serves only to recognise and read a text reply; the importer is given
  // the path.
  const std::vector<std::uint8_t> head = read_file(path, kReplyRead);
  // A refusal is reported with result 0 but still returns true, because the file was dealt with
  // and the scan did not fail.
  auto refuse = [&](const std::string& why) {
    MOVE_TO_BAD_DIR(session, path, why);
    if (report) report({.result = 0, .fault = why});
    return true;
  };
  // The server's files may be text replies to the mails this server sent; a user's never are. Only a text
  // mail is tried: a message quoting a tag and an "RSVP:" line in its text is still a message.
  if (user == 0 && is_text_mail(head)) {
    const RsvpOutcome reply = read_rsvp_reply(session, head, false);
    if (reply.applied) {
      dosfs::remove(path);
      return true;
    }
    if (reply.text_reply) return refuse(reply.fault.value_or("a text reply that was not applied"));
  }
  // No text mail gets past this point, so the importer below sees only other files.
  if (is_text_mail(head)) return refuse("a text mail that is no reply this server can apply");
  const ImportOutcome out = IMPORT_INCOMING(session, user, path);
  // Deleted only on result 1 without a fault. Other outcomes reach the caller through the report
  // alone, not through the return value.
  if (out.result == 1 && !out.fault) dosfs::remove(path);
  if (report) report(out);
  return true;
}

}  // namespace

// The packed DOS date and time hold their larger units in the higher bits, so comparing the
// numbers gives time order: 9:30 is 19392 and 10:00 is 20480. The whole list is taken before a
// file is handled, so deletions cannot disturb the search.
std::vector<std::string> files_in_written_order(const std::string& directory, const std::string& pattern) {
  std::vector<std::tuple<std::uint16_t, std::uint16_t, std::string>> found;
  dosfs::FindData data;
  for (dosfs::Status s = dosfs::find_first(directory + "\\" + pattern, 0, data); s.ok(); s = dosfs::find_next(data))
    found.emplace_back(data.date, data.time, data.name);
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (const auto& f : found) paths.push_back(directory + "\\" + std::get<2>(f));
  return paths;
}

void CONVERT_MISCOUT_FILES(Session& session) {
  for (const std::string& path : files_in_written_order(miscout_directory(session), "*."))
    if (convert_miscout_file(session, path)) dosfs::remove(path);
}

int IMPORT_GATEWAY_FILES(Session& session, int user, const ImportReport& report) {
  // The extension names the user by three digits: a user above 999 has no files of his own here (his number
  // would be cut to another user's); what is his comes through the server's files.
  if (user > kLastThreeDigitUser) return 1;
  WaitCursor wait(session.ui);
  char pattern[16];
  // Padded with zeros to match the extension: user 5 gives "*.005" and the server, 0, gives
  // "*.000".
  std::snprintf(pattern, sizeof pattern, "*.%03d", user);
  const std::string in = *BUILD_MAIL_PATH(session, kMailIn);
  int result = 1;
  for (const std::string& path : files_in_written_order(in, pattern))
    if (!import_delivered(session, user, path, report)) result = 0;
  return result;
}

// The order of writing holds within each pattern only: a "*.WAI" file waits for the files without
// extension even when it is older.
int IMPORT_IN_DIRECTORY(Session& session, int user, const ImportReport& report) {
  const std::string in = *BUILD_MAIL_PATH(session, kMailIn);
  int result = 1;
  for (const char* pattern : {"*.", "*.WAI"})
    for (const std::string& path : files_in_written_order(in, pattern))
      if (!import_delivered(session, user, path, report)) result = 0;
  return result;
}

int import_server_files(Session& session, const ImportReport& report) {
  // Kept in a variable so that a 0 here cannot skip the second import; the result is 1 only when
  // both are.
  const int gateway = IMPORT_GATEWAY_FILES(session, 0, report);
  return IMPORT_IN_DIRECTORY(session, 0, report) && gateway;
}

void SCAN_GATEWAY(Session& session, const GatewayScanOptions& options) {
  // Remembered because the imports may leave another current user behind; both branches put it
  // back after importing.
  const int user = session.client.current_user;
  if (options.cycle) {
    if (options.batch_mode == 4) CONVERT_MISCOUT_FILES(session);
    // In batch mode 4 the conversion above has already run without asking for the option; only the
    // imports depend on it.
    if (options.batch_mode == 4 && !(session.directory.settings.runtime_options & kOptionGatewayScan)) return;
    if (user >= 1 && user <= kLastUserNumber) IMPORT_GATEWAY_FILES(session, user, options.report);
    IMPORT_GATEWAY_FILES(session, 0, options.report);
    session.client.current_user = user;
    return;
  }
  if (!(session.directory.settings.runtime_options & kOptionGatewayScan) || user <= 0) return;
  CONVERT_MISCOUT_FILES(session);
  IMPORT_GATEWAY_FILES(session, user, options.report);
  // Batch mode 4 takes all the server's files whatever the other options say. Otherwise `server`
  // is needed, and `native` decides whether the files without extension and "*.WAI" come too.
  if (options.batch_mode == 4) import_server_files(session, options.report);
  else if (options.server && options.native) import_server_files(session, options.report);
  else if (options.server) IMPORT_GATEWAY_FILES(session, 0, options.report);
  session.client.current_user = user;
}

}  // namespace mrv

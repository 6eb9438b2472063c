/*
 * Carries book changes between two installations through a pair of files per user. QUEUE_SYNC_ITEM
 * picks the record and activity for a change, and WRITE_SYNC_RECORD puts header and body into the
 * outgoing file. IMPORT_SYNC_FILE reads the incoming file whole, applies it record by record, sets
 * refused bytes aside and then empties it. Both directions share sync_in_user: while it names a
 * user, no record is written for him, so imported changes are not sent back where they came from.
 */
#include "store/exchange/sync_files.h"

#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/books/item_lookup.h"
#include "store/exchange/import_incoming.h"
#include "store/exchange/message_writer.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv {
namespace {

constexpr int kLaptopMode = 8;

bool sync_on(const Session &s) { return (s.directory.settings.options_a & kLaptopSyncOption) != 0; }

// The codes follow what happened, not the activity's name. A plain deletion is queued as
// kSyncActivityChanged and gets kNoticeCancelled; a removal that is part of a change is queued as
// kSyncActivityCancelled and gets kNoticeChanged. Both answers share one code, so the header kind
// alone tells them apart.
std::uint16_t body_code(std::uint16_t activity) {
  switch (activity) {
    case kSyncActivityAccepted:
    case kSyncActivityDeclined:
      return kNoticeFirstDayOnly;
    case kSyncActivityChanged:
      return kNoticeCancelled;
    case kSyncActivityCancelled:
      return kNoticeChanged;
    default:
      return 0;
  }
}

// The sync-in switch and the current user for one record or one import, put
// back however it ends.
class SyncScope {
 public:
  SyncScope(Session &s, int user) : s_(s), user_(s.client.current_user), switch_(s.exchange.sync_in_user) {
    s.client.current_user = user;
    s.exchange.sync_in_user = user;
  }
  ~SyncScope() {
    s_.client.current_user = user_;
    s_.exchange.sync_in_user = switch_;
  }
  // A copy would put the old values back a second time, perhaps after they had been set anew.
  SyncScope(const SyncScope &) = delete;
  SyncScope &operator=(const SyncScope &) = delete;

 private:
  Session &s_;
  int user_, switch_;
};

}  // namespace

void WRITE_SYNC_RECORD(Session &session, int user, const ItemRecord &record,
                       std::optional<std::span<const std::uint8_t>> text, std::uint16_t activity,
                       const UserSet *guests) {
  if (!sync_on(session) || session.exchange.sync_in_user == user) return;
  const bool laptop = IS_PRIMARY_USER(session);
  // On the primary user's installation only the current user's own changes are recorded.
  if (laptop && user != session.client.current_user) return;
  // Created only when missing: creating truncates, and the file holds every
  // record not yet carried over.
  const bool missing = !FILE_EXISTS(BUILD_DATA_PATH(session, kSyncOut, user));
  SharedFile file = OPEN_SYNC_FILE(session, true, user, {.create_first = missing});
  if (!file) return;
  // Set once the file is open: the header and body are built as this user, and a nested call for
  // him returns at its first check.
  SyncScope scope(session, user);
  UserRecord u{};
  READ_USER_NAME(session, user, &u, false);
  // The header kind is the activity plus 2, so 0x4400 becomes 0x4402. The header's own notice code
  // stays 0, as the code travels in the body.
  const TransferHeader header =
      BUILD_MESSAGE_HEADER(session, &record, static_cast<std::uint16_t>(activity + 2), 0, text_of_field(u.name));
  BodyOptions options;
  options.text = text;
  options.guests = guests;
  options.notice_code = body_code(activity);
  options.whole_blocks = laptop;
  // Header and body are joined first and written in one call, so a record is not written in two
  // parts.
  std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(&header),
                                  reinterpret_cast<const std::uint8_t *>(&header) + sizeof header);
  const auto body = WRITE_ITEM_BODY(session, user, record, options);
  bytes.insert(bytes.end(), body.begin(), body.end());
  WRITE_FILE(session, file.handle(), bytes);
}

void QUEUE_SYNC_ITEM(Session &session, int user, const ItemRecord &record,
                     std::optional<std::span<const std::uint8_t>> text, const UserSet *guests) {
  if (!sync_on(session) || IS_RESOURCE(session, user)) return;
  ItemRecord copy = record;
  // A guest's copy has its own flags and offsets, so it replaces the record passed in. If none is
  // found, the passed record is used, and its flags decide the activity.
  if (user != record.owner) {
    const FoundItem f = FIND_ITEM_IN_BOOK(session, user, record);
    if (f.found) copy = f.record;
  }
  std::uint16_t activity = kSyncActivityNew;
  if (copy.flags & kItemDeleted) {
    // A deletion with the series flag set is not queued at all.
    if (copy.flags2 & kItem2Series) return;
    activity = session.exchange.change_notice ? kSyncActivityCancelled : kSyncActivityChanged;
  }
  WRITE_SYNC_RECORD(session, user, copy, text, activity, guests);
}

SyncImport IMPORT_SYNC_FILE(Session &session) {
  SyncImport out;
  if (!sync_on(session)) return out;
  const int user = session.client.current_user;
  const std::string path = BUILD_DATA_PATH(session, kSyncIn, user);
  std::vector<std::uint8_t> bytes;
  {
    SharedFile file = OPEN_SYNC_FILE(session, false, user);
    if (!file) return out;
    const auto size = dosfs::file_size(file.handle());
    if (!size.ok()) return out;
    // The buffer is cut below to the bytes really read. A failed open, size or read returns before
    // the reset, so the incoming file keeps its records for a later import.
    bytes.resize(size.value);
    const auto got = dosfs::read(file.handle(), bytes);
    if (!got.ok()) return out;
    bytes.resize(got.value);
  }
  SyncScope scope(session, user);
  const ReceivingEnd end = receiving_end(session);
  std::vector<std::uint8_t> rejected;
  std::string reasons;
  std::size_t at = 0;
  // Copies the bytes from `from` up to `to` unaltered and adds a reason such as "record at 0:
  // short header", parted by "; ". A broken remainder counts as one in `kept`, however many
  // records it held.
  const auto reject = [&](std::size_t from, std::size_t to, const std::string &why) {
    rejected.insert(rejected.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from),
                    bytes.begin() + static_cast<std::ptrdiff_t>(to));
    reasons += (reasons.empty() ? "" : "; ") + std::string("record at ") + std::to_string(from) + ": " + why;
    ++out.kept;
  };
  while (at < bytes.size()) {
    ItemMessage message;
    if (bytes.size() - at < sizeof message.header) {
      reject(at, bytes.size(), "short header");
      break;
    }
    std::memcpy(&message.header, bytes.data() + at, sizeof message.header);
    const BodyRead body = READ_MESSAGE_ITEM(bytes, at + sizeof message.header, message.header, end);
    // An end not past `at` would also keep the loop from advancing.
    if (!body.intact || body.end <= at) {
      // Nothing tells where the next record starts: the rest is kept as it is.
      reject(at, bytes.size(), body.fault.value_or("unreadable body"));
      break;
    }
    // Here the end of the body is known, so a fault, such as an hour of 30, costs this record
    // alone and the next is still read. A header fault is reported before a body fault.
    const auto header_fault = check_message_header(message.header);
    if (header_fault || body.fault) {
      reject(at, body.end, header_fault ? *header_fault : *body.fault);
    } else {
      message.bodies.push_back(body.body);
      const ImportOutcome applied = apply_item_message(session, user, message, {.mode = kLaptopMode});
      if (applied.fault)
        reject(at, body.end, *applied.fault);
      else
        ++out.imported;
    }
    at = body.end;
  }
  // Refused stretches go into one kept file under the incoming file's name. This must come before
  // the reset, which would otherwise destroy their only copy.
  if (!rejected.empty()) {
    const auto cut = path.find_last_of("\\/");
    keep_in_bad_dir(session, path.substr(0, cut), path.substr(cut + 1), rejected, reasons);
  }
  RESET_SYNC_FILE(session, false, user);
  return out;
}

}  // namespace mrv

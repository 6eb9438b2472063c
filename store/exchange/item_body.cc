#include "store/exchange/item_body.h"

#include <cstring>
#include <string>
#include <vector>

#include "store/base/bitmap.h"
#include "store/books/originator_block.h"
#include "store/books/text_heap.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/exchange/guest_answers.h"
#include "store/exchange/guest_chain.h"
#include "store/exchange/remote_guest_entry.h"
#include "store/schedule/avail_remote.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

constexpr std::uint16_t kTaskBody = 0x0800;
constexpr std::uint16_t kENoteBody = 0x1000;
constexpr std::uint16_t kWrittenByOwner = 0x0400;

int base_kind(const Session& session) { return session.client.item_kind & ~kNewItemsBit; }

bool write_bytes(dosfs::Handle file, std::span<const std::uint8_t> bytes) {
  return bytes.empty() || dosfs::write(file, bytes).ok();
}

template <typename Record>
bool write_record(dosfs::Handle file, const Record& r) {
  return write_bytes(file, record_bytes(r));
}

UserRecord user_record(Session& session, int n) {
  UserRecord r{};
  READ_USER_NAME(session, n, &r, true);
  return r;
}

// A user's own mail address: his directory entry's, else this installation's gateway name.
std::string own_address(Session& session, int user) {
  DirEntry entry{};
  if (const std::uint32_t id = GET_USER_DIR_ID(session, user)) READ_DIR_ENTRY(session, 0, id, entry);
  const std::string_view address = field_text(entry.address);
  return address.empty() ? session.directory.settings.gateway_name : std::string(address);
}

// The item's stored originator block when it has a sound one, else a block made for this server's item.
OriginatorBlock originator_block(Session& session, const ItemRecord& item, const BodyOptions& options) {
  OriginatorBlock b{};
  const int me = session.client.current_user;
  const bool stored = item.originator_offset != 0 &&
                      READ_ITEM_TEXT_SCRAMBLED(session, item.owner, item.originator_offset, record_bytes(b)) &&
                      b.length == sizeof b;
  if (!stored) {
    b = OriginatorBlock{};
    b.length = sizeof b;
    b.owner = item.owner;
    b.description_offset = b.previous_description_offset = item.description_offset;
    b.description_length = b.previous_description_length = item.description_length;
    b.notice_code = options.notice_code;
    put_field_text(b.gateway_name, session.directory.settings.gateway_name.c_str());
    const bool own = item.owner == me && session.client.acting_user == 0;
    const UserRecord owner = user_record(session, item.owner);
    std::memcpy(b.owner_name, owner.name, sizeof b.owner_name);
    const std::string address = own ? own_address(session, me) : session.directory.settings.gateway_name;
    put_field_text(b.owner_address, address.c_str());
    b.day_sequence = b.previous_day_sequence = item.day_sequence;
  }
  const UserRecord sender = user_record(session, me);
  b.sender_number = 0;
  b.body_notice_code = options.notice_code;
  std::memcpy(b.sender_name, sender.name, sizeof b.sender_name);
  put_field_text(b.sender_address, own_address(session, me).c_str());
  b.addressee_dir_id = options.addressee_dir_id;
  b.address_length = sizeof b.owner_address;
  return b;
}

RemoteGuest local_entry(Session& session, const UserRecord* user, std::uint32_t dir_id, std::uint16_t state) {
  DirEntry entry{};
  const std::uint32_t id = user ? user->dir_id.get() : dir_id;
  if (id != 0) READ_DIR_ENTRY(session, 0, id, entry, nullptr, {kDirEntryHalf});
  else CLEAR_DIR_ENTRY(entry);
  return make_remote_guest(&entry, user, id, state);
}

}  // namespace

MessageHeader BUILD_MESSAGE_HEADER(Session& session, const ItemRecord* item, std::uint16_t kind,
                                   std::uint16_t notice_code, const std::uint8_t (*user_name)[18]) {
  MessageHeader h{};
  h.kind = kind;
  if (item) {
    h.date = h.second_date = item->date;
    const int k = base_kind(session);
    h.item_class = static_cast<std::uint16_t>(k == kTasks ? 2 : k == kENotes ? 4 : 1);
  }
  std::memcpy(h.installation, session.directory.settings.installation, sizeof h.installation);
  h.four = 4;
  h.notice_code = notice_code;
  if (user_name) std::memcpy(h.user_name, *user_name, sizeof h.user_name);
  h.time_zone_hours = static_cast<std::uint16_t>(session.directory.settings.time_zone_hours);
  return h;
}

bool WRITE_LOCAL_GUEST_ENTRY(Session& session, dosfs::Handle file, const UserRecord* user, std::uint32_t dir_id,
                             std::uint16_t state) {
  return write_record(file, local_entry(session, user, dir_id, state));
}

bool WRITE_ITEM_BODY(Session& session, dosfs::Handle file, const ItemRecord& item, const UserSet* guests,
                     const BodyOptions& options) {
  ItemRecord r = item;
  r.flags = static_cast<std::uint16_t>(r.flags & ~(kTaskBody | kENoteBody));
  if (base_kind(session) == kTasks) r.flags = static_cast<std::uint16_t>(r.flags | kTaskBody);
  if (base_kind(session) == kENotes) r.flags = static_cast<std::uint16_t>(r.flags | kENoteBody);
  if (item.owner == session.client.current_user) r.flags = static_cast<std::uint16_t>(r.flags | kWrittenByOwner);
  else r.flags = static_cast<std::uint16_t>(r.flags & ~kWrittenByOwner);

  std::vector<std::uint8_t> text(item.description_length);
  READ_ITEM_TEXT(session, item.owner, item.description_offset, text, base_kind(session));

  std::vector<RemoteGuest> entries;
  int people = 1;
  int resources = 0;
  const UserRecord owner = user_record(session, item.owner);
  entries.push_back(local_entry(session, &owner, 0, GUEST_STATUS_BITS(item) | kGuestOwnerEntry));
  if (guests) {
    for (const bool resource_pass : {false, true}) {
      for (int n = 1; n <= kLastUserNumber; ++n) {
        if (n == item.owner || !TEST_BIT(guests->bits, n) || !IS_NUMBER_IN_USE(session, n)) continue;
        if (IS_RESOURCE(session, n) != resource_pass) continue;
        const UserRecord guest = user_record(session, n);
        const std::uint16_t state = resource_pass ? kGuestResource : GUEST_COPY_STATUS(session, item, n);
        entries.push_back(local_entry(session, &guest, 0, state));
        ++(resource_pass ? resources : people);
      }
    }
  }
  walk_guest_chain(session, item.owner, item.remote_list_offset, item.remote_list_length,
                   [&](StoredGuestBlock& stored) {
                     for (int i = 0; i < stored.count; ++i) {
                       RemoteGuest g = stored.block.guests[i];
                       g.state = static_cast<std::uint16_t>(
                           (g.state & ~kGuestAnswerNotTaken) |
                           GET_REMOTE_RSVP_STATUS(session, g.dir_id, item, std::string(field_text(g.name))));
                       ++((g.state & kGuestResource) ? resources : people);
                       entries.push_back(g);
                     }
                     return true;
                   });
  GuestListHead head{};
  head.length = kGuestListHeadSize;
  head.entry_size = kRemoteGuestSize;
  head.entries = static_cast<std::uint16_t>(entries.size());
  head.people = static_cast<std::uint16_t>(people);
  head.resources = static_cast<std::uint16_t>(resources);

  bool ok = write_record(file, r) && write_record(file, originator_block(session, item, options)) &&
            write_bytes(file, text) && write_record(file, head);
  for (const RemoteGuest& g : entries) ok = ok && write_record(file, g);
  return ok;
}

}  // namespace mrv

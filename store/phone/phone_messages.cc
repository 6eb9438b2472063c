/*
 * Keeps phone messages in the item store as e-notes whose text is the whole fixed record. Sending
 * stores the item in the addressee's book, posts his notice and then offers it to the WAN
 * exchange; for a remote person the local copy and notice are taken away again after a full send.
 * Reading, writing and marking work on the item's text through its owner and description offset,
 * while forwarding goes through the session's edit buffer and SAVE_ITEM. Several routines set the
 * session's item kind to e-notes for their duration, since the calls below them take it from
 * there.
 */
#include "store/phone/phone_messages.h"

#include <string>
#include <vector>

#include "store/base/kept_value.h"
#include "store/base/texts.h"
#include "store/base/user_set.h"
#include "store/books/book_writer.h"
#include "store/books/text_heap.h"
#include "store/dates/dos_clock.h"
#include "store/directory/dirstr.h"
#include "store/directory/group_files.h"
#include "store/exchange/remote_guest_index.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/books/book_reader.h"
#include "store/books/edit_buffer.h"
#include "store/items/add_item.h"
#include "store/books/item_lookup.h"
#include "store/items/save_item.h"
#include "store/items/remove_item.h"
#include "store/mail/send_plan.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/activity_queue.h"
#include "store/users/namestr_file.h"

namespace mrv {
namespace {

constexpr std::uint16_t kPhoneNotice = 0x0020;

// The addressee entry of a person on another server (no user number), else 0.
std::uint32_t remote_addressee(Session& session, const PhoneMessage& m) {
  const std::uint32_t id = m.addressee_id.get();
  if (id == 0) return 0;
  DirEntry e{};
  READ_DIR_ENTRY(session, 0, id, e);
  // An entry with a user number is a local user, and a free entry is nobody; both give 0 and so
  // take the local path.
  return e.user.get() == 0 && !(e.flags.get() & kDirFree) ? id : 0;
}

// The remote-guest index holding the one entry while the send runs; dropped again when this opened it.
class RemoteAddressee {
 public:
  // opened_ is set in the initializer list, before the body opens the index; read any later, it
  // could not tell an index that was there already from one opened here.
  RemoteAddressee(Session& session, std::uint32_t id)
      : session_(session), opened_(!session.group_files.guest_index_exists) {
    OPEN_GUEST_INDEX(session);
    ADD_DIR_GUEST_TO_INDEX(session, id);
  }
  ~RemoteAddressee() {
    if (opened_) DISCARD_GUEST_INDEX(session_);
  }
  // A copy would discard the same index a second time.
  RemoteAddressee(const RemoteAddressee&) = delete;
  RemoteAddressee& operator=(const RemoteAddressee&) = delete;

 private:
  Session& session_;
  bool opened_;
};

}  // namespace

bool PHONE_MESSAGES_ALLOWED(const Session& session) {
  if (session.directory.header.options_c & kOptionPinkpadOff) return false;
  return !guest_lacks_right(session, kRightCreateModify);
}

bool is_phone_message_item(const ItemRecord& item) { return item.flags2.get() & kItem2EntryForm; }

PhoneSendResult SEND_PHONE_MESSAGE(Session& session, const PhoneMessage& message) {
  KeptValue kind(session.client.item_kind, static_cast<int>(kENotes));
  const int addressee = message.addressee.get();
  const std::uint32_t remote = remote_addressee(session, message);
  UserSet guests{};
  // The addressee is the one guest, for a remote person too; the remote entry travels in the guest
  // index instead.
  TEST_AND_SET_BIT(guests, addressee);
  DosDateTime now{};
  GET_TIMESTAMP(session.clock, now);
  NewItem item;
  item.owner = addressee;
  item.date = item.second_date = item.first_date = now.date;
  item.flags2 = kItem2EntryForm;
  item.guests = &guests;
  item.description = record_bytes(message);
  item.serial = NEXT_ITEM_SERIAL(session, addressee);
  PhoneSendResult result;
  const AddResult added = ADD_ITEM_TO_BOOK(session, item);
  // Nothing has been posted or sent yet, so a refused add needs no undoing and the result carries
  // an empty record.
  if (added.status != AddStatus::kAdded) {
    result.status = PhoneSendStatus::kDayFull;
    return result;
  }
  result.record = added.record;
  POST_ACTIVITY(session, addressee, added.record, 0, kPhoneNotice);
  if (!remote) {
    // The counts are not looked at: the message already stands in the addressee's book, so the
    // status stays kSent.
    SEND_ITEM_OVER_WAN(session, added.record, guests, 0);
    return result;
  }
  // The index has to be there before the send and last through it; it is dropped on either return
  // below.
  RemoteAddressee index(session, remote);
  const WanSendCount sent = SEND_ITEM_OVER_WAN(session, added.record, guests, 0);
  // A plan of no files counts as a failure too. With 1 of 2 files written the local copy and its
  // notice stay; with 2 of 2 they are removed.
  if (sent.planned == 0 || sent.written < sent.planned) {
    result.status = PhoneSendStatus::kWanFailed;
    return result;
  }
  // The removal works on a copy, so result.record still holds the item as it was stored.
  ItemRecord copy = added.record;
  REMOVE_ACTIVITY(session, addressee, copy.description_offset.get(), copy.owner.get());
  DELETE_ITEM_FOR(session, addressee, copy, 1);
  return result;
}

std::optional<PhoneMessage> READ_PHONE_MESSAGE(Session& session, const ItemRecord& item) {
  if (!is_phone_message_item(item)) return std::nullopt;
  // The stored length is capped at 541 bytes, so a damaged longer length cannot enlarge the read;
  // a shorter text is padded with zeros by phone_message_from.
  std::vector<std::uint8_t> bytes(std::min<std::size_t>(item.description_length.get(), kPhoneMessageSize));
  if (bytes.empty() || !READ_ITEM_TEXT(session, item.owner.get(), item.description_offset.get(), bytes, kENotes))
    return std::nullopt;
  return phone_message_from(bytes);
}

bool WRITE_PHONE_MESSAGE(Session& session, const ItemRecord& item, const PhoneMessage& message) {
  // WRITE_ITEM_TEXT has no kind argument, unlike READ_ITEM_TEXT, so the kind is set in the session
  // for the call.
  KeptValue kind(session.client.item_kind, static_cast<int>(kENotes));
  return WRITE_ITEM_TEXT(session, item.owner.get(), item.description_offset.get(), record_bytes(message));
}

bool MARK_PHONE_MESSAGE_READ(Session& session, const ItemRecord& item, bool on) {
  std::optional<PhoneMessage> m = READ_PHONE_MESSAGE(session, item);
  if (!m) return false;
  const std::uint16_t flags = m->flags.get();
  // A message already in the wanted state is not written again, so marking a done message done
  // keeps its first completion time.
  if (on == static_cast<bool>(flags & kPhoneDone)) return true;
  if (on) {
    DosDateTime now{};
    GET_TIMESTAMP(session.clock, now);
    m->completed_date = now.date;
    m->completed_time = make_hour_minute(now.time.hour, now.time.minute);
    m->flags = static_cast<std::uint16_t>(flags | kPhoneDone);
  } else {
    // Just the bit is cleared; the completed date and time stay in the record until it is next
    // marked done.
    m->flags = static_cast<std::uint16_t>(flags & ~kPhoneDone);
  }
  // is_forwarded reads the old summary as the argument is evaluated, before BUILD_PHONE_SUMMARY
  // blanks it.
  BUILD_PHONE_SUMMARY(*m, is_forwarded(*m));
  return WRITE_PHONE_MESSAGE(session, item, *m);
}

bool SAVE_VIEWED_PHONE_MESSAGE(Session& session, const ItemRecord& item, const PhoneMessage& message, bool done) {
  KeptValue kind(session.client.item_kind, static_cast<int>(kENotes));
  // The order matters: marking reads the stored text back, so the edited record must be written
  // first. If the write works and the marking fails, the new text stays but the notice is not
  // touched.
  if (!WRITE_PHONE_MESSAGE(session, item, message) || !MARK_PHONE_MESSAGE_READ(session, item, done)) {
    session.ui.show_message(std::string(text_by_number(325)) + BUILD_DATA_PATH(session, kTextHeap, item.owner.get()),
                            text_by_number(322), MessageKind::kError);
    return false;
  }
  const int me = session.client.current_user;
  if (done) REMOVE_ACTIVITY(session, me, item.description_offset.get(), item.owner.get());
  else POST_ACTIVITY(session, me, item, 0, kPhoneNotice);
  return true;
}

namespace {

// The item's record in the owner's day list, made the current row; null when it is gone.
ItemRecord* owners_record(Session& session, const ItemRecord& item) {
  // Called with the owner as current user, which FORWARD_PHONE_MESSAGE sets beforehand. Owner,
  // serial and description offset must all agree, so another item of the same day is not taken for
  // this one. The pointer returned leads into the session's day list and does not outlast a reload
  // of it.
  LOAD_CURRENT_DAY_LIST(session, item.date);
  DayList& list = session.day_list.current;
  for (int i = 0; i < list.size(); ++i)
    if (list[i].owner == item.owner && list[i].serial == item.serial &&
        list[i].description_offset == item.description_offset && is_phone_message_item(list[i])) {
      // LOAD_ITEM_FOR_EDIT gets no item from its caller, so the row has to be chosen here first.
      session.rings.items.SET_ITEM_ROW(&list[i], 0);
      session.rings.items.current_row = 0;
      return &list[i];
    }
  return nullptr;
}

}  // namespace

UserSet phone_message_guests(Session& session, const ItemRecord& item) {
  if (item.flags & kItemHasGuests)
    if (const auto guests = READ_ITEM_GUESTS(session, item)) return *guests;
  UserSet alone{};
  TEST_AND_SET_BIT(alone, item.owner.get());
  return alone;
}

// The message is taken by value because its summary is rebuilt here; the caller's record keeps its
// own.
bool FORWARD_PHONE_MESSAGE(Session& session, const ItemRecord& item, PhoneMessage message, const UserSet& guests) {
  KeptValue user(session.client.current_user, static_cast<int>(item.owner.get()));
  KeptValue kind(session.client.item_kind, static_cast<int>(kENotes));
  if (!owners_record(session, item)) return false;
  LOAD_ITEM_FOR_EDIT(session, {.with_guests = true, .acting_for_owner = true});
  BUILD_PHONE_SUMMARY(message, true);
  const auto bytes = record_bytes(message);
  // Text and guests are replaced after the load, which provides the record they belong to; set
  // before it, they would be at risk of being overwritten.
  session.edit.description.assign(bytes.begin(), bytes.end());
  UserSet chosen = guests;
  // The owner stays among the guests even when the chosen set leaves him out.
  TEST_AND_SET_BIT(chosen, item.owner.get());
  session.edit.item.guests = chosen;
  // Without this flag phone_message_guests would not look for the set, and an item that had no
  // guests before would seem to have its owner alone.
  session.edit.item.record.flags = static_cast<std::uint16_t>(session.edit.item.record.flags | kItemHasGuests);
  return static_cast<bool>(SAVE_ITEM(session, {.acting_for_owner = true}));
}

}  // namespace mrv

#include "store/exchange/import_incoming.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/dosfs/dosfs.h"
#include "store/base/bitmap.h"
#include "store/base/text_lines.h"
#include "store/base/texts.h"
#include "store/books/book_writer.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/dates/dates.h"
#include "store/exchange/copy_answer.h"
#include "store/exchange/day_records.h"
#include "store/exchange/guest_answers.h"
#include "store/exchange/localize_guests.h"
#include "store/exchange/remote_guest_index.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/items/add_item.h"
#include "store/items/remove_item.h"
#include "store/schedule/avail_update.h"
#include "store/schedule/user_free.h"
#include "store/users/access_rights.h"
#include "store/users/activity_queue.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"

namespace mrv {
namespace {

constexpr std::uint16_t kReceivedFlags = 0x1A71;
constexpr std::uint16_t kCopyOwnFlags = 0xE58E;
constexpr std::uint16_t kCycleFlags = 0x3840;  // what a copy keeps in the DOS client's exchange cycle
constexpr std::uint16_t kOldRecordWanted = 0x8000;  // second flags of a record that replaces an old one
constexpr std::uint32_t kLargestMessage = 4u << 20;
constexpr int kLaptopMode = 8;
constexpr int kOrganiserMode = 6;
constexpr int kMatchPrefix = 20;
constexpr std::size_t kNoticeLine = 74;
constexpr std::uint16_t kAnswerNotice = 0x18;
constexpr int kResendNewGuests = 0x0001;
constexpr int kMergeReceivedGuests = 9;

// The user, the item kind and the import mode of one import, put back however
// it ends.
class ImportScope {
 public:
  ImportScope(Session &s, int user, int mode)
      : s_(s), user_(s.client.current_user), kind_(s.client.item_kind), mode_(s.exchange.start_command),
        post_past_(s.activity.post_past_items) {
    s.client.current_user = user;
    // What arrives is news even when it lies in the past.
    s.activity.post_past_items = true;
    if (mode) s.exchange.start_command = mode;
  }
  ~ImportScope() {
    s_.client.current_user = user_;
    s_.client.item_kind = kind_;
    s_.exchange.start_command = mode_;
    s_.activity.post_past_items = post_past_;
  }
  ImportScope(const ImportScope &) = delete;
  ImportScope &operator=(const ImportScope &) = delete;

 private:
  Session &s_;
  int user_, kind_, mode_;
  bool post_past_;
};

bool laptop_or_organiser(const Session &s) {
  return s.exchange.start_command == kLaptopMode || s.exchange.start_command == kOrganiserMode ||
         s.exchange.start_command == kOrganiserMode - 1;
}

int kind_of_record(const ItemRecord &r) {
  if (r.flags & kJourneyTask) return kTasks;
  if (r.flags & kJourneyENote) return kENotes;
  return kAppointments;
}

int kind_of_class(std::uint16_t c) { return c == kClassTask ? kTasks : c == kClassENote ? kENotes : kAppointments; }

std::string user_name(Session &s, int n) {
  UserRecord r{};
  READ_USER_NAME(s, n, &r, false);
  return text_of_field(r.name);
}

std::vector<std::uint8_t> description_of(Session &s, const ItemRecord &r) {
  std::vector<std::uint8_t> text(r.description_length.get());
  if (text.empty() || !READ_ITEM_TEXT(s, r.owner, r.description_offset.get(), text, s.client.item_kind)) return {};
  return text;
}

std::string now_text(const Session &s) {
  const DosDateTime now = s.clock.now();
  char text[32];
  std::snprintf(text, sizeof text, "%s %02d:%02d", iso_date_text(now.date).c_str(), now.time.hour, now.time.minute);
  return text;
}

std::string directory_of(const std::string &path) {
  const auto cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

std::string name_of(const std::string &path) {
  const auto cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

constexpr std::uint32_t kAvailabilityBlock = 5120;

// The copy of an availability file that could not be renamed: a unique file of the target directory, the
// header and then the rest in blocks. A short read ends the copy (logged) and the file still counts as used
// up; a copy that cannot be written is removed and the file stays for the next scan (one whose close fails is
// logged as well).
void copy_availability_file(const Session &session, const std::string &path, ImportOutcome &out) {
  auto from = dosfs::open(path, 0x12);
  if (!from.ok()) {
    out.result = 0;
    out.fault = "cannot be opened (DOS error " + std::to_string(from.error) + ")";
    return;
  }
  const auto size = dosfs::file_size(from.value);
  const std::uint32_t whole = size.ok() ? size.value : 0;
  const bool too_long = whole > kLargestAvailability;
  std::uint32_t left = too_long ? kAvailabilityBadPart : whole;
  if (too_long) out.events.push_back(ImportEvent::kAvailabilityTooLong);
  std::string directory = session.data_directory + (too_long ? "\\T\\AVAILIN.BAD" : "\\avail\\in");
  MAKE_DIRECTORY_PATH(directory);
  auto to = dosfs::create_unique(directory);
  bool written = to.ok();
  std::vector<std::uint8_t> block(kAvailabilityBlock);
  // The header first, then blocks of at most 5,120 bytes.
  for (std::uint32_t want = std::min<std::uint32_t>(left, sizeof(TransferHeader)); written && left > 0;
       want = std::min(left, kAvailabilityBlock)) {
    const auto got = dosfs::read(from.value, std::span(block.data(), want));
    const std::uint32_t n = got.ok() ? got.value : 0;
    if (n > 0) written = dosfs::write(to.value, std::span(block.data(), n)).ok();
    if (n < want) {
      out.events.push_back(ImportEvent::kAvailabilityCopyError);
      break;
    }
    left -= n;
  }
  dosfs::close(from.value);
  // A write error the server reports only at the close (over NFS) is a copy that failed.
  if (to.ok() && !dosfs::close(to.value).ok() && written) {
    if (std::find(out.events.begin(), out.events.end(), ImportEvent::kAvailabilityCopyError) == out.events.end())
      out.events.push_back(ImportEvent::kAvailabilityCopyError);
    written = false;
  }
  if (!written) {
    if (to.ok()) dosfs::remove(directory);
    out.result = 0;
    out.fault = "the availability file could not be copied";
  }
}

void take_availability_file(Session &session, const std::string &path, ImportOutcome &out) {
  const std::string avail = session.data_directory + "\\avail\\in";
  MAKE_DIRECTORY_PATH(avail);
  if (dosfs::rename(path, avail + "\\" + name_of(path)).ok()) return;
  copy_availability_file(session, path, out);
}

void append_log_line(const std::string &bad, const std::string &line) {
  const std::string log = bad + "\\BAD.LOG";
  auto h = dosfs::open(log, 0x12);
  if (!h.ok()) h = dosfs::create(log);
  if (!h.ok()) return;
  const std::string text = line + "\r\n";
  dosfs::seek(h.value, 0, dosfs::kFromEnd);
  dosfs::write(h.value,
               std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()));
  dosfs::close(h.value);
}

std::string bad_directory(const std::string &directory) {
  const std::string bad = directory + "\\BAD";
  dosfs::make_directory(bad);
  return bad;
}

// A name not yet used in the directory: the name itself, else the name with a
// number for its extension.
std::string free_name(const std::string &directory, const std::string &name) {
  if (!FILE_EXISTS(directory + "\\" + name)) return name;
  const std::string stem = name.substr(0, std::min<std::size_t>(name.find('.'), 8));
  for (int n = 1; n < 1000; ++n) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".%03d", n);
    if (!FILE_EXISTS(directory + "\\" + stem + ext)) return stem + ext;
  }
  return {};
}

// The import's re-send of an item over WAN: ImportResend on (and the send
// mode) for the one call.
void resend_over_wan(Session &s, const ItemRecord &item, int mode) {
  if (!s.hooks.send_item_over_wan) return;
  const UserSet guests = GET_ITEM_GUESTS(s, item).value_or(UserSet{});
  s.exchange.import_resend = true;
  s.exchange.wan_send_mode = mode;
  s.hooks.send_item_over_wan(s, item, guests, {});  // no change: the item as it stands
  s.exchange.import_resend = false;
  s.exchange.wan_send_mode = 0;
}

// A blank sender name is the current user's (the addressee's).
void name_blank_senders(Session &session, ItemMessage &message) {
  for (MessageBody &body : message.bodies) {
    if (body.originator.sender_name[0] != 0) continue;
    const std::string name = user_name(session, session.client.current_user);
    std::copy_n(name.begin(), std::min(name.size(), sizeof body.originator.sender_name - 1), body.originator.sender_name);
  }
}

class Importer {
 public:
  Importer(Session &s, const ItemMessage &m, ImportOutcome &out) : s_(s), m_(m), h_(m_.header), out_(out) {}

  void run(int user) {
    const std::uint16_t kind = h_.kind.get();
    const std::uint16_t notice = h_.notice_code.get();
    // Names are case-blind, as everywhere: another server may write the addressee as it was typed there.
    const std::string name = text_of_field(h_.user_name);
    int addressee = user > 0 ? user : find_logon_user(s_, name);
    if ((kind & kKindOtherServer) && !(kind & kKindOwnInTray)) {
      addressee = find_logon_user(s_, name);
      if (addressee <= 0 || addressee > 1200) {
        if (!(notice & kNoticeFurtherAddress)) return refuse("unknown addressee " + text_of_field(h_.user_name));
        addressee = user;
      }
    }
    if (!IS_NUMBER_IN_USE(s_, addressee)) return refuse("addressee " + std::to_string(addressee) + " not in use");
    a_ = addressee;
    s_.client.current_user = a_;
    name_blank_senders(s_, m_);
    if ((s_.directory.header.options_c & kOptionInTrayImport) &&
        (GET_ACCESS_RIGHTS(s_, 0, a_) & kRightSelectionLockOut)) {
      s_.ui.beep();
      return refuse("the addressee " + std::to_string(a_) + " is locked out of selection");
    }
    if (notice == 0) {
      for (const MessageBody &b : m_.bodies) add_body(b);
      return;
    }
    s_.client.item_kind = kind_of_class(h_.item_class.get());
    const MessageBody &first = m_.bodies.front();
    if (notice & kNoticeFromGuest) return guest_message(first);
    const OriginatorBlock &o = first.originator;
    ItemRecord key = first.record;
    key.description_offset = (notice & kNoticeReplaces) ? o.previous_description_offset : o.description_offset;
    key.day_sequence = (notice & kNoticeReplaces) ? o.previous_day_sequence : o.day_sequence;
    const auto copy = FIND_REMOTE_ITEM_COPY(s_, a_, key, {}, {}, &o);
    if (!copy) {
      if ((notice & kNoticeReplaces) && !(notice & kNoticeOwnerChange))
        return refuse("the changed item's copy is missing");
      for (const MessageBody &b : m_.bodies) add_body(b);
      return;
    }
    handle_copy(*copy, a_);
  }

 private:
  void refuse(const std::string &why) {
    out_.result = 0;
    out_.fault = why;
  }

  // A guest's message about an item of a local user.
  void guest_message(const MessageBody &body) {
    const std::uint16_t notice = h_.notice_code.get();
    const OriginatorBlock &o = body.originator;
    if (o.notice_code & kNoticeRemoteGuest) {
      // A remote guest's answer counts only when he is a stored guest of the item (matched by name and address).
      if (!(notice & kNoticeOwnerChange)) {
        if (!APPLY_GUEST_ANSWER(s_, body.record, body.text, o)) refuse("an answer from no stored guest of the item");
        return;
      }
      book_ = o.owner.get();
    } else {
      // A sender who is no local user cannot have a copy here: his answer is no
      // local guest's answer.
      book_ = FIND_USER_BY_NAME(s_, text_of_field(o.sender_name));
      if (book_ <= 0 || book_ > 1200) return refuse("the guest " + text_of_field(o.sender_name) + " is no local user");
    }
    if (book_ <= 0 || book_ > 1200 || !IS_NUMBER_IN_USE(s_, book_)) return refuse("no book for the answer");
    const FoundItem f = FIND_ITEM_IN_BOOK(s_, book_, body.record);
    if (!f.found) {
      if (notice & kNoticeOwnerChange) return refuse("the owner's item is missing");
      MessageBody note = body;
      note.record.flags = static_cast<std::uint16_t>((note.record.flags & ~kJourneyTask) | kJourneyENote);
      add_body(note);
      return;
    }
    handle_copy(f.record, book_);
  }

  void handle_copy(ItemRecord copy, int holder) {
    const std::uint16_t notice = h_.notice_code.get();
    const MessageBody &first = m_.bodies.front();
    if (notice & kNoticeCancelled) {
      ADD_CHANGE_NOTICE(s_, copy, first.originator, h_);
      ++out_.added;
      remove_copy(holder, copy);
    } else if (notice & kNoticeAnswerState) {
      copy.flags = static_cast<std::uint16_t>(copy.flags & ~(kItemAccepted | kItemDeclined));
      if (first.record.flags & kItemAccepted)
        copy.flags |= kItemAccepted;
      else if (first.record.flags & kItemDeclined)
        copy.flags |= kItemDeclined;
      REWRITE_ITEM(s_, holder, copy);
    } else if (notice & kNoticeReplaces) {
      remove_copy(holder, copy);
      for (const MessageBody &b : m_.bodies) add_body(b);
    } else if (notice & kNoticeRsvp) {
      record_answer(copy, holder, first);
    } else if (notice & kNoticeOwnerChange) {
      merge_guest_list(copy, holder, first);
    }
  }

  // A change of the owner's guest list made on another server: the guests
  // received who are not yet in the copy's list join it, and the item goes to
  // them (to them alone).
  void merge_guest_list(ItemRecord copy, int holder, const MessageBody &body) {
    // Only a guest of the owner's item may add guests to it (the item goes to
    // whoever is added).
    if ((h_.notice_code & kNoticeFromGuest) && !is_stored_guest(s_, copy, body.originator))
      return refuse("a guest-list change from " + text_of_field(body.originator.sender_name) +
                    ", who is no stored guest of the item");
    std::vector<RemoteGuest> received;
    for (const ReceivedGuestBlock &block : body.guests)
      received.insert(received.end(), block.entries.begin(), block.entries.end());
    const int user = s_.client.current_user;
    s_.client.current_user = holder;
    DISCARD_GUEST_INDEX(s_);
    VALIDATE_REMOTE_GUESTS(s_, copy);
    const int added = VGUEST(s_, copy, received, kMergeReceivedGuests);
    if (added > 0) {
      if (!STORE_REMOTE_GUEST_LIST(s_, copy)) {
        DISCARD_GUEST_INDEX(s_);
        s_.client.current_user = user;
        return refuse("the merged remote-guest list could not be stored");
      }
      resend_over_wan(s_, copy, kResendNewGuests);
    }
    DISCARD_GUEST_INDEX(s_);
    POST_ACTIVITY(s_, copy.owner, copy, kAnswerNotice, 0);
    s_.client.current_user = user;
  }

  void remove_copy(int holder, ItemRecord &copy) {
    const int user = s_.client.current_user;
    s_.client.current_user = holder;
    if (DELETE_ITEM_FOR(s_, holder, copy, 0)) ++out_.removed;
    s_.client.current_user = user;
  }

  // An RSVP answer: the originator's counters, then the guest's copy with the
  // answer and his note.
  void record_answer(ItemRecord copy, int guest, const MessageBody &body) {
    const bool accepted = (body.record.flags & kItemAccepted) != 0;
    if (!(body.record.flags2 & kItem2Fyi) && (body.record.flags & (kItemAccepted | kItemDeclined))) {
      FindItemOptions options;
      options.answer_request = answer_request(s_, guest, copy, accepted);
      if (options.answer_request) FIND_ITEM_IN_BOOK(s_, copy.owner, copy, options);
    }
    copy.flags = static_cast<std::uint16_t>((copy.flags & kCopyOwnFlags) |
                                            (body.record.flags & kReceivedFlags & ~(kJourneyTask | kJourneyENote)));
    copy.flags2 = static_cast<std::uint16_t>((copy.flags2 & ~kItem2Private) | (body.record.flags2 & kItem2Private));
    copy.flags2 = static_cast<std::uint16_t>(copy.flags2 & ~kItem2NoteRead);
    REWRITE_ITEM(s_, guest, copy);
    if (!body.text.empty()) REPLACE_PERSONAL_NOTE(s_, guest, copy, body.text);
    POST_ACTIVITY(s_, copy.owner, copy, kAnswerNotice, 0);
  }

  // Adds one body to the addressee's book, on its date or every day of its
  // range.
  void add_body(const MessageBody &body) {
    ItemRecord r = body.record;
    s_.client.item_kind = kind_of_record(r);
    const std::uint16_t kind = h_.kind.get();
    const std::uint16_t body_notice = body.originator.body_notice_code.get();
    std::span<const std::uint8_t> stored;
    std::optional<ItemRecord> old;
    bool replaced_duplicate = false;
    if (kind & kKindThisInstallation) {
      // A removal on the other side: the same item here (its day, times and
      // text) goes, nothing is added. A day sequence is no identity across
      // installations, and an empty text would match any item of the time.
      if ((body_notice & kNoticeInfoOnly) || (r.flags & kItemDeleted)) {
        auto same = body.text.empty() ? std::nullopt : FIND_MATCHING_ITEM(s_, r, body.text, a_);
        if (same && !(same->flags & kItemHasGuests)) remove_copy(a_, *same);
        return;
      }
      if ((r.flags2 & kOldRecordWanted) && body.originator.day_sequence != 0)
        old = old_record(r, body.originator.day_sequence);
      if (text_of_field(body.originator.owner_name) != user_name(s_, a_)) {
        stored = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(&body.originator),
                                               sizeof body.originator);
        r.flags2 |= kItem2Remote;
      }
    } else {
      stored = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(&body.originator),
                                             sizeof body.originator);
      r.flags2 |= kItem2Remote;
    }
    if (auto dup = FIND_MATCHING_ITEM(s_, r, body.text, a_)) {
      if (!IS_PRIMARY_USER(s_)) return;
      remove_copy(a_, *dup);
      replaced_duplicate = true;
    }

    UserSet fyi{};
    bool use_fyi = false;
    if (h_.notice_code & kNoticeInfoOnly) {
      TEST_AND_SET_BIT(fyi, a_);
      use_fyi = true;
    }
    if (!IS_VALID_DATE(s_.range, r.date)) return;
    // A resource answers every item; only an appointment can find it busy.
    const bool resource_answers = IS_RESOURCE(s_, a_);
    resource_busy_ = false;
    if (resource_answers && s_.client.item_kind == kAppointments) {
      ItemRecord probe = r;
      probe.owner = static_cast<std::uint16_t>(a_);
      probe.flags = static_cast<std::uint16_t>(probe.flags & ~(kJourneyTask | kJourneyENote));
      resource_busy_ = !CHECK_USER_FREE(s_, a_, probe);
    }
    r.flags = static_cast<std::uint16_t>(r.flags & ~(kItemHasGuests | kJourneyTask | kJourneyENote) & kReceivedFlags);
    if (s_.exchange.batch_mode == 4) r.flags &= kCycleFlags;
    r.flags2 = static_cast<std::uint16_t>(r.flags2 & ~(kItem2OriginatorOnly | kOldRecordWanted));
    DosDate last = r.date;
    const bool spread = r.mark_kind.get() != 0 && !(h_.notice_code & kNoticeFirstDayOnly) && !laptop_or_organiser(s_);
    if (spread) last = r.second_date;
    if (r.mark_kind & kMarkSpecialDay) {
      r.flags2 |= kItem2Fyi;
      TEST_AND_SET_BIT(fyi, a_);
      use_fyi = true;
    }
    if (resource_answers && !resource_busy_) r.flags |= kItemAccepted;

    NewItem item;
    item.owner = a_;
    item.second_date = r.second_date;
    item.first_date = r.first_date;
    item.start_hour = r.start_hour;
    item.start_minute = r.start_minute;
    item.duration = r.duration.get();
    item.flags = static_cast<std::uint16_t>(r.flags & ~kItemDayMark);
    item.flags2 = r.flags2;
    item.fyi = use_fyi ? &fyi : nullptr;
    item.description = body.text;
    item.stored_copy = stored;
    item.alarm = r.alarm;
    item.serial = NEXT_ITEM_SERIAL(s_, a_);
    AddOptions options;
    options.import_mode = s_.exchange.start_command;
    DosDate d = r.date;
    std::optional<ItemRecord> first_added;
    for (int day = 0; day < kDayIndexEntries; ++day) {
      item.date = d;
      const AddResult added = ADD_ITEM_TO_BOOK(s_, item, options);
      if (added.status == AddStatus::kAdded) {
        ++out_.added;
        ItemRecord copy = added.record;
        if (resource_answers && resource_busy_) {
          // The book takes an owner's record as accepted: the resource's
          // decline is written over it.
          copy.flags = static_cast<std::uint16_t>((copy.flags & ~kItemAccepted) | kItemDeclined);
          REWRITE_ITEM(s_, a_, copy);
        }
        // A synchronisation record's list is the office copy's, whose remote guests the laptop keeps.
        if ((kind & kKindOtherServer) || laptop_or_organiser(s_)) keep_guest_list(copy, body);
        if (laptop_or_organiser(s_)) localize(copy, body.originator, fyi);
        if (!first_added) first_added = copy;
        after_add(copy, replaced_duplicate);
      } else {
        refuse("the addressee's day is full or the item cannot be booked");
      }
      if (!spread || d == last) break;
      ADD_DAYS(d, 1);  // its answer tells a step into a new year, which is no end
    }
    if (old && !(old->flags & kItemHasGuests)) remove_copy(a_, *old);
    if (first_added && resource_answers && s_.hooks.forward_to_mail_addresses)
      s_.hooks.forward_to_mail_addresses(s_, *first_added, resource_busy_ ? kForwardDeclined : kForwardAccepted);
    // The user's own item that came back through the in-tray goes out to its
    // remote guests again (once: a second send would only repeat the mail).
    if (first_added && (kind & kKindTransfer) == kKindTransfer && stored.empty()) {
      DISCARD_GUEST_INDEX(s_);
      VALIDATE_REMOTE_GUESTS(s_, *first_added);
      resend_over_wan(s_, *first_added, 0);
      DISCARD_GUEST_INDEX(s_);
    }
  }

  // The received guest list becomes the copy's remote-guest list, 27 entries to
  // a block, so that no guest of a longer list is lost.
  void keep_guest_list(ItemRecord &copy, const MessageBody &body) {
    std::vector<RemoteGuest> entries;
    for (const ReceivedGuestBlock &block : body.guests)
      entries.insert(entries.end(), block.entries.begin(), block.entries.end());
    for (std::size_t first = 0; first < entries.size(); first += kGuestsPerBlock) {
      const std::size_t n = std::min<std::size_t>(kGuestsPerBlock, entries.size() - first);
      GuestListHead head{};
      head.length = kGuestListHeadLength;
      head.entry_size = kRemoteGuestLength;
      head.entries = static_cast<std::uint16_t>(n);
      std::vector<std::uint8_t> bytes(sizeof head + n * sizeof(RemoteGuest));
      int people = 0, resources = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const RemoteGuest &g = entries[first + i];
        ++((g.state & kGuestResource) ? resources : people);
        std::memcpy(bytes.data() + sizeof head + i * sizeof g, &g, sizeof g);
      }
      head.people = static_cast<std::uint16_t>(people);
      head.resources = static_cast<std::uint16_t>(resources);
      std::memcpy(bytes.data(), &head, sizeof head);
      if (!ADD_REMOTE_GUEST_BLOCK(s_, copy, bytes)) return;
    }
  }

  // The copy's remote guests who are people here become its local guests.
  void localize(ItemRecord &copy, const OriginatorBlock &block, UserSet fyi) {
    if (copy.remote_list_offset == 0) return;
    UserSet guests{};
    TEST_AND_SET_BIT(guests, a_);
    const std::uint32_t list = copy.remote_list_offset;
    const std::uint8_t answering = copy.moved;
    LOCALIZE_REMOTE_GUESTS(s_, copy, block, guests, fyi, s_.exchange.start_command == kLaptopMode);
    if (copy.remote_list_offset != list || copy.moved != answering) REWRITE_ITEM(s_, a_, copy, &guests);
  }

  void after_add(const ItemRecord &added, bool replaced_duplicate) {
    if (!laptop_or_organiser(s_) && !replaced_duplicate) {
      POST_ACTIVITY(s_, a_, added, 8, 0);
      if ((s_.directory.settings.runtime_options & kOptionGuestEmailCopies) && s_.hooks.send_to_user_email)
        s_.hooks.send_to_user_email(s_, a_, added);
    }
    ItemUpdate update;
    update.operation = kAvailNew;
    APPEND_ITEM_UPDATE(s_, added, update);
  }

  // The addressee's record of the owner and day sequence on the record's last
  // date (or its date).
  std::optional<ItemRecord> old_record(const ItemRecord &r, std::uint8_t sequence) {
    const DosDate on = IS_VALID_DATE(s_.range, r.second_date) ? r.second_date : r.date;
    for (const ItemSlot &slot : day_records(s_, a_, s_.client.item_kind, on))
      if (slot.record.owner == a_ && slot.record.day_sequence == sequence) return slot.record;
    return std::nullopt;
  }

  Session &s_;
  ItemMessage m_;  // a copy: blank sender names are filled in
  const TransferHeader &h_;
  ImportOutcome &out_;
  int a_ = 0;
  int book_ = 0;
  bool resource_busy_ = false;
};

}  // namespace

ReceivingEnd receiving_end(const Session &session) {
  return {session.range, session.directory.settings.time_zone_hours};
}

bool IS_PRIMARY_USER(Session &session) {
  int people = 0;
  for (int n = 1; n <= 1200 && people < 2; ++n)
    if (IS_NUMBER_IN_USE(session, n) && !IS_RESOURCE(session, n)) ++people;
  return people == 1;
}

std::optional<ItemRecord> FIND_MATCHING_ITEM(Session &session, const ItemRecord &record,
                                             std::span<const std::uint8_t> text, int user) {
  const std::size_t length =
      std::min<std::size_t>(std::find(text.begin(), text.end(), std::uint8_t{0}) - text.begin(), kMatchPrefix);
  for (const ItemSlot &slot : day_records(session, user, session.client.item_kind, record.date)) {
    const ItemRecord &r = slot.record;
    if (r.flags & kItemNotice) continue;
    if (session.client.item_kind == kAppointments &&
        (r.start_hour != record.start_hour || r.start_minute != record.start_minute || r.duration != record.duration))
      continue;
    const auto description = description_of(session, r);
    if (description.size() >= length && std::equal(text.begin(), text.begin() + length, description.begin())) return r;
  }
  return std::nullopt;
}

void ADD_CHANGE_NOTICE(Session &session, const ItemRecord &copy, const OriginatorBlock &,
                       const TransferHeader &header) {
  const bool done_task = (session.client.item_kind & 0x7F) == kTasks && (copy.flags & kItemDone);
  const int number = done_task ? 511 : (header.notice_code & kNoticeChanged) ? 510 : 509;
  const std::string_view head = text_by_number(number);
  std::vector<std::uint8_t> text(head.begin(), head.end());
  auto description = description_of(session, copy);
  const auto line_end = std::find_if(description.begin(), description.end(),
                                     [](std::uint8_t c) { return c == 0 || c == '\r' || c == '\n'; });
  text.insert(text.end(), description.begin(),
              description.begin() + std::min<std::ptrdiff_t>(line_end - description.begin(), kNoticeLine));
  const int user = session.client.current_user;
  NewItem notice;
  notice.owner = user;
  notice.date = copy.date;
  notice.second_date = copy.second_date;
  notice.first_date = copy.first_date;
  notice.start_hour = copy.start_hour;
  notice.start_minute = copy.start_minute;
  notice.duration = std::max(1, static_cast<int>(copy.duration.get()));
  notice.flags = kItemNotice;
  notice.description = text;
  notice.serial = NEXT_ITEM_SERIAL(session, user);
  const AddResult added = ADD_ITEM_TO_BOOK(session, notice);
  if (added.status == AddStatus::kAdded) POST_ACTIVITY(session, user, added.record, 8, 0x0100);
}

ImportOutcome apply_item_message(Session &session, int user, const ItemMessage &message, const ImportOptions &options) {
  ImportOutcome out;
  if (message.bodies.empty()) return out;
  ImportScope scope(session, user, options.mode);
  Importer(session, message, out).run(user);
  return out;
}

bool MOVE_TO_BAD_DIR(Session &session, const std::string &path, const std::string &reason) {
  const std::string bad = bad_directory(directory_of(path));
  const std::string name = free_name(bad, name_of(path));
  const bool moved = !name.empty() && dosfs::rename(path, bad + "\\" + name).ok();
  append_log_line(bad, now_text(session) + " " + name_of(path) + (moved ? "" : " (not moved)") + ": " + reason);
  return moved;
}

void keep_in_bad_dir(Session &session, const std::string &directory, const std::string &name,
                     std::span<const std::uint8_t> bytes, const std::string &reason) {
  const std::string bad = bad_directory(directory);
  const std::string kept = free_name(bad, name);
  const bool written = !kept.empty() && dosfs::create_whole(bad + "\\" + kept, bytes).ok();
  append_log_line(bad, now_text(session) + " " + name + (written ? " as " + kept : " (not kept)") + ": " + reason);
}

ImportOutcome IMPORT_INCOMING(Session &session, int user, const std::string &given, const ImportOptions &options) {
  ImportOutcome out;
  const std::string path = given.empty() ? BUILD_DATA_PATH(session, kInTray, user) : given;
  auto h = dosfs::open(path, 0x20);
  if (!h.ok()) {
    if (h.error == 2 || h.error == 3) {
      session.ui.show_message(text_by_number(327), {}, MessageKind::kInformation);
      out.not_found = true;
      return out;
    }
    out.result = 0;
    out.fault = "cannot be opened (DOS error " + std::to_string(h.error) + ")";
    return out;
  }
  std::vector<std::uint8_t> bytes;
  {
    const auto size = dosfs::file_size(h.value);
    TransferHeader header{};
    const auto got = dosfs::read(h.value, std::span(reinterpret_cast<std::uint8_t *>(&header), sizeof header));
    if (!size.ok() || !got.ok() || got.value < sizeof header) {
      out.fault = "short header";
      out.events.push_back(ImportEvent::kShortHeader);
    } else if (header.kind & kKindAvailability) {
      // Told by the header alone: an availability file is no message and may be larger than one.
      dosfs::close(h.value);
      take_availability_file(session, path, out);
      return out;
    } else if (size.value <= kLargestMessage && dosfs::seek(h.value, 0, 0).ok()) {
      bytes.resize(size.value);
      const auto all = dosfs::read(h.value, bytes);
      if (!all.ok() || all.value != bytes.size()) bytes.clear();
    } else {
      out.fault = "larger than a message can be";
    }
    dosfs::close(h.value);
  }
  MessageRead read = out.fault ? MessageRead{} : read_item_message(bytes, receiving_end(session));
  if (read.fault) out.fault = read.fault;
  if (read.guests_truncated) out.events.push_back(ImportEvent::kGuestListTruncated);
  // Only a transfer of an empty range is a header alone; any other message without an item is damaged.
  const std::uint16_t kind = read.message.header.kind.get();
  if (!out.fault && read.message.bodies.empty() && (kind & kKindTransfer) != kKindTransfer)
    out.fault = "a header without an item";
  if (!out.fault) {
    auto events = std::move(out.events);
    out = apply_item_message(session, user, read.message, options);
    out.events = std::move(events);
    if (!out.fault) return out;
  }
  out.result = 0;
  MOVE_TO_BAD_DIR(session, path, *out.fault);
  return out;
}

ImportOutcome import_message_file(Session &session, int user, const std::string &path) {
  ImportOutcome out = IMPORT_INCOMING(session, user, path);
  if (out.result == 1 && !out.not_found && !out.fault && FILE_EXISTS(path)) dosfs::remove(path);
  return out;
}

}  // namespace mrv

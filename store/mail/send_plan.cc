/*
 * Decides who gets mail about an item and in which form, then has the files written. The plan
 * functions build lists of OutgoingMail from user records, directory entries and the item's remote
 * guests; the sending functions fill an OutgoingItem and pass both to write_all. Option bits and
 * exchange state in the session, such as notice_sending, steer which addresses are chosen, so they
 * must be set before a plan is made. install_mail_hooks gives the engine its way in. A separate
 * lookup, GET_DIR_DISPLAY_NAME, supplies names and caches the current user's.
 */
#include "store/mail/send_plan.h"

#include <cstring>

#include "store/base/bitmap.h"
#include "store/books/item_lookup.h"
#include "store/books/text_heap.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/items/guest_copies.h"
#include "store/books/book_writer.h"
#include "store/exchange/remote_guest_index.h"
#include "store/mail/mail_paths.h"
#include "store/mail/remote_guests.h"
#include "store/mail/wan_config.h"
#include "store/schedule/avail_update.h"
#include "store/schedule/guest_sets.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv {
namespace {

constexpr std::uint16_t kActing = 0x0008;
constexpr std::uint16_t kFurther = 0x0800;
constexpr std::uint16_t kRemoteBits = 0x1800;
constexpr std::uint16_t kInfoOnly = 0x2000;
constexpr std::uint16_t kForwardBits = 0x4400;
constexpr std::uint16_t kEmailCopy = 0x8000;
constexpr std::uint16_t kCancellation = 0x0100;
// Contains kCancellation's bit: 0x0300 & 0x0100 is not zero, so a bare test for cancellation also
// matches a change.
constexpr std::uint16_t kChange = 0x0300;
constexpr int kLastPerson = 1200;

std::uint16_t options_c(const Session& session) { return session.directory.settings.runtime_options; }
bool wan_on(const Session& session) { return session.directory.settings.wan_exchange; }

// A number of 0 or less gives an all-zero record; its dir_id of 0 in turn gives an all-zero entry
// from dir_entry, so callers can chain the two without tests.
UserRecord user_record(Session& session, int n) {
  UserRecord r{};
  if (n > 0) READ_USER_NAME(session, n, &r, false);
  return r;
}

DirEntry dir_entry(Session& session, std::uint32_t id) {
  DirEntry e{};
  if (id != 0) READ_DIR_ENTRY(session, 0, id, e);
  return e;
}

bool is_peer_user(const DirEntry& e) { return (e.flags & kDirPeerUser) && e.gateway[0] != 0; }

OutgoingMail mail_to(const MailAddress& address, bool native, const DirEntry& entry, std::uint32_t id, int user,
                     std::uint16_t code, bool with_header) {
  OutgoingMail m;
  m.address = address;
  // The gateway found in the address list is overwritten, because the caller alone decides between
  // native and text; empty means text mail.
  m.address.gateway = native ? std::string(kNativeGateway) : std::string();
  if (native && is_peer_user(entry)) m.outbox = std::string(field_text(entry.gateway));
  m.dir_id = id;
  m.user = user;
  m.header_name = with_header ? std::string(field_text(entry.name)) : std::string();
  m.code = code;
  return m;
}

// The first address of the entry's e-mail list as a text mail, when it has a name part.
std::optional<OutgoingMail> email_copy(Session& session, int user, std::uint16_t code) {
  const UserRecord r = user_record(session, user);
  const DirEntry e = dir_entry(session, r.dir_id.get());
  const auto list = mail_addresses(session, std::string(field_text(e.email_address)));
  if (list.empty() || list.front().name.empty()) return std::nullopt;
  OutgoingMail m;
  m.address = list.front();
  m.address.gateway = std::string(kTextMailOutbox);
  m.dir_id = r.dir_id.get();
  m.user = user;
  m.code = code;
  return m;
}

WanSendCount write_all(Session& session, const OutgoingItem& what, const std::vector<OutgoingMail>& plan) {
  WanSendCount count;
  // A failed file does not stop the others; it only leaves written below planned.
  for (const OutgoingMail& m : plan) {
    ++count.planned;
    if (WRITE_OUTGOING_ITEM(session, what, m)) ++count.written;
  }
  return count;
}

// The switch that says a change notice is being sent, off again however the sending ends.
class NoticeSendingScope {
 public:
  explicit NoticeSendingScope(ExchangeState& s) : s_(s) { s_.notice_sending = true; }
  // ChangeNoticeSwitch stays for the removal's synchronisation record, written after the mail; its callers
  // clear it.
  ~NoticeSendingScope() { s_.notice_sending = false; }
  // A copy would switch notice_sending off as soon as the first of the two was destroyed.
  NoticeSendingScope(const NoticeSendingScope&) = delete;
  NoticeSendingScope& operator=(const NoticeSendingScope&) = delete;

 private:
  ExchangeState& s_;
};

// Drops unused numbers, resources, the current user and the owner; the owner has his own step in
// plan_change_notice.
UserSet notice_guests(Session& session, const ItemRecord& item, const UserSet& given) {
  UserSet out{};
  for (int n = 1; n <= kLastPerson; ++n)
    if (TEST_BIT(given.bits, n) && IS_NUMBER_IN_USE(session, n) && !IS_RESOURCE(session, n) &&
        n != session.client.current_user && n != item.owner)
      TEST_AND_SET_BIT(out, n);
  return out;
}

// The withdrawn item leaves the published availability of its owner and its guests (the FYI guests, who
// were never busy with it, apart).
void publish_removal(Session& session, const ItemRecord& item, const UserSet* guests) {
  ItemUpdate update;
  update.operation = kAvailRemoved;
  UserSet fyi{};
  if (guests) {
    fyi = FILTER_GUESTS_BY_COPY(session, item, *guests);
    // The same set stands as before and after, since the guest list is not what changes. The
    // pointers refer to data that must live until APPEND_ITEM_UPDATE returns.
    update.previous_guests = update.new_guests = guests;
    update.previous_fyi = update.new_fyi = &fyi;
  }
  APPEND_ITEM_UPDATE(session, item, update);
}

}  // namespace

// Two passes: the local users in the guest set, then the remote guests of the item. In the re-send
// mode the first pass is skipped and the second takes only keys marked kKeyByActingUser.
std::vector<OutgoingMail> plan_item_over_wan(Session& session, const ItemRecord& item, const UserSet& guests,
                                             std::uint16_t code, int mode) {
  std::vector<OutgoingMail> plan;
  if (!wan_on(session)) return plan;
  const std::uint16_t c = options_c(session);
  const int current = session.client.current_user;
  const UserSet expanded = EXPAND_GROUPS(session, item.owner, guests);
  if (!(mode & kResendMode)) {
    for (int n = 1; n <= kLastPerson; ++n) {
      if (!TEST_BIT(expanded.bits, n) || !IS_NUMBER_IN_USE(session, n)) continue;
      const bool self = n == current;
      if (self && !(c & kOptionOwnEmailCopy)) continue;
      const UserRecord r = user_record(session, n);
      const bool mail_only = r.flags & kUserMailOnly;
      const bool forwards = r.flags & kUserForwarded;
      if (!mail_only && !forwards && !(c & kOptionGuestEmailCopies) && !self) continue;
      std::uint16_t base = code;
      if (session.client.acting_user) base |= kActing;
      if (TEST_BIT(session.edit.info_guests.bits, n)) base |= kInfoOnly;
      const DirEntry e = dir_entry(session, r.dir_id.get());
      const auto list = mail_addresses(session, std::string(field_text(e.address)));
      // A mail-only user gets just his first address. Anyone else starts at the second, so with
      // three addresses he gets indexes 1 and 2, and a base of 0x0400 goes out as 0x0C00.
      for (std::size_t i = mail_only ? 0 : 1; i < list.size() && (!mail_only || i == 0); ++i) {
        if (list[i].name.empty()) continue;
        const std::uint16_t at = i > 0 ? static_cast<std::uint16_t>(base | kFurther) : base;
        plan.push_back(mail_to(list[i], i == 0 && is_peer_user(e), e, r.dir_id.get(), n, at, true));
      }
      if ((c & kOptionGuestEmailCopies) || (self && (c & kOptionOwnEmailCopy)))
        if (auto m = email_copy(session, n, kEmailCopy)) plan.push_back(*m);
    }
  }
  for (const MailRemoteGuest& g : mail_remote_guests(session, item)) {
    if ((mode & kResendMode) && !(g.flags & kKeyByActingUser)) continue;
    const DirEntry e = dir_entry(session, g.dir_id);
    // An entry tied to a user number is a local user, not a remote address; take_in_local_guests
    // deals with those during an import's re-send.
    if (e.user != 0) continue;
    std::uint16_t at = static_cast<std::uint16_t>(code | kRemoteBits);
    // A guest who was never sent the item has no earlier copy to replace. With code 0x0400 a guest
    // already sent it gets 0x1C00, a new one 0x1800, and a new one taken out 0x1900.
    if (!(g.flags & kKeySent)) at &= static_cast<std::uint16_t>(~kNoticeReplaces);
    if (g.flags & kKeyTakenOut) at |= kCancellation;
    if (g.flags & kKeyInformationOnly) at |= kInfoOnly;
    for (const MailAddress& a : mail_addresses(session, std::string(field_text(e.address))))
      if (!a.name.empty()) plan.push_back(mail_to(a, is_peer_user(e), e, g.dir_id, 0, at, true));
  }
  return plan;
}

// The import's re-send: an entry of the item's remote guests that belongs to a local user is no mail address.
// His key leaves the stored list and, unless he is a guest already, he becomes one here (for information only
// when his key was), with his copy. In the re-send mode only the newly added keys are looked at. The guest set
// as it now stands; `item` as its book now holds it.
UserSet take_in_local_guests(Session& session, ItemRecord& item, const UserSet& guests, int mode) {
  if (!session.exchange.import_resend) return guests;
  UserSet now = guests;
  UserSet fyi_added{};
  std::vector<std::uint32_t> taken;
  for (const MailRemoteGuest& g : mail_remote_guests(session, item)) {
    if ((mode & kResendMode) && !(g.flags & kKeyByActingUser)) continue;
    const int user = dir_entry(session, g.dir_id).user;
    if (user < 1 || user > kLastPerson || !IS_NUMBER_IN_USE(session, user)) continue;
    // Noted before the next test: the key must leave the remote list even when its user is the
    // owner or a guest already.
    taken.push_back(g.dir_id);
    if (user == item.owner || TEST_BIT(now.bits, user)) continue;
    TEST_AND_SET_BIT(now, user);
    if (g.flags & kKeyInformationOnly) TEST_AND_SET_BIT(fyi_added, user);
  }
  if (taken.empty()) return guests;
  // Copies are handed out only when somebody was really added; otherwise just the keys are
  // removed.
  if (std::memcmp(now.bits, guests.bits, sizeof now.bits) != 0) {
    item.flags = static_cast<std::uint16_t>(item.flags | kItemHasGuests);
    std::vector<std::uint8_t> text(item.description_length.get());
    if (!text.empty() && !READ_ITEM_TEXT(session, item.owner, item.description_offset.get(), text,
                                         session.client.item_kind & 0x7F))
      text.clear();
    // The owner is added in a separate copy, so the returned set is not changed by it.
    UserSet owner_too = now;
    TEST_AND_SET_BIT(owner_too, item.owner);
    // Information-only marks of the old guests come from their copies; those of the new guests are
    // known only from their keys and are merged in.
    UserSet fyi = FILTER_GUESTS_BY_COPY(session, item, guests);
    for (std::size_t i = 0; i < sizeof fyi.bits; ++i) fyi.bits[i] |= fyi_added.bits[i];
    Distribution d;
    d.fyi = &fyi;
    d.identity_offset = item.description_offset;
    DISTRIBUTE_TO_GUESTS(session, item.owner, item, guests, owner_too, text, d);
    REWRITE_ITEM(session, item.owner, item, &owner_too);
  }
  // Stands outside the block above: keys of the owner and of existing guests must go too.
  take_out_remote_guests(session, item, taken);
  return now;
}

WanSendCount SEND_ITEM_OVER_WAN(Session& session, const ItemRecord& item, const UserSet& given, std::uint16_t code,
                                const std::optional<ReplacedCopy>& replaced, int mode) {
  if (!wan_on(session)) return {};
  WaitCursor wait(session.ui);
  // A local copy, because take_in_local_guests may change the record and the caller's is const.
  ItemRecord sent = item;
  const UserSet guests = take_in_local_guests(session, sent, given, mode);
  const UserSet expanded = EXPAND_GROUPS(session, sent.owner, guests);
  OutgoingItem what;
  what.item = &sent;
  what.guests = &expanded;
  what.replaced = replaced;
  return write_all(session, what, plan_item_over_wan(session, sent, guests, code, mode));
}

// Handles two directions. An item that is a notice, or neither owned by the current user nor
// stored with an originator, can only go on to the user's further addresses. Any other goes first
// to one party: the entry in dir_id, or the originator found through the stored block; with
// neither, nothing is planned.
std::vector<OutgoingMail> plan_forward_to_mail_addresses(Session& session, int user, const ItemRecord& item,
                                                         std::uint16_t code, std::uint32_t dir_id, int number) {
  std::vector<OutgoingMail> plan;
  if (!wan_on(session)) return plan;
  const bool stored = item.originator_offset != 0;
  const bool own = item.owner == session.client.current_user;
  const bool forwards = user_record(session, user).flags & kUserForwarded;
  bool forward = false;
  std::string origin_server;
  MailAddress written;
  if ((!stored && !own) || (item.flags & kItemNotice)) {
    if (forwards) {
      forward = true;
      code |= kForwardBits;
    }
  } else {
    OriginatorBlock block{};
    // A dir_id from the caller wins; the stored block is read only without one. If that read fails
    // the block stays zero, the server name is empty and no directory search is made.
    if (dir_id == 0 && stored) {
      std::vector<std::uint8_t> bytes(sizeof block);
      if (READ_ITEM_TEXT_SCRAMBLED(session, user, item.originator_offset.get(), bytes))
        std::memcpy(&block, bytes.data(), sizeof block);
      origin_server = std::string(field_text(block.gateway_name));
      if (!origin_server.empty()) {
        std::string address = origin_server;
        DirFindOptions exact;
        // Name and gateway are both set to be matched, so that a namesake on another server is not
        // taken.
        exact.exact_name = true;
        exact.match_gateway_field = true;
        dir_id = FIND_DIR_NAME(session, 0, nullptr, std::string(field_text(block.owner_name)), &address, exact);
      }
    }
    std::vector<MailAddress> list;
    if (dir_id != 0) {
      const DirEntry e = dir_entry(session, dir_id);
      list = mail_addresses(session, std::string(field_text(e.address)));
      if (!list.empty() && !list.front().name.empty())
        plan.push_back(mail_to(list.front(), is_peer_user(e), e, dir_id, number, code, true));
    } else if (stored) {
      list = mail_addresses(session, std::string(field_text(block.owner_address)));
      if (!list.empty() && !list.front().name.empty()) {
        // No directory entry was found, so the mail is built from the stored address and keeps the
        // gateway parsed from it; dir_id and outbox stay empty.
        OutgoingMail m;
        m.address = list.front();
        m.header_name = std::string(field_text(block.owner_name));
        m.code = code;
        m.user = number;
        plan.push_back(m);
      }
      forward = forwards;
    }
    if (!list.empty()) written = list.front();
  }
  // An item that came from another server is not forwarded to this user's further addresses.
  if (forward && !(item.flags2 & kItem2Remote)) {
    const UserRecord r = user_record(session, user);
    const DirEntry e = dir_entry(session, r.dir_id.get());
    const auto list = mail_addresses(session, std::string(field_text(e.address)));
    // Bits 0x0005 are cleared and kFurther is set: code 0x0005 became 0x4405 in the notice branch
    // and leaves here as 0x4C00.
    const auto further = static_cast<std::uint16_t>((code & ~0x0005) | kFurther);
    for (std::size_t i = 1; i < list.size(); ++i) {
      // Skips an address on the originator's own server, so the item is not sent back to where it
      // came from. In the notice branch origin_server is empty, so only nameless addresses drop
      // out.
      if (list[i].name.empty() || (list[i].name == origin_server && list[i].server == written.server)) continue;
      plan.push_back(mail_to(list[i], false, e, r.dir_id.get(), user, further, true));
    }
  }
  return plan;
}

void FORWARD_TO_MAIL_ADDRESSES(Session& session, int user, const ItemRecord& item, std::uint16_t code,
                               std::uint32_t dir_id, int number, std::optional<std::span<const std::uint8_t>> text) {
  OutgoingItem what;
  what.item = &item;
  what.text = text;
  what.change_notice = session.exchange.notice_sending;
  write_all(session, what, plan_forward_to_mail_addresses(session, user, item, code, dir_id, number));
}

std::vector<OutgoingMail> plan_forward_address(Session& session, int user, std::uint16_t code) {
  // Outside a notice only answers are copied: code 0x0002 or 0x0004 with the option on passes,
  // 0x0001 does not. The WAN switch is not asked here.
  const bool answer_copy = (options_c(session) & kOptionAnswerCopies) && (code & 0x0006);
  if (!session.exchange.notice_sending && !answer_copy) return {};
  auto m = email_copy(session, user, code);
  return m ? std::vector<OutgoingMail>{*m} : std::vector<OutgoingMail>{};
}

void SEND_TO_FORWARD_ADDRESS(Session& session, const ItemRecord& item, int user, std::uint16_t code,
                             std::optional<std::span<const std::uint8_t>> text, ForwardOrigin origin) {
  OutgoingItem what;
  what.item = &item;
  what.text = text;
  what.change_notice = session.exchange.notice_sending;
  // The remote originator stands as sender only for an answer of a batch run whose entry is in
  // use; otherwise both sender fields keep their defaults and the subject names the current user.
  if (origin.block != nullptr && origin.batch && (code & 0x0006)) {
    const std::uint32_t reference = origin.block->addressee_dir_id.get();
    DirEntry e{};
    if (read_entry_in_use(session, reference, e)) {
      what.sender_dir_id = reference;
      what.sender_name = std::string(field_text(origin.block->sender_name));
    }
  }
  write_all(session, what, plan_forward_address(session, user, code));
}

void SEND_TO_USER_EMAIL(Session& session, int user, const ItemRecord& item) {
  OutgoingItem what;
  what.item = &item;
  // Unlike SEND_TO_FORWARD_ADDRESS this asks no option or state; an address with a name part is
  // enough.
  if (auto m = email_copy(session, user, 0)) write_all(session, what, {*m});
}

std::vector<OutgoingMail> plan_change_notice(Session& session, const ItemRecord& item, const UserSet& given) {
  std::vector<OutgoingMail> plan;
  const std::uint16_t code = session.exchange.change_notice ? kChange : kCancellation;
  const std::uint16_t c = options_c(session);
  // plan_forward_address returns nothing for these codes unless notice_sending is on, so it is
  // switched on for the planning and set back to its earlier value at the end.
  const bool was_sending = session.exchange.notice_sending;
  session.exchange.notice_sending = true;
  const auto add = [&plan](std::vector<OutgoingMail> more) { plan.insert(plan.end(), more.begin(), more.end()); };
  if (c & kOptionOwnEmailCopy) add(plan_forward_address(session, item.owner, code));
  const UserSet guests = notice_guests(session, item, given);
  for (int n = 1; n <= kLastPerson; ++n) {
    if (!TEST_BIT(guests.bits, n)) continue;
    if (c & kOptionGuestEmailCopies) add(plan_forward_address(session, n, code));
    // For a mail-only guest the addressee goes in as dir_id and number, while the user argument
    // remains the current user.
    const UserRecord r = user_record(session, n);
    if (r.flags & kUserMailOnly)
      add(plan_forward_to_mail_addresses(session, session.client.current_user, item, kCancellation, r.dir_id.get(), n));
  }
  if (item.originator_offset == 0) {
    for (const MailRemoteGuest& g : mail_remote_guests(session, item)) {
      const DirEntry e = dir_entry(session, g.dir_id);
      if (e.user != 0) continue;
      const auto list = mail_addresses(session, std::string(field_text(e.address)));
      if (list.empty() || list.front().name.empty()) continue;
      add(plan_forward_to_mail_addresses(session, session.client.current_user, item, code, g.dir_id, 0));
    }
  }
  session.exchange.notice_sending = was_sending;
  return plan;
}

void SEND_CHANGE_NOTICE(Session& session, const ItemRecord& item, std::span<const std::uint8_t> text) {
  UserSet given{};
  const bool has_guests = (item.flags & kItemHasGuests) != 0;
  if (has_guests)
    if (auto set = READ_ITEM_GUESTS(session, item)) given = *set;
  publish_removal(session, item, has_guests ? &given : nullptr);
  // The plan comes before the scope object because plan_change_notice sets and restores the switch
  // itself; the scope then keeps it on while the files are written.
  const std::vector<OutgoingMail> plan = plan_change_notice(session, item, given);
  NoticeSendingScope sending(session.exchange);
  OutgoingItem what;
  what.item = &item;
  what.text = text;
  what.change_notice = true;
  write_all(session, what, plan);
}

DisplayName GET_DIR_DISPLAY_NAME(Session& session, int user, std::uint32_t dir_id, bool full) {
  DirStoreState& cache = session.dirstore;
  const bool current = user == session.client.current_user && dir_id == 0;
  // Only the short name of the current user is cached, and it is served until display_name_valid
  // is cleared or the user changes.
  if (!full && current && cache.display_name_valid && cache.display_name_user == user)
    return {cache.display_name, cache.display_name_flags};
  DisplayName out;
  if ((user == 0 || user == -1) && dir_id == 0) {
    out.text = session.directory.settings.gateway_name;
  } else {
    const std::uint32_t id = dir_id != 0 ? dir_id : GET_USER_DIR_ID(session, user);
    const DirEntry e = dir_entry(session, id);
    if (full) out.text = std::string(field_text(e.display_name));
    // The short form always uses the address; the full form falls back to it when the display name
    // is empty.
    if (out.text.empty()) out.text = std::string(field_text(e.address));
    out.flags = id != 0 ? e.flags.get() : 0;
  }
  if (!full && current) {
    cache.display_name = out.text;
    cache.display_name_flags = out.flags;
    cache.display_name_user = user;
    cache.display_name_valid = true;
  }
  return out;
}

void install_mail_hooks(EngineHooks& hooks) {
  hooks.send_item_over_wan = [](Session& session, const ItemRecord& item, const UserSet& guests,
                                const AvailChange* change) {
    std::optional<ReplacedCopy> replaced;
    // A change record makes the message a replacement: it supplies the old copy's place and
    // selects kNoticeReplaces; without one the code is 0.
    if (change)
      replaced = ReplacedCopy{change->previous_offset.get(), change->previous_length.get(), change->previous_day_sequence};
    // The import sets the mode while it sends an item on to the guests a received list added.
    SEND_ITEM_OVER_WAN(session, item, guests, change ? kNoticeReplaces : 0, replaced, session.exchange.wan_send_mode);
  };
  hooks.send_cancellation = [](Session& session, const ItemRecord& item, std::span<const std::uint8_t> text) {
    SEND_CHANGE_NOTICE(session, item, text);
  };
  hooks.forward_to_mail_addresses = [](Session& session, const ItemRecord& item, int code) {
    // With dir_id and number 0 the addressee is looked up from the item's stored originator, if it
    // has one.
    FORWARD_TO_MAIL_ADDRESSES(session, session.client.current_user, item, static_cast<std::uint16_t>(code), 0, 0);
  };
  hooks.ensure_local_server = [](Session& session) { ENSURE_LOCAL_SERVER(session); };
  hooks.send_to_forward_address = [](Session& session, const ItemRecord& item, int user, int code) {
    SEND_TO_FORWARD_ADDRESS(session, item, user, static_cast<std::uint16_t>(code));
  };
  hooks.send_to_user_email = [](Session& session, int user, const ItemRecord& item) {
    SEND_TO_USER_EMAIL(session, user, item);
  };
}

}  // namespace mrv

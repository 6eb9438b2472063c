/*
 * Turns one planned message into bytes and places them as a new file in an outbox folder.
 * WRITE_OUTGOING_ITEM chooses the form: a raw header plus item body when the target passes
 * is_known_peer, otherwise the output of text_mail_bytes. Both forms use the same guest set and
 * end in write_mail_file, which finds the name. COPY_FILE_TO_OUTBOX applies the same peer test and
 * the same writer to a file already on disk. Each message is built completely in memory before its
 * file is created.
 */
#include "store/mail/outgoing_item.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "store/base/bitmap.h"
#include "store/base/kept_value.h"
#include "store/books/text_heap.h"
#include "store/directory/dir_lookup.h"
#include "store/files/file_layer.h"
#include "store/mail/mail_paths.h"
#include "store/mail/phone_message.h"
#include "store/mail/text_mail.h"
#include "store/mail/remote_guests.h"
#include "store/users/user_records.h"

namespace mrv {
namespace {

constexpr std::size_t kCopyBlock = 5120;
constexpr std::size_t kMiscoutHeader = 512;
// Names run from M0000001 to M001869F (99,999 in hex); when all are taken, write_mail_file gives
// up.
constexpr int kMostNames = 100000;

int base_kind(const Session& session) { return session.client.item_kind & 0x7F; }

template <typename Record>
void append(std::vector<std::uint8_t>& out, const Record& r) {
  // Copies the object's raw memory, so Record must be a plain fixed-layout struct without
  // pointers.
  const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
  out.insert(out.end(), p, p + sizeof r);
}

UserSet guests_without_sender(const Session& session, const OutgoingItem& what) {
  UserSet set{};
  if (what.guests && (what.item->flags & kItemHasGuests)) set = *what.guests;
  const int user = session.client.current_user;
  // The range test keeps a user number of 0 or one past the last from reaching the bitmap.
  if (user >= 1 && user <= kLastUserNumber) CLEAR_BIT_IF_SET(set, user);
  return set;
}

std::vector<std::uint8_t> description(Session& session, const OutgoingItem& what) {
  if (what.text) return {what.text->begin(), what.text->end()};
  const ItemRecord& item = *what.item;
  // Text beyond kDescriptionBuffer is cut here, and a failed read gives an empty description
  // rather than stopping the mail.
  std::vector<std::uint8_t> t(std::min<std::size_t>(item.description_length.get(), kDescriptionBuffer));
  if (t.empty() || !READ_ITEM_TEXT(session, item.owner, item.description_offset.get(), t, base_kind(session)))
    return {};
  return t;
}

}  // namespace

std::optional<std::string> write_mail_file(const std::string& directory, std::span<const std::uint8_t> bytes) {
  for (int n = 1; n < kMostNames; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "M%07X", n);
    const std::string path = directory + "\\" + name;
    if (FILE_EXISTS(path)) continue;
    const dosfs::Status made = dosfs::create_whole(path, bytes);
    if (made.ok()) return path;
    // Error 80 alone moves on to the next number; any other failure ends the search at once
    // instead of being repeated for up to 99,999 names.
    if (made.error != 80) return std::nullopt;
  }
  return std::nullopt;
}

bool is_known_peer(Session& session, const std::string& name) {
  if (!is_gateway_name(name) || name == session.directory.settings.gateway_name) return false;
  // Servers are keyed in the server-name index; an entry made without the selector stands in the other.
  const KeptValue<bool> kept(session.opener.use_sname_index);
  for (bool servers : {true, false}) {
    // FIND_DIR_ID_BY_NAME takes no index argument, so the choice goes through the session; kept
    // restores the earlier choice on both returns.
    session.opener.use_sname_index = servers;
    if (FIND_DIR_ID_BY_NAME(session, name) != 0) return true;
  }
  return false;
}

std::vector<std::uint8_t> text_mail_bytes(Session& session, const OutgoingItem& what, const OutgoingMail& mail) {
  UserRecord sender{};
  READ_USER_NAME(session, session.client.current_user, &sender, false);
  const ItemRecord& item = *what.item;
  const std::string subject =
      BUILD_NOTICE_SUBJECT(session, item, mail.code, what.sender_name.value_or(std::string(field_text(sender.name))));
  std::vector<std::uint8_t> text = description(session, what);
  // Only the item's own description is converted from a phone record; a notice text given in
  // what.text is taken as it stands.
  if ((item.flags2 & kItem2EntryForm) && !what.text) text = PHONE_MESSAGE_TO_LINES(session, text);
  const UserSet guests = guests_without_sender(session, what);
  MailBody body;
  body.item = &item;
  body.description = text;
  body.addressee = mail.user;
  body.dir_id = mail.dir_id;
  body.notice_code = mail.code;
  // The body holds the address of this local set, so the set must outlive the RENDER_ITEM_AS_TEXT
  // call below.
  body.guests = &guests;
  body.remote_guests = mail_remote_guests(session, item);
  body.change_notice = what.change_notice;
  body.sender_dir_id = what.sender_dir_id;
  const std::string all = WRITE_MAIL_ENVELOPE(session, mail.address.name, subject) + RENDER_ITEM_AS_TEXT(session, body);
  return {all.begin(), all.end()};
}

std::optional<std::string> WRITE_OUTGOING_ITEM(Session& session, const OutgoingItem& what, const OutgoingMail& mail) {
  const ItemRecord& item = *what.item;
  std::vector<std::uint8_t> bytes;
  std::optional<std::string> outbox;
  // The outbox field wins over the address name: outbox SOUTH with address name JAN is checked and
  // filed as SOUTH.
  const std::string peer = mail.outbox.empty() ? mail.address.name : mail.outbox;
  if (mail.native() && is_known_peer(session, peer)) {
    outbox = MAKE_OUTBOX_DIR(session, peer);
    const TransferHeader h = BUILD_MESSAGE_HEADER(session, &item, kKindOtherServer, mail.code, mail.header_name);
    append(bytes, h);
    const UserSet guests = guests_without_sender(session, what);
    BodyOptions options;
    options.text = what.text;
    options.guests = &guests;
    options.notice_code = mail.code;
    options.dir_id = mail.dir_id;
    options.number = static_cast<std::uint16_t>(mail.user);
    // The earlier copy is named only when the code says this message replaces one; otherwise
    // what.replaced is ignored.
    if (mail.code & kNoticeReplaces) options.replaced = what.replaced;
    options.whole_blocks = true;
    const auto body = WRITE_ITEM_BODY(session, session.client.current_user, item, options);
    bytes.insert(bytes.end(), body.begin(), body.end());
  } else {
    if (mail.native())
      session.journal.note("mail: \"" + mail_line_value(peer) + "\" is no known peer installation; sent as text mail");
    outbox = MAKE_OUTBOX_DIR(session, kTextMailOutbox);
    bytes = text_mail_bytes(session, what, mail);
  }
  if (!outbox) return std::nullopt;
  auto written = write_mail_file(*outbox, bytes);
  if (!written) session.journal.note("mail: no file could be written in " + *outbox);
  return written;
}

bool COPY_FILE_TO_OUTBOX(Session& session, const std::string& path, const MailAddress& address, std::uint16_t kind) {
  if (address.name == session.directory.settings.gateway_name) return true;
  if (!is_known_peer(session, address.name)) {
    session.journal.note("miscout: \"" + mail_line_value(address.name) + "\" is no known peer installation");
    return false;
  }
  auto h = dosfs::open(path, 0x20);
  if (!h.ok()) return false;
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> block(kCopyBlock);
  for (;;) {
    const auto got = dosfs::read(h.value, block);
    if (!got.ok()) {
      dosfs::close(h.value);
      return false;
    }
    // A read of zero bytes is the end of the file. Blocks are appended by their count, so 6,000
    // bytes can come as 5,120 and 880.
    if (got.value == 0) break;
    bytes.insert(bytes.end(), block.begin(), block.begin() + got.value);
  }
  dosfs::close(h.value);
  // What follows the local 512-byte header goes behind a header of the kind alone: the local header's
  // address list and entry id mean nothing to the peer.
  std::vector<std::uint8_t> copy(128, 0);
  // Low byte first: kind 0x8000 is stored as 0x00, 0x80.
  copy[0] = static_cast<std::uint8_t>(kind);
  copy[1] = static_cast<std::uint8_t>(kind >> 8);
  // A 1,500-byte file becomes 128 + 988 = 1,116 bytes; one of 512 bytes or fewer becomes the bare
  // 128-byte header.
  if (bytes.size() > kMiscoutHeader) copy.insert(copy.end(), bytes.begin() + kMiscoutHeader, bytes.end());
  bytes = std::move(copy);
  const auto outbox = MAKE_OUTBOX_DIR(session, address.name);
  return outbox && write_mail_file(*outbox, bytes).has_value();
}

}  // namespace mrv

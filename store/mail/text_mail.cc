/*
 * Renders an item as the plain text of a mail: the envelope lines, the body with its people, time,
 * description, guests and conflicts, and the tag that identifies the item. RENDER_ITEM_AS_TEXT
 * drives the other renderers but not the envelope, which is built separately. It assembles a head,
 * a list of optional middle parts and a tail, and gives up middle parts first when the body would
 * grow past its limit. Texts are fetched by number from the text table, and the kind of item comes
 * from the session, not from the record.
 */
#include "store/mail/text_mail.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "store/base/bitmap.h"
#include "store/base/key_letters.h"
#include "store/base/text_format.h"
#include "store/base/texts.h"
#include "store/books/overlaps.h"
#include "store/books/text_heap.h"
#include "store/dates/dates.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dirstr.h"
#include "store/exchange/day_records.h"
#include "store/exchange/item_id_tag.h"
#include "store/mail/address_list.h"
#include "store/mail/wan_config.h"
#include "store/users/name_lookup.h"
#include "store/users/name_table.h"
#include "store/users/user_records.h"

namespace mrv {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kGuestNameWidth = 18;
constexpr std::size_t kConflictText = 38;
constexpr int kMostConflicts = 3;
constexpr int kLastPerson = 1200;
// Bits 0x0002 to 0x0010. Code 0x0007 is an answer since 0x0006 remains under the mask; 0x0001 and
// 0x0400 leave nothing and are not.
constexpr std::uint16_t kAnswerBits = 0x001E;

std::string text(int number) { return std::string(text_by_number(number)); }

// Bit 0x80 is masked off so the result compares directly with the kind constants.
int base_kind(const Session& session) { return session.client.item_kind & 0x7F; }


// A keyword of the reply parser inside a text loses its colon.
std::string neutralised(std::string line) {
  for (std::string_view keyword : {kItemIdKeyword, kRsvpKeyword}) {
    // Adding the length to the position, rather than subtracting it from the line's size, keeps a
    // line shorter than the keyword from wrapping the unsigned bound.
    for (std::size_t at = 0; at + keyword.size() <= line.size(); ++at) {
      bool same = true;
      for (std::size_t i = 0; i < keyword.size() && same; ++i)
        same = std::toupper(static_cast<unsigned char>(line[at + i])) ==
               std::toupper(static_cast<unsigned char>(keyword[i]));
      if (same) line[at + keyword.size() - 1] = ' ';
    }
  }
  return line;
}

// Splits at zero bytes into at most nine lines. Empty lines count towards the nine and are skipped
// only when printed: "A", 0, 0, "B" gives three lines, the middle one empty.
std::vector<std::string> description_lines(std::span<const std::uint8_t> description) {
  std::vector<std::string> lines;
  auto at = description.begin();
  while (at != description.end() && lines.size() < 9) {
    const auto end = std::find(at, description.end(), std::uint8_t{0});
    lines.emplace_back(at, end);
    at = end == description.end() ? end : end + 1;
  }
  return lines;
}

// Gives an empty description both for length zero, where nothing is read, and for a failed read.
std::vector<std::uint8_t> description_of(Session& session, const ItemRecord& item) {
  std::vector<std::uint8_t> t(item.description_length.get());
  if (t.empty() || !READ_ITEM_TEXT(session, item.owner, item.description_offset.get(), t, base_kind(session)))
    return {};
  return t;
}

std::string user_name(Session& session, int n, std::uint32_t* dir_id = nullptr) {
  UserRecord r{};
  READ_USER_NAME(session, n, &r, false);
  if (dir_id) *dir_id = r.dir_id.get();
  return std::string(field_text(r.name));
}

}  // namespace


bool is_answer_code(std::uint16_t notice_code) { return (notice_code & kAnswerBits) != 0; }



std::string WRITE_MAIL_ENVELOPE(Session& session, std::string_view to, std::string_view subject,
                                const MailAttachment* attachment) {
  std::string e = "FROM:" + mail_line_value(session.directory.settings.gateway_name) + "\n";
  e += "TO:" + mail_line_value(to) + "\n";
  e += "SUBJECT:" + mail_line_value(subject) + "\n";
  if (attachment) {
    // Only the part after the last backslash is sent, so the local folder stays out of the mail; a
    // path without one goes whole.
    const auto cut = attachment->path.find_last_of('\\');
    e += "ATTACHMENT:" + mail_line_value(cut == std::string::npos ? attachment->path : attachment->path.substr(cut + 1)) +
         " " + std::to_string(attachment->number) + "\n";
  }
  // No line end follows the last label, so whatever the caller appends starts on the same line.
  return e + "TEXT:";
}

// A positive user takes name and resource state from the user's records, any other number from the
// directory entry. An empty result means the selector excludes this sort of guest, which the guest
// loops rely on to skip him.
std::string APPEND_GUEST_LINE(Session& session, int user, std::uint32_t dir_id, std::uint32_t selector) {
  std::string name;
  bool resource = false;
  if (user > 0) {
    resource = IS_RESOURCE(session, user);
    std::uint32_t own = 0;
    name = user_name(session, user, &own);
    // An id passed in wins over the user's own entry, so the address can come from a different
    // entry than the name.
    if (dir_id == 0) dir_id = own;
  }
  DirEntry entry{};
  if (dir_id != 0 && !read_entry_in_use(session, dir_id, entry)) dir_id = 0;
  if (user <= 0) {
    resource = (entry.flags & kDirResource) != 0;
    name = std::string(field_text(entry.name));
  }
  if (!(selector & (resource ? kSelectResources : kSelectPeople))) return {};
  name = mail_line_value(name.substr(0, kGuestNameWidth));
  // Pads to the fixed width so the "> " lines up: "ANN" is followed by 15 blanks.
  name.resize(kGuestNameWidth, ' ');
  const std::string email = dir_id != 0 ? mail_line_value(std::string(field_text(entry.email_address))) : std::string();
  return name + "> " + email + std::string(kCrLf);
}

std::string APPEND_ITEM_ID_TAG(const ItemRecord& item, int user, std::uint32_t dir_id) {
  ItemIdTag tag;
  tag.description_offset = item.description_offset.get();
  tag.owner = item.owner.get();
  tag.user = static_cast<std::uint16_t>(user);
  tag.date = item.date;
  tag.dir_id = dir_id;
  return format_item_id_tag(tag);
}

std::string APPEND_CONFLICT_LINES(Session& session, const ItemRecord& item, int user) {
  // Information-only items and addressees without a local user number get no conflict list.
  if ((item.flags2 & kItem2Fyi) || user <= 0) return {};
  std::string out;
  int listed = 0;
  for (const ItemSlot& slot : day_records(session, user, session.client.item_kind, item.date)) {
    const ItemRecord& other = slot.record;
    // Owner and description offset together identify an item, so this skips the addressee's own
    // copy of it.
    if (other.owner == item.owner && other.description_offset == item.description_offset) continue;
    if (!ITEMS_OVERLAP(item, other)) continue;
    if (listed == 0) out += text(336) + std::string(kCrLf);
    const auto d = description_of(session, other);
    std::string first(d.begin(), std::find(d.begin(), d.end(), std::uint8_t{0}));
    // A description starting with an asterisk is replaced by a fixed text, keeping its wording out
    // of the mail.
    if (!first.empty() && first[0] == '*') first = text(458);
    out += "  " + FORMAT_ITEM_WHEN(session, other) + text(331) + " " +
           neutralised(mail_line_value(first.substr(0, kConflictText))) + std::string(kCrLf);
    out += " " + APPEND_ITEM_ID_TAG(other, user, 0) + std::string(kCrLf) + std::string(kCrLf);
    if (++listed == kMostConflicts) break;
  }
  return out;
}

std::string RENDER_ITEM_AS_TEXT(Session& session, const MailBody& b) {
  const ItemRecord& item = *b.item;
  const bool answer = is_answer_code(b.notice_code);
  const int kind = base_kind(session);
  std::string head = std::string(kCrLf);
  // The owner's number of an item from another server is no user here: its answer names the addressee.
  if (answer && !b.change_notice && !(item.flags2 & kItem2Remote))
    head += "  " + text(526) + APPEND_GUEST_LINE(session, item.owner, 0, kSelectPeople | kSelectResources);
  else
    head += "  " + text(526) + APPEND_GUEST_LINE(session, b.addressee, b.dir_id, kSelectPeople | kSelectResources);
  int from = answer ? session.client.current_user : item.owner.get();
  // A change notice names the former owner as sender when the item has one.
  if (!answer && b.change_notice && item.former_owner != 0) from = item.former_owner.get();
  const bool forwarded = answer && b.sender_dir_id != 0;
  head += text(663) + " " +
          (forwarded ? APPEND_GUEST_LINE(session, 0, b.sender_dir_id, kSelectPeople | kSelectResources)
                     : APPEND_GUEST_LINE(session, from, 0, kSelectPeople | kSelectResources));
  head += text(664) + " " + FORMAT_ITEM_WHEN(session, item) + std::string(kCrLf);
  head += text(665);
  // Tested before the answer bits, so a code carrying both kinds gets this text.
  if (b.notice_code & 0x0300)
    head += text(138);
  else if (answer)
    head += text(1000);
  head += " " + text(kind == kTasks ? 666 : kind == kENotes ? 667 : 668) + std::string(kCrLf) + std::string(kCrLf);
  if (!answer) {
    for (const std::string& line : description_lines(b.description))
      if (!line.empty()) head += "  " + neutralised(mail_line_value(line)) + std::string(kCrLf);
    head += kCrLf;
  }
  // A forwarded answer is tagged with the sender's directory id and user 0, not with the
  // addressee.
  head += (forwarded ? APPEND_ITEM_ID_TAG(item, 0, b.sender_dir_id) : APPEND_ITEM_ID_TAG(item, b.addressee, b.dir_id)) +
          std::string(kCrLf) + std::string(kCrLf);

  // Kept as separate parts so that the length limit drops whole lines, never half of one.
  std::vector<std::string> middle;
  if (!answer) {
    // Both passes walk the same guests; the selector makes the first list people and the second
    // resources.
    for (int pass = 0; pass < 2; ++pass) {
      const std::uint32_t selector = pass == 0 ? kSelectPeople : kSelectResources;
      middle.push_back(text(pass == 0 ? 660 : 661) + std::string(kCrLf));
      if (b.guests)
        for (int n = 1; n <= kLastPerson; ++n)
          if (TEST_BIT(b.guests->bits, n) && IS_NUMBER_IN_USE(session, n))
            if (auto line = APPEND_GUEST_LINE(session, n, 0, selector); !line.empty()) middle.push_back("  " + line);
      for (const MailRemoteGuest& g : b.remote_guests)
        if (!(g.flags & (kKeyDeclined | kKeyTakenOut)))
          if (auto line = APPEND_GUEST_LINE(session, 0, g.dir_id, selector); !line.empty())
            middle.push_back("  " + line);
      middle.push_back(std::string(kCrLf));
    }
    if (kind == kAppointments) middle.push_back(APPEND_CONFLICT_LINES(session, item, b.addressee) + std::string(kCrLf));
  }
  std::string tail;
  if (answer) tail += text(1002) + GET_KEY_LETTER(session, (item.flags & kItemDeclined) ? 1 : 0) + std::string(kCrLf);
  tail += text(662) + std::string(kCrLf);
  if (const std::string message = LOAD_WAN_MESSAGE(session); !message.empty())
    tail += neutralised(mail_line_value(message)) + std::string(kCrLf);

  std::string body = head;
  for (const std::string& part : middle) {
    // The tail's size is reserved here, so it must be complete before this loop. The first part
    // that does not fit ends the list, even if a later one is shorter.
    if (body.size() + part.size() + tail.size() > kLongestMailBody) break;
    body += part;
  }
  body += tail;
  // Needed when head and tail alone exceed the limit; the cut then falls on the tail's end.
  if (body.size() > kLongestMailBody) body.resize(kLongestMailBody);
  if (!b.length_field) return body;
  char field[8];
  // Counts the body without this field: 812 bytes give "0812" and a line feed.
  std::snprintf(field, sizeof field, "%04zu\n", body.size());
  return field + body;
}

}  // namespace mrv

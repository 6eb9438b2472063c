/*
 * Takes a guest's answer out of a mail text and applies it to the item named there. The text is
 * cut into item tag, answer, note and sender, and the tag's owner and date and the mail's sender
 * are checked before any book is changed. A tag with directory entry 0 names a user of this
 * server, whose own copy is answered; any other entry is looked for among the guests of the
 * owner's item. A returned string is the reason for a refusal, and no value means the answer was
 * applied. The search through the books changes the session's current kind, so the callers keep it
 * and the current user.
 */
#include "store/exchange/rsvp_reply.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "store/base/kept_value.h"
#include "store/base/key_letters.h"
#include "store/books/book_writer.h"
#include "store/books/edit_buffer.h"
#include "store/books/item_lookup.h"
#include "store/directory/dir_lookup.h"
#include "store/directory/dirstr.h"
#include "store/dates/dates.h"
#include "store/exchange/copy_answer.h"
#include "store/exchange/guest_answers.h"
#include "store/exchange/item_id_tag_parse.h"
#include "store/exchange/message_format.h"
#include "store/users/name_table.h"
#include "store/users/namestr_file.h"
#include "store/users/user_records.h"

namespace mrv {
namespace {

// Longer values are cut at these limits, not refused. "Yes, gladly and with pleasure" becomes
// "Yes, gladly and wi", which is enough for `answer_of`, as it reads the first letter alone.
constexpr std::size_t kTagValueLimit = 46;
constexpr std::size_t kAnswerLimit = 18;
// The order in which `find_tagged` tries the books; the first kind that holds the item wins.
constexpr int kKinds[] = {kAppointments, kTasks, kENotes};

bool line_end(char c) { return c == '\r' || c == '\n' || c == 0; }

// The value behind the keyword in the upper-cased search text, at most `limit` characters: up to a blank or the
// line's end, or with `to_line_end` (an answer such as "Yes, gladly") up to the line's end, blanks around it cut.
// Its place in the text goes to `at`.
std::optional<std::string> value_behind(const std::string& upper, const std::string& original, std::string_view keyword,
                                        std::size_t limit, bool to_line_end, std::size_t& at) {
  std::string key(keyword);
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
  // The first occurrence counts, wherever it stands in a line. Upper-casing goes byte by byte, so
  // a place found in `upper` is the same place in `original`, from which the value is cut with its
  // own letters.
  at = upper.find(key);
  if (at == std::string::npos) return std::nullopt;
  std::size_t first = at + key.size();
  // Only a value that runs to the line's end may have blanks before it. For the tag, a blank right
  // behind the keyword gives an empty value and so none.
  if (to_line_end)
    while (first < original.size() && original[first] == ' ') ++first;
  // The limit counts from here, so skipped blanks do not use it up.
  std::size_t end = first;
  while (end < original.size() && end - first < limit && !line_end(original[end]) &&
         (to_line_end || original[end] != ' '))
    ++end;
  while (end > first && original[end - 1] == ' ') --end;
  if (end == first) return std::nullopt;
  return original.substr(first, end - first);
}

// The line above the one that holds `at`, trailing blanks cut.
std::string line_above(const std::string& text, std::size_t at) {
  // The last break before the keyword ends the line above. In "Hello\r\n" followed by the tag at
  // place 7, it is the LF at 6; the CR at 5 is stepped over and "Hello" is left.
  std::size_t start = text.find_last_of("\r\n", at == 0 ? 0 : at - 1);
  if (start == std::string::npos || at == 0) return {};
  // Step over this line's break (CR LF, or LF alone) to the end of the line above.
  std::size_t end = start;
  if (text[end] == '\n' && end > 0 && text[end - 1] == '\r') --end;
  // When the text begins with the break, `end` is 0 and `end - 1` would wrap round to the largest
  // value; the line above is then empty.
  const std::size_t above = end == 0 ? std::string::npos : text.find_last_of("\r\n", end - 1);
  const std::size_t begin = above == std::string::npos ? 0 : above + 1;
  std::string line = text.substr(begin, end - begin);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
  return line;
}

// The tagged item in the user's book, whichever kind's book holds it; the kind becomes the current one.
std::optional<ItemRecord> find_tagged(Session& session, int user, const ItemIdTag& tag) {
  // Owner, date and description offset identify the item; the other fields stay zero.
  ItemRecord probe{};
  probe.owner = tag.owner;
  probe.date = tag.date;
  probe.description_offset = tag.description_offset;
  for (int kind : kKinds) {
    // Must come before the search, which looks in the book of the current kind. When nothing is
    // found the last kind tried stays set, so callers have to keep the former one.
    session.client.item_kind = kind;
    const FoundItem found = FIND_ITEM_IN_BOOK(session, user, probe);
    // A deleted item or a notice does not count as found, and the search goes on with the next
    // kind.
    if (found.found && !(found.record.flags & (kItemDeleted | kItemNotice))) return found.record;
  }
  return std::nullopt;
}

// The range is tested first, so the lookup of the number is made only for 1 to 1200. The result is
// the reason for a refusal, or no value when both owner and date hold.
std::optional<std::string> check_owner_and_date(Session& session, const ItemIdTag& tag) {
  if (tag.owner < 1 || tag.owner > 1200 || !IS_NUMBER_IN_USE(session, tag.owner))
    return "the tag's owner " + std::to_string(tag.owner) + " is no user";
  if (!IS_VALID_DATE(session.range, tag.date)) return std::string("the tag's date is not in the books");
  return std::nullopt;
}

// The answer letter: accept, decline, or neither.
std::optional<bool> answer_of(const Session& session, std::string_view answer) {
  // Has to come first, as an empty answer has no front character.
  if (answer.empty()) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(answer.front())));
  // The letters come from the session, 0 for accept and 1 for decline. Where letter 0 is Y, "yes,
  // gladly" is upper-cased to Y and accepts.
  if (letter == GET_KEY_LETTER(session, 0)) return true;
  if (letter == GET_KEY_LETTER(session, 1)) return false;
  return std::nullopt;
}

// A note as nine stored description lines, the text broken into lines of the editor's width.
std::vector<std::uint8_t> note_lines(std::string_view note) {
  auto edit = std::make_unique<EditBuffer>();
  CLEAR_DESCRIPTION_LINES(*edit);
  // One less than a line's length, so the last byte of each line stays as the clearing left it.
  const std::size_t width = kDescriptionLineLength - 1;
  // The text is cut at the width even within a word, and whatever goes beyond the last line is
  // dropped.
  for (int line = 0; line < kDescriptionLines && !note.empty(); ++line) {
    const std::string_view part = note.substr(0, width);
    std::memcpy(edit->lines[line].data(), part.data(), part.size());
    note.remove_prefix(part.size());
  }
  return PACK_DESCRIPTION_LINES(*edit);
}

std::string upper_of(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char matters for letters above 127, as `toupper` is undefined for
  // negative values.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

// The result is a view into the given text and lives no longer than it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Whether the sender is one of the addresses of the lists ("+" between addresses), ignoring case.
bool among_addresses(std::string_view sender, std::initializer_list<std::string_view> lists) {
  const std::string wanted = upper_of(trimmed(sender));
  // Without this an empty sender would match an empty piece of a list, such as the one before the
  // plus in "+a@b".
  if (wanted.empty()) return false;
  for (std::string_view list : lists) {
    while (!list.empty()) {
      // "a@b+c@d" is compared as "a@b", then as "c@d"; with no plus left, `substr` takes the whole
      // rest and the list is done.
      const std::size_t plus = list.find('+');
      if (upper_of(trimmed(list.substr(0, plus))) == wanted) return true;
      if (plus == std::string_view::npos) break;
      list.remove_prefix(plus + 1);
    }
  }
  return false;
}

// The refusal of a reply whose sender is not the guest of the entry.
std::optional<std::string> check_sender(Session& session, std::uint32_t dir_id, std::string_view sender) {
  if (trimmed(sender).empty()) return std::string("a reply without its sender");
  DirEntry entry{};
  // An entry without a name is refused like one that cannot be read; entry 0 is never looked up.
  if (dir_id == 0 || READ_DIR_ENTRY(session, 0, dir_id, entry) == 0 || entry.name[0] == 0)
    return "the guest's directory entry " + std::to_string(dir_id) + " cannot be read";
  // Either the entry's address or its mail address will do, and each may hold several.
  if (!among_addresses(sender, {field_text(entry.address), field_text(entry.email_address)}))
    return "the reply's sender " + std::string(trimmed(sender)) + " is not the guest " +
           std::string(field_text(entry.name));
  return std::nullopt;
}

// No copy is made, so the text must outlive the span.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::optional<RsvpReplyText> find_rsvp_reply(std::span<const std::uint8_t> text) {
  // Anything beyond the description buffer's size is not searched, so a tag or answer behind it
  // counts as missing.
  const std::size_t n = std::min(text.size(), kDescriptionBuffer);
  const std::string original(reinterpret_cast<const char*>(text.data()), n);
  std::string upper = original;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  std::size_t tag_at = 0, answer_at = 0;
  auto tag = value_behind(upper, original, kItemIdKeyword, kTagValueLimit, false, tag_at);
  auto answer = value_behind(upper, original, kRsvpKeyword, kAnswerLimit, true, answer_at);
  // Both parts are needed; the note may be empty, as when the tag stands in the first line.
  if (!tag || !answer) return std::nullopt;
  return RsvpReplyText{*tag, *answer, line_above(original, tag_at)};
}

std::string mail_sender(std::span<const std::uint8_t> text) {
  std::string_view rest(reinterpret_cast<const char*>(text.data()), std::min(text.size(), kDescriptionBuffer));
  // Only the lines before the first empty one or before "TEXT:" are read, so a "From:" quoted in
  // the letter's body is not taken for the sender.
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // With the CR gone, a line of CR LF alone counts as empty and ends the head.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string upper = upper_of(line.substr(0, 5));
    if (line.empty() || upper == "TEXT:") break;
    if (upper == "FROM:") return std::string(trimmed(line.substr(5)));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  // No sender was found; `check_sender` refuses the reply for it.
  return {};
}

RsvpOutcome read_rsvp_reply(Session& session, std::span<const std::uint8_t> buffer, bool force) {
  RsvpOutcome out;
  // The mark is the first two bytes, low byte first; a shorter buffer cannot carry it.
  const bool marked = buffer.size() >= 2 && (buffer[0] | buffer[1] << 8) == kTextReplyWord;
  if (!marked && !force) return out;
  out.text_reply = true;
  // The mark is cut off only when it is there; a forced buffer without it is text from its first
  // byte.
  const auto text = marked ? buffer.subspan(2) : buffer;
  const auto reply = find_rsvp_reply(text);
  if (!reply) {
    out.fault = "a text reply without its item tag and answer line";
    return out;
  }
  out.fault = APPLY_RSVP_REPLY(session, reply->tag, reply->answer, reply->note, mail_sender(text));
  out.applied = !out.fault;
  return out;
}

// 0 covers both a buffer that is no text reply and a reply that was refused; `read_rsvp_reply`
// tells them apart.
int PARSE_RSVP_REPLY(Session& session, std::span<const std::uint8_t> buffer, bool force) {
  return read_rsvp_reply(session, buffer, force).applied ? 1 : 0;
}

std::optional<std::string> APPLY_RSVP_REPLY(Session& session, std::string_view value, std::string_view answer,
                                            std::string_view note, std::string_view sender) {
  const auto tag = parse_item_id_tag(value);
  if (!tag) return "the item tag " + std::string(value) + " cannot be read";
  if (auto fault = check_owner_and_date(session, *tag)) return fault;
  if (tag->dir_id == 0) {
    // The number is checked before it is used to fetch the user's directory entry for the sender
    // check.
    if (tag->user < 1 || tag->user > 1200 || !IS_NUMBER_IN_USE(session, tag->user))
      return "the tag's guest " + std::to_string(tag->user) + " is no user";
    if (auto fault = check_sender(session, GET_USER_DIR_ID(session, tag->user), sender)) return fault;
    return APPLY_LOCAL_RSVP_REPLY(session, *tag, answer, note);
  }
  if (auto fault = check_sender(session, tag->dir_id, sender)) return fault;
  if (!answer_of(session, answer)) return "the answer " + std::string(answer) + " is neither accept nor decline";
  // `find_tagged` changes the current kind, so both values are kept from here on, whichever return
  // is taken.
  const KeptValue<int> kept_user(session.client.current_user), kept_kind(session.client.item_kind);
  const auto item = find_tagged(session, tag->owner, *tag);
  if (!item) return std::string("the owner no longer has the item");
  if (!apply_mail_answer(session, tag->owner, *item, tag->dir_id, answer, bytes_of(note)))
    return "the directory entry " + std::to_string(tag->dir_id) + " is no guest of the item";
  return std::nullopt;
}

std::optional<std::string> APPLY_LOCAL_RSVP_REPLY(Session& session, const ItemIdTag& tag, std::string_view answer,
                                                  std::string_view note) {
  // Checked here as well, so that a call that does not come through APPLY_RSVP_REPLY meets the
  // same rules.
  if (auto fault = check_owner_and_date(session, tag)) return fault;
  const int user = tag.user;
  if (user < 1 || user > 1200 || !IS_NUMBER_IN_USE(session, user))
    return "the tag's guest " + std::to_string(user) + " is no user";
  if (user == tag.owner) return std::string("the tag names the item's owner as its guest");
  const auto accept = answer_of(session, answer);
  if (!accept) return "the answer " + std::string(answer) + " is neither accept nor decline";
  const KeptValue<int> kept_user(session.client.current_user), kept_kind(session.client.item_kind);
  auto copy = find_tagged(session, user, tag);
  if (!copy) return "user " + std::to_string(user) + " has no copy of the item";
  // Set only once the copy is found, so the note and the answer are written with the guest as the
  // current user.
  session.client.current_user = user;
  // The note goes in before the answer, so the copy that is answered already has it; an empty note
  // leaves an earlier one in place. Clearing the bit makes the new note count as unread.
  if (!note.empty()) {
    copy->flags2 = static_cast<std::uint16_t>(copy->flags2 & ~kItem2NoteRead);
    REPLACE_PERSONAL_NOTE(session, user, *copy, note_lines(note));
  }
  if (!answer_local_copy(session, user, *copy, *accept)) return "user " + std::to_string(user) + "'s copy is gone";
  UserRecord record{};
  READ_USER_NAME(session, user, &record, false);
  const bool forwards = (record.flags & kUserForwarded) != 0;
  // The answer is passed on when the copy is marked remote or the user has his items forwarded.
  // Without an installed hook nothing is sent, and the reply still counts as applied.
  if (((copy->flags2 & kItem2Remote) || forwards) && session.hooks.forward_to_mail_addresses)
    session.hooks.forward_to_mail_addresses(session, *copy, *accept ? kForwardAccepted : kForwardDeclined);
  return std::nullopt;
}

}  // namespace mrv

// Answers that come back as text mail: a reply holds the item-id tag of the mail it answers ("MarovaneID:")
// and an answer line ("RSVP:" and the answer letter); the line above the tag is the guest's note. A remote
// guest's reply (a tag with a directory entry id) is entered into the owner's remote-guest list; a local
// user's reply accepts or declines his own copy. A reply is outside input: anything that does not name an
// existing item, a guest of it and one of the two answer letters is refused with its reason and changes
// nothing, so the caller can keep the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "store/base/session.h"
#include "store/exchange/item_id_tag.h"

namespace mrv {

inline constexpr std::uint16_t kTextReplyWord = 128;  // the first word of a text reply's file

// The parts of a reply found in its text.
struct RsvpReplyText {
  std::string tag;     // the value behind "MarovaneID:"
  std::string answer;  // the value behind "RSVP:"
  std::string note;    // the line above the tag's line, trailing blanks cut
};

// The tag, answer and note of a reply text (its first 684 bytes searched); nothing without both keywords.
std::optional<RsvpReplyText> find_rsvp_reply(std::span<const std::uint8_t> text);

// The sender of a mail: the "FROM:" value among its envelope lines (those before "TEXT:" or an empty line),
// blanks around it cut; empty without one.
std::string mail_sender(std::span<const std::uint8_t> text);

struct RsvpOutcome {
  bool text_reply = false;          // the buffer began with the text-reply word, or was forced
  bool applied = false;             // tag and answer found and the answer entered
  std::optional<std::string> fault;  // why a text reply was not applied
};

// PARSE_RSVP_REPLY's work: a buffer beginning with the word 128 is a text reply (the text behind the word);
// another is looked at only when forced (then the whole buffer is the text). The mail's "FROM:" is its sender.
RsvpOutcome read_rsvp_reply(Session& session, std::span<const std::uint8_t> buffer, bool force);

// PARSE_RSVP_REPLY: 1 when the buffer was a text reply whose answer was entered, else 0 (a text reply without
// a usable tag and answer is no longer taken as done).
int PARSE_RSVP_REPLY(Session& session, std::span<const std::uint8_t> buffer, bool force);

// APPLY_RSVP_REPLY: the answer of the tag's guest (a remote guest's with a "T" field, else a local user's),
// taken only from that guest: the sender must be one of the addresses of his directory entry (its address
// list or its e-mail list), since the tag alone is numbers anyone can write. Nothing, or the reason it was
// refused.
std::optional<std::string> APPLY_RSVP_REPLY(Session& session, std::string_view tag, std::string_view answer,
                                            std::string_view note, std::string_view sender);

// APPLY_LOCAL_RSVP_REPLY: the tag's user accepts ("Y") or declines ("N") his copy; a note becomes his personal
// note; a copy from another server, or a user who forwards his mail, has the answer forwarded too.
std::optional<std::string> APPLY_LOCAL_RSVP_REPLY(Session& session, const ItemIdTag& tag, std::string_view answer,
                                                  std::string_view note);

}  // namespace mrv

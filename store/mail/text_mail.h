// The text mail of an item, for a mail address that is no peer installation of this system: an envelope of
// keyword lines each ended by LF ("FROM:", "TO:", "SUBJECT:", "ATTACHMENT:" only when given, "TEXT:" with the
// body's four-digit length), then a body of CR LF lines a person can read and answer. An item body carries the
// description, the guests and the conflicts; an answer body (a notice code with a bit of 0x001E) an "RSVP:"
// line. Both carry the item-id tag by which a reply is matched.
// Nothing received or typed can forge envelope or tag lines: control characters in envelope values and names
// become blanks, and a description line that holds the tag or answer keyword has its colon blanked. A body is
// capped at 9,999 bytes (the length field's four digits) by leaving out the guest and conflict lines that
// would pass it; the tag stands before them and always goes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/base/session.h"
#include "store/base/user_set.h"
#include "store/books/book_format.h"
#include "store/exchange/notice_subject.h"

namespace mrv {

inline constexpr std::size_t kLongestMailBody = 9999;

// mail_line_value, FORMAT_ITEM_WHEN and BUILD_NOTICE_SUBJECT: store/exchange/notice_subject.h.

struct MailAttachment {
  std::string path;
  std::uint32_t number = 0;
};

// WRITE_MAIL_ENVELOPE: the lines up to "TEXT:" (the body's length field follows it at once).
std::string WRITE_MAIL_ENVELOPE(Session& session, std::string_view to, std::string_view subject,
                                const MailAttachment* attachment = nullptr);

// Guest-line selectors: people, resources.
inline constexpr std::uint32_t kSelectPeople = 0x0000FFFF;
inline constexpr std::uint32_t kSelectResources = 0xFFFF0000;

// APPEND_GUEST_LINE: the name cut and padded to 18, ">", a blank, the e-mail list and CR LF; empty when the
// entry is not admitted by the selector. An entry id past the directory or of a free entry (a received
// reference may be either) names nobody: blanks.
std::string APPEND_GUEST_LINE(Session& session, int user, std::uint32_t dir_id, std::uint32_t selector);

// APPEND_ITEM_ID_TAG for the addressee (user 0 and his entry for a remote guest).
std::string APPEND_ITEM_ID_TAG(const ItemRecord& item, int user, std::uint32_t dir_id);

// APPEND_CONFLICT_LINES: up to three items of the user's day that overlap the item.
std::string APPEND_CONFLICT_LINES(Session& session, const ItemRecord& item, int user);

struct MailRemoteGuest {
  std::uint32_t dir_id = 0;
  std::uint16_t flags = 0;  // the remote-guest index flags
};

struct MailBody {
  const ItemRecord* item = nullptr;
  std::span<const std::uint8_t> description;  // nine zero-ended lines
  int addressee = 0;                          // 0 for a remote guest or a mail address
  std::uint32_t dir_id = 0;                   // the addressee's entry
  std::uint16_t notice_code = 0;
  const UserSet* guests = nullptr;          // the local guests
  std::vector<MailRemoteGuest> remote_guests;
  bool change_notice = false;  // a change notice is being sent
  // An answer that a batch run forwards for a remote originator: his entry stands for the sender, in the
  // "From:" line and as the tag's "T" reference with user 0.
  std::uint32_t sender_dir_id = 0;
  bool length_field = true;  // the four-digit length line first
};

// An answer body (an answer, a note, a change for the owner) rather than an item body.
bool is_answer_code(std::uint16_t notice_code);

// RENDER_ITEM_AS_TEXT: the length field's line (unless left out) and the body.
std::string RENDER_ITEM_AS_TEXT(Session& session, const MailBody& body);

}  // namespace mrv

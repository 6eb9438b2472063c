/*
 * Stores a text as the note on a user's copy of an item, and leaves a forward note for users newly
 * added to one. Forwarding has no writing path of its own: it fills the session's edit buffer
 * once, then for each added user makes him the current user, puts his copy in the buffer and goes
 * through SAVE_EDITED_TEXT. Both functions thus work on shared session state, which a scope object
 * puts back before the owner is told.
 */
#include "store/answers/personal_notes.h"

#include <algorithm>
#include <string>

#include "store/base/bitmap.h"
#include "store/base/text_format.h"
#include "store/base/texts.h"
#include "store/books/book_writer.h"
#include "store/books/edit_buffer.h"
#include "store/books/item_lookup.h"
#include "store/users/activity_file.h"
#include "store/users/activity_queue.h"
#include "store/users/user_records.h"

namespace mrv {

namespace {

// The forwarder's work changes the current user and the edited item; both come back however it ends.
class ForwardScope {
 public:
  // The record is saved by value because the loop overwrites edit.item.record in place; the
  // pointer alone could not bring its contents back.
  explicit ForwardScope(Session& session)
      : session_(session), user_(session.client.current_user), item_(session.edit.item.record),
        current_(session.edit.current_item) {}
  ~ForwardScope() {
    session_.client.current_user = user_;
    session_.edit.item.record = item_;
    session_.edit.current_item = current_;
  }
  ForwardScope(const ForwardScope&) = delete;
  ForwardScope& operator=(const ForwardScope&) = delete;

 private:
  Session& session_;
  int user_;
  ItemRecord item_;
  ItemRecord* current_;
};

// " Forwarded/Invited by: ", the name, ", ", today's date and the time of day on the 12-hour or 24-hour clock.
std::string forward_note(Session& session, int forwarder) {
  UserRecord record{};
  READ_USER_NAME(session, forwarder, &record, false);
  const DosDateTime now = session.clock.now();
  const bool clock24 = (session.intl.intl_flags & kIntlClock24) != 0;
  int hour = now.time.hour;
  // On the 12-hour clock 0 becomes 12, 12 stays 12 and 15 becomes 3. The morning test further down
  // therefore uses now.time.hour, not this changed hour.
  if (!clock24) hour = hour % 12 == 0 ? 12 : hour % 12;
  std::string note(text_by_number(499));
  note += field_text(record.name);
  note += ", ";
  note += FORMAT_DATE_TEXT(session.intl, now.date);
  note += ' ';
  note += FORMAT_TIME_TEXT(session.intl, make_hour_minute(hour, now.time.minute), now.time.hour < 12);
  while (!note.empty() && note.back() == ' ') note.pop_back();
  return note;
}

void put_line(DescriptionLine& line, const std::string& text) {
  // Zeroing first and copying at most size - 1 characters keeps a zero at the end; a longer text
  // is cut.
  line.fill(0);
  std::copy_n(text.begin(), std::min(text.size(), line.size() - 1), line.begin());
}

}  // namespace

int SAVE_EDITED_TEXT(Session& session) {
  EditBuffer& edit = session.edit;
  if (!edit.current_item) return 1;
  ItemRecord& copy = edit.item.record;
  // The owner's own record holds his answer counters where a copy holds the note.
  if (copy.owner == session.client.current_user && copy.originator_offset == 0) return 1;
  const std::vector<std::uint8_t> block = PACK_DESCRIPTION_LINES(edit);
  // A block of at most kDescriptionLines bytes counts as an empty text, and any note stored
  // earlier stays.
  if (block.size() <= static_cast<std::size_t>(kDescriptionLines)) return 1;
  copy.accepted_or_note_length = static_cast<std::uint16_t>(block.size());
  copy.flags2 &= static_cast<std::uint16_t>(~kItem2NoteRead);
  REPLACE_PERSONAL_NOTE(session, session.client.current_user, copy, block);
  return 1;
}

int FORWARD_ITEM_TO_USERS(Session& session, int forwarder, const ItemRecord& item, const UserSet& after,
                          const UserSet& before) {
  int result = 0;
  {
    // The inner block ends this scope before POST_ACTIVITY, so the notice is posted with the
    // caller's user and edited item back in place.
    ForwardScope scope(session);
    EditBuffer& edit = session.edit;
    edit.current_item = &edit.item.record;
    CLEAR_DESCRIPTION_LINES(edit);
    put_line(edit.lines[0], forward_note(session, forwarder));
    for (int user = 1; user <= kLastUserNumber; ++user) {
      // With 3, 5 and 7 in `after` and 3 in `before`, just 5 and 7 go on.
      if (!TEST_BIT(after.bits, user) || TEST_BIT(before.bits, user)) continue;
      const FoundItem copy = FIND_ITEM_IN_BOOK(session, user, item);
      if (!copy.found) continue;  // no copy reached him: a note would have nothing to stand on
      session.client.current_user = user;
      edit.item.record = copy.record;
      SAVE_EDITED_TEXT(session);
      result = 1;
    }
  }
  POST_ACTIVITY(session, item.owner, item, kNoticeAnswer, 0);
  return result;
}

}  // namespace mrv

/*
 * Makes the notice text and stores a notice for each local guest who is a person. The caller
 * passes the result of cancellation_text to send_local_cancellations, which turns the owner's
 * record into a separate record per guest with the same text.
 */
#include "store/items/cancellation_notices.h"

#include <algorithm>
#include <string_view>

#include "store/books/book_writer.h"
#include "store/books/text_heap.h"
#include "store/items/guest_copies.h"
#include "store/users/name_table.h"
#include "store/base/texts.h"

namespace mrv {

namespace {

constexpr std::size_t kNoticeLineLimit = 74;

}  // namespace

// A done task takes text 511 whatever changed says. With an empty or unreadable description the
// notice is the prefix alone.
std::vector<std::uint8_t> cancellation_text(Session& session, const ItemRecord& record, bool changed) {
  const bool done_task = (session.client.item_kind & ~kNewItemsBit) == kTasks && (record.flags & kItemDone);
  const std::string_view head = text_by_number(done_task ? 511 : changed ? 510 : 509);
  std::vector<std::uint8_t> text(head.begin(), head.end());
  std::vector<std::uint8_t> description(record.description_length);
  if (!description.empty() &&
      READ_ITEM_TEXT(session, record.owner, record.description_offset, description, session.client.item_kind)) {
    // The first line ends at a zero byte; without one, find returns the end and nothing is erased.
    auto line_end = std::find(description.begin(), description.end(), std::uint8_t{0});
    description.erase(line_end, description.end());
    // The limit counts the description only: a line of 80 bytes leaves 74 after the prefix.
    if (description.size() > kNoticeLineLimit) description.resize(kNoticeLineLimit);
    text.insert(text.end(), description.begin(), description.end());
  }
  return text;
}

void send_local_cancellations(Session& session, const ItemRecord& record, const UserSet& guests,
                              const std::vector<std::uint8_t>& text) {
  for (int guest : local_users_of(session, record.owner, guests)) {
    if (guest == record.owner || IS_RESOURCE(session, guest)) continue;
    ItemRecord notice = record;
    make_guest_copy(notice);
    notice.alarm = kNoAlarm;  // a notice is the guest's own record, whose alarm byte 0 would ring
    notice.owner = static_cast<std::uint16_t>(guest);
    notice.former_owner = record.owner;
    // A deleted flag taken over from the owner's record would store the notice as a deleted item.
    notice.flags = static_cast<std::uint16_t>((notice.flags | kItemNotice) &
                                              ~(kItemHasGuests | kItemDeleted | kItemAccepted | kItemDeclined));
    // The guest's own record, of no series of the owner's.
    notice.flags2 &= static_cast<std::uint16_t>(~(kItem2Fyi | kItem2RepeatCopy | kItem2Series | kItem2LastOfSeries));
    notice.serial = NEXT_ITEM_SERIAL(session, guest);
    notice.accepted_or_note_length = 0;
    notice.answers_or_note_offset = 0;
    PutOptions put;
    put.description = text;
    put.copies_become_own = true;
    put.insert_in_list = false;
    // A negative position means that this guest's day did not take the notice: nothing is queued
    // for him, and the loop goes on with the next guest.
    const PutResult placed = PUT_ITEM_IN_DAY(session, guest, notice, put);
    // His laptop gets the notice as a new record of his; the deletion of his copy follows it.
    if (placed.position >= 0 && session.hooks.queue_sync_item) session.hooks.queue_sync_item(session, guest, placed.written);
  }
}

}  // namespace mrv

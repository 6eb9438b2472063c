#include "store/exchange/copy_answer.h"

#include "store/books/book_writer.h"
#include "store/books/item_lookup.h"
#include "store/exchange/sync_files.h"
#include "store/users/activity_queue.h"
#include "store/users/name_table.h"

namespace mrv {
namespace {

constexpr std::uint16_t kDeclineNotice = 0x0010;

}  // namespace

std::uint16_t answer_request(Session& session, int guest, const ItemRecord& copy, bool accepted) {
  if (accepted && (copy.flags & kItemAccepted)) return 0;
  if (!accepted && (copy.flags & kItemDeclined)) return 0;
  std::uint16_t request = accepted ? kRequestAcceptedUp : kRequestDeclinedUp;
  if (copy.flags & kItemAccepted) request |= kRequestAcceptedDown;
  if (copy.flags & kItemDeclined) request |= kRequestDeclinedDown;
  if (IS_RESOURCE(session, guest)) request |= kRequestResource;
  return request;
}

bool answer_local_copy(Session& session, int guest, ItemRecord& copy, bool accept) {
  ItemRecord answered = copy;
  answered.flags = static_cast<std::uint16_t>((copy.flags & ~(kItemAccepted | kItemDeclined)) |
                                              (accept ? kItemAccepted : kItemDeclined));
  if (!REWRITE_ITEM(session, guest, answered)) return false;
  const bool counted = !accept || !(copy.flags2 & kItem2Fyi);
  if (counted && copy.owner != guest) {
    FindItemOptions options;
    options.answer_request = answer_request(session, guest, copy, accept);
    if (options.answer_request) FIND_ITEM_IN_BOOK(session, copy.owner, copy, options);
  }
  WRITE_SYNC_RECORD(session, guest, answered, std::nullopt, accept ? kSyncActivityAccepted : kSyncActivityDeclined);
  REMOVE_ACTIVITY(session, guest, copy.description_offset, copy.owner);
  if (!accept) POST_ACTIVITY(session, copy.owner, answered, kDeclineNotice, 0);
  copy = answered;
  return true;
}

}  // namespace mrv

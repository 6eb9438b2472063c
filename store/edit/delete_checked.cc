/*
 * Puts a delete request through a chain of checks, each of which can end the call with nothing
 * deleted, and then picks the way of removal. Day marks branch off early, while other items go on
 * to the lock test and the decline. DayMarkKindScope lends session.edit.day_mark_kind to the whole
 * call, so the routines called here see the item's own kind.
 */
#include "store/edit/delete_checked.h"

#include "store/base/store_ui.h"
#include "store/answers/decline_before_delete.h"
#include "store/base/texts.h"
#include "store/edit/item_lock.h"
#include "store/edit/series_copies.h"
#include "store/items/owner_changes.h"
#include "store/items/remove_item.h"
#include "store/marks/day_marks.h"
#include "store/users/access_rights.h"
#include "store/users/access_tests.h"
#include "store/users/name_table.h"

namespace mrv {

namespace {

constexpr int kConfirmDeleteText = 145;
constexpr int kDataInUseText = 147;
constexpr int kSysManagerOnlyText = 149;
constexpr int kNoPrivilegeText = 163;
constexpr std::uint16_t kDayMarkKindBits = 0x1D;


void show(Session& session, int text) { session.ui.show_message(text_by_number(text), {}, MessageKind::kError); }

bool confirmed(Session& session, const ItemRecord& item) {
  if (item.flags & kItemNotice) return true;
  return session.ui.show_message(text_by_number(kConfirmDeleteText), {}, MessageKind::kQuestion) == kKeyOk;
}

// DayMarkKind takes the item's kind for the call and gets its value back however the call ends.
class DayMarkKindScope {
 public:
  DayMarkKindScope(Session& session, int kind) : session_(session), kept_(session.edit.day_mark_kind) {
    session.edit.day_mark_kind = kind;
  }
  ~DayMarkKindScope() {
    // This tests the kind used for the call, so it has to run before the old value is put back.
    if (session_.edit.day_mark_kind != 0) session_.day_list.stale = true;  // the month's titles are read again
    session_.edit.day_mark_kind = kept_;
  }
  DayMarkKindScope(const DayMarkKindScope&) = delete;
  DayMarkKindScope& operator=(const DayMarkKindScope&) = delete;

 private:
  Session& session_;
  int kept_;
};

void delete_day_mark(Session& session, ItemRecord& item) {
  WaitCursor wait(session.ui);
  DELETE_DAY_MARK(session, item);
}

}  // namespace

int DELETE_ITEM_CHECKED(Session& session, ItemRecord& item, bool ask, bool with_copies) {
  DayMarkKindScope kind(session, item.mark_kind.get() & kDayMarkKindBits);
  if (item.flags & kItemNotice) ask = false;
  if (guest_lacks_right(session, kRightDelete)) {
    session.ui.beep();
    show(session, kNoPrivilegeText);
    return kNothingDeleted;
  }
  const bool day_mark = (item.flags & kItemDayMark) != 0;
  if (ask && !day_mark && !confirmed(session, item)) return kNothingDeleted;
  // A day mark is settled here without a lock test. The system-wide refusal comes before the
  // question, so nobody is asked to confirm a delete that will be refused.
  if (day_mark && !(item.flags & kItemNotice)) {
    if (!session.client.holiday_mode && (item.flags & kItemSystemWide)) {
      show(session, kSysManagerOnlyText);
      return kNothingDeleted;
    }
    if (ask && !confirmed(session, item)) return kNothingDeleted;
    delete_day_mark(session, item);
    return kItemDeleted1;
  }
  // An item this client holds (the editor's) stays held until it is gone, so no other client begins a change
  // of a record about to go; any other is tested by taking its lock.
  HeldItemLock& lock = session.edit.lock;
  // The session's lock may belong to a different item, so both the owner and the byte offset have
  // to match.
  const bool held = lock.held() && lock.owner() == item.owner && lock.offset() == item_lock_offset(item);
  // The destructor runs at each return below, after the removal call has finished, so the lock
  // outlasts the removal.
  struct DropAfter {
    HeldItemLock& lock;
    bool held;
    ~DropAfter() {
      if (held) lock.drop();
    }
  } drop_after{lock, held};
  // LOCK_ITEM begins by dropping whatever lock the session has, so testing an item held here would
  // give up its lock too early.
  if (!held) {
    if (!LOCK_ITEM(session, item, kTakeItemLock)) {
      show(session, kDataInUseText);
      return kNothingDeleted;
    }
    LOCK_ITEM(session, item, kReleaseItemLock);
  }
  DECLINE_BEFORE_DELETE(session, item);
  // Reached by an item with kind bits that the day mark branch passed over, such as a cancellation
  // notice.
  if (session.edit.day_mark_kind != 0) {
    delete_day_mark(session, item);
    return kItemDeleted1;
  }
  // The result tells the route, not the number removed: a series member whose later copies the
  // user keeps still gives kCopiesDeleted.
  if (with_copies && (item.flags2 & (kItem2Series | kItem2RepeatCopy))) {
    DELETE_REPEATED_COPIES(session, item);
    return kCopiesDeleted;
  }
  REMOVE_ITEM(session, item);
  return kItemDeleted1;
}

}  // namespace mrv

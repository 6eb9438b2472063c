// Whether a user is free at an item's time: his busy maps (with his non-work hours) on every day of the item,
// or, in the alone mode, whether the only items he has then are copies of this one.
#pragma once

#include <map>

#include "store/books/book_format.h"
#include "store/base/session.h"

namespace mrv {

struct FreeTestOptions {
  bool reserve = false;  // the item's slots are also set in each day's map and written back
  bool alone = false;    // answer CHECK_ITEM_ALONE instead
  int without_nonwork_for = 0;  // a user whose non-work hours are not applied (the conflict test's own user)
};

// CHECK_USER_FREE: the item's slots are free in the user's map of each of its days (a day mark from its date to
// its second date, made whole-day), his weekday's non-work pattern ORed in unless a day mark is being saved.
bool CHECK_USER_FREE(Session& session, int user, const ItemRecord& item, const FreeTestOptions& options = {});

// CHECK_ITEM_ALONE: on every day of the item, every record of the user that overlaps it is a copy of this item.
bool CHECK_ITEM_ALONE(Session& session, int user, const ItemRecord& item);

// The answers of CHECK_USER_FREE for one item within one test, so each user's days are read once.
class FreeCache {
 public:
  FreeCache(Session& session, const ItemRecord& item, FreeTestOptions options = {})
      : session_(session), item_(item), options_(options) {}
  bool is_free(int user);
  const ItemRecord& item() const { return item_; }

 private:
  Session& session_;
  ItemRecord item_;
  FreeTestOptions options_;
  std::map<int, bool> answers_;
};

}  // namespace mrv

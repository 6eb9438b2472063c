// An item without guests put into its owner's book through ADD_ITEM_TO_BOOK, as the views' tests fill the days
// they show: the kind, owner, date, start and length, the flags and, when asked, the owner's next serial. The
// session's item kind is left at the item's kind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "store/books/book_writer.h"
#include "store/items/add_item.h"

namespace mrv::testing {

struct PlainItem {
  int kind = kAppointments;
  int owner = 1;
  DosDate date{};
  int hour = 0;
  int minute = 0;
  int quarters = 0;
  std::uint16_t flags = 0;
  std::uint16_t flags2 = 0;
  bool numbered = false;  // takes the owner's next item serial
};

// The item added; a failed add is a test failure and its result is returned as it stands.
inline AddResult add_plain_item(Session& session, const PlainItem& item, const std::string& text = {}) {
  session.client.item_kind = item.kind;
  NewItem n;
  n.owner = item.owner;
  n.date = n.second_date = n.first_date = item.date;
  n.start_hour = static_cast<std::uint8_t>(item.hour);
  n.start_minute = static_cast<std::uint8_t>(item.minute);
  n.duration = item.quarters;
  n.flags = item.flags;
  n.flags2 = item.flags2;
  if (item.numbered) n.serial = NEXT_ITEM_SERIAL(session, item.owner);
  n.description = {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  const AddResult added = ADD_ITEM_TO_BOOK(session, n);
  EXPECT_EQ(added.status, AddStatus::kAdded) << text;
  return added;
}

}  // namespace mrv::testing

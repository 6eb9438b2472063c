// An item without guests written into its owner's book through the book writer alone (PUT_ITEM_IN_DAY), as a
// save writes one: the record of the kind, owner, date, start and length, the flags, the day-mark kind and,
// when asked, the owner's next serial, with its text. Tests of the books and of what reads them fill their days
// with it, so that they need nothing of the routines above the books. The session's item kind is left at the
// item's kind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "store/books/book_writer.h"
#include "tests/book_builder.h"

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
  std::uint16_t mark_kind = 0;  // a day mark's kind bits
  bool numbered = false;        // takes the owner's next item serial
};

// The record as a save builds it for an item without guests.
inline ItemRecord plain_record(Session& session, const PlainItem& item) {
  ItemRecord r = make_slot(item.owner, item.date, item.hour, item.minute, item.quarters).record;
  r.flags |= item.flags;
  r.flags2 = item.flags2;
  r.mark_kind = item.mark_kind;
  if (item.flags & kItemSystemWide) r.mark_kind |= kMarkSystemWide;
  if (item.numbered) r.serial = NEXT_ITEM_SERIAL(session, item.owner);
  return r;
}

// The item written; a full day is a test failure (position -1).
inline PutResult put_plain_item(Session& session, const PlainItem& item, const std::string& text = {}) {
  session.client.item_kind = item.kind;
  PutOptions put;
  put.description = {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  const PutResult written = PUT_ITEM_IN_DAY(session, item.owner, plain_record(session, item), put);
  EXPECT_GE(written.position, 0) << text;
  return written;
}

}  // namespace mrv::testing

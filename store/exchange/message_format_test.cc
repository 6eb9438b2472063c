// The message records byte for byte, as another server or the laptop edition
// reads them.
#include "store/exchange/message_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/books/text_scramble.h"
#include "store/exchange/message_writer.h"
#include "tests/installation.h"

namespace mrv {
namespace {

template <typename Record>
std::vector<std::uint8_t> bytes_of(const Record &r) {
  // The whole object is copied, so any padding would show up in the comparisons too.
  const auto *p = reinterpret_cast<const std::uint8_t *>(&r);
  return {p, p + sizeof r};
}

// The non-zero bytes of a record as offset:value pairs.
template <typename Record>
std::string nonzero(const Record &r) {
  // Offsets and values are decimal. Zero bytes are left out, so a field that moves or a stray
  // value changes the string.
  std::string out;
  const auto b = bytes_of(r);
  for (std::size_t i = 0; i < b.size(); ++i)
    if (b[i]) out += std::to_string(i) + ":" + std::to_string(b[i]) + " ";
  return out;
}

TEST(MessageFormatTest, AHeaderBuiltForAnAppointmentHoldsItsFieldsAtTheirOffsets) {
  testing::Installation inst;
  // A negative zone checks the sign: -5 is 0xFFFB, stored low byte first as 251 and 255 at offsets
  // 46 and 47.
  inst.session.directory.settings.time_zone_hours = -5;
  // Cleared first so that the one byte set below, 0x5A or 90, is all that shows of the ten.
  std::memset(inst.session.directory.settings.installation, 0, 10);
  inst.session.directory.settings.installation[0] = 0x5A;
  ItemRecord item{};
  item.date = DosDate{7, 3, 2025};
  const TransferHeader h = BUILD_MESSAGE_HEADER(inst.session, &item, kKindTransfer, kNoticeCancelled, "ANN");
  // The year 2025 is 0x07E9, hence 233 and 7, and the date appears twice, from offsets 2 and 6.
  // The notice code 0x0100 shows only its high byte, at 23.
  EXPECT_EQ(nonzero(h),
            "0:34 2:7 3:3 4:233 5:7 6:7 7:3 8:233 9:7 10:90 20:4 "
            "23:1 24:1 28:65 29:78 30:78 46:251 47:255 ");
}

TEST(MessageFormatTest, AnOriginatorBlockAndAGuestListHaveTheirFixedLengthsFirst) {
  OriginatorBlock b{};
  b.length = kOriginatorBlockLength;
  b.owner = 3;
  b.notice_code = 0x1000;
  b.address_length = 82;
  b.day_sequence = 9;
  // 344 is 0x0158, so the length reads 88 and 1. The notice code 0x1000 has a zero low byte, which
  // leaves just the 16 at offset 77.
  EXPECT_EQ(nonzero(b), "0:88 1:1 10:3 77:16 116:82 284:9 ");

  GuestListHead head{};
  head.length = kGuestListHeadLength;
  head.entry_size = kRemoteGuestLength;
  head.entries = 28;
  head.people = 27;
  head.resources = 1;
  head.more = 1;
  // Four different bytes make the order visible: they come out as 4, 3, 2, 1 from offset 24.
  head.next_offset = 0x01020304;
  head.next_length = 302;
  EXPECT_EQ(nonzero(head), "0:222 2:80 4:28 6:27 8:1 12:1 24:4 25:3 26:2 27:1 28:46 29:1 ");

  RemoteGuest g{};
  std::memcpy(g.name, "BOB", 3);
  g.length = kRemoteGuestLength;
  g.dir_id = 0x0A0B;
  // The two state bits lie in different bytes, so both halves of the field are checked, at offsets
  // 30 and 31.
  g.state = kGuestAccepted | kGuestSent;
  std::memcpy(g.address, "bob@x", 5);
  EXPECT_EQ(nonzero(g),
            "4:66 5:79 6:66 22:80 26:11 27:10 30:2 31:1 46:98 "
            "47:111 48:98 49:64 50:120 ");
}

TEST(MessageFormatTest, AGuestListBlockScrambledTwiceIsAsItWas) {
  GuestListHead head{};
  head.length = kGuestListHeadLength;
  head.entries = 3;
  auto bytes = bytes_of(head);
  // Scrambling works in place, so the plain bytes are kept for both comparisons.
  const auto plain = bytes;
  SCRAMBLE_BUFFER(bytes);
  // Without this check a scramble that did nothing would pass the test.
  EXPECT_NE(bytes, plain);
  SCRAMBLE_BUFFER(bytes);
  EXPECT_EQ(bytes, plain);
}

}  // namespace
}  // namespace mrv

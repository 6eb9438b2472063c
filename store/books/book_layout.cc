/*
 * Turns an item kind into its book's file type, states where the parts of a book begin, brings
 * records to the current layout in place and settles which day mark titles a day. The functions
 * work on the records and headers handed to them and touch no file, so a change lasts only if the
 * caller writes it back.
 */
#include <algorithm>
#include <cstring>

#include "store/books/book_format.h"
#include "store/files/data_file_type.h"

namespace mrv {

int GET_BOOK_FILE_TYPE(int item_kind) {
  switch (item_kind & ~kNewItemsBit) {
    case kTasks: return kTaskBook;
    case kENotes: return kENoteBook;
    default: return kAppointmentBook;
  }
}

BookLayout GET_BOOK_LAYOUT() { return {0, kDayIndexSize}; }

void NORMALIZE_ITEM_RECORD(ItemRecord& record, int item_kind) {
  auto bytes = record_bytes(record);
  if (!record.has_layout("W1")) {
    if (!record.has_layout("JB")) {
      std::fill(bytes.begin() + 40, bytes.end(), std::uint8_t{0});
      record.layout_mark[0] = 'J';
      record.layout_mark[1] = 'B';
    }
    // Byte 60, the alarm, lies between the two fills and is spared. A record blanked above passes
    // through here too, with alarm 0.
    std::fill(bytes.begin() + 46, bytes.begin() + 60, std::uint8_t{0});
    std::fill(bytes.begin() + 61, bytes.end(), std::uint8_t{0});
    record.layout_mark[0] = 'W';
    record.layout_mark[1] = '1';
  }
  if ((item_kind & ~kNewItemsBit) == kTasks) record.start_hour = 0;
  record.flags |= kItemCurrentLayout;
}

int DAY_TITLE_PRECEDENCE(std::uint16_t kind_bits) {
  if (kind_bits & kMarkForceTitle) return 0;
  int precedence = 1;
  if (kind_bits & kMarkOtherUsers) precedence = 1;
  else if (kind_bits & kMarkSpecialDay) precedence = 5;
  else if (kind_bits & kMarkMultiDay) precedence = 4;
  else if (kind_bits & kMarkDayMark) precedence = 3;
  else if (kind_bits & kMarkVacation) precedence = 2;
  // System-wide marks end at 1 to 5 and users' own at 11 to 15: 0x24 gives 5, 0x01 gives 13.
  if (!(kind_bits & kMarkSystemWide)) precedence += 10;
  return precedence;
}

bool offer_day_title(DayHeader& header, std::uint16_t kind_bits, std::string_view description) {
  // A day without a title takes any mark's, or a system-wide mark would never title an empty day.
  const bool untitled = header.title[0] == 0;
  if (!untitled && !(kind_bits & kMarkForceTitle) &&
      DAY_TITLE_PRECEDENCE(kind_bits) < DAY_TITLE_PRECEDENCE(header.title_flags))
    return false;
  // At most 18 of the 20 bytes are filled, so the cleared field keeps its terminating zero.
  std::size_t n = std::min<std::size_t>(description.size(), 18);
  if (const void* zero = std::memchr(description.data(), 0, n))
    n = static_cast<std::size_t>(static_cast<const char*>(zero) - description.data());
  std::memset(header.title, 0, sizeof header.title);
  std::memcpy(header.title, description.data(), n);
  header.title_flags = static_cast<std::uint16_t>((header.title_flags | kind_bits) & ~kMarkForceTitle);
  return true;
}

}  // namespace mrv

/*
 * Reads the session's clock into record layouts, orders two stamps and unpacks DOS file times.
 * Each reading function asks the clock once, so the fields it stores belong to one moment.
 */
#include "store/dates/dos_clock.h"

namespace mrv {

void GET_TIMESTAMP(const Clock& clock, DosDateTime& out) { out = clock.now(); }

std::uint32_t GET_CURRENT_TIME(const Clock& clock, DosTime& out) {
  STORE_CURRENT_TIME(clock, out);
  // Hundredths go in the lowest byte and the hour in the highest: 23:45:59.99 gives 0x172D3B63.
  return static_cast<std::uint32_t>(out.hundredths) | static_cast<std::uint32_t>(out.seconds) << 8 |
         static_cast<std::uint32_t>(out.minute) << 16 | static_cast<std::uint32_t>(out.hour) << 24;
}

void STORE_CURRENT_TIME(const Clock& clock, DosTime& out) { out = clock.now().time; }

int COMPARE_DOS_STAMPS(const DosDateTime& a, const DosDateTime& b) {
  auto word = [](std::uint8_t low, std::uint8_t high) { return static_cast<unsigned>(high << 8 | low); };
  // Four words from most to least significant, so the first difference decides. The year is
  // unsigned here, unlike in COMPARE_DATES.
  const unsigned left[] = {a.date.year, word(a.date.day, a.date.month), word(a.time.minute, a.time.hour),
                           word(a.time.hundredths, a.time.seconds)};
  const unsigned right[] = {b.date.year, word(b.date.day, b.date.month), word(b.time.minute, b.time.hour),
                            word(b.time.hundredths, b.time.seconds)};
  for (int i = 0; i < 4; ++i)
    if (left[i] != right[i]) return left[i] > right[i] ? 1 : -1;
  return 0;
}

bool TEST_DOS_STAMPS(const DosDateTime& a, int mode, const DosDateTime& b) {
  return mode == 3 && COMPARE_DOS_STAMPS(a, b) < 0;
}

void UNPACK_DOS_FILE_TIME(std::uint32_t packed, DosDateTime& out) {
  // Cuts out width bits from first_bit up. Values are not checked: a month field of 15 comes
  // through as 15.
  auto field = [packed](int first_bit, int width) {
    return static_cast<std::uint8_t>((packed >> first_bit) & ((1u << width) - 1));
  };
  out.time.hundredths = 0;
  out.time.seconds = static_cast<std::uint8_t>(2 * field(0, 5));
  out.time.minute = field(5, 6);
  out.time.hour = field(11, 5);
  out.date.day = field(16, 5);
  out.date.month = field(21, 4);
  out.date.year = static_cast<std::uint16_t>(1980 + field(25, 7));
}

}  // namespace mrv

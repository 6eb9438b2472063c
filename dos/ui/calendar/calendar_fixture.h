// The client of the calendar tests: the machine's clock set to a day and time, the installed range chosen by
// the test, and the panel's cells read back as text and as colour roles.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dos/ui/screen/main_screen.h"
#include "dos/ui/testing/client_fixture.h"
#include "platform/dos/vpc/bios_clock.h"
#include "platform/dos/vpc/machine_layout.h"
#include "store/dates/day_number.h"

namespace mrv::dos::ui::testing {

class CalendarTest : public ClientTest {
 protected:
  void set_clock(int year, int month, int day, int hour = 9, int minute = 30) {
    vpc::atomic_word(machine().dos().day_number).store(*vpc::day_number_of(year, month, day));
    vpc::atomic_word(machine().bda().tick_count).store(vpc::ticks_of_time({hour, minute, 0, 0}));
    READ_NOW(*client);
  }
  // Two years and nine months from 1 January of the year: with 2027, the last installed day is 29 September
  // 2029.
  void install_range_from(int year) {
    InstalledRange& range = client->session.range;
    range.start = DosDate{1, 1, static_cast<std::uint16_t>(year)};
    range.length_code = 2;
    range.start_day = GET_DAY_NUMBER(range.start);
  }
  DosDate& current() { return client->session.client.selected_date; }
  // Columns 48..78 of a row.
  std::string panel_row(int row) {
    std::string s;
    for (int c = 48; c <= 78; ++c) s += static_cast<char>(char_at(c, row));
    return s;
  }
};

inline DosDate date(int day, int month, int year) {
  return DosDate{static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month), static_cast<std::uint16_t>(year)};
}

}  // namespace mrv::dos::ui::testing

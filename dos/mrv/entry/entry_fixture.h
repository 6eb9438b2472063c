// The client of the entry tests: a set clock and installed range, a new appointment in the edit buffer, and key
// scripts of any length fed into the BIOS ring as it empties while a field, the entry steps or the editor
// runs. A script that runs out before the routine ends is a failure; Esc keys are then typed until it does.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dos/ui/calendar/calendar_fixture.h"
#include "platform/dos/vpc/keyboard_ring.h"
#include "store/books/edit_buffer.h"

namespace mrv::dos::ui::testing {

inline constexpr std::uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kTab = 0x0F09, kShiftTab = 0x0F00,
                               kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00,
                               kBackspace = 0x0E08, kDel = 0x5300, kPgUp = 0x4900, kPgDn = 0x5100,
                               kCtrlL = 0x260C, kCtrlO = 0x180F, kF2 = 0x3C00, kF10 = 0x4400;

// The keys of a text, then more keys.
inline std::vector<std::uint16_t> keys_of(const std::string& text, std::vector<std::uint16_t> more = {}) {
  std::vector<std::uint16_t> keys;
  for (char c : text) keys.push_back(c == '\r' ? kEnter : c == '\t' ? kTab : static_cast<std::uint8_t>(c));
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// Runs the routine on the machine while the keys are typed, as fast as its BIOS ring takes them; its result.
template <typename Routine>
auto with_keys_on(vpc::Machine& machine, const std::vector<std::uint16_t>& keys, Routine routine) {
  while (vpc::take_key(machine)) {
  }
  std::atomic<bool> done{false};
  std::atomic<bool> ran_out{false};
  std::thread feeder([&] {
    std::size_t next = 0;
    while (!done) {
      if (next < keys.size()) {
        if (vpc::ring_count(machine) < vpc::kRingCapacity - 1 && vpc::push_key(machine, keys[next])) ++next;
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      // Every key typed: once they are read and the routine still waits, the script ran out.
      const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
      while (!done && std::chrono::steady_clock::now() < quiet) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (done) break;
      if (vpc::ring_empty(machine)) {
        ran_out = true;
        vpc::push_key(machine, kEsc);
      }
    }
  });
  struct Join {
    std::atomic<bool>& done;
    std::thread& feeder;
    ~Join() {
      done = true;
      feeder.join();
    }
  };
  std::optional<decltype(routine())> result;
  {
    Join join{done, feeder};
    result = routine();
  }
  EXPECT_FALSE(ran_out) << "the routine wanted more keys than the script had";
  EXPECT_TRUE(vpc::ring_empty(machine)) << "keys of the script were left unread";
  return *result;
}

class EntryTest : public CalendarTest {
 protected:
  EntryTest() {
    install_range_from(2027);
    set_clock(2027, 3, 10, 9, 30);
    current() = date(12, 3, 2027);
    client->run.batch = true;  // message boxes go to the batch log instead of waiting
    client->session.client.current_user = inst.add("Anna Berg");
    new_appointment(date(12, 3, 2027), 10, 0, 4);
  }

  void new_appointment(DosDate d, int hour, int minute, int quarters) {
    EditBuffer& e = client->session.edit;
    e = EditBuffer{};
    ItemRecord& r = e.item.record;
    r.owner = 1;
    r.date = r.second_date = d;
    r.start_hour = static_cast<std::uint8_t>(hour);
    r.start_minute = static_cast<std::uint8_t>(minute);
    r.duration = static_cast<std::uint16_t>(quarters);
    r.alarm = kNoAlarm;
  }
  ItemRecord& record() { return client->session.edit.item.record; }
  std::uint32_t tones() { return machine().control().speaker_count; }

  // Runs the routine while the keys are typed; its result.
  template <typename Routine>
  auto with_keys(const std::vector<std::uint16_t>& keys, Routine routine) {
    return with_keys_on(machine(), keys, routine);
  }

  // Columns of a row as text.
  std::string row_text(int row, int from, int length) {
    std::string s;
    for (int c = from; c < from + length; ++c) s += static_cast<char>(char_at(c, row));
    return s;
  }
  std::string hm(HourMinute t) {
    char text[8];
    std::snprintf(text, sizeof text, "%d:%02d", t >> 8, t & 0xFF);
    return text;
  }
};

}  // namespace mrv::dos::ui::testing

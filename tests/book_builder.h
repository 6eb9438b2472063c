// Writes item books and text heaps byte by byte for tests: a day index, day runs with their slots, a chain of
// free blocks; the header of each day is filled from its slots as a sound writer would.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/books/book_format.h"
#include "store/books/busy_slots.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"

namespace mrv::testing {

inline DosDate make_date(int day, int month, int year) {
  return DosDate{static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(month), static_cast<std::uint16_t>(year)};
}

// A live "W1" record of an ordinary item, its guest set holding the owner alone.
inline ItemSlot make_slot(int owner, DosDate date, int hour, int minute, int quarters) {
  ItemSlot slot{};
  ItemRecord& r = slot.record;
  r.owner = static_cast<std::uint16_t>(owner);
  r.date = date;
  r.first_date = date;
  r.second_date = date;
  r.start_hour = static_cast<std::uint8_t>(hour);
  r.start_minute = static_cast<std::uint8_t>(minute);
  r.duration = static_cast<std::uint16_t>(quarters);
  r.flags = kItemCurrentLayout | kItemAccepted;
  r.layout_mark[0] = 'W';
  r.layout_mark[1] = '1';
  r.alarm = kNoAlarm;
  slot.guests.bits[owner / 8] |= static_cast<std::uint8_t>(1u << (owner % 8));
  return slot;
}

class BookBuilder {
 public:
  using Block = std::vector<std::uint8_t>;

  BookBuilder() { index.clear(); }

  // A run for the day holding the slots in order, of the fewest blocks that hold them (or `blocks`); the header's
  // bytes used, item count and busy map follow from the slots. The run's first block.
  std::uint16_t add_day(int day, const std::vector<ItemSlot>& slots, int blocks = 0) {
    const int needed = static_cast<int>((slots.size() + 1 + 3) / 4);
    const int count = blocks ? blocks : needed;
    const auto first = static_cast<std::uint16_t>(this->blocks.size());
    std::vector<std::uint8_t> run(static_cast<std::size_t>(count) * kBlockSize, 0);
    DayHeader header{};
    header.bytes_used = static_cast<std::uint16_t>(kSlotSize * (slots.size() + 1));
    header.block_count = static_cast<std::uint16_t>(count);
    int live = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      std::memcpy(run.data() + kSlotSize * (i + 1), &slots[i], sizeof(ItemSlot));
      if (slots[i].record.is_deleted()) continue;
      ++live;
      add_busy_slots(header.busy, slots[i].record, false);
    }
    header.item_count = static_cast<std::uint16_t>(live);
    std::memcpy(run.data(), &header, sizeof header);
    for (int b = 0; b < count; ++b)
      this->blocks.emplace_back(run.begin() + b * kBlockSize, run.begin() + (b + 1) * kBlockSize);
    index.entries[day] = first;
    return first;
  }

  // A free block put at the head of the free chain.
  std::uint16_t add_free_block() {
    const auto block = static_cast<std::uint16_t>(blocks.size());
    Block bytes(kBlockSize, 0);
    bytes[0] = static_cast<std::uint8_t>(index.free_head());
    bytes[1] = static_cast<std::uint8_t>(index.free_head() >> 8);
    blocks.push_back(bytes);
    index.set_free_head(block);
    return block;
  }

  DayHeader header_of(std::uint16_t block) const {
    DayHeader h;
    std::memcpy(&h, blocks.at(block).data(), sizeof h);
    return h;
  }
  void set_header(std::uint16_t block, const DayHeader& h) { std::memcpy(blocks.at(block).data(), &h, sizeof h); }
  ItemSlot slot_of(std::uint16_t first_block, int slot) const {
    ItemSlot s;
    const std::size_t at = kSlotSize * (slot + 1);
    std::memcpy(&s, blocks.at(first_block + at / kBlockSize).data() + at % kBlockSize, sizeof s);
    return s;
  }
  void set_slot(std::uint16_t first_block, int slot, const ItemSlot& s) {
    const std::size_t at = kSlotSize * (slot + 1);
    std::memcpy(blocks.at(first_block + at / kBlockSize).data() + at % kBlockSize, &s, sizeof s);
  }

  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> out(sizeof index);
    std::memcpy(out.data(), &index, sizeof index);
    for (const auto& b : blocks) out.insert(out.end(), b.begin(), b.end());
    return out;
  }

  // Writes the book as the user's book of that item kind, making his directory when it is missing.
  void write(Session& session, int user, int item_kind) const {
    write_user_file(session, GET_BOOK_FILE_TYPE(item_kind), user, bytes());
  }

  DayIndex index{};
  std::vector<Block> blocks;

  static void write_user_file(Session& session, int type, int user, std::span<const std::uint8_t> contents) {
    MAKE_DIRECTORY_PATH(BUILD_DATA_PATH(session, kUserDirectory, user));
    const std::string path = BUILD_DATA_PATH(session, type, user);
    auto h = dosfs::create(path);
    if (!h.ok()) throw std::runtime_error("cannot create " + path);
    auto w = dosfs::write(h.value, contents);
    dosfs::close(h.value);
    if (!w.ok()) throw std::runtime_error("cannot write " + path);
  }
};

// A new text heap for the user: the four zero bytes.
inline void write_empty_heap(Session& session, int user) {
  const std::uint8_t zeros[4] = {};
  BookBuilder::write_user_file(session, kTextHeap, user, zeros);
}

}  // namespace mrv::testing

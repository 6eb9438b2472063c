// HandleTable: the 16-bit handles of one kind of object (windows, GDI objects, device contexts, ...).
//
// A handle is a slot index in the low 12 bits and the slot's generation in the high 4 bits. Slots below the
// table's first index and the last slot are never used, so 0, the small numbers that Windows gives other
// meanings in handle parameters (HWND_BOTTOM, COLOR_WINDOW + 1 as a brush) and 0xFFFF (HWND_BROADCAST) are never
// handles.
// Freeing a slot advances its generation, so a stale handle finds a newer generation and is refused. Freed slots
// wait in a queue and are only reused once many others have been freed, so a stale handle would only alias after
// thousands of further objects; never right away.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace mrv::win {

template <class T>
class HandleTable {
 public:
  static constexpr int kIndexBits = 12;
  static constexpr std::size_t kSlots = (std::size_t{1} << kIndexBits) - 1;
  static constexpr std::size_t kReuseDelay = 256;
  static constexpr std::size_t kIndexMask = (std::size_t{1} << kIndexBits) - 1;

  explicit HandleTable(std::size_t first_index = 1) : slots_(first_index), first_(first_index) {}

  // New objects get slots from [first, end) only, so that several tables (of several programs) can share one
  // space of handles without meeting. Objects already in the table keep their handles.
  void limit_to(std::size_t first, std::size_t end) {
    if (slots_.size() < first) slots_.resize(first);
    end_ = std::min(end, kSlots);
    limit_first_ = first;
    std::erase_if(free_, [&](std::size_t i) { return !in_limit(i); });
  }
  bool in_limit(std::size_t index) const { return index >= limit_first_ && index < end_; }

  // The handle of the new object, or 0 when the table is full.
  std::uint16_t add(std::unique_ptr<T> object) {
    std::size_t index;
    if (!free_.empty() && (free_.size() >= kReuseDelay || slots_.size() >= end_)) {
      index = free_.front();
      free_.pop_front();
    } else if (slots_.size() < end_) {
      index = slots_.size();
      slots_.emplace_back();
    } else {
      return 0;
    }
    slots_[index].object = std::move(object);
    return handle_of(index);
  }

  // The object, or nullptr for 0, a stale handle or a handle this table never gave.
  T* get(std::uint16_t handle) const {
    const Slot* slot = live_slot(handle);
    return slot ? slot->object.get() : nullptr;
  }

  std::unique_ptr<T> remove(std::uint16_t handle) {
    Slot* slot = const_cast<Slot*>(live_slot(handle));
    if (!slot) return nullptr;
    std::unique_ptr<T> object = std::move(slot->object);
    slot->generation = static_cast<std::uint8_t>((slot->generation + 1) & 0xF);
    if (in_limit(handle & kIndexMask)) free_.push_back(handle & kIndexMask);
    return object;
  }

  // Every live handle, in slot order.
  std::vector<std::uint16_t> handles() const {
    std::vector<std::uint16_t> out;
    for (std::size_t i = first_; i < slots_.size(); ++i)
      if (slots_[i].object) out.push_back(handle_of(i));
    return out;
  }

 private:
  struct Slot {
    std::unique_ptr<T> object;
    std::uint8_t generation = 0;
  };

  std::uint16_t handle_of(std::size_t index) const {
    return static_cast<std::uint16_t>((slots_[index].generation << kIndexBits) | index);
  }

  const Slot* live_slot(std::uint16_t handle) const {
    std::size_t index = handle & kIndexMask;
    if (index < first_ || index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[index];
    if (!slot.object || slot.generation != (handle >> kIndexBits)) return nullptr;
    return &slot;
  }

  std::vector<Slot> slots_;
  std::size_t first_;
  std::size_t limit_first_ = 0;
  std::size_t end_ = kSlots;
  std::deque<std::size_t> free_;
};

}  // namespace mrv::win

// A new item of its owner (ADD_ITEM_TO_BOOK): the owner's record built from what the editor holds, pools in the
// guest set replaced by free members, the record put into the owner's book and then a copy into every guest's.
// The owner's day is checked for room first, so a full day leaves every book as it was.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "store/books/book_writer.h"

namespace mrv {

// A new item of its owner, as ADD_ITEM_TO_BOOK builds it.
struct NewItem {
  int owner = 0;
  DosDate date{};
  DosDate second_date{};
  DosDate first_date{};
  std::uint8_t start_hour = 0;
  std::uint8_t start_minute = 0;
  int duration = 0;  // quarter hours
  std::uint16_t flags = 0;
  std::uint16_t flags2 = 0;
  const UserSet* guests = nullptr;  // the item's guests, or none
  const UserSet* fyi = nullptr;     // its FYI guests, or none
  std::span<const std::uint8_t> description{};
  std::span<const std::uint8_t> stored_copy{};
  std::uint32_t remote_list_offset = 0;
  std::uint16_t remote_list_length = 0;
  std::uint8_t alarm = kNoAlarm;
  std::uint8_t moved = 0;
  std::uint16_t serial = 0;
  bool to_edit_buffer = false;  // the written record goes to the edit buffer too
};

// A new item built from a stored record: its owner, dates, times, duration, second flags, alarm and serial, and
// its flags without those that belong to the stored place alone (guest list, continuation, answers, deleted,
// overlaps). The caller adds the guests, the text and what else the new item takes.
NewItem new_item_from(const ItemRecord& record);

enum class AddStatus { kAdded, kDayFull, kBadDuration };

struct AddResult {
  AddStatus status = AddStatus::kAdded;
  int position = 0;                    // in the open day list, as PUT_ITEM_IN_DAY gives it
  std::uint32_t description_offset = 0;
  int full_user = 0;                   // the owner when his day was full, else the last guest whose day was
  std::vector<int> full_guests;        // every guest whose day was full
  ItemRecord record{};                 // the owner's record as written
};

struct AddOptions {
  int import_mode = kNoImport;
  bool copies_become_own = false;
  bool insert_in_list = true;
};

// True for the durations a day can hold: 1 to 96 quarter hours for appointments; tasks and e-notes any.
bool is_bookable_duration(int item_kind, int duration);

// ADD_ITEM_TO_BOOK: builds the owner's record, replaces pools in the guest set by free members, puts it into
// the owner's book and then into every guest's. An appointment whose duration is 0 or above 96 is refused.
AddResult ADD_ITEM_TO_BOOK(Session& session, const NewItem& item, const AddOptions& options = {});

}  // namespace mrv

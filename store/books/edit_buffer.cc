/*
 * Fills, rearranges and empties the session's EditBuffer. LOAD_ITEM_FOR_EDIT blanks the lines
 * first, then goes through load_existing for the record of the current row, or through load_new
 * when there is none. Descriptions pass between their stored form, nine zero-terminated strings in
 * a row, and nine fixed-width lines; packing reads the lines through line_order, so moving a line
 * changes an index and not the text. The current user and item kind in session.client decide what
 * is read and must be set before a load.
 */
#include "store/books/edit_buffer.h"

#include <algorithm>
#include <cstring>

#include "store/base/bitmap.h"
#include "store/books/item_lookup.h"
#include "store/base/session.h"
#include "store/books/text_heap.h"

namespace mrv {

namespace {

constexpr std::uint8_t kBlank = ' ';

// Lines of 75 spaces and a closing zero, unlike the all-zero lines of CLEAR_DESCRIPTION_LINES;
// PACK_DESCRIPTION_LINES stores both as empty.
void blank_lines(EditBuffer& edit) {
  for (auto& line : edit.lines) {
    line.fill(static_cast<char>(kBlank));
    line.back() = 0;
  }
  edit.line_order = {0, 1, 2, 3, 4, 5, 6, 7, 8};
}

UserSet alone(int user) {
  UserSet set{};
  if (user >= 1 && user <= kLastUserNumber) TOGGLE_BIT(set.bits, user);
  return set;
}

std::vector<std::uint8_t> read_text(Session& session, int user, std::uint32_t offset, std::size_t length,
                                    int kind) {
  std::vector<std::uint8_t> text(length);
  if (length) READ_ITEM_TEXT(session, user, offset, text, kind);
  return text;
}

void put_description(EditBuffer& edit, const ItemRecord& item, const std::vector<std::uint8_t>& text) {
  if (item.flags2 & kItem2EntryForm) {
    // An entry form is copied as one run across the nine lines, zeros included, up to 9 * 76 = 684
    // bytes; what a shorter text does not reach keeps the spaces of blank_lines.
    auto* raw = reinterpret_cast<std::uint8_t*>(edit.lines.data());
    std::memcpy(raw, text.data(), std::min(text.size(), sizeof edit.lines));
  } else {
    UNPACK_DESCRIPTION_LINES(text, edit.lines);
  }
}

void load_existing(Session& session, ItemRecord& item, const EditLoadOptions& options) {
  EditBuffer& edit = session.edit;
  const int me = session.client.current_user;
  if (!options.keep_sets) edit.item.record = item;
  if (item.flags & kItemHasGuests) {
    // Another user's item (or one edited for its owner) is read from the owner's book with its groups; the
    // user's own as it is stored, or, on a reload, as the editor holds it.
    const bool owners_book = item.owner != me || options.acting_for_owner;
    std::optional<UserSet> guests;
    if (owners_book) guests = READ_ITEM_GUESTS(session, item);
    else if (options.keep_sets) guests = edit.item.guests;
    else guests = READ_ITEM_GUESTS(session, item, {.raw = true});
    edit.item.guests = guests.value_or(alone(me));
    edit.loaded_guests = edit.item.guests;
    if ((item.flags & kItemCurrentLayout) && (item.flags2 & kItem2HasFyiGuests)) {
      edit.info_guests = FILTER_GUESTS_BY_COPY(session, item, edit.item.guests);
      edit.loaded_info_guests = edit.info_guests;
    }
  } else {
    edit.item.guests = alone(me);
    if (item.flags2 & kItem2Fyi) edit.info_guests = alone(me);
  }
  const int kind = session.client.item_kind;
  const auto owners = read_text(session, item.owner, item.description_offset, item.description_length, kind);
  if (options.personal_note) {
    edit.owner_description = owners;
    // On the owner's record these fields hold the answers instead (the length is the accepted
    // count), so the owner's own item must not be read as a note.
    const bool has_note = item.owner != me && item.answers_or_note_offset != 0;
    if (has_note)
      UNPACK_DESCRIPTION_LINES(
          read_text(session, me, item.answers_or_note_offset, item.accepted_or_note_length, kind), edit.lines);
  } else {
    put_description(edit, item, owners);
  }
}

void load_new(Session& session, const EditLoadOptions& options) {
  EditBuffer& edit = session.edit;
  ItemRecord r{};
  const int kind = session.client.item_kind;
  NORMALIZE_ITEM_RECORD(r, kind);
  const DosDate today = session.clock.now().date;
  // Notes start on today's date with or without the new-items bit, which is masked off for the
  // comparison; other kinds start on the selected day.
  r.date = (kind & ~kNewItemsBit) == kENotes ? today : session.client.selected_date;
  r.second_date = session.client.selected_date;
  r.first_date = {};
  r.alarm = 0;
  r.flags = kItemCurrentLayout;
  const bool dos = session.flavour == ClientFlavour::kDos;
  if (options.with_guests) {
    r.flags |= kItemHasGuests;
    // edit.item.record is still the previous record here, as r replaces it further down; that is
    // how the DOS client's two FYI flags carry over.
    r.flags2 = dos ? static_cast<std::uint16_t>(edit.item.record.flags2 & (kItem2Fyi | kItem2HasFyiGuests)) : 0;
  } else {
    r.start_hour = 12;
    r.duration = dos ? 1 : 2;
    r.flags2 = 0;
  }
  edit.item.record = r;
  edit.item.guests = alone(session.client.current_user);
}

}  // namespace

// A block that ends early leaves the remaining lines empty: the bytes A B 0 0 C give "AB", "", "C"
// and six empty lines.
void UNPACK_DESCRIPTION_LINES(std::span<const std::uint8_t> block,
                              std::array<DescriptionLine, kDescriptionLines>& lines) {
  std::size_t at = 0;
  for (auto& line : lines) {
    line.fill(0);
    std::size_t n = 0;
    while (at < block.size() && block[at] != 0) {
      // n stops at 75, so the last byte stays zero; the rest of an overlong line is still
      // consumed, or it would spill into the next line.
      if (n + 1 < line.size()) line[n++] = static_cast<char>(block[at]);
      ++at;
    }
    if (at < block.size()) ++at;  // the line's zero
  }
}

std::vector<std::uint8_t> PACK_DESCRIPTION_LINES(const EditBuffer& edit) {
  std::vector<std::uint8_t> block;
  for (int i = 0; i < kDescriptionLines; ++i) {
    const DescriptionLine& line = edit.lines[edit.line_order[i]];
    const std::size_t n = strnlen(line.data(), line.size());
    // An empty line counts as blank too, since all_of is true for no characters. Each line adds
    // its zero, so the block has at least nine bytes and the lines keep their places.
    const bool blank = std::all_of(line.begin(), line.begin() + n, [](char c) { return c == ' '; });
    if (!blank) block.insert(block.end(), line.begin(), line.begin() + n);
    block.push_back(0);
  }
  return block;
}

void CLEAR_DESCRIPTION_LINES(EditBuffer& edit) {
  for (auto& line : edit.lines) line.fill(0);
  edit.description.assign(kDescriptionLines, 0);
  edit.line_order = {0, 1, 2, 3, 4, 5, 6, 7, 8};
}

void INSERT_LINE_POINTER(EditBuffer& edit, int line, int n) {
  if (n < 0 || n >= kDescriptionLines) return;
  std::copy_backward(edit.line_order.begin() + n, edit.line_order.end() - 1, edit.line_order.end());
  edit.line_order[n] = line;
}

void LOAD_ITEM_FOR_EDIT(Session& session, const EditLoadOptions& options) {
  EditBuffer& edit = session.edit;
  if (!options.keep_sets) {
    edit.info_guests = {};
    edit.loaded_info_guests = {};
    edit.loaded_guests = {};
  }
  edit.current_item = options.new_item ? nullptr : session.rings.items.GET_ITEM_ROW(session.rings.items.current_row);
  blank_lines(edit);
  edit.owner_description.clear();
  edit.item.record.flags2 &= static_cast<std::uint16_t>(~kItem2RepeatCopy);
  if (edit.current_item) {
    // Cleared in the day list's record before load_existing copies it; the clearing above covers a
    // reload, where the edit record is not copied.
    edit.current_item->flags2 &= static_cast<std::uint16_t>(~kItem2RepeatCopy);
    load_existing(session, *edit.current_item, options);
  } else {
    load_new(session, options);
  }
}

bool TOGGLE_NEW_ITEMS_MODE(Session& session) {
  session.client.item_kind ^= kNewItemsBit;
  session.day_list.new_items_form = (session.client.item_kind & kNewItemsBit) != 0;
  return session.day_list.new_items_form;
}

void clear_edit_item(Session& session) {
  ItemRecord& r = session.edit.item.record;
  r.flags = kItemDeleted;
  r.flags2 = 0;
  r.description_offset = 0;
  r.accepted_or_note_length = 0;
  r.answers_or_note_offset = 0;  // with the length above: the words at 30 to 33
  r.originator_offset = 0;
  r.originator_length = 0;
  r.remote_list_offset = 0;
  r.remote_list_length = 0;
  r.moved = 0;
  r.start_minute = 0;
  r.start_hour = 0;
  r.duration = 1;
  session.edit.current_item = nullptr;
  CLEAR_USER_SET(session.edit.item.guests);
  if (session.client.current_user >= 1) TEST_AND_SET_BIT(session.edit.item.guests, session.client.current_user);
}

}  // namespace mrv

// An item's texts as the views show them. The shown text is the engine's (store/books/shown_text.h) for the
// book shown, a view of another person's book testing each item's privacy and the rights he grants. A view keeps one line cache
// per list it shows: a line is read from the heap once, cut at 74 stored (OEM) bytes, and read again only after
// the view clears the cache; under guest access every line is cut at 38.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "store/base/session.h"
#include "store/books/book_format.h"
#include "store/books/shown_text.h"

namespace mrv::views {

inline constexpr int kDeniedText = kAccessDeniedText;
inline constexpr std::size_t kLineBytes = 84, kLineText = 82, kLineCut = 74, kGuestLineCut = 38;

struct ItemTexts {
  Session* session = nullptr;
  // Reads the item's description (cleared first); the heap's reader unless a caller puts another.
  std::function<bool(const ItemRecord&, std::span<std::uint8_t>)> read_description;
  // The description of an entry of another server's availability.
  std::function<std::string(const ItemRecord&)> availability_text;
  // The status codes of answers and guests: the engine's GET_GUEST_STATUS and GET_RESPONSE_CODE unless a
  // caller puts others (the tests of the icons do).
  std::function<int(const ItemRecord&)> guest_status;
  std::function<int(const ItemRecord&, const std::string& line)> response_code;
};

// The heap's reader for a session.
void use_heap_reader(ItemTexts& texts);

// 1 when the text may be shown, 0 when refused (the buffer then holds text 458) or for a length of 0 or less.
int GET_ITEM_SHOWN_TEXT(ItemTexts& texts, const ItemRecord& item, int viewer, std::span<std::uint8_t> buffer,
                        int length);

struct LineCache {
  std::array<std::array<char, kLineBytes>, 47> lines{};
  void clear() { lines = {}; }
};

// The item's line text: from the cache when valid (outside print mode), else read and stored.
std::string GET_ITEM_LINE_TEXT(ItemTexts& texts, const ItemRecord& item, LineCache& cache, int position,
                               bool print_mode);

}  // namespace mrv::views

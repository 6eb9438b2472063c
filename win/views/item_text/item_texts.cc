/*
 * Supplies item text to the views, either into a caller's buffer or as one list line kept in a
 * LineCache. Both ways read descriptions through the reader held in ItemTexts, which
 * use_heap_reader or the caller must have set. A line takes the availability callback's text for
 * published items when there is one, and otherwise the privacy-tested shown text.
 */
#include "win/views/item_text/item_texts.h"

#include <algorithm>
#include <cstring>

#include "store/base/texts.h"
#include "store/books/text_heap.h"
#include "store/books/shown_text.h"

namespace mrv::views {

void use_heap_reader(ItemTexts& texts) {
  // Captures the session pointer, not texts, so the session must be set before this call and
  // outlive the reader.
  texts.read_description = [s = texts.session](const ItemRecord& item, std::span<std::uint8_t> buffer) {
    return READ_ITEM_TEXT(*s, item.owner, item.description_offset, buffer, s->client.item_kind);
  };
}

int GET_ITEM_SHOWN_TEXT(ItemTexts& texts, const ItemRecord& item, int viewer, std::span<std::uint8_t> buffer,
                        int length) {
  // The book shown is the current user's; a viewer who is not its holder makes it a view of another book.
  ClientState& client = texts.session->client;
  ItemAccessTestScope scope(client, client.item_access_test || viewer != client.current_user);
  return mrv::GET_ITEM_SHOWN_TEXT(*texts.session, item, client.current_user, buffer, length,
                                  texts.read_description);
}

std::string GET_ITEM_LINE_TEXT(ItemTexts& texts, const ItemRecord& item, LineCache& cache, int position,
                               bool print_mode) {
  std::array<char, kLineBytes> scratch{};
  bool cached = position >= 0 && position < static_cast<int>(cache.lines.size());
  auto& line = cached ? cache.lines[static_cast<std::size_t>(position)] : scratch;
  // The first byte marks a filled line, so an empty text counts as cached too; print mode reads
  // afresh.
  if (print_mode || !line[0]) {
    std::array<std::uint8_t, kLineText + 1> text{};
    if ((item.flags2 & kItem2Published) && texts.availability_text) {
      std::string t = texts.availability_text(item);
      std::memcpy(text.data(), t.data(), std::min(t.size(), kLineText));
    } else {
      GET_ITEM_SHOWN_TEXT(texts, item, texts.session->client.logon_user, std::span(text).first(kLineText),
                          static_cast<int>(kLineText));
    }
    text[kLineCut] = 0;
    line.fill(0);
    line[0] = 1;
    std::memcpy(line.data() + 1, text.data(), kLineText);
  }
  std::string result(line.data() + 1, strnlen(line.data() + 1, kLineCut));
  // Cuts the result, not the cached line, which keeps its 74 bytes.
  if (texts.session->client.guest_access && result.size() > kGuestLineCut) result.resize(kGuestLineCut);
  return result;
}

}  // namespace mrv::views

#include "win/views/item_text/item_texts.h"

#include <algorithm>
#include <cstring>

#include "store/base/texts.h"
#include "store/books/text_heap.h"
#include "store/users/access_rights.h"

namespace mrv::views {
namespace {

void deny(std::span<std::uint8_t> buffer, int length) {
  std::fill(buffer.begin(), buffer.end(), 0);
  std::string_view denied = text_by_number(kDeniedText);
  std::size_t n = std::min<std::size_t>({denied.size(), static_cast<std::size_t>(length), buffer.size()});
  std::memcpy(buffer.data(), denied.data(), n);
}

}  // namespace

void use_heap_reader(ItemTexts& texts) {
  texts.read_description = [s = texts.session](const ItemRecord& item, std::span<std::uint8_t> buffer) {
    return READ_ITEM_TEXT(*s, item.owner, item.description_offset, buffer, s->client.item_kind);
  };
}

int GET_ITEM_SHOWN_TEXT(ItemTexts& texts, const ItemRecord& item, int viewer, std::span<std::uint8_t> buffer,
                        int length) {
  if (length <= 0 || buffer.empty()) return 0;
  std::size_t n = std::min(static_cast<std::size_t>(length), buffer.size());
  std::fill(buffer.begin(), buffer.end(), 0);
  if (texts.read_description) texts.read_description(item, buffer.first(n));
  Session& session = *texts.session;
  const ClientState& client = session.client;
  if (client.holiday_mode) return 1;
  int kind = client.item_kind & 0x7F;
  int owner = item.owner;
  bool is_private = is_private_text(buffer.first(n), kind);
  if (is_private && owner != viewer && viewer != client.current_user) {
    deny(buffer, length);
    return 0;
  }
  // The rights of the book's holder over the viewer: a guest's own, or what the holder grants him.
  std::uint16_t rights = 0;
  if (client.guest_access) {
    rights = client.guest_rights;
  } else if (client.current_user != viewer && client.current_user >= 1 && viewer >= 1) {
    rights = GET_ACCESS_RIGHTS(session, viewer, client.current_user);
  } else {
    return 1;  // his own book
  }
  if (!(rights & kind_access_right(kind))) {
    deny(buffer, length);
    return 0;
  }
  if (rights & kRightShortDescriptions) {
    std::size_t at = kind == kENotes ? 46 : 38;
    for (std::size_t i = at; i < at + 10 && i < n; ++i) buffer[i] = ' ';
  }
  return 1;
}

std::string GET_ITEM_LINE_TEXT(ItemTexts& texts, const ItemRecord& item, LineCache& cache, int position,
                               bool print_mode) {
  std::array<char, kLineBytes> scratch{};
  bool cached = position >= 0 && position < static_cast<int>(cache.lines.size());
  auto& line = cached ? cache.lines[static_cast<std::size_t>(position)] : scratch;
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
  if (texts.session->client.guest_access && result.size() > kGuestLineCut) result.resize(kGuestLineCut);
  return result;
}

}  // namespace mrv::views

// Whether the viewer may see an entry's text, and the text itself. Every screen that shows an entry's
// description (the list rows, the text view, the details panel, the people and resources keys) asks this one
// test first. The owner's own schedule shows everything, except under guest access, where the owner's guest
// rights must hold the kind and a private text (a "*" as its first or fourth character) shows only to the
// logged-on user when he is one of its guests and not its owner. Another user's schedule shows an entry to its
// guests, and otherwise, when not private, by the rights its owner grants the viewer (under guest access, the
// rights granted to everybody): the kind and the viewing right. The restricted right cuts the text to the width
// of a list row.
#pragma once

#include <cstddef>
#include <string>

#include "store/base/session.h"
#include "store/books/book_format.h"

namespace mrv::dos::ui {

inline constexpr const char* kAccessDeniedText = " ! Vantix Access Denied !";

struct EntryText {
  bool allowed = false;
  std::string text;  // at most the length asked for, up to its terminator
};

// A text that begins with "*" or has "*" as its fourth character.
bool is_private_text(const std::string& text);

// GET_ENTRY_TEXT: the entry's description (at most `length` bytes) when the viewer may see it, else
// " ! Vantix Access Denied !".
EntryText GET_ENTRY_TEXT(Session& session, int viewer, const ItemRecord& entry, int owner, std::size_t length);

}  // namespace mrv::dos::ui

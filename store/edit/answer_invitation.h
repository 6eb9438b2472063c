// Answering an item from a view, the editor or the viewer: Yes accepts it (an imported item awaiting the
// user's decision only loses that mark), No declines it; a cancellation notice is neither. The item leaves the
// user's news, and with "Affect repeated copies?" confirmed every later copy of its series in the installed
// range is answered the same way. A guest needs the answer right.
#pragma once

#include <cstdint>

#include "store/base/session.h"
#include "store/books/book_format.h"

namespace mrv {

enum AnswerResult : int { kAnswerRefused = 0, kAnswerOne = 0, kAnswerCopiesToo = 2 };

// ANSWER_INVITATION: the item (a record of a day list, changed in place) answered; 2 when later copies of its
// series were answered too, else 0.
int ANSWER_INVITATION(Session& session, ItemRecord& item, bool yes);

}  // namespace mrv

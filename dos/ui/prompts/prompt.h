// The prompt box beside the current menu item: one of the numbered questions and a short answer read in it, a
// text, a password or a yes/no letter. A password never reaches the screen unless the caller asked for the
// echo for one call, and the cursor does not walk along it. The box puts back the cells it covered; the answer
// comes back upper-cased; the call options return to their defaults after every call.
#pragma once

#include <span>

#include "dos/ui/client/client.h"
#include "dos/ui/prompts/prompt_kinds.h"
#include "store/users/passwords.h"

namespace mrv::dos::ui {

// At the output position: the answer's length, -1 for Esc (the buffer emptied), 1 in yes/no mode (Enter
// stored as 13, the bracketed default). `buffer` holds at least width + 1 bytes.
int READ_PROMPT_ANSWER(Client& client, std::span<char> buffer, int width, const PromptKindInfo& info, bool echo);
// The kind of client.prompt.kind: 1 for an answer, 0 for Esc or an empty answer where one is needed.
int ASK_ON_PROMPT_LINE(Client& client, std::span<char> answer, int width);
// Prompt kind 1 ("Enter Password:", masked, 9 characters) into `answer`, the typed text wiped; false for Esc.
bool ASK_PASSWORD(Client& client, ClearPassword& answer);

}  // namespace mrv::dos::ui

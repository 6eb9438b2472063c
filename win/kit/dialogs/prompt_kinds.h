// The prompt kinds of the one-line prompt (PromptKind, numbered as the DOS client's prompt line numbers them):
// the prompt's text by number, a second text some kinds add, and whether the answer is shown or masked. A kind
// the table does not name asks "Verify Password:" (text 565), masked.
#pragma once

namespace mrv::kit {

enum class AnswerShown { kPlain, kMasked, kAlwaysMasked };

struct PromptKindText {
  int text = 0;
  int second = 0;  // the second text that follows the caller's prefix, 0 for none
  AnswerShown shown = AnswerShown::kPlain;
  bool empty_cancels = false;  // an empty answer counts as Cancel
};

// item_kind: the shell's ItemKind (kind 15 asks one thing for appointments, another for the rest); sname: the
// sname selector of the opener (kind 27 asks about a server instead of a user).
PromptKindText prompt_kind_text(int kind, int item_kind, bool sname);

}  // namespace mrv::kit

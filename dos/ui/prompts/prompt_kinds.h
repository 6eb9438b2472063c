// The numbered questions of the prompt box (PromptKind): each kind's question, the blanks after it, how its
// answer is read (a text, a password that never shows, a yes/no letter) and what else it asks for. Every
// password question is read as a password, the global, individual and mail passwords too; kinds 3, 16, 51 and
// every number above 52 ask to verify a password.
#pragma once

#include <string>

namespace mrv::dos::ui {

enum class AnswerMode { kText, kPassword, kYesNo };

struct PromptKindInfo {
  const char* question;
  int extra_blanks = 0;
  AnswerMode mode = AnswerMode::kText;
  bool empty_fails = false;      // an empty answer returns 0
  int help_topic = 0;            // pushed while the prompt waits; 0: none (passwords push 8)
  int box_column = 0;            // 0: beside the current menu
  bool drop_typed_ahead = false;
  char extra_letter = 0;         // a yes/no letter taken besides Y and N
  bool mouse_letters = true;     // the mouse buttons answer Y and N
  bool takes_name = false;       // the name option follows the question
  const char* suffix = "";       // follows the name
};

inline constexpr int kLastPromptKind = 52;

// The kind's entry; `appointments` chooses kind 15's question, `server_list` kind 27's.
PromptKindInfo prompt_kind(int kind, bool appointments = true, bool server_list = false);

}  // namespace mrv::dos::ui

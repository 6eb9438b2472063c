/*
 * Answers the engine's questions without a screen, in two ways. The scripted variant records a
 * call as an event, then takes the next answer from the front of a queue, falling back to OK or to
 * a cancel when the queue is empty. The headless variant writes the question to its stream and
 * gives OK or a cancel at once.
 */
#include "store/base/store_ui.h"

#include <algorithm>

namespace mrv {

int ScriptedUi::show_message(std::string_view text, std::string_view second_line, MessageKind) {
  events.push_back({"message", std::string(text), std::string(second_line)});
  // The event is already recorded and the answer not yet taken here, so the callback can look at
  // the message and even queue the key that closes it.
  if (on_message) on_message();
  if (message_answers.empty()) return kKeyOk;
  int key = message_answers.front();
  message_answers.pop_front();
  return key;
}

void ScriptedUi::beep() { events.push_back({"beep", {}, {}}); }

void ScriptedUi::begin_wait() {
  ++wait_depth;
  events.push_back({"wait", {}, {}});
}

void ScriptedUi::end_wait() {
  --wait_depth;
  events.push_back({"unwait", {}, {}});
}

std::optional<std::string> ScriptedUi::prompt_string(int, std::string_view text, std::size_t max_length, bool,
                                                     std::string_view preset) {
  events.push_back({"prompt", std::string(text), std::string(preset)});
  if (prompt_answers.empty()) return std::nullopt;
  auto answer = prompt_answers.front();
  prompt_answers.pop_front();
  // The preset replaces kEnter before the cut, so a preset longer than max_length is shortened
  // too.
  if (answer && *answer == kEnter) answer = std::string(preset);
  if (answer && answer->size() > max_length) answer->resize(max_length);
  return answer;
}

std::optional<UserSet> ScriptedUi::select_guests(const UserSet&, GuestList list) {
  events.push_back({"select guests", {}, list == GuestList::kResources ? "resources" : "people"});
  if (guest_selections.empty()) return std::nullopt;
  auto answer = guest_selections.front();
  guest_selections.pop_front();
  return answer;
}

int ScriptedUi::count(std::string_view kind) const {
  return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.kind == kind; }));
}

// The pointer leads into the events vector; the next recorded call may move the elements, so use
// it before then.
const ScriptedUi::Event* ScriptedUi::last(std::string_view kind) const {
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->kind == kind) return &*it;
  return nullptr;
}

int HeadlessUi::show_message(std::string_view text, std::string_view second_line, MessageKind) {
  log_ << text;
  if (!second_line.empty()) log_ << '\n' << second_line;
  log_ << '\n';
  return kKeyOk;
}

std::optional<std::string> HeadlessUi::prompt_string(int, std::string_view text, std::size_t, bool, std::string_view) {
  log_ << text << " (no answer in headless mode)\n";
  return std::nullopt;
}

std::optional<UserSet> HeadlessUi::select_guests(const UserSet&, GuestList) {
  log_ << "guest selection (cancelled in headless mode)\n";
  return std::nullopt;
}

}  // namespace mrv

/*
 * Answers what the store engine asks of a person by driving the client's boxes, prompt line, key
 * lines and pickers. Questions are recognised by comparing their wording with the numbered texts:
 * two kinds get boxes of their own, and the rest go to the plain message box. Answers go back as a
 * key code, a string or a user set, where nullopt stands for no answer. begin_wait pushes a key
 * line and end_wait pops one, so the two must be called in pairs.
 */
#include "dos/ui/engine_ui/dos_store_ui.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dos/ui/boxes/message_box.h"
#include "dos/ui/boxes/standard_messages.h"
#include "dos/ui/input/client_keys.h"
#include "dos/ui/keylines/key_line_stack.h"
#include "dos/ui/prompts/prompt.h"
#include "platform/dos/vpc/dos_paths.h"
#include "store/base/texts.h"

namespace mrv::dos::ui {
namespace {

constexpr int kPasswordKind = 1;
constexpr std::size_t kWidestAnswer = 60;
constexpr int kGuestConflictText = 493, kResourceConflictText = 494, kAffectCopiesText = 277;
const char* const kAffectCopies = " Affect repeated copies Y/[N]";

// The whole text must match; a question with a single extra character is shown as a plain message.
bool is_text(std::string_view text, int number) { return text == text_by_number(number); }

}  // namespace

int DosStoreUi::show_message(std::string_view text, std::string_view second_line, MessageKind) {
  // The engine's questions in this client's own words: the conflict box, and Y for the repeated copies.
  const bool resource = is_text(text, kResourceConflictText);
  if (resource || is_text(text, kGuestConflictText)) {
    // A string_view need not end in a zero byte, so the box gets the pointer of a copy that does.
    const std::string name(second_line);
    return SHOW_CONFLICT_BOX(client_, name.c_str(), resource);
  }
  if (is_text(text, kAffectCopiesText)) {
    const std::uint16_t key = SHOW_MESSAGE_BOX(client_, kAffectCopies, nullptr, client_.colours.message);
    // Only the low byte, the character, is compared. Enter (0x0D) and Esc (0x1B) therefore both
    // count as No, the default the brackets promise.
    return (key & 0xFF) == 'Y' || (key & 0xFF) == 'y' ? kKeyOk : kKeyNo;
  }
  // The file layer names host paths; the user knows the files by their DOS paths.
  const std::string first = vpc::with_dos_paths(client_.rt.machine, text);
  const std::string second = vpc::with_dos_paths(client_.rt.machine, second_line);
  return SHOW_MESSAGE_BOX(client_, first.c_str(), second.empty() ? nullptr : second.c_str(), client_.colours.message);
}

void DosStoreUi::beep() { SOUND_TWO_TONE(client_); }

void DosStoreUi::begin_wait() { PUSH_KEY_LINE(client_, kWaitLine); }

void DosStoreUi::end_wait() { POP_KEY_LINE(client_); }

std::optional<std::string> DosStoreUi::prompt_string(int prompt_kind_number, std::string_view text,
                                                     std::size_t max_length, bool secret, std::string_view preset) {
  // A batch run never waits: every question is answered Cancel, and the log says which.
  if (client_.run.batch) {
    client_.batch_log << text << " (Cancel)\n";
    return std::nullopt;
  }
  int kind = prompt_kind_number;
  // A secret question of a kind that is not read as a password is moved to the password kind; one
  // that already is keeps its own kind and wording.
  if (secret && prompt_kind(kind).mode != AnswerMode::kPassword) kind = kPasswordKind;
  client_.prompt.kind = kind;
  client_.prompt.server_list = client_.session.opener.use_sname_index;
  const PromptKindInfo info = prompt_kind(kind, true, client_.prompt.server_list);
  if (info.takes_name) {
    // The engine's question may carry the kind's own ending (" Y/[N]"), which the box adds itself.
    std::string_view name = text;
    // "SOUTH Y/[N]" loses the six characters of " Y/[N]" and leaves "SOUTH".
    if (const std::string_view suffix = info.suffix; !suffix.empty() && name.ends_with(suffix))
      name.remove_suffix(suffix.size());
    client_.prompt.name = std::string(name);
  }
  // A limit of 0 still gives room for one character and 200 is cut to 60. The buffer has one byte
  // more for the closing zero.
  const std::size_t width = std::clamp<std::size_t>(max_length, 1, kWidestAnswer);
  std::vector<char> buffer(width + 1, 0);
  const int answered = ASK_ON_PROMPT_LINE(client_, buffer, static_cast<int>(width));
  std::optional<std::string> answer;
  // Accepting an empty line gives the preset, while a cancelled prompt leaves the answer without a
  // value, so callers can tell the two apart.
  if (answered) answer = buffer[0] == 0 ? std::string(preset) : std::string(buffer.data());
  // The wipe has to follow the copy: done earlier, it would turn every accepted answer into the
  // preset.
  std::fill(buffer.begin(), buffer.end(), 0);
  return answer;
}

std::optional<UserSet> DosStoreUi::select_guests(const UserSet& guests, GuestList list) {
  const GuestPickers& pickers = client_.day_view.pickers;
  const auto& pick = list == GuestList::kResources ? pickers.select_group_members : pickers.select_item_guests;
  // Tested before the call because a client may have no picker set.
  if (!pick || client_.run.batch) return std::nullopt;
  return pick(client_, guests, false);
}

}  // namespace mrv::dos::ui

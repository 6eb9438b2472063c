/*
 * Watches the keyboard interrupt for hot keys and starts the program's pop-up callback. A key
 * press is compared with a table of shift masks indexed by scan code: no match passes it to the
 * previous handler, a match swallows it and records it as pending. If the state byte and the
 * pop-up stack allow, admit_popup reserves stack and marks the state, the runner gets the request,
 * and end_popup restores both. The interrupts mutex guards this path; it is not recursive, so the
 * inner routines rely on their caller holding it.
 */
#include "dos/runtime/keys/hot_keys.h"

#include <algorithm>
#include <cstddef>

#include "dos/runtime/keys/popup_runner.h"
#include "dos/runtime/services/vectors.h"
#include "platform/dos/vpc/machine.h"

namespace mrv::rt {
namespace {

constexpr std::uint8_t kNoKey = 0x0F;
constexpr std::uint16_t kKeyboardData = 0x60;
constexpr std::uint16_t kKeyboardControl = 0x61;
constexpr std::uint16_t kKeyboardCommand = 0x64;
constexpr std::uint16_t kInterruptController = 0x20;

constexpr std::uint16_t kKeyboardWordsOffset = kLibraryWordsOffset + offsetof(LibraryWords, keyboard);
constexpr std::uint16_t kCallbackOffset = kKeyboardWordsOffset + offsetof(KeyboardWords, callback);
constexpr std::uint16_t kSaveSlotOffset = kKeyboardWordsOffset + offsetof(KeyboardWords, save_slot);
constexpr std::uint16_t kHookRecordOffset = kKeyboardWordsOffset + offsetof(KeyboardWords, hook);

// Judges the low byte alone: 0x0800 ends a list in spite of its shift bits.
bool ends_list(std::uint16_t word) {
  auto scan = static_cast<std::uint8_t>(word);
  return scan == 0 || scan >= 0x80;
}

// A swallowed key does not reach the previous handler, so its work at the hardware is done here:
// bit 7 of port 61h is pulsed and put back, the keyboard enabled, and the interrupt controller
// told that the interrupt is over. Without that last step it would hold back further keys.
void acknowledge_key(Runtime& rt) {
  std::uint8_t control = rt.kernel.port_in(kKeyboardControl);
  rt.kernel.port_out(kKeyboardControl, static_cast<std::uint8_t>(control | 0x80));
  rt.kernel.port_out(kKeyboardControl, control);
  rt.kernel.port_out(kKeyboardCommand, 0xAE);
  rt.kernel.port_out(kInterruptController, 0x20);
}

void keyboard_interrupt(Runtime& rt, vpc::InterruptFrame& frame) {
  std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
  KeyboardOutcome outcome = KEYBOARD_HANDLER(rt);
  if (!outcome.swallowed) {
    frame.chain_to(rt.words().keyboard.save_slot);
    return;
  }
  // A key can match and yet start nothing; it stays swallowed and pending.
  if (!outcome.popup) return;
  if (rt.keyboard.runner)
    rt.keyboard.runner->submit(*outcome.popup);
  else
    end_popup(rt, *outcome.popup);  // a callback record marked in memory by hand, with no callback behind it
}

}  // namespace

// Replaces the whole list and callback at each call. An empty callback leaves an existing runner
// in place, but the cleared routine word makes admit_popup refuse.
std::uint16_t INSTALL_HOT_KEYS(Runtime& rt, std::span<const std::uint16_t> list, PopupCallback callback,
                               std::uint16_t stack_need, std::uint8_t flag_byte) {
  KeyboardWords& w = rt.words().keyboard;
  {
    std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
    HotKeyTable& table = rt.hot_key_table();
    // FFh marks both mask slots of a scan code as empty.
    std::fill(std::begin(table.masks), std::end(table.masks), 0xFF);
    for (std::uint16_t word : list) {
      if (ends_list(word)) break;
      ADD_HOT_KEY(rt, word);
    }
    w.busy_mask = static_cast<std::uint8_t>(flag_byte | 0x80);
    // Must come before the move below, which empties callback.
    w.callback.routine = callback ? 1 : 0;
    w.callback.stack_need = stack_need;
    rt.keyboard.callback = std::move(callback);
    if (rt.keyboard.callback && !rt.keyboard.runner) rt.keyboard.runner = std::make_unique<PopupRunner>(rt);
  }
  // Hooks only while the save slot is unused. Hooking a second time would make the handler its own
  // predecessor, and an unmatched key would chain in a circle. The handler keeps a reference to
  // rt, so the runtime must outlive the hook.
  if (w.save_slot.offset == 0xFFFF) {
    FarPtr handler = rt.kernel.add_interrupt_handler([&rt](vpc::InterruptFrame& f) { keyboard_interrupt(rt, f); });
    HOOK_INTERRUPT(rt, 9, handler, kSaveSlotOffset, kHookRecordOffset);
  }
  return kCallbackOffset;
}

// Each scan code has room for two shift masks, the first in the low half of its byte, the second
// in the high half. From an empty FFh, adding mask 8 gives F8h, then mask 4 gives 48h; a third, 2,
// replaces the second and gives 28h. It takes no lock, because INSTALL_HOT_KEYS calls it with the
// mutex held.
void ADD_HOT_KEY(Runtime& rt, std::uint16_t word) {
  auto scan = static_cast<std::uint8_t>(word);
  auto mask = static_cast<std::uint8_t>((word >> 8) & 0x0F);
  if (scan >= 0x80) return;
  std::uint8_t& slot = rt.hot_key_table().masks[scan];
  slot = slot == 0xFF ? static_cast<std::uint8_t>(0xF0 | mask) : static_cast<std::uint8_t>((slot & 0x0F) | (mask << 4));
}

// Empties one slot by setting its half to Fh: from 48h, removing mask 8 leaves 4Fh and removing
// mask 4 leaves F8h. A mask in neither slot changes nothing.
void REMOVE_HOT_KEY(Runtime& rt, std::uint16_t word) {
  auto scan = static_cast<std::uint8_t>(word);
  auto mask = static_cast<std::uint8_t>((word >> 8) & 0x0F);
  if (scan >= 0x80) return;
  std::uint8_t& slot = rt.hot_key_table().masks[scan];
  if ((slot & 0x0F) == mask)
    slot = static_cast<std::uint8_t>(slot | kNoKey);
  else if ((slot >> 4) == mask)
    slot = static_cast<std::uint8_t>(slot | (kNoKey << 4));
}

std::uint16_t pending_hot_key(Runtime& rt) { return vpc::atomic_word(rt.words().keyboard.pending_hot_key).load(); }

// Reads and clears in one atomic step, so a key that arrives meanwhile is not lost. Only the
// latest key is kept, and 0 means none.
std::uint16_t take_pending_hot_key(Runtime& rt) {
  return vpc::atomic_word(rt.words().keyboard.pending_hot_key).exchange(0);
}

// Both words change under the lock, so admit_popup cannot pair a new floor with an old top. A top
// of 0 turns pop-ups off.
void set_popup_stack(Runtime& rt, std::uint16_t floor, std::uint16_t top) {
  std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
  rt.words().control.popup_floor = floor;
  rt.words().control.popup_top = top;
}

KeyboardOutcome KEYBOARD_HANDLER(Runtime& rt) {
  std::uint8_t data = rt.kernel.port_in(kKeyboardData);
  KeyboardWords& w = rt.words().keyboard;
  if (data >= 0x80) {
    // The E0h prefix of an extended key sets both shift-key bits for the press that follows; a
    // release code clears them. With Alt held (8), an extended key is therefore matched as 8 | 3 =
    // 0Bh.
    w.extended_mark = data == 0xE0 ? 3 : 0;
    return {};
  }
  auto shift = static_cast<std::uint8_t>((rt.machine.bda().kbd_flags & 0x0F) | w.extended_mark);
  std::uint8_t slots = rt.hot_key_table().masks[data];
  std::uint8_t first = slots & 0x0F, second = slots >> 4;
  // The match is exact, so an additional shift key prevents it. The tests against kNoKey are
  // needed because holding all four shift keys gives 0Fh, which would otherwise match an empty
  // slot.
  std::uint8_t matched;
  if (first != kNoKey && first == shift)
    matched = first;
  else if (second != kNoKey && second == shift)
    matched = second;
  else
    return {};
  acknowledge_key(rt);
  std::uint16_t word = hot_key(data, matched);
  // Stored before admission, so a program that polls still finds the key when the pop-up is
  // refused.
  vpc::atomic_word(w.pending_hot_key).store(word);
  return {true, admit_popup(rt, word)};
}

// The caller must hold the interrupts mutex. All checks come before the first write, so a refusal
// changes nothing. With floor 1000h, top 2000h and a need of 800h, the top drops to 1800h; a
// nested pop-up, if the state permits one, takes it to exactly 1000h, and a third is refused. The
// request carries the old state and top for end_popup.
std::optional<PopupRequest> admit_popup(Runtime& rt, std::uint16_t word) {
  KeyboardWords& w = rt.words().keyboard;
  RtHeader& header = rt.header();
  std::uint8_t state = vpc::atomic_byte(header.state).load();
  if (state & w.busy_mask) return std::nullopt;
  ResidentControlWords& stack = rt.words().control;
  std::uint16_t need = w.callback.stack_need, top = stack.popup_top;
  if (w.callback.routine == 0 || top == 0 || top < need || top - need < stack.popup_floor) return std::nullopt;
  stack.popup_top = static_cast<std::uint16_t>(top - need);
  vpc::atomic_byte(header.state).store(static_cast<std::uint8_t>(state | w.callback.state_bits));
  return PopupRequest{word, state, top};
}

// Starts the callback without a key press, under the same admission rules, and leaves the pending
// word alone. False means no runner exists or admission was refused.
bool START_POPUP(Runtime& rt, std::uint16_t word) {
  std::lock_guard<std::mutex> interrupts_off(rt.interrupts);
  if (!rt.keyboard.runner) return false;
  const std::optional<PopupRequest> request = admit_popup(rt, word);
  if (!request) return false;
  rt.keyboard.runner->submit(*request);
  return true;
}

// Writes back the saved values instead of adding the need again, so nested pop-ups must end in
// reverse order. It takes no lock itself, since keyboard_interrupt calls it with the mutex held.
void end_popup(Runtime& rt, const PopupRequest& request) {
  // The stack top first: once the state lets pop-ups in again, the next one must find the top given back.
  rt.words().control.popup_top = request.kept_top;
  vpc::atomic_byte(rt.header().state).store(request.kept_state);
}

}  // namespace mrv::rt

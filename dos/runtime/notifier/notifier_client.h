// The client's half of the link. The client trusts its parent's PSP words only when the parent is a live
// resident of the session with the library's signature, that resident started this process, and the block,
// the path text, the path-cut byte, the stack record and the stack area all lie inside the resident's memory
// block; otherwise it runs on its own and reads the local zero block. Every later use of the link checks
// that the resident still lives: once it has ended, reads answer 0 and writes are dropped.
//
// Entering the pop-up saves the interrupted text screen and the notifier's 320-byte pop-up stack area into
// the client's PopupScreenBuffer and gives the notifier an empty stack; leaving puts both back.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "dos/runtime/notifier/notifier_link.h"
#include "dos/runtime/base/runtime.h"

namespace mrv::rt {

// What the graphics-screen save and restore get: the storage words, the flags (bit 1 added), the size of
// the storage and a work buffer of its own. The routine answers -1 when the screen cannot be kept in it.
struct GraphicsScreenRequest {
  std::uint16_t storage_a = 0xFFFF;  // block word 0x06
  std::uint16_t storage_b = 0xFFFF;  // block word 0x02
  std::uint16_t flags = 0;
  std::uint32_t size = 0;
  std::span<std::uint8_t> work;
};
using GraphicsScreenRoutine = std::function<int(Runtime&, const GraphicsScreenRequest&)>;
// Without a graphics save of the library's: nothing to keep in a text mode, -1 in a graphics mode.
int text_modes_only(Runtime& rt, const GraphicsScreenRequest& request);

struct NotifierClientLink {
  bool started_by_notifier = false;  // the start code was in the tail
  bool attached = false;             // the link is trusted and the screen buffer taken
  std::uint16_t user = 0;
  std::uint16_t parent_psp = 0;
  FarPtr block{};
  NotifierSharedBlock copy{};
  FarPtr flags_address{};
  FarPtr path_text{};
  FarPtr path_cut{};
  FarPtr stack_word_2{};
  std::uint16_t stack_area = 0;
  std::uint16_t stack_top_found = 0;
  std::uint16_t empty_stack = 0;
  std::uint16_t buffer_segment = 0;
  int popup_active = 0;
  std::uint8_t saved_font = 0;
  NotifierZeroBlock zeros{};
  GraphicsScreenRoutine graphics_save = text_modes_only;
  GraphicsScreenRoutine graphics_restore = text_modes_only;
  std::vector<std::uint8_t> graphics_work = std::vector<std::uint8_t>(4096);
};

// Whether the parent may be trusted, by the rules above (the block and stack record as its PSP words say).
bool notifier_link_trustworthy(Runtime& rt, std::uint16_t parent_psp);

// Reads the start code from the tail; 1 when attached, 0 when the client runs on its own or cannot take
// the screen buffer (then it must end).
int ATTACH_NOTIFIER_LINK(Runtime& rt, NotifierClientLink& link);
// 1, or 0 when the link is not attached or the graphics-screen save answers -1.
int ENTER_NOTIFIER_POPUP(Runtime& rt, NotifierClientLink& link, const std::function<void(Runtime&)>& continuation);
// 0 when no pop-up is active, else 1.
int LEAVE_NOTIFIER_POPUP(Runtime& rt, NotifierClientLink& link);
void SWAP_POPUP_SCREEN(Runtime& rt, NotifierClientLink& link, bool save);
int CALL_GRAPHICS_SCREEN_SAVE(Runtime& rt, NotifierClientLink& link, const GraphicsScreenRoutine& routine);
void APPLY_NOTIFIER_SNOW_CHOICE(Runtime& rt, const NotifierClientLink& link);
void EMPTY_NOTIFIER_STACK(Runtime& rt, NotifierClientLink& link);
void RESTORE_NOTIFIER_STACK(Runtime& rt, NotifierClientLink& link);
// The request word exchanged with 0 in one step; its old value.
std::uint16_t TAKE_NOTIFIER_REQUEST(Runtime& rt, NotifierClientLink& link);

// The live words, 0 (and nothing written) on one's own or once the resident has ended.
std::uint16_t notifier_flags(Runtime& rt, const NotifierClientLink& link);
void change_notifier_flags(Runtime& rt, NotifierClientLink& link, std::uint16_t set, std::uint16_t clear);
// The path text as it stands now; empty on one's own.
std::string notifier_path_text(Runtime& rt, const NotifierClientLink& link);
bool notifier_alive(Runtime& rt, const NotifierClientLink& link);

}  // namespace mrv::rt

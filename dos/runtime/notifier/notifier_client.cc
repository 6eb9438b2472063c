/*
 * Connects a client process to the resident that started it and manages the pop-up during which
 * the client owns the screen. ATTACH_NOTIFIER_LINK validates the parent, copies its shared block
 * and keeps far addresses of the words that stay live. ENTER_NOTIFIER_POPUP then saves screen,
 * cursor, font selection and stack area, and LEAVE_NOTIFIER_POPUP puts them back. Accessors of
 * resident memory ask notifier_alive first, since the resident may end at any time; popup_active
 * ties the stack changes to an open pop-up.
 */
#include "dos/runtime/notifier/notifier_client.h"

#include <cstring>

#include "dos/runtime/screen/cursor.h"
#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/notifier/notifier_side.h"
#include "dos/runtime/screen/screen_blocks.h"
#include "dos/runtime/screen/screen_state.h"
#include "dos/runtime/startup/startup.h"
#include "dos/runtime/text/string_memory.h"
#include "platform/dos/vpc/machine.h"
#include "platform/dos/vpc/process_table.h"

namespace mrv::rt {

namespace {

constexpr std::uint16_t kSequencerIndex = 0x3C4;
constexpr std::uint16_t kSequencerData = 0x3C5;
constexpr std::uint8_t kCharacterMapSelect = 3;

// Takes the segment first, while FarPtr itself is initialised with the offset first.
FarPtr far(std::uint16_t segment, std::uint16_t offset) { return FarPtr{offset, segment}; }

bool resident_alive(vpc::Machine& m, std::uint16_t psp) {
  vpc::ProcessSlot* s = vpc::find_live_slot(m, psp);
  return s && vpc::slot_state(*s) == vpc::SlotState::kResident;
}

le16& word_at(Runtime& rt, FarPtr p) { return rt.machine.record_at<le16>(p.segment, p.offset); }
std::uint8_t& byte_at(Runtime& rt, FarPtr p) { return rt.machine.record_at<std::uint8_t>(p.segment, p.offset); }

}  // namespace

// Modes 0 to 3 and 7 are the text modes; a graphics mode gets -1, which makes ENTER_NOTIFIER_POPUP
// give up.
int text_modes_only(Runtime& rt, const GraphicsScreenRequest&) {
  READ_VIDEO_STATE(rt);
  const std::uint8_t mode = rt.screen.video_mode;
  return mode <= 3 || mode == 7 ? 0 : -1;
}

// The checks run from the outside in: each record is read only after its address has been proved
// to lie in the parent's memory block. Moving a read ahead of its range check would follow an
// arbitrary pointer.
bool notifier_link_trustworthy(Runtime& rt, std::uint16_t parent) {
  vpc::Machine& m = rt.machine;
  if (parent == 0 || parent == rt.control.psp || !resident_alive(m, parent)) return false;
  vpc::ProcessSlot* own = vpc::find_slot(m, rt.control.psp);
  // The process table must confirm the parent, because the caller takes that number from a PSP
  // word.
  if (!own || own->parent_psp != parent) return false;
  // DOS keeps a block's control record in the paragraph just below it, so a PSP at 0x2000 has its
  // record at 0x1FFF.
  const auto& mcb = m.record_at<vpc::MemoryControlBlock>(static_cast<std::uint16_t>(parent - 1));
  if ((mcb.type != 'M' && mcb.type != 'Z') || mcb.owner != parent) return false;
  // Linear addresses: parent 0x2000 with 0x200 paragraphs spans 0x20000 up to, but not including,
  // 0x22000. The block must stay below 0xA0000, the end of conventional memory, and be large
  // enough to hold the header read next.
  const std::uint32_t begin = parent * 16u;
  const std::uint32_t end = begin + mcb.size * 16u;
  if (end > 0xA0000u || end < begin + kImageOffset + sizeof(RtHeader)) return false;
  auto inside = [&](std::uint16_t segment, std::uint16_t offset, std::uint32_t n) {
    // Computed in 32 bits, so a high offset cannot wrap round and appear to be inside.
    const std::uint32_t a = segment * 16u + offset;
    return a >= begin && a + n <= end;
  };
  const auto& link = m.record_at<NotifierLink>(parent, kNotifierLinkOffset);
  if (std::memcmp(link.signature, kLibrarySignature, sizeof link.signature) != 0) return false;
  const std::uint16_t seg = link.block_segment;
  // An odd offset is refused because the flags and the request are later accessed as atomic words.
  if ((link.block_offset & 1) || !inside(seg, link.block_offset, sizeof(NotifierSharedBlock))) return false;
  const auto& block = m.record_at<NotifierSharedBlock>(seg, link.block_offset);
  if (!inside(seg, block.path_cut, 1) || !inside(seg, link.stack_record, sizeof(ResidentControlWords))) {
    return false;
  }
  if ((link.stack_record & 1) || !inside(seg, block.path_text, 1)) return false;
  // The path text must end inside the block.
  const std::uint32_t text = seg * 16u + block.path_text;
  bool ended = false;
  for (std::uint32_t a = text; a < end && !ended; ++a) ended = m.memory()[a] == 0;
  if (!ended) return false;
  const auto& stack = m.record_at<ResidentControlWords>(seg, link.stack_record);
  return inside(seg, stack.popup_floor, kNotifierStackBytes);
}

// Needs the attachment as well as a living resident, so a failed buffer allocation also disables
// the live accessors.
bool notifier_alive(Runtime& rt, const NotifierClientLink& link) {
  return link.started_by_notifier && link.attached && resident_alive(rt.machine, link.parent_psp);
}

// Answers 1 both when attached and when the client runs on its own, so a caller tells them apart
// by started_by_notifier. It answers 0 only when the screen buffer cannot be allocated.
int ATTACH_NOTIFIER_LINK(Runtime& rt, NotifierClientLink& link) {
  link.attached = false;
  link.popup_active = 0;
  link.zeros = NotifierZeroBlock{};
  link.user = parse_start_code(command_tail(rt));
  link.parent_psp = rt.psp().parent_psp;
  link.started_by_notifier = link.user != 0 && notifier_link_trustworthy(rt, link.parent_psp);
  if (!link.started_by_notifier) return 1;  // on its own: the start code is ignored
  const auto& words = rt.machine.record_at<NotifierLink>(link.parent_psp, kNotifierLinkOffset);
  const std::uint16_t seg = words.block_segment;
  link.block = far(seg, words.block_offset);
  // A snapshot: later changes to the resident's block are seen only through the far addresses kept
  // below.
  std::memcpy(&link.copy, &rt.machine.record_at<NotifierSharedBlock>(seg, words.block_offset), sizeof link.copy);
  link.flags_address = far(seg, static_cast<std::uint16_t>(words.block_offset + 0x18));
  link.path_text = far(seg, link.copy.path_text);
  link.path_cut = far(seg, link.copy.path_cut);
  link.stack_word_2 = far(seg, static_cast<std::uint16_t>(words.stack_record + 2));
  const auto& stack = rt.machine.record_at<ResidentControlWords>(seg, words.stack_record);
  link.stack_area = stack.popup_floor;
  link.stack_top_found = stack.popup_top;
  // The stack grows downwards, so its empty top is the end of the area: floor 0x1000 gives 0x1140.
  link.empty_stack = static_cast<std::uint16_t>(link.stack_area + kNotifierStackBytes);
  const std::uint32_t taken = ALLOCATE_PARAGRAPHS(rt, kPopupScreenBufferParagraphs);
  // A high word of 0xFFFF reports failure; otherwise the low word is the segment.
  if ((taken >> 16) == 0xFFFF) return 0;
  link.buffer_segment = static_cast<std::uint16_t>(taken);
  link.attached = true;
  return 1;
}

std::uint16_t notifier_flags(Runtime& rt, const NotifierClientLink& link) {
  if (!notifier_alive(rt, link)) return link.zeros.flags;
  return vpc::atomic_word(word_at(rt, link.flags_address)).load();
}

void change_notifier_flags(Runtime& rt, NotifierClientLink& link, std::uint16_t set, std::uint16_t clear) {
  if (!notifier_alive(rt, link)) return;
  auto w = vpc::atomic_word(word_at(rt, link.flags_address));
  std::uint16_t old = w.load();
  // Retries when the resident changed the word in between, so neither side's bits are lost.
  // Clearing comes before setting, so a bit in both masks ends up set: 0x0006 with set 0x0040 and
  // clear 0x0002 becomes 0x0044.
  while (!w.compare_exchange_weak(old, static_cast<std::uint16_t>((old & ~clear) | set))) {
  }
}

std::string notifier_path_text(Runtime& rt, const NotifierClientLink& link) {
  if (!notifier_alive(rt, link)) return {};
  const auto* text = &rt.machine.record_at<char>(link.path_text.segment, link.path_text.offset);
  // The length is limited to the rest of the segment, since the resident can change the text after
  // attaching; from offset 0x1F00 at most 0xE0FF characters are read.
  return std::string(text, ::strnlen(text, 0xFFFF - link.path_text.offset));
}

std::uint16_t TAKE_NOTIFIER_REQUEST(Runtime& rt, NotifierClientLink& link) {
  if (!notifier_alive(rt, link)) return 0;
  FarPtr request = link.block;
  request.offset = static_cast<std::uint16_t>(request.offset + offsetof(NotifierSharedBlock, request));
  // Reading and clearing in one step means a bit raised meanwhile is either returned now or left
  // for the next call.
  return vpc::atomic_word(word_at(rt, request)).exchange(0);
}

// Works from the copied flags. The snow check wins when both bits are set, and with neither the
// detected setting stays.
void APPLY_NOTIFIER_SNOW_CHOICE(Runtime& rt, const NotifierClientLink& link) {
  const std::uint16_t flags = link.copy.flags;
  if (flags & kFlagSnowCheck) {
    rt.screen.snow = true;
    rt.screen.access = &screen_access_for(kCgaSnow);
  } else if (flags & kFlagNoSnowCheck) {
    rt.screen.snow = false;
    rt.screen.access = &kPlainAccess;
  }
}

int CALL_GRAPHICS_SCREEN_SAVE(Runtime& rt, NotifierClientLink& link, const GraphicsScreenRoutine& routine) {
  GraphicsScreenRequest request;
  request.storage_a = link.copy.graphics_storage[3];
  request.storage_b = link.copy.graphics_storage[1];
  request.flags = static_cast<std::uint16_t>(link.copy.graphics_flags | kGraphicsFlagsForClient);
  request.size = link.copy.graphics_size;
  request.work = link.graphics_work;
  const std::uint16_t own = rt.kernel.current_psp();
  // The routine runs under the resident's PSP because DOS resolves file handles through the
  // current process. The client's own PSP must be back before returning, whatever the result.
  rt.kernel.set_current_psp(link.parent_psp);
  const int result = routine ? routine(rt, request) : 0;
  rt.kernel.set_current_psp(own);
  return result;
}

void EMPTY_NOTIFIER_STACK(Runtime& rt, NotifierClientLink& link) {
  if (link.popup_active == 0 || !notifier_alive(rt, link)) return;
  FarPtr top = link.stack_word_2;
  // stack_word_2 points 2 bytes into the stack record, so the top word lies at record offset 4.
  top.offset = static_cast<std::uint16_t>(top.offset + 2);
  vpc::atomic_word(word_at(rt, top)).store(link.empty_stack);
}

// Writes back the top read at attach time, not the one in force when the pop-up opened.
void RESTORE_NOTIFIER_STACK(Runtime& rt, NotifierClientLink& link) {
  if (link.popup_active == 0 || !notifier_alive(rt, link)) return;
  FarPtr top = link.stack_word_2;
  top.offset = static_cast<std::uint16_t>(top.offset + 2);
  vpc::atomic_word(word_at(rt, top)).store(link.stack_top_found);
}

void SWAP_POPUP_SCREEN(Runtime& rt, NotifierClientLink& link, bool save) {
  // The block calls receive only a size, so the position is set to the top left corner beforehand.
  rt.screen.column = 0;
  rt.screen.row = 0;
  const FarPtr buffer = far(link.buffer_segment, 0);
  if (save) {
    SAVE_SCREEN_BLOCK_FAR(rt, 80, 25, buffer);
  } else {
    RESTORE_SCREEN_BLOCK_FAR(rt, 80, 25, buffer);
  }
  if (!notifier_alive(rt, link)) return;
  // An exchange is its own inverse, so the same call serves both directions and must run once for
  // each. If the resident has ended, the screen is still restored but its former memory is left
  // alone.
  SWAP_FAR_MEMORY(rt, far(link.block.segment, link.stack_area),
                  far(link.buffer_segment, offsetof(PopupScreenBuffer, notifier_stack)), kNotifierStackBytes);
}

namespace {

bool has_sequencer(const Runtime& rt) { return rt.screen.adapter_type == kVga || rt.screen.adapter_type == kEga; }

// Selects character map 0 through sequencer register 3 and returns the previous selection.
// Adapters without a sequencer give 0 and no port is touched.
std::uint8_t reset_font_selection(Runtime& rt) {
  if (!has_sequencer(rt)) return 0;
  rt.kernel.port_out(kSequencerIndex, kCharacterMapSelect);
  const std::uint8_t old = rt.kernel.port_in(kSequencerData);
  rt.kernel.port_out(kSequencerData, 0);
  return old;
}

void restore_font_selection(Runtime& rt, std::uint8_t value) {
  if (!has_sequencer(rt)) return;
  rt.kernel.port_out(kSequencerIndex, kCharacterMapSelect);
  rt.kernel.port_out(kSequencerData, value);
}

}  // namespace

// The graphics save comes before any change to the resident, so a refusal leaves path and stack as
// they were.
int ENTER_NOTIFIER_POPUP(Runtime& rt, NotifierClientLink& link, const std::function<void(Runtime&)>& continuation) {
  if (!notifier_alive(rt, link)) return 0;
  INITIALISE_VIDEO(rt);
  APPLY_NOTIFIER_SNOW_CHOICE(rt, link);
  if (CALL_GRAPHICS_SCREEN_SAVE(rt, link, link.graphics_save) == -1) return 0;
  // Must precede EMPTY_NOTIFIER_STACK, which does nothing while the count is 0.
  ++link.popup_active;
  READ_VIDEO_STATE(rt);
  SAVE_HARDWARE_CURSOR(rt);
  SWAP_POPUP_SCREEN(rt, link, true);
  EMPTY_NOTIFIER_STACK(rt, link);
  SET_CURSOR_SHAPE(rt, link.copy.cursor_shape);
  READ_VIDEO_STATE(rt);
  // A zero over the cut character ends the path after the data directory, hiding the user's part
  // until the pop-up is left.
  if (notifier_alive(rt, link)) byte_at(rt, link.path_cut) = 0;
  link.saved_font = reset_font_selection(rt);
  if (continuation) continuation(rt);
  return 1;
}

int LEAVE_NOTIFIER_POPUP(Runtime& rt, NotifierClientLink& link) {
  if (link.popup_active == 0) return 0;
  // Has to run while popup_active is still non-zero, or the old stack top would not be written
  // back.
  RESTORE_NOTIFIER_STACK(rt, link);
  link.popup_active = 0;
  RESTORE_HARDWARE_CURSOR(rt);
  SWAP_POPUP_SCREEN(rt, link, false);
  restore_font_selection(rt, link.saved_font);
  CALL_GRAPHICS_SCREEN_SAVE(rt, link, link.graphics_restore);
  if (notifier_alive(rt, link)) byte_at(rt, link.path_cut) = kPathCutCharacter;
  return 1;
}

}  // namespace mrv::rt

/*
 * Starts a DOS program after moving the client's own memory out of its way. The path and tail go
 * into the data group first, because the run block refers to them by offset. Planning then tells
 * how many paragraphs must leave, a medium is chosen and taken for them, and the run follows. The
 * medium is owned by a local object, so it is given back on every return after it was taken.
 */
#include "dos/store/programs/swapped_run.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dos/runtime/memory/ems.h"
#include "dos/runtime/memory/swap_medium.h"
#include "dos/runtime/memory/swap_run.h"
#include "dos/runtime/memory/xms.h"
#include "platform/dos/vpc/dos_paths.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"

namespace mrv::dos {

namespace {

constexpr std::uint16_t kPathOffset = kSwapTextsOffset;
// Each text has 128 bytes, 127 characters and the closing zero, so the two fill kSwapTextsBytes
// exactly.
constexpr std::uint16_t kTailOffset = kSwapTextsOffset + 128;
constexpr std::size_t kTextRoom = 127;

// A longer text is cut to 127 characters without notice.
void put_text(rt::Runtime& rt, std::uint16_t offset, std::string_view text) {
  char* at = &rt.data<char>(offset);
  const std::size_t n = std::min(text.size(), kTextRoom);
  std::memcpy(at, text.data(), n);
  at[n] = '\0';
}

// The medium's block or file, given back however the run ends.
class HeldMedium {
 public:
  explicit HeldMedium(rt::Runtime& rt) : rt_(rt) {}
  // The kind is set only once a medium has been obtained, so a failed attempt frees nothing. The
  // file is closed before it is deleted.
  ~HeldMedium() {
    switch (kind) {
      case SwapMediumKind::kExtended: rt::FREE_XMS(rt_, handle); break;
      case SwapMediumKind::kExpanded: rt::FREE_EMS(rt_, handle); break;
      case SwapMediumKind::kFile:
        rt_.kernel.close_file(handle);
        rt_.kernel.delete_file(file);
        break;
      case SwapMediumKind::kNone: break;
    }
  }
  HeldMedium(const HeldMedium&) = delete;
  HeldMedium& operator=(const HeldMedium&) = delete;

  SwapMediumKind kind = SwapMediumKind::kNone;
  std::uint16_t handle = 0;
  std::string file;

 private:
  rt::Runtime& rt_;
};

bool take_medium(rt::Runtime& rt, SwapMediumKind kind, std::int32_t paragraphs, std::string_view directory,
                 HeldMedium& held) {
  switch (kind) {
    case SwapMediumKind::kExtended:
      // Extended memory is counted in KB of 64 paragraphs and expanded memory in 16 KB pages of
      // 1024, both rounded up: 0x6401 paragraphs need 401 KB or 26 pages.
      held.handle = rt::ALLOCATE_XMS(rt, static_cast<std::uint16_t>((paragraphs + 63) / 64));
      break;
    case SwapMediumKind::kExpanded:
      held.handle = rt::ALLOCATE_EMS(rt, static_cast<std::uint16_t>((paragraphs + 1023) / 1024));
      break;
    case SwapMediumKind::kFile: {
      std::string name(directory);
      if (!name.empty() && name.back() != '\\') name += '\\';
      // The call gets the directory with its closing backslash and completes the name in place;
      // that full name is kept for the deletion.
      const vpc::DosResult made = rt.kernel.create_unique_file(name, 0);
      if (!made.ok()) return false;
      held.handle = static_cast<std::uint16_t>(made.value);
      held.file = name;
      held.kind = kind;
      return true;
    }
    case SwapMediumKind::kNone: return false;
  }
  if (held.handle == 0) return false;
  held.kind = kind;
  return true;
}

}  // namespace

SwapMediumKind choose_swap_medium(std::int32_t paragraphs, bool xms, std::uint16_t xms_free_kb, bool ems,
                                  bool file_possible) {
  // Only extended memory is measured here. Expanded memory is chosen on its presence alone, and a
  // shortage shows when take_medium allocates.
  if (xms && xms_free_kb >= (paragraphs + 63) / 64) return SwapMediumKind::kExtended;
  if (ems) return SwapMediumKind::kExpanded;
  return file_possible ? SwapMediumKind::kFile : SwapMediumKind::kNone;
}

std::int32_t RUN_SWAPPED(rt::Runtime& rt, std::string_view path, std::string_view tail, std::uint16_t child_paragraphs,
                         std::string_view temporary_directory) {
  put_text(rt, kPathOffset, path);
  put_text(rt, kTailOffset, tail);
  rt::SwapRunBlock block{};
  block.program_path = kPathOffset;
  block.command_tail = kTailOffset;
  block.child_paragraphs = child_paragraphs;
  const std::int32_t paragraphs = rt::PLAN_SWAP_RUN(rt, block);
  if (paragraphs < 0) return -1;
  HeldMedium held(rt);
  // With 0 paragraphs to move, no medium is needed and the run goes ahead without one.
  if (paragraphs > 0) {
    const bool xms = rt::DETECT_XMS(rt) != 0;
    const SwapMediumKind kind = choose_swap_medium(paragraphs, xms, xms ? rt::GET_XMS_FREE(rt) : 0,
                                                   rt::DETECT_EMS(rt) != 0, !temporary_directory.empty());
    // A chosen medium that cannot be had ends the run; the next kind is not tried.
    if (!take_medium(rt, kind, paragraphs, temporary_directory, held)) return kNoSwapMedium;
    // For expanded memory the field holds the page frame instead of a fixed code.
    block.medium = kind == SwapMediumKind::kExtended ? rt::kMediumXms
                   : kind == SwapMediumKind::kExpanded ? rt::GET_EMS_PAGE_FRAME(rt)
                                                       : rt::kMediumFile;
    block.medium_handle = held.handle;
  }
  // The result is computed before `held` is destroyed, so the medium lasts until the client is
  // back.
  return rt::SWAP_AND_RUN(rt, block);
}

std::int32_t RUN_PROGRAM_SWAPPED(DosFiles& files, std::string_view path, std::string_view tail) {
  if (files.runtime == nullptr) return -1;
  rt::Runtime& rt = *files.runtime;
  Session& session = files.session;
  // A number outside 1..kLastUserNumber, as when nobody is logged on, becomes 0 for the work
  // directory's path.
  const int user = session.client.current_user >= 1 && session.client.current_user <= kLastUserNumber
                       ? session.client.current_user
                       : 0;
  const std::string directory = vpc::with_dos_paths(rt.machine, BUILD_DATA_PATH(session, kWorkDirectory, user));
  return RUN_SWAPPED(rt, path, tail, kWholeMemory, directory);
}

}  // namespace mrv::dos

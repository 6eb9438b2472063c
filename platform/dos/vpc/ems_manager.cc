/*
 * Serves the int 67h functions by dispatching on AH and answering a status in AH. Expanded memory
 * is a pool of pages, and a handle owns one contiguous run of it, so a logical page is just an
 * offset from the run's first page. Mapping copies bytes between the pool and the page frame
 * instead of aliasing them, so while a page is mapped its current contents are in the frame and
 * the pool copy may be stale. The map, the handles and the saved maps share one EmsState, which is
 * changed under the kernel lock.
 */
#include "platform/dos/vpc/ems_manager.h"

#include <cstring>

#include "platform/dos/vpc/kernel_lock.h"

namespace mrv::vpc {
namespace {

std::uint8_t* frame_page(Machine& m, int physical) {
  return m.at(kEmsPageFrameSegment) + static_cast<std::size_t>(physical) * kEmsPageBytes;
}
std::uint8_t* pool_page(Machine& m, std::uint16_t page) {
  return m.expanded_memory() + static_cast<std::size_t>(page) * kEmsPageBytes;
}

// Puts `pool` (or nothing) into a physical page, writing the page mapped there before back to its place.
void map_physical(Machine& m, int physical, std::uint16_t pool) {
  EmsState& e = m.control().ems;
  std::uint16_t now = e.mapped[physical];
  if (now == pool) return;
  // The write-back has to come first: the frame holds the current contents of the old page, and
  // loading the new page overwrites them.
  if (now != kEmsUnmapped) std::memcpy(pool_page(m, now), frame_page(m, physical), kEmsPageBytes);
  if (pool != kEmsUnmapped) std::memcpy(frame_page(m, physical), pool_page(m, pool), kEmsPageBytes);
  e.mapped[physical] = pool;
}

std::uint32_t free_pages(const EmsState& e) {
  std::uint32_t used = 0;
  for (const EmsHandle& h : e.handles) used += h.in_use ? h.pages.get() : 0u;
  return kEmsPages - used;
}

// The first run of `pages` free pool pages, or -1.
std::int32_t find_pages(const EmsState& e, std::uint32_t pages) {
  for (std::uint32_t start = 0; start + pages <= kEmsPages; ++start) {
    bool clear = true;
    for (const EmsHandle& h : e.handles) {
      if (h.in_use && start < h.first_page + h.pages.get() && h.first_page < start + pages) {
        clear = false;
        // Jumps to the last page of the run in the way, and the loop's increment then steps past
        // it. With pages 0 to 25 taken and 4 wanted, start goes 0, 25, 26.
        start = h.first_page + h.pages.get() - 1;
        break;
      }
    }
    if (clear) return static_cast<std::int32_t>(start);
  }
  return -1;
}

void set_status(Registers& r, std::uint8_t status) {
  // AL is kept because some functions answer in it: the version call puts 40h there, so AX ends as
  // 0040h.
  r.ax = static_cast<std::uint16_t>((r.ax & 0x00FF) | (status << 8));
}

}  // namespace

void reset_ems(Machine& machine) {
  EmsState& e = machine.control().ems;
  e = EmsState{};
  // Pool page 0 is a real page, so an empty entry needs the marker kEmsUnmapped.
  for (auto& p : e.mapped) p = kEmsUnmapped;
}

void ems_manager(Machine& m, Registers& r) {
  KernelLock lock(m);
  EmsState& e = m.control().ems;
  auto handle = [&]() -> EmsHandle* {
    return r.dx < kEmsHandles && e.handles[r.dx].in_use ? &e.handles[r.dx] : nullptr;
  };
  std::uint8_t status = kEmsOk;
  switch (r.ax >> 8) {
    case 0x40: break;
    case 0x41: r.bx = kEmsPageFrameSegment; break;
    case 0x42:
      r.bx = static_cast<std::uint16_t>(free_pages(e));
      r.dx = static_cast<std::uint16_t>(kEmsPages);
      break;
    case 0x43: {
      // Handle 0 is the system's, as with a real manager.
      EmsHandle* slot = nullptr;
      for (std::size_t i = 1; i < kEmsHandles && !slot; ++i) {
        if (!e.handles[i].in_use) slot = &e.handles[i];
      }
      // Enough free pages in total do not guarantee a run: 3 free here and 3 there cannot serve a
      // request for 4, and find_pages then gives -1.
      std::int32_t start = r.bx <= free_pages(e) ? find_pages(e, r.bx) : -1;
      if (!slot) {
        status = kEmsNoHandles;
      } else if (r.bx == 0 || start < 0) {
        status = kEmsTooFewPages;
      } else {
        *slot = EmsHandle{static_cast<std::uint16_t>(start), r.bx, 1, 0, {}};
        r.dx = static_cast<std::uint16_t>(slot - e.handles);
      }
      break;
    }
    case 0x44: {
      EmsHandle* h = handle();
      auto physical = static_cast<std::uint8_t>(r.ax);
      if (!h)
        status = kEmsBadHandle;
      else if (physical > 3)
        status = kEmsBadPhysicalPage;
      else if (r.bx != 0xFFFF && r.bx >= h->pages)
        status = kEmsBadLogicalPage;
      else
        map_physical(m, physical, r.bx == 0xFFFF ? kEmsUnmapped : static_cast<std::uint16_t>(h->first_page + r.bx));
      break;
    }
    case 0x45: {
      EmsHandle* h = handle();
      if (!h) {
        status = kEmsBadHandle;
        break;
      }
      // A handle with a saved map stays allocated until function 48h has restored that map.
      if (h->map_saved) {
        status = kEmsMapSaved;
        break;
      }
      for (int p = 0; p < 4; ++p) {
        std::uint16_t pool = e.mapped[p];
        // Unmapped without a write-back, since the contents go with the handle. If the entry
        // stayed, a later map_physical would copy the frame into pool pages that may by then
        // belong to another handle.
        if (pool != kEmsUnmapped && pool >= h->first_page && pool < h->first_page + h->pages) e.mapped[p] = kEmsUnmapped;
      }
      *h = EmsHandle{};
      break;
    }
    case 0x46: r.ax = static_cast<std::uint16_t>((r.ax & 0xFF00) | 0x40); break;
    case 0x47: {
      EmsHandle* h = handle();
      if (!h) {
        status = kEmsBadHandle;
      } else if (h->map_saved) {
        status = kEmsMapAlreadySaved;
      } else {
        // Saves all four entries, including those that show pages of other handles.
        for (int p = 0; p < 4; ++p) h->saved_map[p] = e.mapped[p];
        h->map_saved = 1;
      }
      break;
    }
    case 0x48: {
      EmsHandle* h = handle();
      if (!h) {
        status = kEmsBadHandle;
      } else if (!h->map_saved) {
        status = kEmsNoSavedMap;
      } else {
        for (int p = 0; p < 4; ++p) map_physical(m, p, h->saved_map[p]);
        h->map_saved = 0;
      }
      break;
    }
    default: status = kEmsBadFunction; break;
  }
  set_status(r, status);
}

}  // namespace mrv::vpc

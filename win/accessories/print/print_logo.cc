/*
 * Loads the user's logo picture and draws it on the printed page. The bytes pass through three
 * steps: read_logo_file takes them from disk, sound_dib checks them and rebuilds them in one
 * uniform layout, and LOAD_PRINT_LOGO makes a bitmap from that. An empty vector means refusal at
 * each step and ends as a null bitmap. PRINT_LOGO later draws job.logo through job.memory_dc, so
 * both must be set by then.
 */
#include "win/accessories/print/print_logo.h"

#include <cstring>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "platform/win/win16.h"

namespace mrv::accessories {
namespace {

constexpr std::uint32_t kPiece = 32767;

// The top byte is widened before its shift; as a plain int, a value of 0x80 or more would run into
// the sign bit.
std::uint32_t le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The file after its 14-byte header, read in pieces; empty when it is missing, short or too large.
std::vector<std::uint8_t> read_logo_file(const std::string& path) {
  auto h = dosfs::open(path, dosfs::kRead | dosfs::kDenyNone);
  if (!h.ok()) return {};
  std::vector<std::uint8_t> out;
  auto size = dosfs::file_size(h.value);
  std::uint8_t head[14];
  auto got = dosfs::read(h.value, head);
  // 19778 is 0x4D42, the letters "BM" read low byte first. The size must exceed the 14 header
  // bytes, so at least one byte is left to read.
  bool ok = size.ok() && size.value > sizeof head && size.value <= kLogoFileLimit && got.ok() &&
            got.value == sizeof head && le16(head) == 19778;
  if (ok) {
    out.resize(size.value - sizeof head);
    // 103000 bytes take three full pieces and a last one of 4699. A short read ends the loop and
    // empties the result, so no partly filled picture gets out.
    for (std::uint32_t at = 0; ok && at < out.size();) {
      std::uint32_t n = std::min<std::uint32_t>(kPiece, static_cast<std::uint32_t>(out.size()) - at);
      auto r = dosfs::read(h.value, std::span(out.data() + at, n));
      ok = r.ok() && r.value == n;
      at += n;
    }
  }
  dosfs::close(h.value);
  if (!ok) out.clear();
  return out;
}

// The picture as a packed DIB with a 40-byte header, checked against the bytes there are; empty when unsound.
std::vector<std::uint8_t> sound_dib(const std::vector<std::uint8_t>& file) {
  // The 12-byte header is read up to byte 11, so this must come before any field is touched.
  if (file.size() < 12) return {};
  std::uint32_t header = le32(file.data());
  win::BITMAPINFOHEADER h;
  std::size_t entry = 4;
  if (header == 40 && file.size() >= 40) {
    std::memcpy(&h, file.data(), sizeof h);
  } else if (header == 12) {
    h.biWidth = le16(file.data() + 4);
    h.biHeight = le16(file.data() + 6);
    h.biPlanes = le16(file.data() + 8);
    h.biBitCount = le16(file.data() + 10);
    entry = 3;
  } else {
    return {};
  }
  int bits = h.biBitCount;
  // A height below 1 also refuses top-down pictures, which store it as a negative number.
  if (h.biWidth < 1 || h.biWidth > 4096 || h.biHeight < 1 || h.biHeight > 4096 || h.biPlanes != 1 ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 24) || h.biCompression != win::BI_RGB)
    return {};
  if (bits == 24 && h.biClrUsed) return {};
  // Bounds the table before its size is computed: 4 bits allow 16 colours, so a claim of 5000
  // stops here.
  if (bits != 24 && h.biClrUsed > (1u << bits)) return {};
  std::size_t colours = static_cast<std::size_t>(win::dib_colours(h));
  std::size_t table_at = header, bits_at = table_at + colours * entry;
  std::size_t image = win::dib_image_size(h);
  // The first test keeps the unsigned subtraction in the second from wrapping round.
  if (bits_at > file.size() || image > file.size() - bits_at) return {};
  h.biSize = 40;
  h.biSizeImage = static_cast<win::DWORD>(image);
  std::vector<std::uint8_t> out(sizeof h + colours * 4 + image);
  std::memcpy(out.data(), &h, sizeof h);
  // Copies three bytes per colour from entries of 3 or 4 bytes; the fourth stays zero from the
  // vector's initial fill.
  for (std::size_t i = 0; i < colours; ++i)
    std::memcpy(out.data() + sizeof h + i * 4, file.data() + table_at + i * entry, 3);
  std::memcpy(out.data() + sizeof h + colours * 4, file.data() + bits_at, image);
  return out;
}

}  // namespace

win::HBITMAP LOAD_PRINT_LOGO(kit::Shell& shell, PrintJob& job) {
  std::vector<std::uint8_t> dib = sound_dib(read_logo_file(shell.session.data_directory + "\\logo.bmp"));
  if (dib.empty()) return {};
  win::HGLOBAL block = win::GlobalAlloc(win::GHND, static_cast<win::DWORD>(dib.size()));
  if (!block) return {};
  auto* packed = static_cast<std::uint8_t*>(win::GlobalLock(block));
  std::memcpy(packed, dib.data(), dib.size());
  auto* info = reinterpret_cast<win::BITMAPINFO*>(packed);
  // Finds the bits by the same sum that sound_dib used to lay them out: header, 4 bytes per
  // colour, then the image.
  const void* bits = packed + sizeof(win::BITMAPINFOHEADER) + static_cast<std::size_t>(win::dib_colours(info->bmiHeader)) * 4;
  win::RealizePalette(job.memory_dc);
  win::HBITMAP logo = win::CreateDIBitmap(job.memory_dc, &info->bmiHeader, win::CBM_INIT, bits, info, win::DIB_RGB_COLORS);
  win::GlobalUnlock(block);
  if (!logo) {
    win::GlobalFree(block);
    return {};
  }
  // Handed to the job only on success; on the failure path above the block is freed here and
  // job.logo_block is left as it was.
  job.logo_block = block;
  return logo;
}

void PRINT_LOGO(PrintJob& job) {
  if (!job.active || job.state == kNoJob || !job.logo || !job.memory_dc) return;
  win::BITMAP bm{};
  win::GetObject(job.logo, sizeof bm, &bm);
  win::HBITMAP old = win::SelectObject(job.memory_dc, job.logo);
  win::POINT size{bm.bmWidth, bm.bmHeight};
  // StretchBlt takes its source size in logical units, so the pixel size is converted through the
  // memory context's mapping.
  win::DPtoLP(job.memory_dc, &size, 1);
  // SCALE_PRINT_Y returns negative values: at a factor of 2 the top is -9700 and the height -1800,
  // so the picture runs down the page.
  win::StretchBlt(job.printer_dc, job.SCALE_PRINT_X(5500), job.SCALE_PRINT_Y(4850), job.SCALE_PRINT_X(1872),
                  job.SCALE_PRINT_Y(900), job.memory_dc, 0, 0, size.x, size.y, win::SRCCOPY);
  win::SelectObject(job.memory_dc, old);
}

}  // namespace mrv::accessories

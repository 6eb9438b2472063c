/*
 * Draws printed pages with cairo and streams them as PDF to a file descriptor. open must come
 * first: it makes the surface and a context whose unit is one printer dot, so callers draw in
 * device coordinates. fill, line, text and image mark the page as drawn, end_page closes it, and
 * finish writes out the rest and reports whether it all succeeded. Without a context, before open
 * or after finish, the drawing calls do nothing. A page without colour turns colours to grey.
 */
#include "platform/win/print/pdf_page.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "platform/win/core/codepage.h"
#include "platform/win/gdi/gdi_constants.h"

namespace mrv::win {

// Repeats until the whole block is out, since write may take only a part: if 1000 of 4096 bytes
// go, the next round offers the other 3096. A failure is also kept in write_failed_, which finish
// reads.
int write_to_fd(void* closure, const unsigned char* data, unsigned int length) {
  auto* page = static_cast<PdfPage*>(closure);
  while (length > 0) {
    ssize_t n = ::write(page->fd_, data, length);
    // A signal came before anything was written, so the same bytes are offered again.
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too; otherwise a descriptor that takes nothing would keep the loop
    // running forever.
    if (n <= 0) {
      page->write_failed_ = true;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return CAIRO_STATUS_SUCCESS;
}

namespace {

cairo_status_t write_callback(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<cairo_status_t>(write_to_fd(closure, data, length));
}

// A PDF point is 1/72 inch; at 300 dots per inch, for instance, a dot would be 0.24 points.
constexpr double kPointsPerDot = 72.0 / kPrinterDpi;

// The UTF-8 of one character of the font's character set.
std::string utf8_of(char32_t c) {
  // The top bits of the first byte tell the length, and each further byte carries six bits: 0xE9
  // becomes C3 A9, and 0x2022 becomes E2 80 A2. Three bytes reach up to 0xFFFF, so c must not be
  // larger.
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

}  // namespace

PdfPage::PdfPage(const PageGeometry& page, bool colour) : page_(page), colour_(colour) {}

// finish sets the context and surface to null, so they are released here only when it was not
// called. Destroying an open surface can still write through the callback, so the descriptor must
// stay open until then. The cached faces live until this point in either case.
PdfPage::~PdfPage() {
  if (cairo_) cairo_destroy(cairo_);
  if (surface_) cairo_surface_destroy(surface_);
  for (auto& [key, face] : faces_) cairo_font_face_destroy(face);
}

bool PdfPage::open(int fd) {
  fd_ = fd;
  surface_ = cairo_pdf_surface_create_for_stream(write_callback, this, page_.paper_width * kPointsPerDot,
                                                 page_.paper_height * kPointsPerDot);
  // cairo reports failure through the status of the surface, not with a null pointer. The member
  // is cleared so that the destructor does not release it twice.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return false;
  }
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Marovane");
  cairo_ = cairo_create(surface_);
  // Scaling comes before the translation so that the offset is measured in dots, not points.
  cairo_scale(cairo_, kPointsPerDot, kPointsPerDot);
  cairo_translate(cairo_, page_.offset_x, page_.offset_y);
  return true;
}

void PdfPage::end_page() {
  if (!cairo_) return;
  cairo_show_page(cairo_);
  ++pages_;
  // Keeps finish from adding an empty page after the last one was closed.
  drawn_ = false;
}

bool PdfPage::finish() {
  if (!cairo_) return false;
  if (drawn_) end_page();
  cairo_destroy(cairo_);
  cairo_ = nullptr;
  // This writes what cairo still holds, so the status and write_failed_ can be judged only
  // afterwards.
  cairo_surface_finish(surface_);
  bool ok = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && !write_failed_;
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  return ok;
}

int PdfPage::device_caps(int index) const {
  switch (index) {
    case DRIVERVERSION: return 0x0100;
    case TECHNOLOGY: return DT_RASPRINTER;
    // Millimetres in whole numbers, 25.4 to the inch: 2400 dots at 300 per inch would be 609600 /
    // 3000 = 203, with the fraction dropped.
    case HORZSIZE: return page_.width * 254 / (kPrinterDpi * 10);
    case VERTSIZE: return page_.height * 254 / (kPrinterDpi * 10);
    case HORZRES: return page_.width;
    case VERTRES: return page_.height;
    case BITSPIXEL: return colour_ ? 24 : 1;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMCOLORS: return colour_ ? 256 : 2;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_STRETCHBLT | RC_DI_BITMAP | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return kPrinterDpi;
    case SIZEPALETTE: return 0;
  }
  return 0;
}

void PdfPage::set_colour(COLORREF c) {
  double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
  // The weights add up to 1, so white stays white and black stays black, while pure red becomes
  // 0.299.
  if (!colour_) r = g = b = 0.299 * r + 0.587 * g + 0.114 * b;
  cairo_set_source_rgb(cairo_, r, g, b);
}

void PdfPage::clip_to(const Region& clip) {
  // cairo_clip can only narrow the clip in force, so the old one has to go first or successive
  // clips would shrink to their overlap.
  cairo_reset_clip(cairo_);
  if (clip == Region(bounds())) return;
  cairo_new_path(cairo_);
  for (const RECT& r : clip.rects()) cairo_rectangle(cairo_, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(cairo_);
}

void PdfPage::fill(const Region& area, const Paint& paint) {
  if (!cairo_ || area.empty() || paint.kind == Paint::Kind::kNone) return;
  COLORREF c = paint.color;
  // A pattern is printed as one flat colour, the mean of its 64 pixels without the transparent
  // ones. Half black and half white gives 32 * 255 / 64 = 127.
  if (paint.kind == Paint::Kind::kPattern) {
    int r = 0, g = 0, b = 0, n = 0;
    for (int i = 0; i < 64; ++i) {
      if (paint.transparent & (std::uint64_t{1} << i)) continue;
      r += GetRValue(paint.pattern[i]), g += GetGValue(paint.pattern[i]), b += GetBValue(paint.pattern[i]), ++n;
    }
    // All pixels are transparent: nothing to paint, and the division below would be by zero.
    if (n == 0) return;
    c = RGB(r / n, g / n, b / n);
  }
  // The area is itself the shape to fill, so a clip left by an earlier call must not cut it.
  cairo_reset_clip(cairo_);
  cairo_new_path(cairo_);
  for (const RECT& rc : area.rects()) cairo_rectangle(cairo_, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
  set_colour(c);
  cairo_fill(cairo_);
  drawn_ = true;
}

void PdfPage::line(POINT from, POINT to, int width, COLORREF color, const Region& clip) {
  if (!cairo_ || clip.empty()) return;
  clip_to(clip);
  cairo_new_path(cairo_);
  double half = width % 2 ? 0.5 : 0;  // an odd width lies on the pixels' centres
  // A vertical line of width 1 at x = 10 runs along 10.5 and covers 10 to 11; one of width 2 runs
  // along 10 and covers 9 to 11.
  cairo_move_to(cairo_, from.x + half, from.y + half);
  cairo_line_to(cairo_, to.x + half, to.y + half);
  cairo_set_line_width(cairo_, std::max(width, 1));
  cairo_set_line_cap(cairo_, CAIRO_LINE_CAP_BUTT);
  set_colour(color);
  cairo_stroke(cairo_);
  drawn_ = true;
}

// faces_ owns the face returned, so the caller must not destroy it.
cairo_font_face_t* PdfPage::face_for(const FontOutline& outline, const FontMetrics& m) {
  std::string key = outline.file.empty() ? outline.family + (m.weight >= FW_SEMIBOLD ? " bold" : "")
                                         : outline.file + "#" + std::to_string(outline.index);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second;
  cairo_font_face_t* face;
  if (outline.file.empty()) {
    face = cairo_toy_font_face_create(outline.family.c_str(), m.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                      m.weight >= FW_SEMIBOLD ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  } else {
    // The pattern names the file itself, and the index picks the face within a file that holds
    // several. It is needed only for the call that makes the face.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(outline.file.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, outline.index);
    face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
  }
  faces_[key] = face;
  return face;
}

// Places each glyph by the caller's advances and not by the widths of the face, so the line keeps
// the layout the program worked out. There must be an advance for each byte.
void PdfPage::text(POINT origin, const std::string& bytes, const std::vector<int>& advances, const RealFont& font,
                   COLORREF color, const Region& clip) {
  if (!cairo_ || bytes.empty() || clip.empty()) return;
  const FontMetrics& m = font.metrics();
  const FontOutline& outline = font.outline();
  clip_to(clip);
  cairo_set_font_face(cairo_, face_for(outline, m));
  cairo_matrix_t size;
  // Separate sizes across and down allow a narrowed or widened font; the metrics' height stands in
  // for one that is not given.
  cairo_matrix_init_scale(&size, outline.em_x > 0 ? outline.em_x : m.height, outline.em_y > 0 ? outline.em_y : m.height);
  cairo_set_font_matrix(cairo_, &size);
  // Must be fetched after the face and matrix are set, as it combines both. It belongs to the
  // context and is not released here.
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cairo_);
  std::string utf8;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  double x = origin.x;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    BYTE b = static_cast<BYTE>(bytes[i]);
    char32_t c = m.char_set == OEM_CHARSET ? oem_glyph(b) : ansi_glyph(b);
    // Bytes below 0x20 print as spaces in other character sets, but in the OEM set they can have
    // glyphs of their own.
    if (c == 0 || (m.char_set != OEM_CHARSET && b < 0x20)) c = ' ';
    std::string one = utf8_of(c);
    cairo_glyph_t* found = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(scaled, x, origin.y, one.c_str(), static_cast<int>(one.size()), &found, &count,
                                         nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS && count == 1) {
      glyphs.push_back({found[0].index, x, static_cast<double>(origin.y)});
      // Ties the character's UTF-8 bytes to its one glyph, so the PDF text can be searched; 0xE9
      // gives {2, 1}. cairo needs the clusters to add up to exactly the bytes and glyphs passed,
      // so all three grow together.
      clusters.push_back({static_cast<int>(one.size()), 1});
      utf8 += one;
    }
    cairo_glyph_free(found);
    // Done for a skipped character too, so that the ones after it keep their places.
    x += advances[i];
  }
  set_colour(color);
  cairo_show_text_glyphs(cairo_, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(), static_cast<int>(glyphs.size()),
                         clusters.data(), static_cast<int>(clusters.size()), cairo_text_cluster_flags_t(0));
  drawn_ = true;
}

void PdfPage::image(const RECT& destination, const Surface& pixels, const Region& clip) {
  if (!cairo_ || clip.empty() || pixels.width() <= 0 || pixels.height() <= 0) return;
  RECT d = destination;
  // A rectangle with its sides reversed asks for a mirrored picture; the sides are then swapped so
  // that the sizes below are positive.
  bool mirror_x = d.right < d.left, mirror_y = d.bottom < d.top;
  if (mirror_x) std::swap(d.left, d.right);
  if (mirror_y) std::swap(d.top, d.bottom);
  // A scale of zero would put the context into an error state, and cairo would draw nothing more.
  if (d.right == d.left || d.bottom == d.top) return;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width(), pixels.height());
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  int stride = cairo_image_surface_get_stride(img);
  for (int y = 0; y < pixels.height(); ++y) {
    // The stride is in bytes and may exceed four times the width, so rows are found through it.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < pixels.width(); ++x) {
      COLORREF c = pixels.pixel(x, y);
      // A pixel without a valid colour is printed white.
      if (c == CLR_INVALID) c = RGB(255, 255, 255);
      BYTE r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
      if (!colour_) r = g = b = static_cast<BYTE>(0.299 * r + 0.587 * g + 0.114 * b);
      // cairo keeps red in the high byte of the three and COLORREF in the lowest, so the parts are
      // repacked: RGB(1, 2, 3) becomes 0x010203.
      row[x] = (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    }
  }
  // Tells cairo that the pixels were changed behind its back; it goes with the flush above.
  cairo_surface_mark_dirty(img);
  // Set before the transform changes, since the clip is in page dots and not in image pixels.
  clip_to(clip);
  cairo_save(cairo_);
  // A mirrored axis starts at the far edge and runs backwards. For 30 pixels from 100 to 40, the
  // origin is 100 and the scale -60 / 30 = -2, so pixel edge 30 lands on 40.
  cairo_translate(cairo_, mirror_x ? d.right : d.left, mirror_y ? d.bottom : d.top);
  cairo_scale(cairo_, (mirror_x ? -1.0 : 1.0) * (d.right - d.left) / pixels.width(),
              (mirror_y ? -1.0 : 1.0) * (d.bottom - d.top) / pixels.height());
  cairo_set_source_surface(cairo_, img, 0, 0);
  // Enlarged pixels stay hard-edged blocks instead of being blended.
  cairo_pattern_set_filter(cairo_get_source(cairo_), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cairo_, 0, 0, pixels.width(), pixels.height());
  cairo_fill(cairo_);
  // Brings back the dot scale for the next drawing call.
  cairo_restore(cairo_);
  cairo_surface_destroy(img);
  drawn_ = true;
}

}  // namespace mrv::win

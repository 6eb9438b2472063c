// The printer's pages as a PDF document through cairo: a vector device of 300 dots per inch whose (0, 0) is
// the top left of the printable area. Text is set as text in the font files the layer's own fonts come from,
// each character at the place the layer's metrics give; fills and lines are vectors; bitmaps are images at
// their own pixel size, scaled. A black-only printer turns every colour into its grey.
#pragma once

#include <map>
#include <string>

#include "platform/win/gdi/vector_device.h"
#include "platform/win/print/printer_setup.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace mrv::win {

class PdfPage : public VectorDevice {
 public:
  PdfPage(const PageGeometry& page, bool colour);
  ~PdfPage() override;
  PdfPage(const PdfPage&) = delete;
  PdfPage& operator=(const PdfPage&) = delete;

  // A document written to the file (the caller keeps it open until finish); false when cairo refuses.
  bool open(int fd);
  bool is_open() const { return cairo_ != nullptr; }
  void end_page();  // the next drawing goes on a new page
  // Writes the rest of the document; false when a write failed (a full disk).
  bool finish();
  int pages() const { return pages_; }

  RECT bounds() const override { return {0, 0, page_.width, page_.height}; }
  int device_caps(int index) const override;
  void fill(const Region& area, const Paint& paint) override;
  void line(POINT from, POINT to, int width, COLORREF color, const Region& clip) override;
  void text(POINT origin, const std::string& bytes, const std::vector<int>& advances, const RealFont& font,
            COLORREF color, const Region& clip) override;
  void image(const RECT& destination, const Surface& pixels, const Region& clip) override;

 private:
  void set_colour(COLORREF c);
  void clip_to(const Region& clip);
  cairo_font_face_t* face_for(const FontOutline& outline, const FontMetrics& m);

  PageGeometry page_;
  bool colour_;
  int fd_ = -1;
  bool write_failed_ = false;
  int pages_ = 0;
  bool drawn_ = false;  // on the page now
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cairo_ = nullptr;
  std::map<std::string, cairo_font_face_t*> faces_;

  friend int write_to_fd(void* closure, const unsigned char* data, unsigned int length);
};

}  // namespace mrv::win

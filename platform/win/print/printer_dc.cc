#include "platform/win/print/printer_dc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/win/core/debug_journal.h"
#include "platform/win/gdi/dc.h"
#include "platform/win/print/pdf_page.h"
#include "platform/win/services/printer_list.h"
#include "platform/win/services/spawn.h"

namespace mrv::win {
namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string driver_module(const char* driver) {
  std::string d = upper(driver ? driver : "");
  if (d.size() > 4 && d.compare(d.size() - 4, 4, ".DRV") == 0) d.resize(d.size() - 4);
  return d;
}

// A document's name as a file name: no directory separators or control characters, not empty.
std::string file_name_of(const std::string& document) {
  std::string out;
  for (char c : document) out.push_back(c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 ? '_' : c);
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  std::size_t start = out.find_first_not_of(" .");
  out = start == std::string::npos ? "" : out.substr(start);
  if (out.size() > 100) out.resize(100);
  return out.empty() ? "Document" : out;
}

std::string stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H.%M.%S", &local);
  return buffer;
}

class PrinterDevice : public VectorDevice {
 public:
  PrinterDevice(std::string device, std::string port, const PrinterDevMode& mode)
      : device_(std::move(device)), port_(std::move(port)), mode_(mode),
        page_(page_geometry(mode.pub, mode.extra), mode.pub.dmColor != DMCOLOR_MONOCHROME) {}
  ~PrinterDevice() override { drop(); }

  RECT bounds() const override { return page_.bounds(); }
  int device_caps(int index) const override { return page_.device_caps(index); }
  void fill(const Region& area, const Paint& paint) override { page_.fill(area, paint); }
  void line(POINT from, POINT to, int width, COLORREF color, const Region& clip) override {
    page_.line(from, to, width, color, clip);
  }
  void text(POINT origin, const std::string& bytes, const std::vector<int>& advances, const RealFont& font,
            COLORREF color, const Region& clip) override {
    page_.text(origin, bytes, advances, font, color, clip);
  }
  void image(const RECT& destination, const Surface& pixels, const Region& clip) override {
    page_.image(destination, pixels, clip);
  }

  int escape(HDC hdc, int code, int count, const void* in, void* out);
  const std::string& error() const { return error_; }

 private:
  bool supported(int code) const {
    switch (code) {
      case QUERYESCSUPPORT: case SETABORTPROC: case STARTDOC: case NEWFRAME: case ENDDOC: case ABORTDOC:
      case SETCOPYCOUNT: case GETPHYSPAGESIZE: case GETPRINTINGOFFSET: case ENABLEDUPLEX:
        return true;
      case DRAWPATTERNRECT:
        return mode_.extra.pattern_rects != 0;
    }
    return false;
  }
  int fail(int code, std::string why) {
    error_ = std::move(why);
    journal_failure("Escape: " + error_);
    return code;
  }
  int start_doc(const void* in, int count);
  int new_frame(HDC hdc);
  int end_doc();
  int deliver();
  int to_cups();
  int to_file();
  void drop();

  std::string device_;
  std::string port_;
  PrinterDevMode mode_;
  PdfPage page_;
  ABORTPROC abort_proc_;
  std::string document_;
  std::string temp_path_;
  int fd_ = -1;
  bool started_ = false;
  short duplex_ = 0;  // ENABLEDUPLEX: 0 as the settings say
  int copies_ = 1;
  std::string error_;
};

int PrinterDevice::escape(HDC hdc, int code, int count, const void* in, void* out) {
  error_.clear();
  switch (code) {
    case QUERYESCSUPPORT:
      return in && supported(*static_cast<const WORD*>(in)) ? 1 : 0;
    case SETABORTPROC:
      abort_proc_ = in ? *static_cast<const ABORTPROC*>(in) : ABORTPROC{};
      return 1;
    case STARTDOC:
      return start_doc(in, count);
    case NEWFRAME:
      return new_frame(hdc);
    case ENDDOC:
      return end_doc();
    case ABORTDOC:
      drop();
      return 1;
    case SETCOPYCOUNT: {
      int asked = in ? *static_cast<const int*>(in) : 1;
      copies_ = std::clamp(asked, 1, 99);
      if (out) *static_cast<int*>(out) = copies_;
      return 1;
    }
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET: {
      if (!out) return 0;
      PageGeometry g = page_geometry(mode_.pub, mode_.extra);
      *static_cast<POINT*>(out) = code == GETPHYSPAGESIZE ? POINT{g.paper_width, g.paper_height} : POINT{g.offset_x, g.offset_y};
      return 1;
    }
    case ENABLEDUPLEX: {
      WORD v = in ? *static_cast<const WORD*>(in) : 0;
      if (v > 2) return 0;
      duplex_ = static_cast<short>(v == 0 ? DMDUP_SIMPLEX : v == 1 ? DMDUP_VERTICAL : DMDUP_HORIZONTAL);
      return 1;
    }
    case DRAWPATTERNRECT: {
      if (!supported(code) || !in) return 0;
      const auto* p = static_cast<const PRECT_STRUCT*>(in);
      RECT r{p->prPosition.x, p->prPosition.y, p->prPosition.x + p->prSize.x, p->prPosition.y + p->prSize.y};
      int grey = p->prStyle == 0 ? 0 : p->prStyle == 1 ? 255 : 255 - 255 * std::min<int>(p->prPattern, 100) / 100;
      if (p->prStyle > 2) return 0;
      page_.fill(Region(r), Paint::solid(RGB(grey, grey, grey)));
      return 1;
    }
  }
  return 0;
}

int PrinterDevice::start_doc(const void* in, int count) {
  if (started_) return fail(SP_ERROR, "a document is already started");
  const char* name = static_cast<const char*>(in);
  document_ = name ? std::string(name, strnlen(name, count > 0 ? static_cast<std::size_t>(count) : 255)) : "";
  std::string dir = std::filesystem::temp_directory_path().string();
  std::string pattern = dir + "/mrvprint-XXXXXX";
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return fail(errno == ENOSPC ? SP_OUTOFDISK : SP_ERROR, std::string("cannot make the print file: ") + std::strerror(errno));
  temp_path_ = pattern;
  if (!page_.open(fd_)) {
    drop();
    return fail(SP_ERROR, "cannot start the PDF document");
  }
  started_ = true;
  return 1;
}

int PrinterDevice::new_frame(HDC hdc) {
  if (!started_) return fail(SP_ERROR, "no document started");
  page_.end_page();
  if (abort_proc_ && !abort_proc_(hdc, 0)) {
    drop();
    return fail(SP_APPABORT, "the job was cancelled");
  }
  return 1;
}

int PrinterDevice::end_doc() {
  if (!started_) return fail(SP_ERROR, "no document started");
  bool written = page_.finish();
  int saved_errno = errno;
  if (!written || fsync(fd_) != 0) {
    int code = saved_errno == ENOSPC || errno == ENOSPC ? SP_OUTOFDISK : SP_ERROR;
    drop();
    return fail(code, code == SP_OUTOFDISK ? "the disk is full" : "the print file cannot be written");
  }
  int result = deliver();
  drop();
  return result;
}

int PrinterDevice::deliver() { return port_ == kFilePort ? to_file() : to_cups(); }

int PrinterDevice::to_cups() {
  if (find_on_path("lp").empty()) return fail(SP_ERROR, "lp is not installed");
  std::vector<std::string> args{"-d", device_, "-t", document_.empty() ? "Document" : document_};
  short duplex = duplex_ ? duplex_ : mode_.pub.dmDuplex;
  if (duplex == DMDUP_VERTICAL) args.insert(args.end(), {"-o", "sides=two-sided-long-edge"});
  if (duplex == DMDUP_HORIZONTAL) args.insert(args.end(), {"-o", "sides=two-sided-short-edge"});
  std::string media = paper_name(mode_.pub.dmPaperSize);
  for (char& c : media) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  args.insert(args.end(), {"-o", "media=" + media});
  if (copies_ > 1) args.insert(args.end(), {"-n", std::to_string(copies_)});
  args.push_back(temp_path_);
  SpawnOptions options;
  options.wait = true;
  options.reap = true;
  options.quiet = true;
  Spawned s = spawn_program("lp", args, options);
  if (s.error) return fail(SP_ERROR, std::string("lp does not start: ") + std::strerror(s.error));
  if (s.exit_code != 0) return fail(SP_ERROR, "lp refused the job (exit status " + std::to_string(s.exit_code) + ")");
  return 1;
}

int PrinterDevice::to_file() {
  std::string dir(mode_.extra.directory, strnlen(mode_.extra.directory, sizeof mode_.extra.directory));
  std::string base = (std::filesystem::path(dir) / (file_name_of(document_) + " " + stamp())).string();
  for (int n = 1; n < 100; ++n) {
    std::string path = base + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".pdf";
    if (link(temp_path_.c_str(), path.c_str()) == 0) return 1;
    if (errno == EEXIST) continue;
    if (errno != EXDEV && errno != EPERM && errno != ENOTSUP)
      return fail(SP_ERROR, "cannot save the PDF in " + dir + ": " + std::strerror(errno));
    // Another file system: copy it into a file made for it alone.
    int to = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (to < 0 && errno == EEXIST) continue;
    if (to < 0) return fail(SP_ERROR, "cannot save the PDF in " + dir + ": " + std::strerror(errno));
    int from = open(temp_path_.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = from >= 0;
    char chunk[65536];
    ssize_t got;
    while (ok && (got = read(from, chunk, sizeof chunk)) > 0) ok = write(to, chunk, static_cast<std::size_t>(got)) == got;
    if (from >= 0) close(from);
    int saved = errno;
    ok = close(to) == 0 && ok;
    if (!ok) {
      unlink(path.c_str());
      return fail(saved == ENOSPC ? SP_OUTOFDISK : SP_ERROR, "cannot save the PDF in " + dir + ": " + std::strerror(saved));
    }
    return 1;
  }
  return fail(SP_ERROR, "too many files named " + base);
}

void PrinterDevice::drop() {
  if (page_.is_open()) page_.finish();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
  temp_path_.clear();
  started_ = false;
}

PrinterDevice* printer_of(HDC hdc) {
  DeviceContext* dc = find_dc(hdc);
  return dc && dc->device ? dynamic_cast<PrinterDevice*>(dc->device.get()) : nullptr;
}

}  // namespace

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* mode) {
  std::string d = driver_module(driver);
  if (d == "DISPLAY") return GetDC(HWND{});
  if (d != kPrinterDriver || !device || !port) {
    journal_failure(std::string("CreateDC: no driver \"") + (driver ? driver : "") + "\"");
    return {};
  }
  PrinterDevMode m = load_printer_mode(device, port);
  if (mode) merge_printer_mode(m, static_cast<const PrinterDevMode*>(mode)->pub);
  if (mode && static_cast<const DEVMODE*>(mode)->dmDriverExtra >= sizeof(PrinterExtra)) {
    const PrinterExtra& extra = static_cast<const PrinterDevMode*>(mode)->extra;
    m.extra.margin = std::min<WORD>(extra.margin, 200);
    m.extra.pattern_rects = extra.pattern_rects ? 1 : 0;
    if (strnlen(extra.directory, sizeof extra.directory) < sizeof extra.directory && extra.directory[0])
      std::memcpy(m.extra.directory, extra.directory, sizeof extra.directory);
  }
  return create_device_dc(std::make_unique<PrinterDevice>(device, port, m));
}

int Escape(HDC hdc, int escape, int count, const void* in, void* out) {
  PrinterDevice* p = printer_of(hdc);
  if (!p) return 0;
  return p->escape(hdc, escape, count, in, out);
}

std::string last_print_error(HDC hdc) {
  PrinterDevice* p = printer_of(hdc);
  return p ? p->error() : "";
}

}  // namespace mrv::win

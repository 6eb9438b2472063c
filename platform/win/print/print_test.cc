#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "tests/temp_dir.h"

namespace mrv::win {
namespace {

namespace fs = std::filesystem;

std::string sh_quote(const std::string& s) { return "'" + s + "'"; }

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> chunk;
  std::size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), p)) > 0) out.append(chunk.data(), n);
  pclose(p);
  return out;
}


int pages_of(const std::string& pdf) {
  std::istringstream info(run("pdfinfo " + sh_quote(pdf)));
  std::string line;
  while (std::getline(info, line))
    if (line.rfind("Pages:", 0) == 0) return std::stoi(line.substr(6));
  return -1;
}

std::vector<fs::path> pdfs_in(const std::string& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".pdf") out.push_back(e.path());
  return out;
}

void write_script(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  chmod(path.c_str(), 0755);
}

// The printers of a test: a home for WIN.INI, a directory for PDF files, a private temporary directory and a
// bin directory first on PATH for fake lp and lpstat.
class PrintTest : public ::testing::Test {
 protected:
  PrintTest() {
    fs::create_directories(out_dir());
    fs::create_directories(tmp_dir());
    fs::create_directories(bin_dir());
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    old_tmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("PATH", (bin_dir() + ":" + old_path_).c_str(), 1);
    setenv("TMPDIR", tmp_dir().c_str(), 1);
    old_paper_ = std::getenv("PAPERSIZE") ? std::getenv("PAPERSIZE") : "";
    setenv("PAPERSIZE", "letter", 1);  // the machine's own paper size aside
    std::ofstream(dir_.path() + "/WIN.INI") << "[PDF File,FILE:]\r\ndirectory=" << out_dir() << "\r\n";
  }
  ~PrintTest() override {
    setenv("PATH", old_path_.c_str(), 1);
    if (old_paper_.empty())
      unsetenv("PAPERSIZE");
    else
      setenv("PAPERSIZE", old_paper_.c_str(), 1);
    if (old_tmp_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", old_tmp_.c_str(), 1);
  }
  static SystemOptions options(const std::string& dir) {
    SystemOptions o;
    o.services.windows_directory = dir;
    return o;
  }
  std::string out_dir() const { return dir_.path() + "/out"; }
  std::string tmp_dir() const { return dir_.path() + "/tmp"; }
  std::string bin_dir() const { return dir_.path() + "/bin"; }
  HDC file_printer() { return CreateDC("PDFPRINT", kFilePrinter, kFilePort, nullptr); }
  // A document of the given pages, each with its number written one inch in, in twips.
  void print_pages(HDC dc, int pages) {
    ASSERT_GT(Escape(dc, STARTDOC, 9, "Test page", nullptr), 0);
    SetMapMode(dc, MM_TWIPS);
    HFONT font = CreateFont(-240, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0x16, "");
    HFONT old = SelectObject(dc, font);
    for (int i = 1; i <= pages; ++i) {
      std::string text = "Page" + std::to_string(i);
      TextOut(dc, 1440, -1440, text.c_str(), static_cast<int>(text.size()));
      ASSERT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    }
    SelectObject(dc, old);
    DeleteObject(font);
  }
  bool temp_files_left() const { return !fs::is_empty(tmp_dir()); }

  mrv::testing::TempDir dir_;
  std::string old_path_;
  std::string old_tmp_;
  std::string old_paper_;
  HeadlessDesktop desk_{options(dir_.path())};
};

TEST_F(PrintTest, MapModesTurnPointsIntoDeviceUnitsOnTheScreenAndThePrinter) {
  HDC screen = CreateCompatibleDC(HDC{});
  HDC printer = file_printer();
  struct Case {
    HDC dc;
    int mode;
    POINT window_ext;
    POINT viewport_ext;
    POINT logical;
    POINT device;
  };
  const Case cases[] = {
      {screen, MM_TEXT, {}, {}, {10, 20}, {10, 20}},
      {screen, MM_TWIPS, {}, {}, {1440, -1440}, {96, 96}},   // 96 dots an inch, y grows upward
      {printer, MM_TEXT, {}, {}, {10, 20}, {10, 20}},
      {printer, MM_TWIPS, {}, {}, {1440, -720}, {300, 150}},  // 300 dots an inch
      {printer, MM_TWIPS, {}, {}, {-7, 7}, {-1, -1}},         // rounded to the nearest
      {printer, MM_ANISOTROPIC, {5760, 7560}, {480, 630}, {5760, 7560}, {480, 630}},
      {printer, MM_ANISOTROPIC, {5760, 7560}, {480, 630}, {12, 12}, {1, 1}},
  };
  for (const Case& c : cases) {
    SetMapMode(c.dc, c.mode);
    if (c.mode == MM_ANISOTROPIC) {
      SetWindowExt(c.dc, c.window_ext.x, c.window_ext.y);
      SetViewportExt(c.dc, c.viewport_ext.x, c.viewport_ext.y);
    }
    POINT p = c.logical;
    LPtoDP(c.dc, &p, 1);
    EXPECT_EQ(p, c.device) << c.mode << " (" << c.logical.x << ", " << c.logical.y << ")";
    DPtoLP(c.dc, &p, 1);
    if (c.logical.x % 12 == 0) EXPECT_EQ(p, c.logical) << c.mode;
  }
  SetMapMode(screen, MM_TWIPS);
  EXPECT_EQ(SetWindowExt(screen, 5, 5), static_cast<DWORD>(MAKELONG(1440, 1440))) << "fixed modes keep their extents";
  EXPECT_EQ(GetWindowExt(screen), static_cast<DWORD>(MAKELONG(1440, 1440)));
  EXPECT_EQ(SetMapMode(screen, 99), 0);
  DeleteDC(screen);
  DeleteDC(printer);
}

TEST_F(PrintTest, MapModeScalesWhatTheRasterDraws) {
  HBITMAP b = CreateBitmap(100, 100, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(HDC{});
  HBITMAP old = SelectObject(dc, b);
  PatBlt(dc, 0, 0, 100, 100, WHITENESS);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExt(dc, 10, 10);
  SetViewportExt(dc, 100, 100);
  RECT r{2, 2, 4, 4};
  FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  SetMapMode(dc, MM_TEXT);
  EXPECT_EQ(GetPixel(dc, 20, 20), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 39, 39), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 40, 40), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 19, 19), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(b);
}

TEST_F(PrintTest, EscapesThePrinterOffers) {
  HDC dc = file_printer();
  ASSERT_TRUE(dc);
  struct Case {
    WORD escape;
    int supported;
  };
  const Case cases[] = {
      {QUERYESCSUPPORT, 1}, {SETABORTPROC, 1}, {STARTDOC, 1},       {NEWFRAME, 1}, {ENDDOC, 1},
      {ABORTDOC, 1},        {DRAWPATTERNRECT, 1}, {ENABLEDUPLEX, 1}, {NEXTBAND, 0}, {BANDINFO, 0},
      {PASSTHROUGH, 0},     {999, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, 2, &c.escape, nullptr), c.supported) << c.escape;
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES) * 60 / 300, 480) << "Letter less a quarter inch on each side";
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES) * 60 / 300, 630);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(Escape(HDC{}, QUERYESCSUPPORT, 2, &cases[0].escape, nullptr), 0);
  DeleteDC(dc);
  setenv("PAPERSIZE", "a4", 1);
  dc = file_printer();
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480 - 150) << "the system's paper size";
  DeleteDC(dc);
}

TEST_F(PrintTest, ThreePagesWithTheirTextAtItsPlace) {
  HDC dc = file_printer();
  print_pages(dc, 3);
  ASSERT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(dc);
  std::vector<fs::path> files = pdfs_in(out_dir());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().rfind("Test page ", 0), 0u) << files[0];
  struct stat st{};
  stat(files[0].c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(pages_of(files[0].string()), 3);
  std::string words = run("pdftotext -bbox -f 2 -l 2 " + sh_quote(files[0].string()) + " -");
  std::size_t at = words.find(">Page2<");
  ASSERT_NE(at, std::string::npos) << words;
  // One inch in from the printable area's corner, a quarter inch from the paper's: 90 points across.
  std::size_t x = words.rfind("xMin=\"", at);
  EXPECT_NEAR(std::stod(words.substr(x + 6)), 90.0, 1.0);
  EXPECT_FALSE(temp_files_left());
}

TEST_F(PrintTest, RulesAndPatternRectanglesLandOnThePage) {
  HDC dc = file_printer();
  ASSERT_GT(Escape(dc, STARTDOC, 5, "Rules", nullptr), 0);
  HPEN pen = CreatePen(PS_SOLID, 30, RGB(0, 0, 0));
  HPEN old = SelectObject(dc, pen);
  MoveTo(dc, 0, 600);
  LineTo(dc, 2400, 600);  // a tenth of an inch thick, two inches from the top
  PRECT_STRUCT grey{{300, 1200}, {600, 300}, 2, 50};
  ASSERT_EQ(Escape(dc, DRAWPATTERNRECT, sizeof grey, &grey, nullptr), 1);
  SelectObject(dc, old);
  DeleteObject(pen);
  ASSERT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(dc);
  std::vector<fs::path> files = pdfs_in(out_dir());
  ASSERT_EQ(files.size(), 1u);
  std::string png = dir_.path() + "/page";
  run("pdftoppm -r 30 -gray -singlefile " + sh_quote(files[0].string()) + " " + sh_quote(png));  // 30 dpi: a dot is 10
  std::ifstream in(png + ".pgm", std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h);
  in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  auto at = [&](int dots_x, int dots_y) { return pixels[static_cast<std::size_t>((dots_y + 75) / 10) * w + (dots_x + 75) / 10]; };
  EXPECT_EQ(w, 255);
  EXPECT_LT(at(1200, 600), 40) << "the rule";
  EXPECT_GT(at(1200, 700), 220) << "below the rule";
  EXPECT_NEAR(at(600, 1350), 128, 20) << "half grey";
  EXPECT_GT(at(1000, 1350), 220) << "beside the grey";
}

TEST_F(PrintTest, AbortDocLeavesNoFile) {
  HDC dc = file_printer();
  print_pages(dc, 1);
  EXPECT_TRUE(temp_files_left());
  EXPECT_EQ(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  EXPECT_TRUE(pdfs_in(out_dir()).empty());
  EXPECT_FALSE(temp_files_left());
}

TEST_F(PrintTest, DeletingTheContextMidDocumentLeavesNoFile) {
  HDC dc = file_printer();
  print_pages(dc, 1);
  DeleteDC(dc);
  EXPECT_TRUE(pdfs_in(out_dir()).empty());
  EXPECT_FALSE(temp_files_left());
}

TEST_F(PrintTest, ASameNamedFileIsKept) {
  for (int i = 0; i < 2; ++i) {
    HDC dc = file_printer();
    print_pages(dc, 1);
    ASSERT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    DeleteDC(dc);
  }
  std::vector<fs::path> files = pdfs_in(out_dir());
  ASSERT_EQ(files.size(), 2u) << "the second job, within the same second or not, keeps the first";
}

TEST_F(PrintTest, AnUnwritableDirectoryIsAFailureWithItsReason) {
  std::ofstream(dir_.path() + "/WIN.INI") << "[PDF File,FILE:]\r\ndirectory=" << dir_.path() << "/missing\r\n";
  HDC dc = file_printer();
  print_pages(dc, 1);
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR);
  EXPECT_NE(last_print_error(dc).find("missing"), std::string::npos) << last_print_error(dc);
  DeleteDC(dc);
  EXPECT_FALSE(temp_files_left());
}

TEST_F(PrintTest, CupsQueuesComeFromLpstatAndJobsGoToLp) {
  write_script(bin_dir() + "/lpstat",
               "case \"$1\" in -e) printf 'office\\nbad queue\\nlab\\n' ;; -d) echo 'system default destination: lab' ;; esac\n");
  std::string record = dir_.path() + "/lp.args";
  write_script(bin_dir() + "/lp", "for a in \"$@\"; do echo \"$a\"; done > " + record + "\ncp \"$6\" /dev/null\n" +
                                      "for a in \"$@\"; do last=$a; done; cp \"$last\" " + dir_.path() + "/lp.pdf\nexit 0\n");
  char keys[256];
  int n = GetProfileString("devices", nullptr, "", keys, sizeof keys);
  EXPECT_EQ(std::string(keys, static_cast<std::size_t>(n)), std::string("office\0lab\0PDF File\0", 20));
  char value[80];
  GetProfileString("devices", "lab", "", value, sizeof value);
  EXPECT_STREQ(value, "PDFPRINT,CUPS:");
  GetProfileString("windows", "device", "", value, sizeof value);
  EXPECT_STREQ(value, "lab,PDFPRINT,CUPS:");

  HDC dc = CreateDC("PDFPRINT", "lab", kCupsPort, nullptr);
  print_pages(dc, 2);
  WORD long_edge = 1;
  EXPECT_EQ(Escape(dc, ENABLEDUPLEX, 2, &long_edge, nullptr), 1);
  ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  std::string args = run("cat " + sh_quote(record));
  EXPECT_EQ(args.substr(0, args.rfind('\n', args.size() - 2) + 1),
            "-d\nlab\n-t\nTest page\n-o\nsides=two-sided-long-edge\n-o\nmedia=letter\n");
  EXPECT_EQ(pages_of(dir_.path() + "/lp.pdf"), 2);
  EXPECT_FALSE(temp_files_left());

  write_script(bin_dir() + "/lp", "exit 1\n");
  dc = CreateDC("PDFPRINT", "lab", kCupsPort, nullptr);
  print_pages(dc, 1);
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR);
  EXPECT_NE(last_print_error(dc).find("exit status 1"), std::string::npos) << last_print_error(dc);
  DeleteDC(dc);
  EXPECT_FALSE(temp_files_left());
}

TEST_F(PrintTest, WithoutCupsThePdfFileIsTheDefault) {
  write_script(bin_dir() + "/lpstat", "exit 1\n");
  char value[80];
  GetProfileString("windows", "device", "", value, sizeof value);
  EXPECT_STREQ(value, "PDF File,PDFPRINT,FILE:");
}

TEST_F(PrintTest, DibsInEachDepthWithRowsPaddedToFourBytes) {
  HBITMAP b = CreateBitmap(3, 2, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(HDC{});
  HBITMAP old = SelectObject(dc, b);
  SetPixel(dc, 0, 0, RGB(255, 0, 0));
  SetPixel(dc, 1, 0, RGB(255, 255, 255));
  SetPixel(dc, 2, 0, RGB(0, 0, 0));
  PatBlt(dc, 0, 1, 3, 1, BLACKNESS);
  SelectObject(dc, old);
  struct Case {
    WORD bits;
    WORD asked;
    DWORD image_size;
    std::vector<BYTE> top_row;  // the last row of the DIB
  };
  const std::vector<Case> cases = {
      {1, 1, 8, {0x40, 0, 0, 0}},
      {4, 4, 8, {0x9F, 0x00, 0, 0}},
      {8, 8, 8, {249, 255, 0, 0}},
      {24, 24, 24, {0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0}},
      {24, 32, 24, {0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader = BITMAPINFOHEADER{};
    bi->bmiHeader.biBitCount = c.asked;
    ASSERT_EQ(GetDIBits(dc, b, 0, 2, nullptr, bi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(bi->bmiHeader.biBitCount, c.bits);
    EXPECT_EQ(bi->bmiHeader.biSizeImage, c.image_size) << c.bits;
    std::vector<BYTE> bits(bi->bmiHeader.biSizeImage);
    ASSERT_EQ(GetDIBits(dc, b, 0, 2, bits.data(), bi, DIB_RGB_COLORS), 2);
    std::vector<BYTE> top(bits.begin() + bits.size() / 2, bits.end());
    EXPECT_EQ(top, c.top_row) << c.bits;
    EXPECT_EQ(dib_colours(bi->bmiHeader), c.bits == 24 ? 0 : 1 << c.bits);
  }
  DeleteDC(dc);
  DeleteObject(b);
}

TEST_F(PrintTest, APictureStretchedOnThePageIsOneImageOfItsOwnSize) {
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER));
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader = BITMAPINFOHEADER{};
  bi->bmiHeader.biWidth = 640;
  bi->bmiHeader.biHeight = 480;
  bi->bmiHeader.biBitCount = 24;
  std::vector<BYTE> bits(dib_image_size(bi->bmiHeader), 0x80);
  HDC dc = file_printer();
  ASSERT_GT(Escape(dc, STARTDOC, 7, "Picture", nullptr), 0);
  SetStretchBltMode(dc, COLORONCOLOR);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 2400, 1800, 0, 0, 640, 480, bits.data(), bi, DIB_RGB_COLORS, SRCCOPY), 480);
  ASSERT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
  DeleteDC(dc);
  std::vector<fs::path> files = pdfs_in(out_dir());
  ASSERT_EQ(files.size(), 1u);
  std::string list = run("pdfimages -list " + sh_quote(files[0].string()));
  std::istringstream lines(list);
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  std::getline(lines, line);
  std::istringstream fields(line);
  std::string page, num, type, width, height, color, comp, bpc, enc, interp, object, id, x_ppi, y_ppi;
  fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object >> id >> x_ppi >> y_ppi;
  EXPECT_EQ(width + "x" + height, "640x480") << list;
  EXPECT_EQ(x_ppi, "80") << "640 pixels over 2400 dots, 8 inches";
  EXPECT_FALSE(std::getline(lines, line)) << "one image";
}

}  // namespace
}  // namespace mrv::win

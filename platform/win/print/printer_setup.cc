/*
 * Builds a printer's settings from defaults and its profile section, writes them back, and works
 * out the page they describe. Loading sets the defaults first and then lets each usable stored
 * value replace its own, so a missing or misspelt entry does not spoil the rest. Saving writes the
 * same keys with words that loading understands. The paper table serves both the names kept in the
 * profile and the dot sizes used for the page geometry, and a code it does not hold is treated as
 * Letter.
 */
#include "platform/win/print/printer_setup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/win/services/profile.h"

namespace mrv::win {
namespace {

struct Paper {
  short code;
  const char* name;
  int width;  // dots
  int height;
};
// Sizes are portrait at 300 dots per inch: Letter is 8.5 * 300 = 2550 wide, and A4's 210 mm round
// to 2480. Letter must stay first, since paper_of falls back to entry 0.
constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, "Letter", 2550, 3300},
    {DMPAPER_A4, "A4", 2480, 3508},
    {DMPAPER_LEGAL, "Legal", 2550, 4200},
};

const Paper& paper_of(short code) {
  for (const Paper& p : kPapers)
    if (p.code == code) return p;
  return kPapers[0];
}

// Also drops trailing white space, so "A4 " matches "a4"; leading blanks are kept and prevent a
// match.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

short paper_by_name(const std::string& name, short fallback) {
  for (const Paper& p : kPapers)
    if (lower(p.name) == lower(name)) return p.code;
  return fallback;
}

short system_paper() {
  // A PAPERSIZE that is set decides alone: an unknown name gives Letter and the file is not
  // consulted.
  if (const char* env = std::getenv("PAPERSIZE"); env && *env) return paper_by_name(env, DMPAPER_LETTER);
  std::ifstream f("/etc/papersize");
  std::string line;
  // The first line that is neither empty nor a # comment decides, known name or not. A file that
  // cannot be opened yields no lines, hence Letter.
  while (std::getline(f, line))
    if (!line.empty() && line[0] != '#') return paper_by_name(line, DMPAPER_LETTER);
  return DMPAPER_LETTER;
}

std::string default_directory() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::filesystem::temp_directory_path().string();
  std::error_code ec;
  std::filesystem::path docs = std::filesystem::path(home) / "Documents";
  // The error_code overload reports a failed lookup as false instead of throwing, which leads to
  // the home directory itself.
  return std::filesystem::is_directory(docs, ec) ? docs.string() : std::string(home);
}

// Cuts the value to size - 1 characters and always terminates it, so a 32-byte field holds at most
// 31. The size must be at least 1.
void set_text(char* field, std::size_t size, const std::string& value) {
  std::size_t n = std::min(value.size(), size - 1);
  std::memcpy(field, value.data(), n);
  field[n] = 0;
}

std::string section_of(const std::string& device, const std::string& port) { return device + "," + port; }

std::string read(const std::string& section, const char* key) {
  char buffer[300];
  GetProfileString(section.c_str(), key, "", buffer, sizeof buffer);
  return buffer;
}

// Any word outside the two lists gives the fallback, so a typing error in the profile acts like a
// missing entry.
bool yes(const std::string& v, bool fallback) {
  std::string l = lower(v);
  if (l == "yes" || l == "1" || l == "on") return true;
  if (l == "no" || l == "0" || l == "off") return false;
  return fallback;
}

}  // namespace

PrinterDevMode load_printer_mode(const std::string& device, const std::string& port) {
  PrinterDevMode m;
  set_text(m.pub.dmDeviceName, sizeof m.pub.dmDeviceName, device);
  m.pub.dmSize = sizeof(DEVMODE);
  m.pub.dmDriverExtra = sizeof(PrinterExtra);
  m.pub.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_COLOR | DM_DUPLEX;
  m.pub.dmPaperSize = system_paper();
  set_text(m.extra.directory, sizeof m.extra.directory, default_directory());
  std::string section = section_of(device, port);
  // The system's paper, set above, is the fallback here, so it has to be found before the section
  // is read.
  m.pub.dmPaperSize = paper_by_name(read(section, "paper"), m.pub.dmPaperSize);
  std::string orientation = lower(read(section, "orientation"));
  if (orientation == "landscape") m.pub.dmOrientation = DMORIENT_LANDSCAPE;
  std::string margin = read(section, "margin");
  if (!margin.empty()) {
    char* end = nullptr;
    double inches = std::strtod(margin.c_str(), &end);
    // Text without a number, or one outside 0 to 2, leaves the default of 25 hundredths.
    if (end != margin.c_str() && inches >= 0 && inches <= 2) m.extra.margin = static_cast<WORD>(inches * 100 + 0.5);
  }
  m.pub.dmColor = yes(read(section, "color"), true) ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
  m.extra.pattern_rects = yes(read(section, "patterns"), true) ? 1 : 0;
  std::string duplex = lower(read(section, "duplex"));
  m.pub.dmDuplex = duplex == "long" ? DMDUP_VERTICAL : duplex == "short" ? DMDUP_HORIZONTAL : DMDUP_SIMPLEX;
  std::string dir = read(section, "directory");
  if (!dir.empty()) set_text(m.extra.directory, sizeof m.extra.directory, dir);
  return m;
}

// Stops at the first write that fails, and keys written before it keep their new values. The
// number of copies is not among the keys, so a later load starts again from 1.
bool save_printer_mode(const std::string& device, const std::string& port, const PrinterDevMode& m) {
  std::string section = section_of(device, port);
  char margin[16];
  std::snprintf(margin, sizeof margin, "%u.%02u", m.extra.margin / 100u, m.extra.margin % 100u);
  const char* duplex = m.pub.dmDuplex == DMDUP_VERTICAL ? "long" : m.pub.dmDuplex == DMDUP_HORIZONTAL ? "short" : "none";
  std::pair<const char*, std::string> values[] = {
      {"paper", paper_name(m.pub.dmPaperSize)},
      {"orientation", m.pub.dmOrientation == DMORIENT_LANDSCAPE ? "landscape" : "portrait"},
      {"margin", margin},
      {"color", m.pub.dmColor == DMCOLOR_MONOCHROME ? "no" : "yes"},
      {"patterns", m.extra.pattern_rects ? "yes" : "no"},
      {"duplex", duplex},
      {"directory", std::string(m.extra.directory, strnlen(m.extra.directory, sizeof m.extra.directory))},
  };
  for (const auto& [key, value] : values)
    if (!WriteProfileString(section.c_str(), key, value.c_str())) return false;
  return true;
}

// Takes only flagged fields and ignores values out of range, keeping the earlier ones. Paper
// differs: an unknown code becomes Letter. The private part is left to the caller.
void merge_printer_mode(PrinterDevMode& into, const DEVMODE& from) {
  DEVMODE& d = into.pub;
  if (from.dmFields & DM_ORIENTATION)
    if (from.dmOrientation == DMORIENT_PORTRAIT || from.dmOrientation == DMORIENT_LANDSCAPE) d.dmOrientation = from.dmOrientation;
  if (from.dmFields & DM_PAPERSIZE) d.dmPaperSize = paper_of(from.dmPaperSize).code;
  if ((from.dmFields & DM_COPIES) && from.dmCopies >= 1 && from.dmCopies <= 99) d.dmCopies = from.dmCopies;
  if (from.dmFields & DM_COLOR)
    if (from.dmColor == DMCOLOR_COLOR || from.dmColor == DMCOLOR_MONOCHROME) d.dmColor = from.dmColor;
  if (from.dmFields & DM_DUPLEX)
    if (from.dmDuplex >= DMDUP_SIMPLEX && from.dmDuplex <= DMDUP_HORIZONTAL) d.dmDuplex = from.dmDuplex;
}

PageGeometry page_geometry(const DEVMODE& mode, const PrinterExtra& extra) {
  const Paper& paper = paper_of(mode.dmPaperSize);
  PageGeometry g;
  bool landscape = mode.dmOrientation == DMORIENT_LANDSCAPE;
  g.paper_width = landscape ? paper.height : paper.width;
  g.paper_height = landscape ? paper.width : paper.height;
  int margin = extra.margin * kPrinterDpi / 100;
  // Capping at a quarter of each side keeps at least half the paper printable. A margin of 25
  // gives 75 dots, so portrait Letter prints 2400 by 3150; even 200 gives 600, below A4's cap of
  // 620.
  margin = std::min({margin, g.paper_width / 4, g.paper_height / 4});
  g.offset_x = g.offset_y = margin;
  g.width = g.paper_width - 2 * margin;
  g.height = g.paper_height - 2 * margin;
  return g;
}

const char* paper_name(short paper) { return paper_of(paper).name; }

}  // namespace mrv::win

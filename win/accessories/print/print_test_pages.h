// For the tests of printed reports: a PDF's pages read back through poppler's tools: the words with their
// places (pdftotext -bbox) and the page count (pdfinfo).
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mrv::accessories::testing {

// One word of the PDF's text as pdftotext places it. Words keep the order of the tool's output,
// which page_text relies on to rebuild sentences.
struct PdfWord {
  std::string text;
  double x = 0, y = 0;  // points from the page's top left corner (the word's top left)
  int page = 0;         // 1 first
};

// Collects only what the command writes to standard output. The exit status is dropped, so a tool
// that is not installed looks like an empty PDF: no words and 0 pages.
inline std::string run_command(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
  return out;
}

inline std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The + 2 steps over the equals sign and the opening quote, and stod stops by itself at the
// closing one: xMin="56.8" gives 56.8. An attribute that is not there gives 0.
inline double attribute(const std::string& line, const char* name) {
  std::size_t at = line.find(std::string(name) + "=\"");
  return at == std::string::npos ? 0 : std::stod(line.substr(at + std::char_traits<char>::length(name) + 2));
}

// Goes through the output line by line and relies on each word element standing on a line of its
// own. A page tag raises the counter before the words under it are read, so the first page is 1.
inline std::vector<PdfWord> pdf_words(const std::string& pdf) {
  std::vector<PdfWord> words;
  std::string text = run_command("pdftotext -bbox " + quoted(pdf) + " -");
  int page = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.find("<page ") != std::string::npos) ++page;
    std::size_t open = line.find("<word ");
    if (open == std::string::npos) continue;
    std::size_t b = line.find('>', open), e = line.find("</word>");
    if (b == std::string::npos || e == std::string::npos) continue;
    std::string w = line.substr(b + 1, e - b - 1);
    for (auto [from, to] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}})
      for (std::size_t p; (p = w.find(from)) != std::string::npos;) w.replace(p, std::strlen(from), to);
    words.push_back({w, attribute(line, "xMin"), attribute(line, "yMin"), page});
  }
  return words;
}

// stoi skips the blanks between the label and the number. Output without the label gives 0.
inline int pdf_pages(const std::string& pdf) {
  std::string info = run_command("pdfinfo " + quoted(pdf));
  std::size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
}

// The page's words in reading order, joined by blanks.
inline std::string page_text(const std::vector<PdfWord>& words, int page) {
  std::string text;
  for (const auto& w : words)
    if (w.page == page) text += (text.empty() ? "" : " ") + w.text;
  return text;
}

// Sorted because directory_iterator gives its entries in no fixed order.
inline std::vector<std::filesystem::path> pdfs_in(const std::string& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".pdf") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace mrv::accessories::testing

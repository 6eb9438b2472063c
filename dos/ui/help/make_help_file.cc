// Makes the help file MRV.HLP from its text source. "@page n title" starts the page of help topic n (at
// n x 1000: the title and up to nine lines, each ended by a zero byte); "@block n" starts text block n (at
// 0x20000 + n x 512, its lines ended by CR LF). Lines starting with "#" are comments. A page or block that does
// not fit its place is an error, so a page never runs into the next; pages lie below the blocks or, from topic
// 164 on, behind their 64 places.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPageBytes = 1000, kBlocksOffset = 0x20000, kBlockBytes = 512, kPageLines = 9;
// The text blocks take 64 places; the pages of the topics from 164 on (the views' 200) lie behind them.
constexpr std::size_t kBlocks = 64, kBlocksEnd = kBlocksOffset + kBlocks * kBlockBytes;

bool place(std::vector<std::uint8_t>& file, std::size_t offset, std::size_t room, const std::string& bytes,
           const std::string& what) {
  if (bytes.size() > room) {
    std::cerr << what << " is " << bytes.size() << " bytes, more than its " << room << "\n";
    return false;
  }
  if (file.size() < offset + room) file.resize(offset + room, 0);
  std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_help_file SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<std::uint8_t> file(kBlocksOffset, 0);
  std::string kind, bytes, what;
  std::size_t offset = 0, room = 0, lines = 0;
  bool ok = true;
  auto finish = [&] {
    while (bytes.size() >= 4 && bytes.compare(bytes.size() - 4, 4, "\r\n\r\n") == 0) bytes.resize(bytes.size() - 2);
    if (!kind.empty()) ok = place(file, offset, room, bytes + (kind == "page" ? std::string(1, '\0') : ""), what) && ok;
    bytes.clear();
    lines = 0;
  };
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("#", 0) == 0) continue;
    if (line.rfind("@page ", 0) == 0 || line.rfind("@block ", 0) == 0) {
      finish();
      std::istringstream head(line.substr(1));
      std::size_t n = 0;
      head >> kind >> n;
      what = kind + " " + std::to_string(n);
      if (kind == "page") {
        offset = n * kPageBytes;
        room = offset + kPageBytes <= kBlocksOffset || offset >= kBlocksEnd ? kPageBytes : 0;
        std::string title;
        std::getline(head >> std::ws, title);
        bytes = title + std::string(1, '\0');
      } else {
        offset = kBlocksOffset + n * kBlockBytes;
        room = n < kBlocks ? kBlockBytes : 0;
      }
      continue;
    }
    if (kind == "page") {
      if (line.empty()) continue;
      if (++lines > kPageLines) {
        std::cerr << what << " has more than nine lines\n";
        ok = false;
      }
      bytes += line + std::string(1, '\0');
    } else if (kind == "block") {
      bytes += line + "\r\n";
    }
  }
  finish();
  if (!ok) return 1;
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out ? 0 : 1;
}

// The stand-in's demo: boxes in every frame style, the 256 attributes (16 x 16 colour pairs; B switches bit 7
// between blinking and bright backgrounds), the 256 glyphs of code page 437, and the BIOS word of every key
// pressed, with the cursor behind it: an underline, a block while Ins has put the keyboard in insert mode.
// Esc ends it.
#include <cstdio>
#include <string>

#include "platform/dos/vpc/bios_video.h"
#include "platform/dos/console/program.h"

namespace {

using mrv::vpc::Kernel;

class Screen {
 public:
  explicit Screen(Kernel& k) : mem_(k.machine().at(mrv::vpc::kColourVideoSegment)) {}
  void put(int row, int column, std::uint8_t ch, std::uint8_t attr) {
    mem_[(row * 80 + column) * 2] = ch;
    mem_[(row * 80 + column) * 2 + 1] = attr;
  }
  void text(int row, int column, const std::string& s, std::uint8_t attr) {
    for (std::size_t i = 0; i < s.size(); ++i)
      put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(s[i]), attr);
  }
  void box(int row, int column, int width, int height, const char* frame, std::uint8_t attr) {
    auto f = [&](int i) { return static_cast<std::uint8_t>(frame[i]); };
    put(row, column, f(0), attr);
    put(row, column + width - 1, f(1), attr);
    put(row + height - 1, column + width - 1, f(2), attr);
    put(row + height - 1, column, f(3), attr);
    for (int c = 1; c < width - 1; ++c) {
      put(row, column + c, f(4), attr);
      put(row + height - 1, column + c, f(5), attr);
    }
    for (int r = 1; r < height - 1; ++r) {
      put(row + r, column, f(6), attr);
      put(row + r, column + width - 1, f(7), attr);
    }
  }

 private:
  std::uint8_t* mem_;
};

constexpr const char* kFrames[] = {
    "\xDA\xBF\xD9\xC0\xC4\xC4\xB3\xB3", "\xC9\xBB\xBC\xC8\xCD\xCD\xBA\xBA", "\xDC\xDC\xDF\xDF\xDC\xDF\xDB\xDB",
    "\xDB\xDB\xDB\xDB\xDB\xDB\xDF\xDC", "\xDC\xDC\xDB\xDB\xDC\xDC\xDB\xDB", "\xDB\xDB\xDF\xDF\xDF\xDF\xDB\xDB",
};

void draw(Kernel& k, Screen& s, bool blink) {
  s.text(0, 1, "Marovane virtual PC", 0x1F);
  s.text(0, 22, blink ? "bit 7: blink       " : "bit 7: bright back ", 0x0E);
  // The attribute table: row = background nibble, column = foreground nibble.
  s.box(1, 0, 50, 18, kFrames[1], 0x0B);
  for (int bg = 0; bg < 16; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      auto attr = static_cast<std::uint8_t>(bg << 4 | fg);
      const char* hex = "0123456789ABCDEF";
      s.put(2 + bg, 1 + fg * 3, ' ', attr);
      s.put(2 + bg, 2 + fg * 3, static_cast<std::uint8_t>(hex[bg]), attr);
      s.put(2 + bg, 3 + fg * 3, static_cast<std::uint8_t>(hex[fg]), attr);
    }
  }
  // Code page 437.
  s.box(1, 52, 18, 18, kFrames[0], 0x0A);
  for (int i = 0; i < 256; ++i) s.put(2 + i / 16, 53 + i % 16, static_cast<std::uint8_t>(i), 0x07);
  // The other frame styles.
  for (int f = 2; f < 6; ++f) s.box(1 + (f - 2) * 4, 72, 6, 4, kFrames[f], static_cast<std::uint8_t>(0x09 + f));
  s.text(19, 1, "Keys: Esc ends, B switches bit 7, Ins insert or overwrite", 0x07);
  (void)k;
}

// The cursor as editors of the time show the keyboard's insert state (40:17 bit 7, which Ins turns over).
void show_cursor(Kernel& k) {
  bool insert = k.shift_flags() & 0x80;
  mrv::vpc::set_cursor_shape(k.machine(), insert ? 0x0007 : 0x0607);
  mrv::vpc::set_cursor_position(k.machine(), 0, 20, 1);
}

int demo(Kernel& k) {
  mrv::vpc::set_video_mode(k.machine(), 3);
  Screen s(k);
  show_cursor(k);
  bool blink = true;
  draw(k, s, blink);
  std::string history;
  for (;;) {
    std::uint16_t key = k.read_key(true);
    char line[80];
    std::snprintf(line, sizeof line, "key %04X shift %02X  ", key, k.shift_flags());
    history = std::string(line) + history;
    history.resize(78, ' ');
    s.text(21, 1, history, 0x0F);
    show_cursor(k);
    if ((key & 0xFF) == 0x1B) break;
    if ((key & 0xFF) == 'b' || (key & 0xFF) == 'B') {
      blink = !blink;
      mrv::vpc::set_blink(k.machine(), blink);
      draw(k, s, blink);
    }
  }
  mrv::vpc::set_video_mode(k.machine(), 3);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return mrv::vpc::run_dos_program(argc, argv, 0x40, demo); }

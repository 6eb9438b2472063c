// Writes the monitor's sounds into a directory at build time: short sine tones as 8 kHz, 16-bit mono WAV
// files, one tune a file, so the [sounds] defaults name files that exist.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A pitch of 0 makes each sample zero, which gives the pause between two notes.
struct Note {
  double hertz;
  int milliseconds;
};

// WAV numbers go low byte first; taking them apart here gives that order whatever the machine's
// own.
void put16(std::ofstream& out, std::uint16_t v) {
  out.put(static_cast<char>(v & 0xFF));
  out.put(static_cast<char>(v >> 8));
}
void put32(std::ofstream& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool write_tune(const std::string& path, const std::vector<Note>& tune) {
  constexpr int kRate = 8000;
  std::vector<std::int16_t> samples;
  for (const Note& n : tune) {
    const int count = kRate * n.milliseconds / 1000;
    for (int i = 0; i < count; ++i) {
      // Rises over the first 80 samples, 10 ms at this rate, and falls over the last 80: sample 40
      // has half strength.
      const double fade = std::min(1.0, std::min(i, count - i) / 80.0);  // no clicks at the ends
      samples.push_back(static_cast<std::int16_t>(12000 * fade * std::sin(2 * M_PI * n.hertz * i / kRate)));
    }
  }
  std::ofstream out(path, std::ios::binary);
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The size counts what follows this field: the 44 header bytes less the first 8, plus the
  // samples.
  put32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  // The format block: 16 bytes long, plain PCM, one channel, 8000 samples and 16000 bytes a
  // second, 2 bytes a sample, 16 bits.
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, kRate);
  put32(out, kRate * 2);
  put16(out, 2);
  put16(out, 16);
  out.write("data", 4);
  put32(out, bytes);
  for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  // The stream keeps an earlier failure, so a file that could not be opened also comes out as
  // false here.
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_tones DIRECTORY\n";
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = write_tune(dir + "/MRVWIN.WAV", {{880, 120}, {1175, 180}}) &&
            write_tune(dir + "/ATIME.WAV", {{988, 150}, {0, 60}, {988, 150}, {0, 60}, {988, 150}}) &&
            write_tune(dir + "/ZAPCHAT.WAV", {{660, 100}, {880, 100}, {1320, 150}}) &&
            write_tune(dir + "/COMPACT.WAV", {{520, 200}, {390, 250}});
  return ok ? 0 : 1;
}

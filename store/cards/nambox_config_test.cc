// NAMBOX.CFG as both clients read it, the dial string, and what a dial and a hang-up send.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/cards/nambox_config.h"
#include "tests/installation.h"

namespace mrv {
namespace {

// In the first case the brackets, blanks, hyphen and "x" go and 555, 010, 2040 and 12 run
// together. The expected text with byte 8 is written in pieces because a hex escape takes in every
// hex digit after it: "\x082" would be one character.
TEST(DialNumber, TheFilterKeepsDialCharactersAndSendsBAsByte8) {
  const struct {
    std::string typed, dialled;
  } cases[] = {
      {"(555) 010-2040 x12", "555010204012"},  // an extension's digits stay
      {"9,,555 0101", "9,,5550101"},
      {"ptwPTW!*#", "ptwPTW!*#"},
      {"1B2b3", "1\x08" "2\x08" "3"},
      {"+46 (0)8-123 45", "460812345"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FILTER_DIAL_NUMBER(c.typed), c.dialled) << c.typed;
}

// Gives each test its own installation with user 3 as the current one. A user above 0 makes the
// tests depend on the record offset being worked out from the user number, not just on the start
// of the dialling records.
class NamboxConfig : public ::testing::Test {
 public:
  NamboxConfig() {
    inst.session.client.current_user = kUser;
    dosfs::make_directory(inst.data + "\\F282");
  }

  // The file: the labels, then zeros up to the user's record, then the record's bytes as given.
  void write(const std::vector<std::uint8_t>& record, const std::vector<std::string>& labels = {}) {
    // 2048 + 3 * 512 = 3584 zeros, so the record appended below starts exactly where read_record
    // looks for user 3.
    std::vector<std::uint8_t> bytes(kDialSettingsAt + kUser * 512, 0);
    // Label n starts at 2 + n * 13, the last one (n = 24) at 314. The copy stops at 13 bytes so
    // that a long text cannot run into the next label, and a text of just 13 gets no ending zero.
    for (std::size_t n = 0; n < labels.size(); ++n)
      std::memcpy(bytes.data() + 2 + n * kCardLabelSize, labels[n].data(), std::min(labels[n].size(), kCardLabelSize));
    bytes.insert(bytes.end(), record.begin(), record.end());
    // The result is ignored, since there may be no file yet.
    dosfs::remove(nambox_config_path(inst.session));
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(dosfs::create_whole(nambox_config_path(inst.session), bytes).ok());
  }

  static std::vector<std::uint8_t> record(std::uint16_t filled, std::uint16_t port, const std::string& prefix,
                                          const std::string& suffix, const std::string& hang_up) {
    // Starting from zeros ends every text that is shorter than its field. One that fills the field
    // is stored without a zero, which the unterminated prefix case relies on.
    DialSettings s{};
    s.filled = filled;
    s.port = port;
    std::memcpy(s.prefix, prefix.data(), std::min(prefix.size(), sizeof s.prefix));
    std::memcpy(s.suffix, suffix.data(), std::min(suffix.size(), sizeof s.suffix));
    std::memcpy(s.hang_up, hang_up.data(), std::min(hang_up.size(), sizeof s.hang_up));
    const auto b = record_bytes(s);
    // Copied into a vector because s ends with the call.
    return {b.begin(), b.end()};
  }

  // The short file case keeps 40 bytes, fewer than the 71 one client needs and the 512 the other
  // needs.
  static std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t n) {
    bytes.resize(n);
    return bytes;
  }

  static constexpr int kUser = 3;
  testing::Installation inst;
};

// Each row is read by both clients from the same file. A blank is 32 and so not above 32, which
// sends both to their defaults. The word 0x0100 is 256 for the Windows client, which takes the
// record and its COM3, but its low byte is 0, so the DOS client falls back to zeros. Index 9 costs
// the record its port alone; the prefix still comes from the file.
TEST_F(NamboxConfig, DialSettingsCasesInBothClients) {
  // Fills all 21 bytes, so the readers overwrite the last one and 20 letters remain.
  const std::string long_prefix(21, 'P');  // no zero in its field
  const struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool file;
    std::string port, prefix, suffix, hang_up;  // the Windows client's
    std::string dos_port, dos_prefix;           // the DOS client's
  } cases[] = {
      {"set", record('Y', 1, "ATDP", "W", "ATH0"), true, "COM2", "ATDP", "W", "ATH0", "COM2", "ATDP"},
      {"byte 0 blank", record(' ', 1, "ATDP", "", "ATH"), true, "COM1", "ATDT", "", "ATZ", "COM1", ""},
      {"byte 0 zero", record(0, 1, "ATDP", "", "ATH"), true, "COM1", "ATDT", "", "ATZ", "COM1", ""},
      {"short file", cut(record('Y', 1, "ATDP", "", "ATH"), 40), true, "COM1", "ATDT", "", "ATZ", "COM1", ""},
      {"no file", {}, false, "COM1", "ATDT", "", "ATZ", "COM1", ""},
      {"LPT1", record('Y', 4, "ATDT", "", "ATZ"), true, "LPT1", "ATDT", "", "ATZ", "LPT1", "ATDT"},
      {"unterminated prefix", record('Y', 0, long_prefix, "", "ATZ"), true, "COM1", std::string(20, 'P'), "", "ATZ",
       "COM1", std::string(20, 'P')},
      {"index 9", record('Y', 9, "ATDT", "", "ATZ"), true, "COM1", "ATDT", "", "ATZ", "COM1", "ATDT"},
      {"word above 32, byte not", record(0x0100, 2, "ATDT", "", "ATZ"), true, "COM3", "ATDT", "", "ATZ", "COM1", ""},
  };
  for (const Case& c : cases) {
    // Without this the "no file" row would read the file of the row before it.
    dosfs::remove(nambox_config_path(inst.session));
    if (c.file) write(c.bytes);
    const DialSettings w = READ_DIAL_SETTINGS(inst.session);
    EXPECT_EQ(dial_port_name(w), c.port) << c.what;
    EXPECT_EQ(field_text(w.prefix), c.prefix) << c.what;
    EXPECT_EQ(field_text(w.suffix), c.suffix) << c.what;
    EXPECT_EQ(field_text(w.hang_up), c.hang_up) << c.what;
    const DialSettings d = READ_DOS_DIAL_SETTINGS(inst.session);
    EXPECT_EQ(dial_port_name(d), c.dos_port) << c.what;
    EXPECT_EQ(field_text(d.prefix), c.dos_prefix) << c.what;
  }
}

// The hyphen is dropped by the filter, and the suffix's two commas follow the number directly,
// before the CR LF.
TEST_F(NamboxConfig, DialAndHangUpSequences) {
  write(record('Y', 0, "ATDT", ",,", "ATZ"));
  const DialSettings s = READ_DIAL_SETTINGS(inst.session);
  EXPECT_EQ(dial_sequence(s, FILTER_DIAL_NUMBER("555-0101")), "ATDT5550101,,\r\n");
  EXPECT_EQ(hang_up_sequence(s), "\r\nATZ\r\n");
  EXPECT_FALSE(is_printer_port(s));
}

TEST_F(NamboxConfig, LabelsAreTrimmedAndEndInsideTheirField) {
  // Has to come before the write, while there is no file to open.
  EXPECT_FALSE(READ_CARD_LABELS(inst.session));
  // The empty record still leaves a file of 3584 bytes, well past the 352 that the labels take.
  // The last label fills its 13 bytes, so it comes back one letter shorter.
  write({}, {"  Name ", "Salutation", "Firma", "", "", "", "", "", "", "Voice", "FAX", "Home #", "", "",
             "", "", "", "", "", "", "", "", "", "", "ThirteenBytes"});
  const auto labels = READ_CARD_LABELS(inst.session);
  ASSERT_TRUE(labels);
  EXPECT_EQ((*labels)[0], "Name");
  EXPECT_EQ((*labels)[2], "Firma");
  EXPECT_EQ((*labels)[3], "");
  EXPECT_EQ((*labels)[9], "Voice");
  EXPECT_EQ((*labels)[24], "ThirteenByte");
}

}  // namespace
}  // namespace mrv

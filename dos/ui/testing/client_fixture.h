// A DOS client for one test: the library's program on a private machine, an installation with its session,
// the client's file layer over both and the client context, colours filled for a colour screen. Keys are typed
// into the BIOS ring; the screen is compared cell for cell.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dos/runtime/base/runtime_test_support.h"
#include "dos/runtime/screen/screen_write.h"
#include "dos/store/files/dos_files.h"
#include "dos/store/programs/swapped_run.h"
#include "dos/ui/client/client.h"
#include "dos/ui/screen/colour_scheme.h"
#include "platform/dos/vpc/keyboard_ring.h"
#include "platform/dos/console/video_snapshot.h"
#include "tests/installation.h"

namespace mrv::dos::ui::testing {

class ClientTest : public rt::testing::RuntimeTest {
 protected:
  ClientTest() {
    rt::ProgramImage image;
    image.static_data_bytes = kClientStaticDataBytes;
    files.emplace(inst.session, &runtime(std::move(image)));
    client.emplace(*rt_, *files, batch_log);
    FILL_COLOUR_ROLES(*client);
  }
  ~ClientTest() override {
    client.reset();
    files.reset();
  }

  void type(std::initializer_list<std::uint16_t> keys) {
    for (std::uint16_t k : keys) vpc::push_key(machine(), k);
  }
  void type_text(const std::string& text) {
    for (char c : text) vpc::push_key(machine(), static_cast<std::uint8_t>(c));
  }
  std::vector<std::uint16_t> screen_cells() {
    vpc::ScreenSnapshot s = vpc::take_snapshot(machine());
    std::vector<std::uint16_t> cells;
    for (int r = 0; r < s.rows; ++r)
      for (int c = 0; c < s.columns; ++c) cells.push_back(static_cast<std::uint16_t>(s.at(r, c).ch | s.at(r, c).attr << 8));
    return cells;
  }
  // Every cell of the screen different, so that a restored block shows.
  void fill_pattern() {
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        rt_->screen.column = c;
        rt_->screen.row = r;
        rt_->screen.attribute = static_cast<std::uint8_t>(0x10 + (r + c) % 0x60);
        const std::uint8_t ch = static_cast<std::uint8_t>('A' + (r * 7 + c) % 26);
        rt::WRITE_CHAR(*rt_, ch);
      }
  }

  mrv::testing::Installation inst;
  std::optional<DosFiles> files;
  std::ostringstream batch_log;
  std::optional<Client> client;
};

}  // namespace mrv::dos::ui::testing

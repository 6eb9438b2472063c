// A program of the library on a machine of the test's own: a private virtual PC, a DOS process of the test
// on it (given the largest block, as DOS gives a program), and its run-time state started as LIBRARY_STARTUP
// starts a program.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dos/runtime/base/runtime.h"
#include "dos/runtime/screen/screen_state.h"
#include "dos/runtime/startup/startup.h"
#include "platform/dos/vpc/bios_video.h"
#include "platform/dos/console/video_snapshot.h"

namespace mrv::rt::testing {

class RuntimeTest : public ::testing::Test {
 protected:
  RuntimeTest() {
    vpc::Machine m = vpc::Machine::create_private();
    vpc::power_on(m, 0, 0);
    kernel_ = vpc::Kernel::start_detached(std::move(m), "C:\\TEST.EXE");
  }

  // A fresh runtime over the process; started unless told otherwise.
  Runtime& runtime(ProgramImage image = {}, bool started = true) {
    rt_.reset();
    rt_ = std::make_unique<Runtime>(*kernel_, std::move(image));
    if (started) {
      EXPECT_TRUE(start_library(*rt_));
      REDETECT_VIDEO(*rt_, nullptr);
    }
    return *rt_;
  }

  vpc::Kernel& kernel() { return *kernel_; }
  vpc::Machine& machine() { return kernel_->machine(); }
  std::uint16_t psp() { return kernel_->psp(); }

  // The screen as text, a line per row with trailing blanks cut.
  std::string row_text(int row) {
    vpc::ScreenSnapshot s = vpc::take_snapshot(machine());
    std::string out;
    for (int c = 0; c < s.columns; ++c) out += static_cast<char>(s.at(row, c).ch);
    return out.substr(0, out.find_last_not_of(' ') + 1);
  }
  std::uint8_t attribute_at(int column, int row) { return vpc::take_snapshot(machine()).at(row, column).attr; }
  std::uint8_t char_at(int column, int row) { return vpc::take_snapshot(machine()).at(row, column).ch; }

  std::unique_ptr<vpc::Kernel> kernel_;
  std::unique_ptr<Runtime> rt_;
};

}  // namespace mrv::rt::testing

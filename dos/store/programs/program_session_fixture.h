// A program of the library with the client's image on a session's kernel, whose host starts the programs it
// runs for real, with an installation and the file layer over both: for the tests of what the client starts.
// Drive C is the session's directory and the test program's own (C:\TEST.EXE); the recorder (vpcrecord) is
// copied onto it under the name of the program a test expects to be started, and what it recorded is read
// back from there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dos/runtime/base/runtime.h"
#include "dos/runtime/startup/startup.h"
#include "dos/store/files/dos_files.h"
#include "dos/store/programs/swapped_run.h"
#include "platform/dos/console/kernel_session_fixture.h"
#include "tests/installation.h"

namespace mrv::dos::testing {

class ProgramSessionTest : public vpc::testing::KernelSessionTest {
 protected:
  void SetUp() override {
    KernelSessionTest::SetUp();
    if (HasFatalFailure()) return;
    rt::ProgramImage image;
    image.static_data_bytes = kClientStaticDataBytes;
    rt_ = std::make_unique<rt::Runtime>(*kernel_, std::move(image));
    ASSERT_TRUE(rt::start_library(*rt_));
    inst.session.retry.pause = {};
    files.emplace(inst.session, rt_.get());
  }
  void TearDown() override {
    files.reset();
    rt_.reset();
    KernelSessionTest::TearDown();
  }

  // The recorder as C:\NAME (upper case, as DOS names it).
  void install_recorder(const std::string& name) {
    std::filesystem::copy_file(std::string(MRV_VPC_PROGRAM_DIR) + "/vpcrecord", dir_ / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // The exit codes of the next runs, in their order; 0 after the last.
  void give_codes(std::initializer_list<int> codes) {
    std::ofstream out(dir_ / "CODES.TXT");
    for (int code : codes) out << code << '\n';
  }
  // A line a run: "program path|command tail".
  std::vector<std::string> recorded() {
    std::ifstream in(dir_ / "RECORD.TXT");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  mrv::testing::Installation inst;
  std::unique_ptr<rt::Runtime> rt_;
  std::optional<DosFiles> files;
};

}  // namespace mrv::dos::testing

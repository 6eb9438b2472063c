// The program wanmove as a script starts it: a headless session whose drive T holds the program and its
// configuration, two post offices on drive C, the lines on standard output.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(WanmoveSession, AHeadlessRunMovesTheMailAndPrintsItsLines) {
  mrv::testing::TempDir dir;
  const fs::path root(dir.path());
  fs::create_directories(root / "c" / "A" / "OUT" / "B");
  fs::create_directories(root / "c" / "A" / "IN");
  fs::create_directories(root / "c" / "B" / "IN");
  fs::create_directories(root / "t");
  fs::copy_file(fs::path(MRV_VPC_PROGRAM_DIR) / "wanmove", root / "t" / "wanmove");  // a link would be refused
  std::ofstream(root / "t" / "WANMOVE.DAT", std::ios::binary) << "A:C:\\A\\\r\nB:C:\\B\\\r\n";
  std::ofstream(root / "c" / "A" / "OUT" / "B" / "MAIL.001", std::ios::binary) << "hello";

  const std::string command = std::string(MRV_VPC_PROGRAM_DIR) + "/vpchost --headless --drive C=" +
                              (root / "c").string() + " --drive T=" + (root / "t").string() +
                              " --env 'PATH=T:\\' --run wanmove </dev/null";
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 1024> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);

  EXPECT_NE(out.find(">>>From: C:\\A\\OUT\\B\\\n     To: C:\\B\\IN\\\n"
                     "Moving C:\\A\\OUT\\B\\MAIL.001 to C:\\B\\IN\\MAIL.001 >Done\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(">>>From: C:\\B\\OUT\\A\\\n     To: C:\\A\\IN\\\nError, Source Path not Found\n"),
            std::string::npos)
      << out;
  std::ifstream moved(root / "c" / "B" / "IN" / "MAIL.001");
  std::string text;
  moved >> text;
  EXPECT_EQ(text, "hello");
  EXPECT_FALSE(fs::exists(root / "c" / "A" / "OUT" / "B" / "MAIL.001"));
}

}  // namespace

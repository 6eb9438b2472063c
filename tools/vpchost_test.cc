// vpchost headless with a list of commands: the prompt's drive and directory changes, program runs and
// refusals, as a script sees them on standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

TEST(VpchostTest, CommandListChangesDriveAndDirectoryRunsProgramsAndEnds) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vh" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "sub");
  std::string command = std::string(MRV_VPC_PROGRAM_DIR) + "/vpchost --headless --drive C=" + dir.string() +
                        " --drive T=" + MRV_VPC_PROGRAM_DIR +
                        " --env 'PATH=T:\\' --run 'cd sub' --run 'vpcprobe PATH' --run 'q:' --run 't:' --run"
                        " 'cd \\nowhere' --run 'nosuch' --run 'c:' --run cd </dev/null";
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  std::array<char, 1024> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int status = pclose(p);
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(out,
            "C:\\>cd sub\n"
            "C:\\SUB>vpcprobe PATH\n"
            "path=T:\\VPCPROBE.EXE\n"
            "C:\\SUB>q:\n"
            "Invalid drive\n"
            "C:\\SUB>t:\n"
            "T:\\>cd \\nowhere\n"
            "Invalid directory\n"
            "T:\\>nosuch\n"
            "Bad command or file name\n"
            "T:\\>c:\n"
            "C:\\SUB>cd\n"
            "C:\\SUB\n"
            "C:\\SUB>");
}

}  // namespace

/*
 * Builds small programs in the simulated machine's memory, each a PSP with an environment, and
 * checks the path read from them. It then sets adapter and mode by hand and watches the underline
 * register through the CRT ports, after the set call and again after the restore.
 */
#include "dos/runtime/screen/underline_wp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dos/runtime/memory/dos_memory.h"
#include "dos/runtime/base/runtime_test_support.h"
#include "platform/dos/vpc/ports.h"

namespace mrv::rt {
namespace {

class UnderlineTest : public testing::RuntimeTest {
 protected:
  // A program of the given path: an environment with one string, the count and the path; a PSP pointing at it.
  std::uint16_t program(Runtime& rt, const std::string& path) {
    // 8 paragraphs are 128 bytes, which the string, the count and the path have to fit into; the
    // 16 below are the 256 bytes of a PSP.
    const auto env = static_cast<std::uint16_t>(ALLOCATE_PARAGRAPHS(rt, 8));
    const auto psp = static_cast<std::uint16_t>(ALLOCATE_PARAGRAPHS(rt, 16));
    std::uint8_t* e = machine().at(env);
    // The explicit length 9 takes in the literal's own zero. The next zero ends the environment,
    // and the bytes 1 and 0 are the count.
    const std::string strings = std::string("PATH=C:\\", 9) + '\0' + "\x01" + '\0' + path;
    std::memcpy(e, strings.c_str(), strings.size() + 1);
    machine().record_at<vpc::ProgramSegmentPrefix>(psp).environment_segment = env;
    return psp;
  }
  std::uint8_t underline() {
    vpc::port_out(machine(), 0x3B4, 0x14);
    return vpc::port_in(machine(), 0x3B5);
  }
};

TEST_F(UnderlineTest, TheProgramPathFollowsTheEnvironment) {
  Runtime& rt = runtime();
  EXPECT_EQ(program_path_of(rt, program(rt, "C:\\WP51\\WP.EXE")), "C:\\WP51\\WP.EXE");
  EXPECT_EQ(program_path_of(rt, rt.control.psp), "C:\\TEST.EXE");
}

TEST_F(UnderlineTest, OnlyAWordProcessorOnAMonochromeTextScreenGetsItsUnderlineMoved) {
  struct Case {
    std::uint8_t adapter;
    std::uint8_t mode;
    const char* path;
    bool moved;
  };
  Runtime& rt = runtime();
  // WP51 ends in "51", DIR.WP is only a directory and W is too short. The VGA and CGA cases have a
  // fitting name and fail on the adapter.
  for (const Case& c : {Case{kMda, 7, "C:\\WP51\\WP.EXE", true}, Case{kHercules, 7, "c:\\apps\\mywp.com", true},
                        Case{kMda, 7, "C:\\WP51\\WP51.EXE", false}, Case{kMda, 7, "C:\\DIR.WP\\EDIT.EXE", false},
                        Case{kMda, 7, "C:\\W.EXE", false}, Case{kVga, 3, "C:\\WP51\\WP.EXE", false},
                        Case{kCga, 3, "C:\\WP51\\WP.EXE", false}}) {
    rt.screen.adapter_type = c.adapter;
    rt.screen.video_mode = c.mode;
    vpc::port_out(machine(), 0x3B4, 0x14);
    // 0x0D differs from both 0 and the restore value 5, so an untouched register can be told from
    // a moved or restored one.
    vpc::port_out(machine(), 0x3B5, 0x0D);
    SET_UNDERLINE_FOR_WP(rt, program(rt, c.path));
    EXPECT_EQ(underline(), c.moved ? 0 : 0x0D) << c.path << " adapter " << int(c.adapter);
    RESTORE_UNDERLINE_FOR_WP(rt);
    EXPECT_EQ(underline(), c.moved ? 5 : 0x0D) << c.path;
  }
}

TEST_F(UnderlineTest, AHerculesCardInGraphicsIsLeftAlone) {
  Runtime& rt = runtime();
  rt.screen.adapter_type = kHercules;
  rt.screen.video_mode = 7;
  // 0x0A has bit 1 set, which stands for graphics although the video mode still says 7.
  vpc::port_out(machine(), 0x3B8, 0x0A);
  vpc::port_out(machine(), 0x3B4, 0x14);
  vpc::port_out(machine(), 0x3B5, 0x0D);
  SET_UNDERLINE_FOR_WP(rt, program(rt, "C:\\WP\\WP.EXE"));
  EXPECT_EQ(underline(), 0x0D);
}

}  // namespace
}  // namespace mrv::rt

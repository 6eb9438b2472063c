// The notifier's program file in a headless session: a start meets the copy that is resident already. And
// the rule of what was loaded after a copy, on a copy laid out by hand.
#include "dos/mrvtsr/resident_copy.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/runtime/base/runtime_test_support.h"
#include "tests/run_tool.h"
#include "platform/dos/vpc/interrupts.h"
#include "platform/dos/console/kernel_session_fixture.h"

namespace mrv::mrvtsr {
namespace {

using vpc::testing::eventually;

class ResidentCopyTest : public vpc::testing::KernelSessionTest {
 protected:
  // The demo's people on drive C, for the starts that load.
  void SetUp() override {
    KernelSessionTest::SetUp();
    ASSERT_EQ(mrv::testing::run_tool(std::string(MRVTOOL) + " demo " + dir_.string(), "").second, 0);
  }
  // The exit code of a program run from the test, and the lines it wrote.
  int run(const char* program, const std::string& tail, std::string& lines) {
    const std::size_t before = transcript().size();
    const vpc::DosResult r = kernel_->exec(program, tail);
    EXPECT_TRUE(r.ok()) << program << tail << ": error " << r.error;
    lines = transcript().substr(before);
    return static_cast<int>(r.value & 0xFF);
  }
  // The PSP of the resident program of that name; 0 when none.
  std::uint16_t resident(const char* name) {
    for (vpc::ProcessSlot& s : machine().control().slots) {
      if (vpc::slot_state(s) == vpc::SlotState::kResident && !(s.flags & vpc::kSlotGone) &&
          std::string(reinterpret_cast<const char*>(s.dos_name)) == name)
        return s.psp;
    }
    return 0;
  }
  ResidentMark& mark_of(std::uint16_t psp) {
    const auto& h = machine().record_at<rt::RtHeader>(psp, rt::kImageOffset);
    return machine().record_at<ResidentMark>(h.data_segment, kResidentMarkOffset);
  }
};

TEST_F(ResidentCopyTest, ASecondStartRemovesDisablesOrEnablesTheResidentCopy) {
  constexpr const char* kRemoved = " MRVTSR was removed.\r\n";
  struct Case {
    const char* name;
    bool resident_before;
    bool loaded_after;  // another resident program started after the copy
    const char* tail;
    const char* line;
    bool copy_stays;
  } cases[] = {
      {"resident, nothing after it", true, false, " /DDC:\\ /Q /R", kRemoved, false},
      {"/HC removes as /R does", true, false, " /hc /q", kRemoved, false},
      {"not resident", false, false, " /R /Q", "Cannot remove: MRVTSR was not resident.\r\n", false},
      {"something loaded after it", true, true, " /R /Q", " MRVTSR is disabled (cannot unload).\r\n", true},
      {"a start without /R", true, false, " /DDC:\\ /Q", "The resident MRVTSR was enabled.\r\n", true},
      {"pop-ups off handed over", true, false, " /Q /N-", "MRVTSR notification Pop-Up is OFF.\r\n", true},
      {"pop-ups on handed over", true, false, " /Q /N+", "MRVTSR notification Pop-Up is ON.\r\n", true},
      {"/NI alone, nothing resident", false, false, " /Q /NI", "", false},
      {"/NO alone, nothing resident", false, false, " /no /q", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string lines;
    std::uint16_t copy = 0;
    if (c.resident_before) {
      ASSERT_EQ(kernel_->exec("T:\\MRVTSR.EXE", " /DDC:\\ /Q /UAnna Berg").value, vpc::kEndedResident << 8);
      copy = resident("MRVTSR");
      ASSERT_NE(copy, 0);
      ASSERT_EQ(machine().vector(9).segment, copy);
    }
    if (c.loaded_after) {
      ASSERT_EQ(kernel_->exec("T:\\VPCTSR.EXE", "").value, vpc::kEndedResident << 8);
    }

    EXPECT_EQ(run("T:\\MRVTSR.EXE", c.tail, lines), 1);
    EXPECT_EQ(lines, c.line);
    EXPECT_EQ(resident("MRVTSR"), c.copy_stays ? copy : 0) << "a second copy never stays resident";
    if (c.resident_before && !c.copy_stays) {
      EXPECT_TRUE(blocks_of(copy).empty());
      EXPECT_EQ(machine().vector(9), vpc::bios_handler(9));
    }
    if (c.copy_stays) {
      EXPECT_EQ(machine().vector(9).segment, copy);
      EXPECT_EQ(mark_of(copy).disabled, c.loaded_after ? 1 : 0);
    }

    // What stays goes: the later program first, then the copy (enabled again by a start without /R).
    if (c.loaded_after) {
      EXPECT_EQ(run("T:\\VPCTSR.EXE", " /U", lines), 0);
      EXPECT_EQ(run("T:\\MRVTSR.EXE", " /Q", lines), 1);
      EXPECT_EQ(lines, "The resident MRVTSR was enabled.\r\n");
      EXPECT_EQ(mark_of(copy).disabled, 0);
    }
    if (c.copy_stays) {
      EXPECT_EQ(run("T:\\MRVTSR.EXE", " /R /Q", lines), 1);
      EXPECT_EQ(lines, kRemoved);
    }
    ASSERT_TRUE(eventually([&] { return resident("MRVTSR") == 0 && resident("VPCTSR") == 0; }));
  }
}

// Another resident program of the library, with the library's marks but not the program's, is no copy.
TEST_F(ResidentCopyTest, AnotherProgramOfTheLibraryIsNoCopy) {
  ASSERT_EQ(kernel_->exec("T:\\RTPOPUP.EXE", "").value, vpc::kEndedResident << 8);
  const std::uint16_t other = resident("RTPOPUP");
  ASSERT_NE(other, 0);
  std::string lines;
  EXPECT_EQ(run("T:\\MRVTSR.EXE", " /R /Q", lines), 1);
  EXPECT_EQ(lines, "Cannot remove: MRVTSR was not resident.\r\n");
  EXPECT_EQ(resident("RTPOPUP"), other);
  EXPECT_EQ(machine().vector(9).segment, other);
}

class LoadedAfterTest : public rt::testing::RuntimeTest {};

TEST_F(LoadedAfterTest, ABlockOfAnotherProgramAboveTheCopyOrATakenVectorIsLoadedAfterIt) {
  constexpr std::uint16_t kControl = 0x110;
  constexpr std::uint16_t kRecord = 0x120;
  constexpr std::uint8_t kVector = 0x60;
  struct Case {
    const char* name;
    std::uint16_t owner_above;  // of a block above the copy: 0 none, 1 this program's
    bool vector_taken;
    bool after;
  } cases[] = {
      {"nothing but free memory above", 0, false, false},
      {"this program's block above", 1, false, false},
      {"another program's block above", 0x1234, false, true},
      {"its vector taken since", 0, true, true},
  };
  rt::Runtime& r = runtime();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint16_t copy = kernel().allocate_memory(0x40).value;
    ASSERT_NE(copy, 0);
    vpc::set_block_owner(machine(), copy, copy);
    auto& h = machine().record_at<rt::RtHeader>(copy, rt::kImageOffset);
    h.data_segment = static_cast<std::uint16_t>(copy + rt::kImageParagraphs);
    h.control_words = kControl;
    machine().record_at<rt::ResidentControlWords>(h.data_segment, kControl).hook_chain = kRecord;
    auto& hooked = machine().record_at<rt::HookedVectorRecord>(h.data_segment, kRecord);
    hooked = rt::HookedVectorRecord{};
    hooked.number = kVector;
    kernel().set_vector(kVector, rt::FarPtr{1, c.vector_taken ? static_cast<std::uint16_t>(0x1234) : copy});
    std::uint16_t above = 0;
    if (c.owner_above != 0) {
      above = kernel().allocate_memory(4).value;
      vpc::set_block_owner(machine(), above, c.owner_above == 1 ? psp() : c.owner_above);
    }
    EXPECT_EQ(loaded_after(r, copy), c.after);
    if (above != 0) vpc::set_block_owner(machine(), above, vpc::kOwnerFree);
    vpc::set_block_owner(machine(), copy, vpc::kOwnerFree);
  }
}

}  // namespace
}  // namespace mrv::mrvtsr

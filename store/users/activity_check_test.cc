/*
 * Builds a small sound activity file in memory, damages one thing at a time and looks for the
 * matching fault text. A last test runs the check over a real installation, to show that the files
 * of allocated users are found and read.
 */
#include "store/users/activity_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "store/users/activity_file.h"
#include "tests/installation.h"

namespace mrv {
namespace {

using testing::file_bytes;
using testing::Installation;

// A file of six nodes: appointments 32 -> 64, tasks 96, the free chain 128 -> 160 -> 192.
std::vector<std::uint8_t> sample() {
  std::vector<std::uint8_t> bytes(32 + 6 * 32);
  ActivityHeader h{};
  h.heads[0] = 32;
  h.heads[1] = 96;
  h.free_head = 128;
  std::memcpy(bytes.data(), &h, sizeof h);
  const std::uint32_t next[6] = {64, 0, 0, 160, 192, 0};
  for (int i = 0; i < 6; ++i) {
    ActivityNode n{};
    n.next = next[i];
    // The dates run from 1 to 6 April in file order, so the appointments at 32 and 64 are in
    // ascending order.
    n.date = DosDate{static_cast<std::uint8_t>(1 + i), 4, 2025};
    std::memcpy(bytes.data() + 32 + 32 * i, &n, sizeof n);
  }
  return bytes;
}

// The reference points into the vector and is lost when the vector is resized.
ActivityNode& node(std::vector<std::uint8_t>& bytes, std::uint32_t at) {
  return *reinterpret_cast<ActivityNode*>(bytes.data() + at);
}

TEST(ActivityCheck, ACleanFileHasNoFaults) { EXPECT_EQ(check_activity_bytes(sample(), "n"), Faults{}); }

// Each case changes a fresh sample. Setting the month of node 64 to 3, for example, dates it 2
// March, ahead of 1 April in node 32.
TEST(ActivityCheck, NamesEachBrokenInvariant) {
  const struct {
    const char* fault;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  } cases[] = {
      {"the appointment list at offset 32 meets a node of the appointment list",
       [](auto& b) { node(b, 64).next = 32; }},
      {"the free chain at offset 96 meets a node of the task list", [](auto& b) { node(b, 192).next = 96; }},
      {"the task list at offset 1000 is no node", [](auto& b) { node(b, 96).next = 1000; }},
      {"the task list at offset 100 is no node", [](auto& b) { reinterpret_cast<ActivityHeader*>(b.data())->heads[1] = 100; }},
      {"the appointment list at offset 64 is marked freed", [](auto& b) { node(b, 64).notice = kNoticeFreed; }},
      {"the appointment list at offset 64 is dated before", [](auto& b) { node(b, 64).date.month = 3; }},
      {"shorter than its header", [](auto& b) { b.resize(20); }},
  };
  for (const auto& c : cases) {
    auto bytes = sample();
    c.damage(bytes);
    const Faults faults = check_activity_bytes(bytes, "n");
    ASSERT_FALSE(faults.empty()) << c.fault;
    // Only the first fault is compared, and as a part of the text, since the file name stands
    // before it.
    EXPECT_NE(faults.front().find(c.fault), std::string::npos) << faults.front();
  }
}

TEST(ActivityCheck, ChecksTheFileOfEveryAllocatedUser) {
  Installation inst;
  const int n = inst.add("ANNA");
  EXPECT_EQ(check_activity_files(inst.data), Faults{});
  // 0x21 is 33, which is not on a 32-byte boundary. Written at offset 12, it becomes the head of
  // the appointment list, whose walk stops at once with a single fault.
  const std::uint8_t bad_head[4] = {0x21, 0, 0, 0};
  testing::patch_file(inst.path(kActivityFile, n), 12, bad_head);
  const Faults faults = check_activity_files(inst.data);
  ASSERT_EQ(faults.size(), 1u);
  // rfind with position 0 tests that the fault begins with the path.
  EXPECT_EQ(faults.front().rfind(inst.path(kActivityFile, n), 0), 0u);
}

}  // namespace
}  // namespace mrv

/*
 * Checks the trash button's animation and the non-work pattern against a headless desktop, using
 * the real resource tables. The fixture writes a WIN.INI with a sound entry, then builds the
 * desktop on that directory, so the sound a run starts can be read back from the desktop's
 * services. A run is replayed by calling for the next frame until the animation stops and
 * comparing the picture indices with the expected order.
 */
#include "win/views/trash/trash_animation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/win/headless/headless.h"
#include "platform/win/services/program_services.h"
#include "platform/win/win16.h"
#include "tests/temp_dir.h"
#include "win/views/trash/trash_resources.h"

namespace mrv::views {
namespace {

class TrashTest : public ::testing::Test {
 protected:
  // The frames shown by the paints of one run, by picture index, until it rests again.
  std::vector<int> run(TrashAnimation& trash) {
    // The index is stored before the running flag is tested, so the list ends with the resting
    // picture. The bound of 40 stops an endless run and leaves room for the longest expected list,
    // 18 frames. An index of -1 stands for no picture.
    std::vector<int> shown;
    START_TRASH_ANIMATION(trash, companion);
    for (int tick = 0; tick < 40; ++tick) {
      desk.advance(125);
      win::HBITMAP b = NEXT_TRASH_FRAME(trash);
      int index = -1;
      for (int i = 0; i < kTrashPictures; ++i)
        if (b && trash.bitmaps[static_cast<std::size_t>(i)] == b) index = i;
      shown.push_back(index);
      if (!trash.running) break;
    }
    return shown;
  }
  static win::SystemOptions with_sounds(const std::string& dir) {
    std::ofstream(dir + "/CHIMES.WAV") << "RIFF";
    std::ofstream(dir + "/WIN.INI") << "[sounds]\r\nMrvDelete=chimes.wav,Delete an item\r\n";
    win::SystemOptions o;
    o.services.windows_directory = dir;
    return o;
  }

  // Members are built in the order declared: the directory must exist before the desktop reads its
  // WIN.INI, and the desktop before modules are loaded on it.
  testing::TempDir windows_dir;
  win::HeadlessDesktop desk{with_sounds(windows_dir.path())};
  win::HINSTANCE module = win::add_program_module("TRASHTEST", {&trash_resources()});
  win::HINSTANCE companion = win::LoadLibrary("MRVW3DLL.DLL");
};

TEST_F(TrashTest, BothFrameSequencesEndOnTheRestingPicture) {
  // The frame lists may repeat pictures, so they are longer than the picture count: movie 1 has 12
  // pictures but 18 frames, with 6 to 11 shown twice.
  struct Case { int movie; int count; std::vector<int> frames; } cases[] = {
      {1, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 6, 7, 8, 9, 10, 11, 0}},
      {2, 11, {1, 2, 3, 4, 5, 10, 6, 7, 7, 8, 8, 7, 8, 9, 0}},
  };
  for (const auto& c : cases) {
    TrashAnimation trash;
    LOAD_TRASH_ANIMATION(trash, module, c.movie);
    EXPECT_EQ(trash.count, c.count);
    for (int i = 0; i < c.count; ++i) EXPECT_TRUE(trash.bitmaps[static_cast<std::size_t>(i)]) << c.movie << i;
    EXPECT_EQ(NEXT_TRASH_FRAME(trash), trash.bitmaps[0]);  // at rest
    EXPECT_EQ(run(trash), c.frames) << c.movie;
    EXPECT_EQ(NEXT_TRASH_FRAME(trash), trash.bitmaps[0]);
    FREE_TRASH_ANIMATION(trash);
    EXPECT_FALSE(trash.bitmaps[0]);
  }
}

TEST_F(TrashTest, TheSoundOncePerRun) {
  TrashAnimation trash;
  LOAD_TRASH_ANIMATION(trash, module, 1);
  START_TRASH_ANIMATION(trash, companion);
  for (int i = 0; i < 5; ++i) NEXT_TRASH_FRAME(trash);
  // Five frames after one start have added no further sound.
  EXPECT_EQ(win::sys().services().sounds, std::vector<std::string>{"chimes.wav"});
  // Without the companion library there is no sound, and the run still goes.
  START_TRASH_ANIMATION(trash, win::HINSTANCE{});
  EXPECT_TRUE(trash.running);
  FREE_TRASH_ANIMATION(trash);
}

TEST_F(TrashTest, AMissingFrameListLeavesNoPicture) {
  TrashAnimation trash;
  LOAD_TRASH_ANIMATION(trash, module, 7);
  EXPECT_EQ(trash.count, 0);
  EXPECT_FALSE(NEXT_TRASH_FRAME(trash));
  START_TRASH_ANIMATION(trash, companion);
  // The run that was started with no pictures ends at its first frame.
  EXPECT_FALSE(NEXT_TRASH_FRAME(trash));
  EXPECT_FALSE(trash.running);
  FREE_TRASH_ANIMATION(trash);
}

TEST_F(TrashTest, NonWorkPatternsOutsideTheRangeAreOne) {
  struct Case { int pattern; int kept; } cases[] = {{0, 1}, {9, 1}, {-3, 1}, {1, 1}, {5, 5}, {8, 8}};
  for (const auto& c : cases) {
    // The loader corrects the pattern through its reference, so it gets a copy and the case stays
    // unchanged.
    int pattern = c.pattern;
    win::HBITMAP b = LOAD_NONWORK_BRUSH(module, pattern);
    EXPECT_TRUE(b) << c.pattern;
    EXPECT_EQ(pattern, c.kept);
    win::BITMAP info{};
    win::GetObject(b, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 8);
    win::DeleteObject(b);
  }
}

}  // namespace
}  // namespace mrv::views

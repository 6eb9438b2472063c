/*
 * Checks the rotation of the text buffers by comparing pointers as well as contents, then the
 * empty result of a missing number and the order of joined texts.
 */
#include "win/kit/texts/text_loader.h"

#include "win/kit/shell_test_fixture.h"

namespace mrv::kit {
namespace {

using TextLoaderTest = ShellTest;

TEST_F(TextLoaderTest, EveryLoadTakesTheNextOfThreeBuffers) {
  const char* first = LOAD_TEXT(shell_, 240);
  EXPECT_STREQ(first, "Question");
  const char* second = LOAD_TEXT(shell_, 364);
  LOAD_TEXT(shell_, 365);
  EXPECT_STREQ(first, "Question");
  // The fourth load writes over the first buffer, so `first` now reads Tue, while `second` keeps
  // its text.
  const char* fourth = LOAD_TEXT(shell_, 366);
  EXPECT_EQ(fourth, first);
  EXPECT_STREQ(first, "Tue");
  EXPECT_STREQ(second, "Sun");
}

TEST_F(TextLoaderTest, MissingNumbersGiveEmptyTextsAndJoinsKeepTheirOrder) {
  EXPECT_STREQ(LOAD_TEXT_FAR(shell_, 291), "");
  EXPECT_STREQ(LOAD_TEXT(shell_, 70000), "");
  EXPECT_EQ(APPEND_STRING_RESOURCE(shell_, "Day: ", 364), "Day: Sun");
  EXPECT_EQ(JOIN_TEXT_AND_STRING(shell_, 364, "day"), "Sunday");
  EXPECT_STREQ(LOAD_TEXT(shell_, 534), "Enter Guest Password:  ");  // trailing blanks kept
}

}  // namespace
}  // namespace mrv::kit

// The WAN settings box: its cells as a golden file, a long server name cut at the box's edge, a negative time
// zone with its sign; and the preparing box of the user runs with its count and name.
#include "dos/mrv/wan/wan_config_box.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dos/ui/boxes/preparing_box.h"
#include "dos/ui/testing/client_fixture.h"

namespace mrv::dos::ui {
namespace {

class WanConfigBoxTest : public testing::ClientTest {
 protected:
  std::string full_row(int row) {
    std::string text = row_text(row);
    text.resize(80, ' ');
    return text;
  }
  std::string box_text(int left, int top, int width, int height) {
    std::string out;
    for (int row = top; row < top + height; ++row) out += "|" + full_row(row).substr(left, width) + "|\n";
    return out;
  }
  std::string expected(const std::string& name) {
    std::ifstream file(std::string(WAN_TESTDATA) + "/" + name);
    std::stringstream s;
    s << file.rdbuf();
    return s.str();
  }
};

TEST_F(WanConfigBoxTest, TheBoxShowsTheSettingsCutAtItsEdge) {
  HeaderSettings& s = client->session.directory.settings;
  s.server_name = "NORTH OFFICE OF THE COMPANY WITH A NAME LONGER THAN THE BOX IS WIDE";
  s.gateway_name = "NORTH";
  s.time_zone_hours = -5;
  SHOW_WAN_CONFIG(*client);
  EXPECT_EQ(box_text(kWanBoxLeft, kWanBoxTop, kWanBoxWidth, kWanBoxHeight), expected("wan_config_box.txt"));
  EXPECT_EQ(attribute_at(kWanBoxLeft + 20, 19), client->colours.message);
  EXPECT_EQ(full_row(19).substr(kWanBoxLeft + kWanBoxWidth), std::string(80 - kWanBoxLeft - kWanBoxWidth, ' '));
}

TEST_F(WanConfigBoxTest, ThePreparingBoxTakesTheCountAndTheNameAfterItsText) {
  const int column = SHOW_PREPARING_USER_BOX(*client);
  EXPECT_EQ(column, 21 + 27);
  SHOW_PREPARING_USER(*client, column, 12, "A NAME TOO LONG FOR THE BOX");
  EXPECT_EQ(full_row(18).substr(20, 40), "\xDF Wait, now preparing user: 12 A NAME T\xDC");
  EXPECT_EQ(attribute_at(30, 18), 0x4F);
}

}  // namespace
}  // namespace mrv::dos::ui

#include <gtest/gtest.h>

#include "platform/hid/HidPath.h"

using namespace qova::hid;

namespace {

TEST(HidPath, MakesTheProgramsPathForm) {
  EXPECT_EQ(MakeHidPath(0x320F, 0x5055, 1, 4, "hidraw3"), "hid#vid_320f&pid_5055&mi_01&col04#hidraw3");
  EXPECT_EQ(MakeHidPath(0x0C76, 0x1630, 3, 0, "hidraw0"), "hid#vid_0c76&pid_1630&mi_03#hidraw0");
  EXPECT_EQ(MakeHidPath(0x1234, 0xABCD, -1, 0, "n"), "hid#vid_1234&pid_abcd#n");
  EXPECT_EQ(MakeHidPath(1, 2, 0x1F, 0x2A, "n"), "hid#vid_0001&pid_0002&mi_1f&col2a#n");
}

TEST(HidPath, ReadsOnlyWellFormedPaths) {
  struct Row {
    const char* path;
    bool ok;
    std::uint16_t vid = 0, pid = 0;
    int mi = 0;
    std::uint16_t col = 0;
    const char* node = "";
  };
  const Row rows[] = {
      {"hid#vid_320f&pid_5055&mi_01&col04#hidraw3", true, 0x320F, 0x5055, 1, 4, "hidraw3"},
      {"HID#VID_320F&PID_5055&MI_01&COL04#hidraw3", true, 0x320F, 0x5055, 1, 4, "hidraw3"},
      {"hid#vid_0c76&pid_1630&mi_03#virtual-headset", true, 0x0C76, 0x1630, 3, 0, "virtual-headset"},
      {"hid#vid_0c76&pid_1630#x", true, 0x0C76, 0x1630, -1, 0, "x"},
      {"hid#vid_0c76&pid_1630&mi_03#", false},            // no node
      {"hid#vid_0c76&pid_1630&mi_03#../etc", false},       // a separator in the node
      {"hid#vid_0c76&pid_1630&mi_03#..", false},
      {"hid#vid_c76&pid_1630#x", false},                   // three digits
      {"hid#vid_0c76&pid_1630&col00#x", false},            // collections count from 1
      {"hid#pid_1630&vid_0c76#x", false},                  // order
      {"usb#vid_0c76&pid_1630#x", false},
      {"", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    HidPathParts p;
    ASSERT_EQ(ParseHidPath(r.path, &p), r.ok);
    if (!r.ok) continue;
    EXPECT_EQ(p.vendor_id, r.vid);
    EXPECT_EQ(p.product_id, r.pid);
    EXPECT_EQ(p.interface_number, r.mi);
    EXPECT_EQ(p.collection, r.col);
    EXPECT_EQ(p.node, r.node);
  }
  EXPECT_FALSE(IsValidNodeName(std::string(65, 'a')));
  EXPECT_TRUE(IsValidNodeName(std::string(64, 'a')));
}

}  // namespace

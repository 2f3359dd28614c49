#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/hid/FakeHidTree.h"
#include "platform/hid/HidTestSupport.h"
#include "platform/hid/HidrawBackend.h"
#include "platform/hid/TestDescriptors.h"
#include "support/ScratchDir.h"

using namespace qova::hid;
using qova::hid::test::FakeHidTree;

namespace {

struct Fixture {
  qova::test::ScratchDir dir;
  FakeHidTree tree{dir.path()};
  HidrawBackend::Options Options() const {
    HidrawBackend::Options o;
    o.sysfs_root = tree.Sysfs();
    o.dev_root = tree.Dev();
    return o;
  }
};

// The test's end of a node's FIFO.
class FifoPeer {
 public:
  explicit FifoPeer(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {}
  ~FifoPeer() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  // One 64-byte report (the node's longest), zero-padded.
  void Send(std::vector<BYTE> report) {
    report.resize(64, 0);
    ASSERT_EQ(::write(fd_, report.data(), report.size()), 64);
  }
  std::vector<BYTE> Take(std::size_t n) {
    std::vector<BYTE> b(n);
    ssize_t got = ::read(fd_, b.data(), n);
    b.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return b;
  }

 private:
  int fd_;
};

TEST(HidrawBackend, EnumeratesTreesOfZeroEightAndTwentyNodes) {
  for (int nodes : {0, 8, 20}) {
    SCOPED_TRACE(nodes);
    Fixture f;
    // Even nodes: keyboard-shaped interface 1 (four collections); odd: headset.
    for (int i = 0; i < nodes; ++i) {
      if (i % 2 == 0) f.tree.AddNode(i, 0x320F, 0x5055, 1, 0x0102, test::DeviceInterfaceDescriptor());
      else f.tree.AddNode(i, 0x0C76, 0x1630, 3, 0x0200, test::HeadsetDescriptor());
    }
    HidrawBackend backend(f.Options());
    std::vector<HidInterfaceInfo> list;
    ASSERT_TRUE(backend.Enumerate(&list));
    ASSERT_EQ(list.size(), static_cast<std::size_t>(nodes / 2 * 4 + nodes / 2));
    if (nodes == 0) continue;
    EXPECT_EQ(list[0].path, "hid#vid_320f&pid_5055&mi_01&col01#hidraw0");
    EXPECT_EQ(list[3].path, "hid#vid_320f&pid_5055&mi_01&col04#hidraw0");
    EXPECT_EQ(list[3].usage_page, 0xFF1C);
    EXPECT_EQ(list[3].usage, 0x92);
    EXPECT_EQ(list[3].collection, 4);
    EXPECT_EQ(list[3].version, 0x0102);
    EXPECT_EQ(list[3].interface_number, 1);
    EXPECT_EQ(list[3].access, HidAccess::kAvailable);
    EXPECT_EQ(list[4].path, "hid#vid_0c76&pid_1630&mi_03#hidraw1");
    EXPECT_EQ(list[4].usage_page, 0x0C);
    EXPECT_EQ(list[4].version, 0x0200);
    // Numeric order of the nodes: hidraw10 after hidraw9.
    if (nodes == 20) {
      EXPECT_EQ(list.back().node, "hidraw19");
    }
  }
}

TEST(HidrawBackend, OddNodesAreSkippedOrListedAsTheyAre) {
  Fixture f;
  f.tree.AddNode(0, 0x320F, 0x1004, 1, 1, {0xA1, 0x01});  // descriptor refused: not listed
  f.tree.AddNode(1, 0x1234, 0x0001, -1, 0, test::UnnumberedMouseDescriptor());  // not USB: no &mi_
  f.tree.AddNode(2, 0x0C76, 0x1630, 3, 0, test::HeadsetDescriptor());
  ::unlink((f.tree.Dev() + "/hidraw2").c_str());  // node not (yet) created
  HidrawBackend backend(f.Options());
  std::vector<HidInterfaceInfo> list;
  ASSERT_TRUE(backend.Enumerate(&list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].path, "hid#vid_1234&pid_0001#hidraw1");
  EXPECT_EQ(list[0].interface_number, -1);
  EXPECT_EQ(list[1].access, HidAccess::kMissing);

  // No hidraw class at all: nothing present, not a failure.
  HidrawBackend::Options none;
  none.sysfs_root = f.dir / "nothing";
  list.clear();
  EXPECT_TRUE(HidrawBackend(none).Enumerate(&list));
  EXPECT_TRUE(list.empty());
}

TEST(HidrawBackend, PermissionDeniedIsItsOwnState) {
  Fixture f;
  f.tree.AddNode(0, 0x320F, 0x5055, 1, 1, test::DeviceInterfaceDescriptor());
  f.tree.AddNode(1, 0x0C76, 0x1630, 3, 1, test::HeadsetDescriptor());
  HidrawBackend::Options o = f.Options();
  // Root passes every permission check, so the checks are scripted.
  const std::string locked = f.tree.Dev() + "/hidraw0";
  o.access_node = [locked](const std::string& path, int mode) {
    if (path == locked) {
      errno = EACCES;
      return -1;
    }
    return ::access(path.c_str(), mode);
  };
  o.open_node = [locked](const std::string& path, int flags) {
    if (path == locked) {
      errno = EACCES;
      return -1;
    }
    return ::open(path.c_str(), flags);
  };
  HidrawBackend backend(o);
  std::vector<HidInterfaceInfo> list;
  ASSERT_TRUE(backend.Enumerate(&list));
  ASSERT_EQ(list.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list[i].access, HidAccess::kPermissionDenied);
  EXPECT_EQ(list[4].access, HidAccess::kAvailable);
  EXPECT_EQ(backend.PermissionDeniedNodes(), std::set<std::string>{"hidraw0"});

  std::shared_ptr<HidDevice> dev;
  EXPECT_EQ(backend.Open(list[3].path, {true, true, true}, &dev), HidStatus::kPermissionDenied);
  EXPECT_EQ(dev, nullptr);
  // Opened without access, attributes and capabilities can still be read.
  ASSERT_EQ(backend.Open(list[3].path, {false, false, true}, &dev), HidStatus::kOk);
  EXPECT_EQ(dev->Caps().UsagePage, 0xFF1C);
  EXPECT_EQ(dev->Attributes().ProductID, 0x5055);
  ASSERT_EQ(backend.Open(list[4].path, {true, true, true}, &dev), HidStatus::kOk);
}

TEST(HidrawBackend, OpenedCollectionSeesOnlyItsOwnReports) {
  Fixture f;
  f.tree.AddNode(0, 0x320F, 0x5055, 1, 1, test::DeviceInterfaceDescriptor(), /*fifo=*/true);
  FifoPeer peer(f.tree.Dev() + "/hidraw0");
  ASSERT_TRUE(peer.ok());
  HidrawBackend backend(f.Options());
  std::shared_ptr<HidDevice> vendor, consumer;
  ASSERT_EQ(backend.Open("hid#vid_320f&pid_5055&mi_01&col04#hidraw0", {true, true, true}, &vendor), HidStatus::kOk);
  EXPECT_EQ(vendor->Caps().InputReportByteLength, 64);

  peer.Send({3, 0x01, 0x04});        // the consumer collection's: passed over
  peer.Send({4, 0x03, 0x00, 0x2A});  // ours
  BYTE in[64];
  std::size_t n = 0;
  ASSERT_EQ(vendor->ReadInputReport(in, sizeof in, &n, 1000, nullptr), HidStatus::kOk);
  EXPECT_EQ(n, 64u);
  EXPECT_EQ(in[0], 4);
  EXPECT_EQ(in[3], 0x2A);
  EXPECT_EQ(vendor->ReadInputReport(in, sizeof in, &n, 0, nullptr), HidStatus::kTimeout);

  ASSERT_EQ(backend.Open("hid#vid_320f&pid_5055&mi_01&col03#hidraw0", {true, false, true}, &consumer),
            HidStatus::kOk);
  peer.Send({3, 0x01, 0x04});
  ASSERT_EQ(consumer->ReadInputReport(in, sizeof in, &n, 1000, nullptr), HidStatus::kOk);
  EXPECT_EQ(n, 3u);  // the collection's own length
  EXPECT_EQ(in[1], 0x01);
  EXPECT_EQ(in[2], 0x04);

  // A write goes to the node with the report id first, at the report's length.
  BYTE out[64] = {4, 0x05, 0x10};
  ASSERT_EQ(vendor->WriteOutputReport(out, 64, &n, 1000, nullptr), HidStatus::kOk);
  std::vector<BYTE> wire = peer.Take(128);
  ASSERT_EQ(wire.size(), 64u);
  EXPECT_EQ(wire[0], 4);
  EXPECT_EQ(wire[2], 0x10);
  // The consumer collection takes no output reports.
  EXPECT_EQ(consumer->WriteOutputReport(out, 64, &n, 1000, nullptr), HidStatus::kPermissionDenied);
  peer.Send({4, 9});
  peer.Send({4, 9});
  EXPECT_EQ(vendor->FlushInputQueue(), HidStatus::kOk);
  EXPECT_EQ(vendor->ReadInputReport(in, sizeof in, &n, 0, nullptr), HidStatus::kTimeout);
}

TEST(HidrawBackend, AbortEndsAWaitingRead) {
  Fixture f;
  f.tree.AddNode(0, 0x0C76, 0x1630, 3, 1, test::HeadsetDescriptor(), /*fifo=*/true);
  FifoPeer peer(f.tree.Dev() + "/hidraw0");
  HidrawBackend backend(f.Options());
  std::shared_ptr<HidDevice> dev;
  ASSERT_EQ(backend.Open("hid#vid_0c76&pid_1630&mi_03#hidraw0", {true, true, true}, &dev), HidStatus::kOk);
  HidAbortSignal abort;
  EXPECT_EQ(test::ReadInterruptedBy(*dev, &abort, [&] { abort.Set(); }), HidStatus::kAborted);
}

TEST(HidrawBackend, StalePathsDoNotOpenAnotherDevice) {
  Fixture f;
  f.tree.AddNode(0, 0x0C76, 0x1630, 3, 1, test::HeadsetDescriptor());
  HidrawBackend backend(f.Options());
  std::shared_ptr<HidDevice> dev;
  const char* stale[] = {
      "hid#vid_320f&pid_5055&mi_01&col04#hidraw0",  // hidraw0 is now another device
      "hid#vid_0c76&pid_1630&mi_03&col01#hidraw0",  // one collection: no &col
      "hid#vid_0c76&pid_1630&mi_03#hidraw7",        // gone
  };
  for (const char* p : stale) {
    SCOPED_TRACE(p);
    EXPECT_EQ(backend.Open(p, {true, false, true}, &dev), HidStatus::kNotFound);
  }
  EXPECT_EQ(backend.Open("hid#vid_0c76&pid_1630&mi_03#../hidraw0", {}, &dev), HidStatus::kInvalidArgument);
  EXPECT_FALSE(backend.OwnsPath("hid#vid_0c76&pid_1630&mi_03#virtual-headset"));
  EXPECT_TRUE(backend.OwnsPath("hid#vid_0c76&pid_1630&mi_03#hidraw12"));
}

}  // namespace

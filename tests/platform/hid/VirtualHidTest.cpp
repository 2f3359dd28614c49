#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/hid/HidBackend.h"
#include "platform/hid/HidTestSupport.h"
#include "platform/hid/TestDescriptors.h"
#include "platform/hid/VirtualHid.h"

using namespace qova::hid;

namespace {

// A device that records what it is sent and echoes id-4 reports back.
class EchoDevice : public VirtualHidDevice {
 public:
  EchoDevice(std::string node, std::uint16_t pid, int mi, std::vector<BYTE> descriptor)
      : VirtualHidDevice({0x320F, pid, 0x0105, mi, std::move(node), std::move(descriptor)}) {}

  void OnOutputReport(std::span<const BYTE> report, OutputRoute route) override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      received.emplace_back(report.begin(), report.end());
      routes.push_back(route);
    }
    if (echo && !report.empty() && report[0] == 4) SendInputReport(report);
  }

  std::mutex mutex;
  std::vector<std::vector<BYTE>> received;
  std::vector<OutputRoute> routes;
  bool echo = true;
};

std::shared_ptr<EchoDevice> Keyboard(const std::string& node = "virtual-keyboard") {
  return std::make_shared<EchoDevice>(node, 0x5055, 1, test::DeviceInterfaceDescriptor());
}

std::shared_ptr<HidDevice> OpenOrFail(VirtualHidBackend& bus, const std::string& path, HidOpenFlags flags = {true, true, true}) {
  std::shared_ptr<HidDevice> dev;
  HidStatus st = bus.Open(path, flags, &dev);
  EXPECT_EQ(st, HidStatus::kOk) << path << ": " << HidStatusName(st);
  return dev;
}

TEST(VirtualHid, PluggedDevicesListOnePathPerCollection) {
  VirtualHidBackend bus;
  auto kb = Keyboard();
  auto headset = std::make_shared<EchoDevice>("virtual-headset", 0x1630, 3, test::HeadsetDescriptor());
  ASSERT_TRUE(bus.Plug(kb));
  ASSERT_TRUE(bus.Plug(headset));
  std::vector<HidInterfaceInfo> list;
  ASSERT_TRUE(bus.Enumerate(&list));
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[2].path, "hid#vid_320f&pid_5055&mi_01&col03#virtual-keyboard");
  EXPECT_EQ(list[2].usage_page, 0x0C);
  EXPECT_EQ(list[3].path, "hid#vid_320f&pid_5055&mi_01&col04#virtual-keyboard");
  EXPECT_EQ(list[3].usage_page, 0xFF1C);
  EXPECT_EQ(list[3].usage, 0x92);
  EXPECT_EQ(list[3].collection, 4);
  EXPECT_EQ(list[3].version, 0x0105);
  EXPECT_EQ(list[4].path, "hid#vid_320f&pid_1630&mi_03#virtual-headset");  // one collection: no &col
  EXPECT_EQ(list[4].collection, 0);
  EXPECT_EQ(kb->Paths().size(), 4u);

  EXPECT_TRUE(bus.Unplug(*kb));
  EXPECT_FALSE(bus.Unplug(*kb));
  list.clear();
  bus.Enumerate(&list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(kb->Paths().empty());
  // Plugged again, it is back under the same paths.
  ASSERT_TRUE(bus.Plug(kb));
  EXPECT_EQ(kb->Paths()[3], "hid#vid_320f&pid_5055&mi_01&col04#virtual-keyboard");
}

TEST(VirtualHid, PlugRefusesBadDevices) {
  VirtualHidBackend bus;
  std::string why;
  auto a = Keyboard("dup");
  ASSERT_TRUE(bus.Plug(a));
  struct Case { const char* what; std::shared_ptr<EchoDevice> device; };
  const Case cases[] = {
      {"node taken", Keyboard("dup")},
      {"node with a separator", Keyboard("a/b")},
      {"node like a hidraw node", Keyboard("hidraw0")},
      {"empty node", Keyboard("")},
      {"bad descriptor", std::make_shared<EchoDevice>("bad", 1, 1, std::vector<BYTE>{0xA1, 0x01})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    why.clear();
    EXPECT_FALSE(bus.Plug(c.device, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(c.device->IsPlugged());
  }
  EXPECT_FALSE(bus.Plug(a, &why));  // twice
}

TEST(VirtualHid, ReportsReachTheirOwnCollectionOnly) {
  VirtualHidBackend bus;
  auto kb = Keyboard();
  ASSERT_TRUE(bus.Plug(kb));
  auto vendor = OpenOrFail(bus, kb->Paths()[3]);
  auto consumer = OpenOrFail(bus, kb->Paths()[2], {true, false, true});
  ASSERT_TRUE(vendor && consumer);
  EXPECT_EQ(kb->OpenHandleCount(), 2u);
  EXPECT_EQ(vendor->Caps().UsagePage, 0xFF1C);
  EXPECT_EQ(vendor->Attributes().ProductID, 0x5055);

  // A short write reaches the device zero-filled to the report's length.
  BYTE out[64] = {4, 0x03, 0xAA};
  std::size_t n = 0;
  ASSERT_EQ(vendor->WriteOutputReport(out, 3, &n, 1000, nullptr), HidStatus::kOk);
  EXPECT_EQ(n, 3u);
  ASSERT_EQ(kb->received.size(), 1u);
  std::vector<BYTE> expect(64, 0);
  expect[0] = 4, expect[1] = 3, expect[2] = 0xAA;
  EXPECT_EQ(kb->received[0], expect);
  EXPECT_EQ(kb->routes[0], OutputRoute::kWrite);

  // The echo comes back on the vendor collection, not on the consumer one.
  BYTE in[64] = {};
  ASSERT_EQ(vendor->ReadInputReport(in, sizeof in, &n, 1000, nullptr), HidStatus::kOk);
  EXPECT_EQ(n, 64u);
  EXPECT_EQ(std::vector<BYTE>(in, in + 64), expect);
  EXPECT_EQ(consumer->ReadInputReport(in, sizeof in, &n, 0, nullptr), HidStatus::kTimeout);

  // A consumer report is padded to the collection's input length.
  const BYTE code[] = {3, 0x01, 0x04, 0x99, 0x99};  // longer than the report: cut
  EXPECT_TRUE(kb->SendInputReport(code));
  BYTE c[8] = {0xEE, 0xEE, 0xEE, 0xEE};
  ASSERT_EQ(consumer->ReadInputReport(c, sizeof c, &n, 1000, nullptr), HidStatus::kOk);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(c[0], 3);
  EXPECT_EQ(c[1], 0x01);
  EXPECT_EQ(c[2], 0x04);
  EXPECT_EQ(c[3], 0xEE);  // beyond the report: untouched
  EXPECT_FALSE(kb->SendInputReport(std::vector<BYTE>{9, 1}));  // no such report
}

TEST(VirtualHid, WritesAreCheckedAgainstTheCollection) {
  VirtualHidBackend bus;
  auto headset = std::make_shared<EchoDevice>("virtual-headset", 0x1630, 3, test::HeadsetDescriptor());
  headset->echo = false;
  ASSERT_TRUE(bus.Plug(headset));
  auto dev = OpenOrFail(bus, headset->Paths()[0]);
  auto read_only = OpenOrFail(bus, headset->Paths()[0], {true, false, true});
  ASSERT_TRUE(dev && read_only);
  BYTE led[64] = {0xFF, 1, 2, 3};
  std::size_t n = 0;
  // The LED report set-report: 17 bytes although the longest output is 64.
  ASSERT_EQ(dev->SetOutputReport(led, 17), HidStatus::kOk);
  ASSERT_EQ(dev->WriteOutputReport(led, 64, &n, 100, nullptr), HidStatus::kOk);
  EXPECT_EQ(n, 17u);  // the rest of the buffer is not part of that report
  ASSERT_EQ(headset->received.size(), 2u);
  EXPECT_EQ(headset->received[0].size(), 17u);
  EXPECT_EQ(headset->received[1].size(), 17u);
  EXPECT_EQ(headset->routes[0], OutputRoute::kSetReport);

  struct Case { const char* what; std::vector<BYTE> report; HidStatus status; };
  const Case cases[] = {
      {"input-only id", {1, 0}, HidStatus::kInvalidArgument},
      {"unknown id", {7, 0}, HidStatus::kInvalidArgument},
      {"empty", {}, HidStatus::kInvalidArgument},
      {"longer than any output report", std::vector<BYTE>(65, 4), HidStatus::kInvalidArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dev->WriteOutputReport(c.report.data(), c.report.size(), &n, 100, nullptr), c.status);
  }
  EXPECT_EQ(read_only->WriteOutputReport(led, 17, &n, 100, nullptr), HidStatus::kPermissionDenied);
  EXPECT_EQ(read_only->SetOutputReport(led, 17), HidStatus::kPermissionDenied);
  BYTE small[8];
  EXPECT_EQ(dev->ReadInputReport(small, sizeof small, &n, 0, nullptr), HidStatus::kBufferTooSmall);
  EXPECT_EQ(headset->received.size(), 2u);
}

TEST(VirtualHid, OpenNeedsTheExactPath) {
  VirtualHidBackend bus;
  auto kb = Keyboard();
  ASSERT_TRUE(bus.Plug(kb));
  std::shared_ptr<HidDevice> dev;
  const char* wrong[] = {
      "hid#vid_320f&pid_5055&mi_01&col05#virtual-keyboard",  // no fifth collection
      "hid#vid_320f&pid_5055&mi_01#virtual-keyboard",        // several collections: &col needed
      "hid#vid_320f&pid_5088&mi_01&col04#virtual-keyboard",  // another product
      "hid#vid_320f&pid_5055&mi_02&col04#virtual-keyboard",
      "hid#vid_320f&pid_5055&mi_01&col04#virtual-mouse",
  };
  for (const char* p : wrong) {
    SCOPED_TRACE(p);
    EXPECT_EQ(bus.Open(p, {}, &dev), HidStatus::kNotFound);
  }
  EXPECT_EQ(bus.Open("not a path", {}, &dev), HidStatus::kInvalidArgument);
  EXPECT_EQ(bus.Open("HID#VID_320F&PID_5055&MI_01&COL04#virtual-keyboard", {}, &dev), HidStatus::kOk);
}

TEST(VirtualHid, UnplugWakesAPendingReadAndFailsLaterTransfers) {
  VirtualHidBackend bus;
  auto kb = Keyboard();
  ASSERT_TRUE(bus.Plug(kb));
  auto dev = OpenOrFail(bus, kb->Paths()[3]);
  ASSERT_TRUE(dev);
  EXPECT_EQ(test::ReadInterruptedBy(*dev, nullptr, [&] { bus.Unplug(*kb); }), HidStatus::kGone);
  BYTE out[64] = {4};
  std::size_t n = 0;
  EXPECT_EQ(dev->WriteOutputReport(out, 64, &n, 100, nullptr), HidStatus::kGone);
  EXPECT_TRUE(kb->received.empty());
  EXPECT_FALSE(kb->SendInputReport(out));
  // Plugged again, the old handle stays dead; a new one works.
  ASSERT_TRUE(bus.Plug(kb));
  EXPECT_EQ(dev->ReadInputReport(out, 64, &n, 0, nullptr), HidStatus::kGone);
  auto fresh = OpenOrFail(bus, kb->Paths()[3]);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->WriteOutputReport(out, 64, &n, 100, nullptr), HidStatus::kOk);
}

TEST(VirtualHid, AbortEndsOnlyAPendingWait) {
  VirtualHidBackend bus;
  auto kb = Keyboard();
  ASSERT_TRUE(bus.Plug(kb));
  auto dev = OpenOrFail(bus, kb->Paths()[3]);
  ASSERT_TRUE(dev);
  HidAbortSignal abort;
  EXPECT_EQ(test::ReadInterruptedBy(*dev, &abort, [&] { abort.Set(); }), HidStatus::kAborted);
  // A queued report is still there for the next read once the signal is reset.
  abort.Reset();
  BYTE out[64] = {4, 9};
  std::size_t n = 0;
  ASSERT_EQ(dev->WriteOutputReport(out, 64, &n, 100, &abort), HidStatus::kOk);
  BYTE in[64];
  ASSERT_EQ(dev->ReadInputReport(in, sizeof in, &n, 1000, &abort), HidStatus::kOk);
  EXPECT_EQ(in[1], 9);
}

TEST(VirtualHid, FlushAndQueueDepth) {
  VirtualHidBackend bus;
  auto kb = Keyboard();
  kb->echo = false;
  ASSERT_TRUE(bus.Plug(kb));
  auto dev = OpenOrFail(bus, kb->Paths()[3]);
  ASSERT_TRUE(dev);
  for (std::size_t i = 0; i < kVirtualQueueDepth + 10; ++i) {
    BYTE r[64] = {4, static_cast<BYTE>(i)};
    kb->SendInputReport(r);
  }
  BYTE in[64];
  std::size_t n = 0, count = 0;
  while (dev->ReadInputReport(in, sizeof in, &n, 0, nullptr) == HidStatus::kOk) {
    EXPECT_EQ(in[1], static_cast<BYTE>(count));  // oldest first; the overflow was dropped
    ++count;
  }
  EXPECT_EQ(count, kVirtualQueueDepth);
  BYTE r[64] = {4, 1};
  kb->SendInputReport(r);
  kb->SendInputReport(r);
  EXPECT_EQ(dev->FlushInputQueue(), HidStatus::kOk);
  EXPECT_EQ(dev->ReadInputReport(in, sizeof in, &n, 0, nullptr), HidStatus::kTimeout);
}

TEST(VirtualHid, AggregateRoutesByPath) {
  VirtualHidBackend a, b;
  auto kb = Keyboard("kb-a");
  auto other = Keyboard("kb-b");
  ASSERT_TRUE(a.Plug(kb));
  ASSERT_TRUE(b.Plug(other));
  AggregateHidBackend all({&a, &b});
  std::vector<HidInterfaceInfo> list;
  ASSERT_TRUE(all.Enumerate(&list));
  EXPECT_EQ(list.size(), 8u);
  std::shared_ptr<HidDevice> dev;
  ASSERT_EQ(all.Open(other->Paths()[3], {true, true, true}, &dev), HidStatus::kOk);
  BYTE out[64] = {4};
  std::size_t n = 0;
  other->echo = false;
  ASSERT_EQ(dev->WriteOutputReport(out, 64, &n, 100, nullptr), HidStatus::kOk);
  EXPECT_EQ(other->received.size(), 1u);
  EXPECT_TRUE(kb->received.empty());
  EXPECT_EQ(all.Open("hid#vid_320f&pid_5055&mi_01&col04#nobody", {}, &dev), HidStatus::kNotFound);

  ScopedHidBackend scoped(all);
  EXPECT_EQ(&DefaultHidBackend(), &all);
}

TEST(VirtualHid, StampsMoveWithPlugsAndEachPlugIsAnotherInstance) {
  VirtualHidBackend a, b;
  AggregateHidBackend all({&a, &b});
  auto kb = Keyboard("kb-a");
  auto instanceOf = [&] {
    std::vector<HidInterfaceInfo> list;
    EXPECT_TRUE(a.Enumerate(&list));
    return list.empty() ? 0 : list[0].instance;
  };
  const std::uint64_t a0 = a.ChangeStamp(), all0 = all.ChangeStamp();
  EXPECT_EQ(a.ChangeStamp(), a0);  // reading it changes nothing
  ASSERT_TRUE(a.Plug(kb));
  const std::uint64_t first = instanceOf();
  const std::uint64_t a1 = a.ChangeStamp(), all1 = all.ChangeStamp();
  EXPECT_NE(a1, a0);
  EXPECT_NE(all1, all0);
  EXPECT_EQ(all.ChangeStamp(), all1);
  ASSERT_TRUE(a.Unplug(*kb));
  EXPECT_NE(a.ChangeStamp(), a1);
  ASSERT_TRUE(a.Plug(kb));
  EXPECT_NE(instanceOf(), first);  // the same device plugged again
  const std::uint64_t all2 = all.ChangeStamp();
  ASSERT_TRUE(b.Plug(Keyboard("kb-b")));
  EXPECT_NE(all.ChangeStamp(), all2);  // the other backend moved it
}

}  // namespace

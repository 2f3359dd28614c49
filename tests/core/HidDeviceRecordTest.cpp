#include <gtest/gtest.h>

#include <chrono>

#include <atomic>
#include <mutex>
#include <thread>

#include "core/HidDeviceRecord.h"
#include "platform/base/Utf.h"
#include "platform/base/Tick.h"
#include "platform/hid/TestDescriptors.h"
#include "platform/hid/VirtualHid.h"

using namespace qova::hid;

namespace {

class Device : public VirtualHidDevice {
 public:
  Device(std::string node, std::uint16_t pid, int mi, std::vector<BYTE> descriptor)
      : VirtualHidDevice({pid == 0x1630 ? std::uint16_t(0x0C76) : std::uint16_t(0x320F), pid, 0x0101, mi,
                          std::move(node), std::move(descriptor)}) {}
  void OnOutputReport(std::span<const BYTE> report, OutputRoute) override {
    std::lock_guard<std::mutex> lock(mutex);
    received.emplace_back(report.begin(), report.end());
  }
  std::mutex mutex;
  std::vector<std::vector<BYTE>> received;
};

// A private virtual bus as the program's backend for one test.
struct Bus {
  VirtualHidBackend backend;
  ScopedHidBackend scoped{backend};
  std::shared_ptr<Device> Plug(const std::string& node, std::uint16_t pid = 0x5055) {
    auto d = pid == 0x1630 ? std::make_shared<Device>(node, pid, 3, test::HeadsetDescriptor())
                           : std::make_shared<Device>(node, pid, 1, test::DeviceInterfaceDescriptor());
    EXPECT_TRUE(backend.Plug(d));
    return d;
  }
};

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A record opened (read and write, shared) on collection `index` of a
// virtual keyboard-shaped device "kb" on a private bus.
struct OpenRecord {
  explicit OpenRecord(std::size_t index) {
    device = bus.Plug("kb");
    path = Wide(device->Paths()[index]);
    rec.Init();
    EXPECT_TRUE(rec.Open(path.c_str(), TRUE, TRUE, TRUE, FALSE));
  }
  Bus bus;
  std::shared_ptr<Device> device;
  std::wstring path;
  HidDeviceRecord rec;
};

TEST(HidDeviceRecordPaths, ParsersReadTheMarkedNumbers) {
  struct Row { const wchar_t* path; WORD vid, pid, mi, col; };
  const Row rows[] = {
      {L"hid#vid_320f&pid_5055&mi_01&col04#hidraw3", 0x320F, 0x5055, 1, 4},
      {L"HID#VID_320F&PID_5088&MI_01&COL03#hidraw4", 0x320F, 0x5088, 1, 3},
      {L"\\\\?\\hid#Vid_0c76&Pid_1630&Mi_03#7&2a&0&0000#{4d1e55b2}", 0x0C76, 0x1630, 3, 0},
      {L"hid#vid_1234&pid_0001#node", 0x1234, 0x0001, 0, 0},     // no &mi_, no &col
      {L"hid#vid_&pid_zz&mi_&col#x", 0, 0, 0, 0},                // markers without digits
      {L"hid#vid_123456&pid_0x1f#n", 0x3456, 0x1F, 0, 0},        // low 16 bits; "%x" takes 0x
      {L"no markers at all", 0, 0, 0, 0},
      {L"", 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << qova::WideToUtf8String(r.path));
    EXPECT_EQ(GetVidFromPath(r.path), r.vid);
    EXPECT_EQ(GetPidFromPath(r.path), r.pid);
    EXPECT_EQ(GetMiFromPath(r.path), r.mi);
    EXPECT_EQ(GetColFromPath(r.path), r.col);
  }
  EXPECT_EQ(GetVidFromPath(nullptr), 0);
}

TEST(HidDeviceRecordPaths, EnumeratesEverythingPresent) {
  Bus bus;
  HidDeviceRecord rec;
  rec.Init();
  ASSERT_TRUE(rec.EnumPaths());
  EXPECT_EQ(rec.NextPath(), nullptr);  // nothing present

  // Five four-collection devices: twenty paths, well past the first growth.
  std::vector<std::string> expect;
  for (int i = 0; i < 5; ++i) {
    auto d = bus.Plug("kb" + std::to_string(i));
    for (const auto& p : d->Paths()) expect.push_back(p);
  }
  ASSERT_TRUE(rec.EnumPaths());
  std::vector<std::string> got;
  while (const wchar_t* p = rec.NextPath()) got.push_back(qova::WideToUtf8String(p));
  EXPECT_EQ(got, expect);
  EXPECT_EQ(rec.NextPath(), nullptr);
  std::vector<std::wstring> list;
  DWORD count = 99;
  ASSERT_TRUE(ListHidDevicePaths(&list, &count));
  EXPECT_EQ(count, 20u);
  rec.FreePaths();
  EXPECT_EQ(rec.NextPath(), nullptr);
}

TEST(HidDeviceRecord, OpenLoadsCapsAndItems) {
  Bus bus;
  auto headset = bus.Plug("hs", 0x1630);
  HidDeviceRecord rec;
  rec.Init();
  std::wstring path = Wide(headset->Paths()[0]);
  ASSERT_TRUE(rec.Open(path.c_str(), TRUE, TRUE, TRUE, FALSE));
  EXPECT_TRUE(rec.IsOpen());
  EXPECT_EQ(std::wstring(rec.Path()), path);
  EXPECT_EQ(rec.Attributes().VendorID, 0x0C76);
  EXPECT_EQ(rec.Attributes().VersionNumber, 0x0101);
  EXPECT_EQ(rec.Caps().UsagePage, 0x0C);
  EXPECT_EQ(rec.Caps().InputReportByteLength, 64);
  ASSERT_NE(rec.InputReportBuffer(), nullptr);
  // Three button items (one per volume usage), then one value item.
  ASSERT_EQ(rec.InputItemCount(), 4u);
  const HidDataItem* items = rec.InputItems();
  EXPECT_EQ(items[0].IsButtonData, 1);
  EXPECT_EQ(items[0].UsageMin, 0xE9u);
  EXPECT_EQ(items[0].UsageMax, 0xE9u);
  EXPECT_EQ(items[0].MaxUsageLength, 3u);
  EXPECT_EQ(items[0].Usages.size(), 3u);
  EXPECT_EQ(items[0].ReportID, 1u);
  EXPECT_EQ(items[3].IsButtonData, 0);
  EXPECT_EQ(items[3].UsagePage, 0xFF00);
  EXPECT_EQ(items[3].ReportID, 4u);
  EXPECT_EQ(items[3].Status, HIDP_STATUS_SUCCESS);
  EXPECT_EQ(rec.OutputItemCount(), 2u);  // the command report and the LED report
  EXPECT_EQ(rec.ValueCaps(HidP_Output).size(), 2u);

  rec.Close();
  EXPECT_FALSE(rec.IsOpen());
  EXPECT_EQ(rec.InputReportBuffer(), nullptr);
  EXPECT_EQ(rec.InputItemCount(), 0u);
  EXPECT_EQ(rec.Caps().InputReportByteLength, 0);
  // Reopen uses the stored path and flags.
  ASSERT_TRUE(rec.Reopen());
  EXPECT_EQ(rec.InputItemCount(), 4u);
}

TEST(HidDeviceRecord, OpenFailuresLeaveTheRecordClosed) {
  OpenRecord o(3);
  auto kb = o.device;
  HidDeviceRecord& rec = o.rec;
  ASSERT_TRUE(rec.IsOpen());

  // A path longer than the record's buffer is refused, not cut.
  std::wstring longer = Wide(kb->Paths()[3]) + std::wstring(HidDeviceRecord::kPathChars, L'x');
  EXPECT_FALSE(rec.Open(longer.c_str(), TRUE, TRUE, TRUE, FALSE));
  EXPECT_FALSE(rec.IsOpen());
  EXPECT_EQ(rec.LastStatus(), HidStatus::kInvalidArgument);
  EXPECT_EQ(rec.Path()[0], L'\0');
  std::wstring exact(HidDeviceRecord::kPathChars - 1, L'y');  // fits (and is kept), but names nothing
  EXPECT_FALSE(rec.Open(exact.c_str(), TRUE, TRUE, TRUE, FALSE));
  EXPECT_EQ(std::wstring(rec.Path()), exact);
  EXPECT_FALSE(rec.Open(L"hid#vid_320f&pid_5055&mi_01&col04#gone", TRUE, TRUE, TRUE, FALSE));
  EXPECT_EQ(rec.LastStatus(), HidStatus::kNotFound);
  EXPECT_FALSE(rec.Open(nullptr, TRUE, TRUE, TRUE, FALSE));
  EXPECT_FALSE(rec.Open(L"hid#vid_320f&pid_5055&mi_01&col09#kb", TRUE, TRUE, TRUE, FALSE));
  EXPECT_FALSE(rec.IsOpen());

  DWORD n = 7;
  BYTE buf[64] = {4};
  EXPECT_FALSE(rec.ReadReport(buf, 64, &n, 0));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(rec.WriteReport(buf, 64, &n, 0));
  EXPECT_FALSE(rec.FlushQueue());
  EXPECT_FALSE(rec.SetOutputReport(buf, 64));
}

TEST(HidDeviceRecord, ReportsBothWays) {
  OpenRecord o(3);
  auto kb = o.device;
  HidDeviceRecord& rec = o.rec;
  ASSERT_TRUE(rec.IsOpen());
  BYTE out[64] = {4, 0x03};
  DWORD n = 0;
  ASSERT_TRUE(rec.WriteReport(out, 64, &n, 1000));
  EXPECT_EQ(n, 64u);
  ASSERT_TRUE(rec.SetOutputReport(out, 64));
  ASSERT_EQ(kb->received.size(), 2u);
  EXPECT_EQ(kb->received[0], std::vector<BYTE>(out, out + 64));

  BYTE answer[64] = {4, 0x03, 0x01};
  ASSERT_TRUE(kb->SendInputReport(answer));
  BYTE in[64] = {};
  ASSERT_TRUE(rec.ReadReport(in, 64, &n, 1000));
  EXPECT_EQ(n, 64u);
  EXPECT_EQ(in[2], 0x01);
  EXPECT_FALSE(rec.ReadReport(in, 64, &n, 0));  // nothing more: time-out
  EXPECT_EQ(rec.LastStatus(), HidStatus::kTimeout);
  kb->SendInputReport(answer);
  ASSERT_TRUE(rec.FlushQueue());
  EXPECT_FALSE(rec.ReadReport(in, 64, &n, 0));
}

TEST(HidDeviceRecord, UnpackKeepsEachItemsOwnUsages) {
  Bus bus;
  auto headset = bus.Plug("hs", 0x1630);
  HidDeviceRecord rec;
  rec.Init();
  ASSERT_TRUE(rec.Open(Wide(headset->Paths()[0]).c_str(), TRUE, FALSE, TRUE, FALSE));
  HidDataItem* items = rec.InputItems();
  const ULONG count = rec.InputItemCount();

  // Volume up and mute: the parser gives both usages to every item of the
  // page; each item keeps only the one in its own range.
  const BYTE buttons[64] = {1, 0x05};
  ASSERT_TRUE(HidDeviceRecord::UnpackReport(buttons, 64, HidP_Input, items, count, rec.PreparsedData()));
  EXPECT_EQ(items[0].Usages, (std::vector<USAGE>{0xE9, 0, 0}));
  EXPECT_EQ(items[1].Usages, (std::vector<USAGE>{0, 0, 0}));
  EXPECT_EQ(items[2].Usages, (std::vector<USAGE>{0xE2, 0, 0}));
  EXPECT_EQ(items[0].IsDataSet, 1);
  EXPECT_EQ(items[3].IsDataSet, 0);  // the value item belongs to report 4

  // Report 4 fills the value item; the button items keep what they had.
  const BYTE command[64] = {4, 0x81, 0x22};
  ASSERT_TRUE(HidDeviceRecord::UnpackReport(command, 64, HidP_Input, items, count, rec.PreparsedData()));
  EXPECT_EQ(items[3].Value, 0x81u);
  EXPECT_EQ(items[3].ScaledValue, 0x81);
  EXPECT_EQ(items[3].IsDataSet, 1);
  EXPECT_EQ(items[0].Usages[0], 0xE9);

  // A report id no item has leaves everything as it was, and is no failure.
  const BYTE other[64] = {9, 0xFF};
  ASSERT_TRUE(HidDeviceRecord::UnpackReport(other, 64, HidP_Input, items, count, rec.PreparsedData()));
  EXPECT_EQ(items[3].Value, 0x81u);

  // A value that cannot be read stops the unpacking with false; earlier
  // items keep what they got.
  std::vector<HidDataItem> mine(items, items + count);
  mine[3].Usage = 0x77;
  const BYTE again[64] = {4, 0x10};
  mine[0].ReportID = 4;  // a button item before it, on the same report
  EXPECT_FALSE(HidDeviceRecord::UnpackReport(again, 64, HidP_Input, mine.data(), count, rec.PreparsedData()));
  EXPECT_EQ(mine[3].Status, HIDP_STATUS_USAGE_NOT_FOUND);
  EXPECT_EQ(mine[0].IsDataSet, 1);
}

TEST(HidDeviceRecord, ReadInputCodeGivesTheFirstUsage) {
  OpenRecord o(2);
  auto kb = o.device;
  HidDeviceRecord& rec = o.rec;
  ASSERT_TRUE(rec.IsOpen());
  const BYTE sync[] = {3, 0x01, 0x04};
  ASSERT_TRUE(kb->SendInputReport(sync));
  USAGE code = 0;
  ASSERT_TRUE(rec.ReadInputCode(1000, &code));
  EXPECT_EQ(code, 0x401);
  EXPECT_EQ(rec.InputReportBuffer()[1], 0x01);
  const BYTE press[] = {3, 0x05, 0x05};
  ASSERT_TRUE(kb->SendInputReport(press));
  ASSERT_TRUE(rec.ReadInputCode(1000, &code));
  EXPECT_EQ(code, 0x505);
}

TEST(HidDeviceRecord, CloseFromAnotherThreadEndsAnInfiniteRead) {
  OpenRecord o(2);
  auto kb = o.device;
  HidDeviceRecord& rec = o.rec;
  ASSERT_TRUE(rec.IsOpen());
  std::atomic<int> result{-1};
  std::thread listener([&] {
    DWORD n = 0;
    result = rec.ReadReport(rec.InputReportBuffer(), rec.Caps().InputReportByteLength, &n, INFINITE);
  });
  while (!rec.ReadPending()) std::this_thread::yield();
  rec.Close();  // returns only once the read has ended
  EXPECT_FALSE(rec.ReadPending());
  listener.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(rec.LastStatus(), HidStatus::kAborted);
  EXPECT_FALSE(rec.IsOpen());
}

TEST(HidDeviceRecord, AnAbortReachesOnlyTheTransferItWasFor) {
  qova::ScopedManualClock clock;  // the time-outs below are the clock's, not the wall's
  OpenRecord o(3);
  auto kb = o.device;
  HidDeviceRecord& rec = o.rec;
  ASSERT_TRUE(rec.IsOpen());
  const std::wstring& path = o.path;
  std::thread listener([&] {
    BYTE in[64];
    DWORD n = 0;
    rec.ReadReport(in, 64, &n, INFINITE);
  });
  while (!rec.ReadPending()) std::this_thread::yield();
  ASSERT_TRUE(rec.Reopen());  // aborts that read, then opens again
  listener.join();

  // Idle closes abort nothing; the next reads wait their own time-out.
  rec.Close();
  ASSERT_TRUE(rec.Open(path.c_str(), TRUE, TRUE, TRUE, FALSE));
  std::atomic<int> status{-1};
  std::thread waiter([&] {
    BYTE in[64];
    DWORD n = 0;
    rec.ReadReport(in, 64, &n, 100);
    status = static_cast<int>(rec.LastStatus());
  });
  while (!rec.ReadPending()) std::this_thread::yield();
  EXPECT_EQ(status.load(), -1);  // still waiting: the earlier abort did not reach it
  // The read may take its deadline only after it shows as pending: move the
  // clock until it gives up, so it cannot miss a single step.
  while (status.load() == -1) {
    clock->AdvanceMs(50);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  waiter.join();
  EXPECT_EQ(status.load(), static_cast<int>(HidStatus::kTimeout));
  // And a report is still read normally.
  const BYTE r[64] = {4, 0x42};
  kb->SendInputReport(r);
  BYTE in[64];
  DWORD n = 0;
  ASSERT_TRUE(rec.ReadReport(in, 64, &n, 0));
  EXPECT_EQ(in[1], 0x42);
}

TEST(HidDeviceRecord, UnplugEndsAPendingRead) {
  OpenRecord o(2);
  auto kb = o.device;
  HidDeviceRecord& rec = o.rec;
  ASSERT_TRUE(rec.IsOpen());
  std::atomic<int> result{-1};
  std::thread listener([&] {
    USAGE code = 0;
    result = rec.ReadInputCode(INFINITE, &code);
  });
  while (!rec.ReadPending()) std::this_thread::yield();
  o.bus.backend.Unplug(*kb);
  listener.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(rec.LastStatus(), HidStatus::kGone);
  EXPECT_FALSE(rec.Reopen());
  EXPECT_EQ(rec.LastStatus(), HidStatus::kNotFound);
}

TEST(HidDeviceRecord, ClosingWhileReportsFlowNeverFreesWhatAReadUses) {
  // A listener reads into the record's own buffer and items while another
  // thread closes and reopens the record and the device keeps sending; the
  // sanitizer build catches any use of freed buffers.
  OpenRecord o(2);
  auto kb = o.device;
  HidDeviceRecord& rec = o.rec;
  ASSERT_TRUE(rec.IsOpen());
  std::atomic<bool> stop{false};
  std::thread sender([&] {
    const BYTE code[] = {3, 0x01, 0x04};
    while (!stop) {
      kb->SendInputReport(code);
      std::this_thread::yield();
    }
  });
  std::atomic<int> codes{0};
  std::thread listener([&] {
    while (!stop) {
      USAGE code = 0;
      if (rec.ReadInputCode(INFINITE, &code)) {
        EXPECT_EQ(code, 0x401);
        ++codes;
      } else {
        std::this_thread::yield();
      }
    }
  });
  for (int i = 0; i < 200; ++i) {
    if (i % 2) rec.Close();
    else rec.Reopen();
  }
  ASSERT_TRUE(rec.Reopen());
  while (codes.load() == 0) std::this_thread::yield();
  stop = true;
  rec.Close();
  listener.join();
  sender.join();
}

}  // namespace

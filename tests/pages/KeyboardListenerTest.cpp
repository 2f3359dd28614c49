// The keyboard's input interfaces against the virtual keyboard: what its
// reports make the page do.
#include <gtest/gtest.h>

#include "KeyboardPageBench.h"
#include "core/StringHelpers.h"
#include "platform/base/Utf.h"

using namespace kbtest;
using qova::sim::Area;
using qova::sim::VirtualDevices;

namespace {

// The page with both channels on the keyboard and its input interface open.
void Connect(KeyboardBench& b, const std::string& dev) {
  ConnectWithInput(b, dev);
  qova::sim::TrafficLog::Global().Clear();
}

int Reads(const std::string& dev) {
  int n = 0;
  for (BYTE c : Commands(dev)) n += c == CMD_READ_MEMORY;
  return n;
}

}  // namespace

TEST(KeyboardListener, SyncRequestsReadTheSettingsAgain) {
  for (const std::string dev : {"keyboard", "keyboard-receiver"}) {
    SCOPED_TRACE(dev);
    KeyboardBench b({dev});
    Connect(b, dev);
    Dev(dev.c_str()).SendSyncRequest();
    ASSERT_TRUE(b.PumpUntil([&] { return Reads(dev) > 0; }));
    EXPECT_EQ(b.page().IsProfileReloadRequested(), 0);
    EXPECT_EQ(channeltest::CheckLog(), "");
  }
}

// 0x402: the selected profile is reset from its template and loaded again
// before the settings are read.
TEST(KeyboardListener, MarkedSyncResetsTheProfileFirst) {
  KeyboardBench b({"keyboard"});
  Connect(b, "keyboard");
  const CDuiString path = b.page().GetProfileName();
  Json::Value doc = ReadJsonFile(path);
  doc["Device"][0]["FnKeysetFlag"] = true;
  WriteJsonFile(path, doc);
  b.page().LoadProfile();
  ASSERT_EQ(b.page().GetFnKeysetFlag(), 1);
  Dev("keyboard").SendSyncRequest(true);
  ASSERT_TRUE(b.PumpUntil([&] { return Reads("keyboard") > 0; }));
  EXPECT_EQ(b.page().GetFnKeysetFlag(), 0) << "the template's flag";
  EXPECT_EQ(b.page().IsProfileReloadRequested(), 0);
}

// A profile switched on the keyboard: the page follows without reading.
TEST(KeyboardListener, ProfileReportsChangeThePageOnTheUiThread) {
  KeyboardBench b({"keyboard"});
  Connect(b, "keyboard");
  Dev("keyboard").SendCode(0x11A3);
  ASSERT_TRUE(b.PumpUntil([&] { return b.page().GetSettingsImage()[17] == 0x0A; }));
  EXPECT_EQ(b.page().GetProfileIndex(), 3);
  Dev("keyboard").SendCode(0x1005);
  ASSERT_TRUE(b.PumpUntil([&] { return b.page().GetProfileIndex() == 5; }));
  EXPECT_EQ(b.page().GetSettingsImage()[17], 0x0A) << "a plain profile code keeps the state byte";
  Dev("keyboard").SendCode(0x1205);
  Dev("keyboard").SendCode(0x1001);
  ASSERT_TRUE(b.PumpUntil([&] { return b.page().GetProfileIndex() == 1; }));
  EXPECT_TRUE(channeltest::Sent("keyboard").empty()) << "nothing is read";
  // Closing stops the listener; the interface is closed.
  b.page().CloseInputInterface(CZarvikKeyboardDevice::kInputCable);
  EXPECT_FALSE(b.page().IsInputInterfaceOpen(CZarvikKeyboardDevice::kInputCable));
  // An open over a running listener leaves one listener with the interface open.
  const std::wstring input = qova::Utf8ToWideString(VirtualDevices::Instance().InputPath("keyboard"));
  ASSERT_TRUE(b.page().OpenInputInterface(input.c_str(), CZarvikKeyboardDevice::kInputCable));
  ASSERT_TRUE(b.page().OpenInputInterface(input.c_str(), CZarvikKeyboardDevice::kInputCable));
  Dev("keyboard").SendCode(0x1002);
  ASSERT_TRUE(b.PumpUntil([&] { return b.page().GetProfileIndex() == 2; }));
}

// Stopping a type's listener closes its interface; a start runs one that
// idles until the next open, which replaces it. Other types do nothing.
TEST(KeyboardListener, StopAndStartByType) {
  KeyboardBench b({"keyboard"});
  Connect(b, "keyboard");
  CZarvikKeyboardDevice& page = b.page();
  page.StopSyncThread(CZarvikKeyboardDevice::kInputCable);
  EXPECT_FALSE(page.IsInputInterfaceOpen(CZarvikKeyboardDevice::kInputCable));
  page.StartSyncThread(CZarvikKeyboardDevice::kInputCable);
  page.StartSyncThread(3);
  page.StopSyncThread(3);
  EXPECT_FALSE(page.IsInputInterfaceOpen(3));
  const std::wstring input = qova::Utf8ToWideString(VirtualDevices::Instance().InputPath("keyboard"));
  ASSERT_TRUE(page.OpenInputInterface(input.c_str(), CZarvikKeyboardDevice::kInputCable));
  Dev("keyboard").SendCode(0x1004);
  EXPECT_TRUE(b.PumpUntil([&] { return page.GetProfileIndex() == 4; }));
  EXPECT_EQ(qova::WorkerThread::LateThreadCount(), 0);
}

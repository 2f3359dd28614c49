// The input listener on the virtual mouse's consumer collection, by cable
// and through the receiver: codes reach the handler on the listener thread,
// a listener blocked in its read stops at once, and opening, reopening and
// closing never leave two listeners or a stray one behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/channel/ChannelTestUtil.h"
#include "pages/common/DeviceInputListener.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Utf.h"
#include "sim/VirtualDevices.h"

namespace {

using channeltest::VirtualBench;

// The codes a handler saw, waited for across threads.
class Codes {
 public:
  void Add(USAGE code) {
    std::lock_guard<std::mutex> lock(mutex_);
    codes_.push_back(code);
    cv_.notify_all();
  }
  bool WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(5), [&] { return codes_.size() >= count; });
  }
  std::vector<USAGE> Get() {
    std::lock_guard<std::mutex> lock(mutex_);
    return codes_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<USAGE> codes_;
};

std::wstring InputPathOf(const std::string& device) {
  return qova::Utf8ToWideString(qova::sim::VirtualDevices::Instance().InputPath(device));
}

struct Fixture {
  explicit Fixture(bool receiver) : listener(channel, receiver, "test listener") {
    listener.SetHandler([this](USAGE code) { codes.Add(code); });
  }
  HidTransportChannel channel;
  Codes codes;
  CDeviceInputListener listener;
};

}  // namespace

TEST(DeviceInputListener, CodesOfCableAndReceiverReachTheHandler) {
  struct Case {
    const char* device;
    bool receiver;
  };
  for (const Case& c : {Case{"mouse", false}, Case{"mouse-receiver", true}}) {
    VirtualBench bench({c.device});
    Fixture f(c.receiver);
    const std::wstring path = InputPathOf(c.device);
    ASSERT_TRUE(f.listener.Open(path.c_str())) << c.device;
    EXPECT_TRUE(f.listener.IsOpen());
    EXPECT_EQ(c.receiver ? f.channel.IsReceiverOpen() : f.channel.IsOpen(), true) << c.device;
    EXPECT_FALSE(c.receiver ? f.channel.IsOpen() : f.channel.IsReceiverOpen()) << "the other record's flag";
    auto& device = qova::sim::VirtualDevices::Instance().Get(c.device);
    for (USAGE code : {USAGE(0x0401), USAGE(0x1123), USAGE(0x0403), USAGE(0x0005)}) device.SendCode(code);
    ASSERT_TRUE(f.codes.WaitFor(4)) << c.device;
    EXPECT_EQ(f.codes.Get(), (std::vector<USAGE>{0x0401, 0x1123, 0x0403, 0x0005})) << c.device;
    EXPECT_TRUE(f.listener.Stop()) << c.device;
  }
}

TEST(DeviceInputListener, ABlockedListenerStopsAtOnceAndClosesItsInterface) {
  VirtualBench bench({"mouse"});
  Fixture f(false);
  const std::wstring path = InputPathOf("mouse");
  ASSERT_TRUE(f.listener.Open(path.c_str()));
  ASSERT_TRUE(f.listener.IsRunning());
  // Nothing arrives: the thread sits in a read without a time-out, so
  // ending within the stop's wait proves the read was cut short.
  EXPECT_TRUE(f.listener.Stop(CDeviceInputListener::kStopTimeoutMs));
  EXPECT_FALSE(f.listener.IsRunning());
  EXPECT_FALSE(f.listener.IsOpen());
  EXPECT_FALSE(f.listener.Record().IsOpen());
  EXPECT_EQ(qova::WorkerThread::LateThreadCount(), 0);
}

TEST(DeviceInputListener, OpenReopenAndCloseKeepOneListenerAtMost) {
  VirtualBench bench({"mouse"});
  const std::wstring good = InputPathOf("mouse");
  const std::wstring bad = L"hid#vid_320f&pid_221c&mi_01&col03#nowhere";
  auto& device = qova::sim::VirtualDevices::Instance().Get("mouse");
  struct Step {
    const char* what;
    int action;  // 0 open good, 1 open bad, 2 reopen good, 3 close
    bool open, running;
  };
  const Step steps[] = {
      {"a failed open still starts a listener", 1, false, true},
      {"an open after it replaces that listener", 0, true, true},
      {"a second open replaces the first", 0, true, true},
      {"reopen", 2, true, true},
      {"close", 3, false, false},
      {"a failed open again", 1, false, true},
      {"close stops a listener whose interface never opened", 3, false, false},
      {"open after close", 0, true, true},
  };
  Fixture f(false);
  std::size_t expected = 0;
  for (const Step& s : steps) {
    switch (s.action) {
      case 0: EXPECT_TRUE(f.listener.Open(good.c_str())) << s.what; break;
      case 1: EXPECT_FALSE(f.listener.Open(bad.c_str())) << s.what; break;
      case 2: EXPECT_TRUE(f.listener.Reopen(good.c_str())) << s.what; break;
      default: f.listener.Close(); break;
    }
    EXPECT_EQ(f.listener.IsOpen(), s.open) << s.what;
    EXPECT_EQ(f.listener.IsRunning(), s.running) << s.what;
    if (s.open) {
      // Exactly one handler call per code: one listener reads.
      device.SendCode(0x1005);
      ++expected;
      ASSERT_TRUE(f.codes.WaitFor(expected)) << s.what;
    }
  }
  f.listener.Close();
  EXPECT_EQ(f.codes.Get().size(), expected);
  EXPECT_EQ(qova::WorkerThread::LateThreadCount(), 0);
}

// The pad's and headset's form: an open interface is kept with its
// listener, and the thread ends with their own text.
TEST(DeviceInputListener, OptionsKeepAnOpenInterfaceAndNameTheExit) {
  VirtualBench bench({"mouse"});
  std::mutex mutex;
  std::vector<std::string> texts;
  qova::SetDebugSink([&](const std::string& t) {
    std::lock_guard<std::mutex> lock(mutex);
    texts.push_back(t);
  });
  HidTransportChannel channel;
  Codes codes;
  CDeviceInputListener listener(channel, false,
                                CDeviceInputListener::Options{"pad listener", CDeviceInputListener::kLedSyncExitText,
                                                              1000, false});
  listener.SetHandler([&](USAGE code) { codes.Add(code); });
  const std::wstring path = InputPathOf("mouse");
  ASSERT_TRUE(listener.Open(path.c_str()));
  ASSERT_TRUE(listener.Open(path.c_str())) << "kept";
  qova::sim::VirtualDevices::Instance().Get("mouse").SendCode(0x0401);
  ASSERT_TRUE(codes.WaitFor(1));
  EXPECT_TRUE(listener.Stop());
  qova::FlushDebugOutput();
  qova::SetDebugSink(nullptr);
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), qova::WideToUtf8String(CDeviceInputListener::kLedSyncExitText)), 1)
      << "one listener ended";
}

// The device goes away while the listener waits in its read: the read
// fails, the listener waits on its stop event and stops in time.
TEST(DeviceInputListener, UnplugDuringTheReadIsClean) {
  VirtualBench bench({"mouse"});
  Fixture f(false);
  const std::wstring path = InputPathOf("mouse");
  ASSERT_TRUE(f.listener.Open(path.c_str()));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(qova::sim::VirtualDevices::Instance().Unplug("mouse"));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(f.listener.Stop());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(CDeviceInputListener::kStopTimeoutMs));
  f.listener.Close();
  EXPECT_FALSE(f.listener.Record().IsOpen());
  EXPECT_EQ(qova::WorkerThread::LateThreadCount(), 0);
}

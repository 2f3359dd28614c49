// How long the channel waits for an answer, measured on the injected clock
// against a device that stays silent, and what a channel does before its
// owner sets it up.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "core/channel/ChannelTestUtil.h"
#include "platform/base/Tick.h"

using namespace channeltest;
using qova::sim::Fault;

namespace {

// A manual clock that counts how often it is read, so a test knows a wait
// has begun (a waiting transfer reads it every millisecond).
class CountingClock : public qova::ManualClock {
 public:
  std::uint64_t NowUs() override {
    reads_.fetch_add(1);
    return ManualClock::NowUs();
  }
  long Reads() const { return reads_.load(); }

 private:
  std::atomic<long> reads_{0};
};

class InstalledClock {
 public:
  InstalledClock() { qova::SetClock(&clock_); }
  ~InstalledClock() { qova::SetClock(nullptr); }
  CountingClock& operator*() { return clock_; }
  CountingClock* operator->() { return &clock_; }

 private:
  CountingClock clock_;
};

bool WaitReal(const std::function<bool()>& done, int ms = 5000) {
  for (int i = 0; i < ms && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

// Runs `call` against the silent `device` and reports the clock time it
// gave up at: not before `expectMs` less one tick, and no later than one
// tick after it.
void ExpectGivesUpAfter(const std::string& device, int expectMs, const std::function<int()>& call,
                        const std::string& what) {
  InstalledClock clock;
  const std::size_t before = Sent(device).size();
  Dev(device.c_str()).Faults().Add(Fault::Silence(1));
  std::future<int> result = std::async(std::launch::async, call);
  // Whatever fails below, a wait still running is let go before the future
  // is dropped.
  struct LetGo {
    CountingClock& clock;
    std::future<int>& result;
    ~LetGo() {
      if (result.valid() && result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        clock.AdvanceMs(std::uint64_t{1} << 33);
    }
  } letGo{*clock, result};
  ASSERT_TRUE(WaitReal([&] { return Sent(device).size() > before; })) << what << ": nothing sent";
  // The answer's wait has begun once the clock is being polled.
  const long reads = clock->Reads();
  ASSERT_TRUE(WaitReal([&] { return clock->Reads() > reads + 5; })) << what;
  const std::uint64_t tickMs = qova::kTickUs / 1000;
  clock->AdvanceMs(static_cast<std::uint64_t>(expectMs) - tickMs - 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_NE(result.wait_for(std::chrono::milliseconds(0)), std::future_status::ready)
      << what << ": gave up before " << expectMs << " ms";
  clock->AdvanceMs(2 * tickMs + 2);
  ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready)
      << what << ": still waiting after " << expectMs << " ms";
  EXPECT_EQ(result.get(), TRANSFER_NO_ANSWER) << what;
}

}  // namespace

// Each kind of exchange and connection, and the cable's slow exchange
// stretched by the time-out factor.
TEST(ChannelTimeouts, EachExchangeWaitsItsOwnTime) {
  struct Case {
    const char* what;
    const char* device;
    int factor;
    int expectMs;
    std::function<int(HidTransportChannel&)> call;
  };
  static const BYTE data[4] = {1, 2, 3, 4};
  static BYTE out[8];
  auto read = [](HidTransportChannel& c) { return c.ReadMemory(out, 4, 0); };
  auto macro = [](HidTransportChannel& c) { return c.WriteMacroData(data, 4); };
  auto frame = [](HidTransportChannel& c) { return c.WriteLightFrame(data, 3); };
  auto prepare = [](HidTransportChannel& c) { return c.PrepareBulkWrite(); };
  const Case cases[] = {
      {"cable command", "keyboard", 0, 1000, read},
      {"cable macro", "keyboard", 0, 1000, macro},
      {"cable light frame", "keyboard", 0, 1000, frame},
      {"cable slow, factor 0", "keyboard", 0, 1000, prepare},
      {"cable slow, factor 3", "keyboard", 3, 3 * 300 + 1000, prepare},
      {"cable slow, factor 10", "keyboard", 10, 10 * 300 + 1000, prepare},
      {"cable slow, negative factor", "keyboard", -4, 1000, prepare},
      {"cable command ignores the factor", "keyboard", 10, 1000, read},
      {"receiver command", "keyboard-receiver", 0, 1000, read},
      {"receiver macro", "keyboard-receiver", 0, 2000, macro},
      {"receiver light frame", "keyboard-receiver", 0, 5000, frame},
      {"receiver slow ignores the factor", "keyboard-receiver", 10, 5000, prepare},
  };
  for (const Case& c : cases) {
    VirtualBench bench({c.device});
    HidTransportChannel channel;
    ASSERT_TRUE(Attach(channel, c.device)) << c.what;
    channel.SetTimeoutFactor(c.factor);
    ExpectGivesUpAfter(c.device, c.expectMs, [&] { return c.call(channel); }, c.what);
  }
}

// A channel its owner only opened: 24-byte chunks, no time-out factor,
// 512-byte key blocks, cable record, nothing held.
TEST(ChannelDefaults, AFreshChannelUsesSmallChunksAndTheBaseTimeout) {
  VirtualBench bench({"keyboard"});
  HidTransportChannel channel;
  EXPECT_EQ(channel.GetChunkSize(), HidTransportChannel::kReceiverChunkSize);
  EXPECT_EQ(channel.GetChunkSize(), 24);
  EXPECT_EQ(channel.GetTimeoutFactor(), 0);
  EXPECT_EQ(channel.GetPayloadSize(), 512);
  EXPECT_FALSE(channel.IsOpen());
  EXPECT_FALSE(channel.IsReceiverMode());
  EXPECT_FALSE(channel.IsBusy());
  EXPECT_EQ(channel.GetLightSyncHold(), 0);
  BYTE out[60] = {};
  EXPECT_EQ(channel.ReadMemory(out, 60, 0), TRANSFER_NO_ANSWER) << "not open: nothing is sent";
  EXPECT_TRUE(Sent("keyboard").empty());

  // Opened without a connection type: the cable record, in 24-byte chunks.
  const std::wstring path = qova::Utf8ToWideString(qova::sim::VirtualDevices::Instance().CommandPath("keyboard"));
  {
    qova::CriticalSectionLock io(channel.IoLock());
    ASSERT_TRUE(channel.CableRecord().Open(path.c_str(), TRUE, TRUE, TRUE, FALSE));
    channel.SetOpen(true);
  }
  EXPECT_EQ(channel.ReadMemory(out, 60, 100), TRANSFER_OK);
  EXPECT_EQ(SentRequests("keyboard"), (std::vector<Request>{{CMD_READ_MEMORY, 24, 100},
                                                             {CMD_READ_MEMORY, 24, 124},
                                                             {CMD_READ_MEMORY, 12, 148}}));
  // Factor 0: the slow exchange waits the base second.
  ExpectGivesUpAfter("keyboard", 1000, [&] { return channel.PrepareBulkWrite(); }, "fresh channel, slow");
}

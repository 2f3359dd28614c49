#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/hid/FakeHidTree.h"
#include "platform/hid/HidrawBackend.h"
#include "shell/DeviceGrabThread.h"
#include "shell/ScriptedHidBackend.h"
#include "support/ScratchDir.h"

namespace qova::shell {
namespace {

using hid::HidStatus;
using test::ScriptedHidBackend;

// Writes what the loop reports: "+4" arrival of slot 4, "-4" removal,
// "shown" the first activation, "denied" / "allowed" the access reports.
class RecordingSink : public DeviceDiscoverySink {
 public:
  std::vector<std::string> events;
  DeviceSlotList* slots = nullptr;
  std::vector<std::wstring> arrived_paths;
  bool refuse_arrivals = false;  // as when the stop comes during the send

  bool DeviceArrived(int slot, Event&) override {
    events.push_back("+" + std::to_string(slot));
    if (slots) arrived_paths.push_back((*slots)[slot].path.GetData());
    return !refuse_arrivals;
  }
  bool DeviceRemoved(int slot, Event&) override {
    events.push_back("-" + std::to_string(slot));
    return true;
  }
  void FirstPassDone() override { events.push_back("shown"); }
  void AccessDenied(bool denied) override { events.push_back(denied ? "denied" : "allowed"); }
};

using Events = std::vector<std::string>;

struct Step {
  std::function<void(ScriptedHidBackend&)> change;  // may be empty
  int passes;
  Events expect;  // everything reported so far
};

struct Script {
  const char* name;
  std::function<void(ScriptedHidBackend&)> setup;
  std::vector<Step> steps;
};

constexpr WORD V = QOVA_VENDOR_ID;

TEST(DeviceGrabLoop, ArrivalsRemovalsAndActivationFollowTheListing) {
  const std::vector<Script> scripts = {
      {"two collections of one device: two arrivals in listing order",
       [](ScriptedHidBackend& b) {
         b.Add(V, MOUSEPAD_PRODUCT_ID, 1, 3, "pad");
         b.Add(V, MOUSEPAD_PRODUCT_ID, 1, 4, "pad");
       },
       {{{}, 1, {"+9", "+8", "shown"}}, {{}, 3, {"+9", "+8", "shown"}}}},
      {"a twin is ignored until the first one goes, then takes its slot",
       [](ScriptedHidBackend& b) {
         b.Add(V, MOUSE_PRODUCT_ID, 1, 4, "mouse-a");
         b.Add(V, MOUSE_PRODUCT_ID, 1, 4, "mouse-b");
       },
       {{{}, 2, {"+4", "shown"}},
        {[](ScriptedHidBackend& b) { b.RemoveNode("mouse-a"); }, 1, {"+4", "shown", "-4"}},
        {{}, 1, {"+4", "shown", "-4", "+4"}}}},
      {"unplugging a device removes each of its slots once, in slot order",
       [](ScriptedHidBackend& b) {
         b.Add(V, KEYBOARD_PRODUCT_ID, 1, 3, "kb");
         b.Add(V, KEYBOARD_PRODUCT_ID, 1, 4, "kb");
         b.Add(HEADSET_VENDOR_ID, HEADSET_PRODUCT_ID, 3, 0, "hs");
       },
       {{{}, 1, {"+1", "+0", "+10", "shown"}},
        {[](ScriptedHidBackend& b) { b.RemoveNode("kb"); }, 3, {"+1", "+0", "+10", "shown", "-0", "-1"}}}},
      {"no device: the window is still shown after the first pass, once", {}, {{{}, 4, {"shown"}}}},
      {"a listing that fails is retried and the window is still shown",
       [](ScriptedHidBackend& b) {
         b.AddDevice(V, MOUSE_PRODUCT_ID, "mouse");
         b.SetListingFails(true);
       },
       {{{}, 3, {"shown"}},
        {[](ScriptedHidBackend& b) { b.SetListingFails(false); }, 1, {"shown", "+4", "+5"}}}},
      {"a failed listing drops no connected device",
       [](ScriptedHidBackend& b) { b.Add(V, MOUSE_PRODUCT_ID, 1, 4, "mouse"); },
       {{{}, 1, {"+4", "shown"}}, {[](ScriptedHidBackend& b) { b.SetListingFails(true); }, 3, {"+4", "shown"}}}},
      {"a reused node name is another device: removal, then arrival",
       [](ScriptedHidBackend& b) { b.Add(V, MOUSE_PRODUCT_ID, 1, 4, "hidraw5", 100); },
       {{{}, 1, {"+4", "shown"}},
        {[](ScriptedHidBackend& b) { b.Reappear("hidraw5", 101); }, 2, {"+4", "shown", "-4", "+4"}}}},
      {"a node that may not be opened is reported once and claimed once access comes",
       [](ScriptedHidBackend& b) {
         b.Add(V, MOUSE_PRODUCT_ID, 1, 4, "mouse");
         b.SetOpenResult("mouse", HidStatus::kPermissionDenied);
       },
       {{{}, 3, {"denied", "shown"}},
        {[](ScriptedHidBackend& b) { b.SetOpenResult("mouse", HidStatus::kOk); }, 1,
         {"denied", "shown", "+4", "allowed"}}}},
      {"an interface whose usages match no catalogue row, or a foreign one, is not claimed",
       [](ScriptedHidBackend& b) {
         b.Add(V, MOUSE_PRODUCT_ID, 1, 4, "odd", 1, 1);  // a keyboard collection behind col 4
         b.Add(V, 0x9999, 1, 4, "foreign");
         b.Add(V, MOUSE_PRODUCT_ID, 1, 3, "mouse");
       },
       {{{}, 2, {"+5", "shown"}}}},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(s.name);
    ScriptedHidBackend backend;
    if (s.setup) s.setup(backend);
    DeviceSlotList slots = MakeDeviceSlots();
    RecordingSink sink;
    DeviceGrabLoop loop(slots, sink, backend);
    Event stop(true, false);
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& step = s.steps[i];
      if (step.change) step.change(backend);
      for (int p = 0; p < step.passes; ++p) ASSERT_TRUE(loop.RunPass(stop));
      EXPECT_EQ(sink.events, step.expect);
    }
  }
}

TEST(DeviceGrabLoop, ClaimedSlotsHoldTheirPathAndFreedOnesAreEmpty) {
  ScriptedHidBackend backend;
  const std::string path = backend.Add(V, MOUSE_PRODUCT_ID, 1, 4, "mouse");
  DeviceSlotList slots = MakeDeviceSlots();
  RecordingSink sink;
  sink.slots = &slots;
  DeviceGrabLoop loop(slots, sink, backend);
  Event stop(true, false);
  ASSERT_TRUE(loop.RunPass(stop));
  ASSERT_EQ(sink.arrived_paths.size(), 1u);
  EXPECT_EQ(sink.arrived_paths[0], std::wstring(path.begin(), path.end()));
  EXPECT_EQ(slots[4].connected, 1);
  backend.RemoveNode("mouse");
  ASSERT_TRUE(loop.RunPass(stop));
  EXPECT_EQ(slots[4].connected, 0);
  EXPECT_TRUE(slots[4].path.IsEmpty());
}

TEST(DeviceGrabLoop, WithEverySlotClaimedNothingIsOpenedAgain) {
  ScriptedHidBackend backend;
  backend.AddDevice(V, KEYBOARD_PRODUCT_ID, "kb");
  backend.AddDevice(V, KEYBOARD_RECEIVER_PRODUCT_ID, "kbr");
  backend.AddDevice(V, MOUSE_PRODUCT_ID, "ms");
  backend.AddDevice(V, MOUSE_RECEIVER_PRODUCT_ID, "msr");
  backend.AddDevice(V, MOUSEPAD_PRODUCT_ID, "pad");
  backend.Add(HEADSET_VENDOR_ID, HEADSET_PRODUCT_ID, 3, 0, "hs");
  DeviceSlotList slots = MakeDeviceSlots();
  RecordingSink sink;
  DeviceGrabLoop loop(slots, sink, backend);
  Event stop(true, false);
  ASSERT_TRUE(loop.RunPass(stop));
  EXPECT_TRUE(AreAllSlotsConnected(slots));
  const int opens = loop.counters().opens;
  EXPECT_EQ(opens, 11);
  for (int i = 0; i < 5; ++i) {
    backend.Touch();  // the listing moves, nothing wanted comes
    ASSERT_TRUE(loop.RunPass(stop));
  }
  EXPECT_EQ(loop.counters().opens, opens);
  EXPECT_EQ(sink.events.size(), 12u);  // eleven arrivals and the activation
}

TEST(DeviceGrabLoop, AStopDuringAnArrivalEndsTheLoop) {
  ScriptedHidBackend backend;
  backend.AddDevice(V, MOUSE_PRODUCT_ID, "mouse");
  DeviceSlotList slots = MakeDeviceSlots();
  RecordingSink sink;
  sink.refuse_arrivals = true;
  DeviceGrabLoop loop(slots, sink, backend);
  Event stop(true, false);
  loop.Run(stop);  // returns at the first refused report, without a wait
  EXPECT_EQ(sink.events, Events{"+4"});
  EXPECT_EQ(loop.counters().passes, 1);
}

TEST(DeviceGrabLoop, AStopSetBeforeTheThreadRunsIsKept) {
  ScriptedHidBackend backend;
  DeviceSlotList slots = MakeDeviceSlots();
  RecordingSink sink;
  DeviceGrabLoop loop(slots, sink, backend);
  Event stop(true, true);
  loop.Run(stop);
  EXPECT_EQ(loop.counters().passes, 0);
  EXPECT_TRUE(stop.IsSet());
}

// On a hidraw tree: idle passes only read the class folder; a node that
// comes, goes or is replaced under its name is seen within one pass.
TEST(DeviceGrabLoop, HidrawIdlePassesListNothingAndChangesAreSeen) {
  qova::test::ScratchDir dir;
  hid::test::FakeHidTree tree(dir.path());
  tree.AddNode(0, V, MOUSE_PRODUCT_ID, 1, 1, hid::test::DeviceInterfaceDescriptor());
  tree.AddNode(1, 0x046D, 0xC077, 0, 1, hid::test::HeadsetDescriptor());  // foreign
  hid::HidrawBackend::Options o;
  o.sysfs_root = tree.Sysfs();
  o.dev_root = tree.Dev();
  o.access_node = [](const std::string&, int) { return 0; };
  hid::HidrawBackend backend(o);
  DeviceSlotList slots = MakeDeviceSlots();
  RecordingSink sink;
  DeviceGrabLoop loop(slots, sink, backend);
  Event stop(true, false);
  ASSERT_TRUE(loop.RunPass(stop));
  EXPECT_EQ(sink.events, (Events{"+5", "+4", "shown"}));
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(loop.RunPass(stop));
  EXPECT_EQ(loop.counters().listings, 1);

  // Another device takes the name hidraw0: a new class entry under the old name.
  const std::string cls = tree.Sysfs() + "/class/hidraw/";
  const std::string target = std::filesystem::read_symlink(cls + "hidraw0");
  std::filesystem::create_directory_symlink(target, cls + "hidraw0.new");
  std::filesystem::rename(cls + "hidraw0.new", cls + "hidraw0");
  ASSERT_TRUE(loop.RunPass(stop));
  ASSERT_TRUE(loop.RunPass(stop));
  EXPECT_EQ(sink.events, (Events{"+5", "+4", "shown", "-4", "-5", "+5", "+4"}));

  std::filesystem::remove(cls + "hidraw0");
  ASSERT_TRUE(loop.RunPass(stop));
  EXPECT_EQ(sink.events, (Events{"+5", "+4", "shown", "-4", "-5", "+5", "+4", "-4", "-5"}));
  const int listings = loop.counters().listings;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(loop.RunPass(stop));
  EXPECT_LE(loop.counters().listings, listings + 1);  // the rescan after the removal
}

}  // namespace
}  // namespace qova::shell

// The tray icon on a private session bus with a stand-in tray host.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dui/tray/StatusNotifier.h"
#include "platform/dui/tray/UITrayIcon.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/Window.h"
#include "support/ScratchDir.h"
#include "support/TrayHost.h"

namespace {

using namespace qova::dui;
using qova::test::ScopedEnv;
using qova::test::FakeWatcher;
using qova::test::PrivateBus;

sd_bus* Client(const std::string& address) {
  sd_bus* b = nullptr;
  sd_bus_new(&b);
  sd_bus_set_address(b, address.c_str());
  sd_bus_set_bus_client(b, 1);
  if (sd_bus_start(b) < 0) {
    sd_bus_unref(b);
    return nullptr;
  }
  return b;
}

// Calls a method on the item while pumping the item's side on this thread.
void CallAsync(sd_bus* client, StatusNotifierItem& item, const char* method, int x, int y) {
  sd_bus_message* m = nullptr;
  sd_bus_message_new_method_call(client, &m, item.BusName().c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", method);
  sd_bus_message_append(m, "ii", x, y);
  sd_bus_send(client, m, nullptr);
  sd_bus_message_unref(m);
  sd_bus_flush(client);
}

template <class F>
bool Pump(StatusNotifierItem& item, sd_bus* client, F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd p{item.Fd(), POLLIN, 0};
    ::poll(&p, 1, 50);
    item.Process();
    while (client && sd_bus_process(client, nullptr) > 0) {
    }
  }
  return true;
}

TEST(TrayIcon, AbsentWithoutBus) {
  ScopedEnv addr("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  StatusNotifierItem item;
  EXPECT_FALSE(item.Create("qova", L"QOVA T318 Pro Device", L"QOVA T318 Pro Device", {}, {}));
  EXPECT_FALSE(item.IsShown());
  EXPECT_EQ(item.Fd(), -1);
  item.Process();  // harmless
  item.SetToolTip(L"x");
}

TEST(TrayIcon, RegistersWithHostAndDeliversClicks) {
  PrivateBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed; the tray icon is not tested";
  ScopedEnv addr("DBUS_SESSION_BUS_ADDRESS", bus.address());

  // No host yet: published, but not shown.
  StatusNotifierItem item;
  std::vector<std::string> clicks;
  StatusNotifierItem::Callbacks cb;
  cb.activate = [&](int x, int y) { clicks.push_back("activate " + std::to_string(x) + "," + std::to_string(y)); };
  cb.contextMenu = [&](int x, int y) { clicks.push_back("menu " + std::to_string(x) + "," + std::to_string(y)); };
  TrayIconPicture icon{2, 1, {0xFFFF0000u, 0x80FFFFFFu}};
  ASSERT_TRUE(item.Create("qova-t318", L"QOVA T318 Pro Device", L"QOVA T318 Pro Device", icon, cb));
  EXPECT_FALSE(item.IsShown());

  // A host starts: the icon registers with it.
  FakeWatcher watcher(bus.address());
  ASSERT_TRUE(watcher.ok());
  ASSERT_TRUE(Pump(item, nullptr, [&] { return item.IsShown(); }));
  ASSERT_EQ(watcher.items(), std::vector<std::string>{item.BusName()});

  sd_bus* client = Client(bus.address());
  ASSERT_NE(client, nullptr);
  CallAsync(client, item, "Activate", 10, 20);
  CallAsync(client, item, "ContextMenu", 30, 40);
  ASSERT_TRUE(Pump(item, client, [&] { return clicks.size() == 2; }));
  EXPECT_EQ(clicks[0], "activate 10,20");
  EXPECT_EQ(clicks[1], "menu 30,40");

  // The host reads the tool tip and the picture (network-order ARGB).
  std::vector<std::string> got;  // written by the reader only, read after join
  std::atomic<bool> read{false};
  std::thread reader([&] {
    sd_bus_error err = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    sd_bus* c2 = Client(bus.address());
    if (sd_bus_get_property(c2, item.BusName().c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "ToolTip", &err, &reply,
                            "(sa(iiay)ss)") >= 0) {
      const char *iconName = nullptr, *title = nullptr, *text = nullptr;
      sd_bus_message_enter_container(reply, 'r', "sa(iiay)ss");
      sd_bus_message_read(reply, "s", &iconName);
      sd_bus_message_skip(reply, "a(iiay)");
      sd_bus_message_read(reply, "ss", &title, &text);
      got.push_back(std::string("tip ") + (title ? title : ""));
    }
    sd_bus_message_unref(reply);
    reply = nullptr;
    if (sd_bus_get_property(c2, item.BusName().c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "IconPixmap", &err, &reply,
                            "a(iiay)") >= 0) {
      int w = 0, h = 0;
      const void* bytes = nullptr;
      size_t n = 0;
      sd_bus_message_enter_container(reply, 'a', "(iiay)");
      sd_bus_message_enter_container(reply, 'r', "iiay");
      sd_bus_message_read(reply, "ii", &w, &h);
      sd_bus_message_read_array(reply, 'y', &bytes, &n);
      const auto* b = static_cast<const unsigned char*>(bytes);
      char buf[64];
      std::snprintf(buf, sizeof buf, "icon %dx%d %zu %02X%02X%02X%02X", w, h, n, b ? b[0] : 0, b ? b[1] : 0, b ? b[2] : 0, b ? b[3] : 0);
      got.push_back(buf);
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&err);
    sd_bus_flush_close_unref(c2);
    read = true;
  });
  const bool answered = Pump(item, nullptr, [&] { return read.load(); });
  reader.join();
  ASSERT_TRUE(answered);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "tip QOVA T318 Pro Device");
  EXPECT_EQ(got[1], "icon 2x1 8 FFFF0000");

  // A click that removes the icon from its own callback is safe.
  item.Remove();
  cb.activate = [&](int, int) {};
  StatusNotifierItem second;
  bool removed = false;
  StatusNotifierItem::Callbacks selfRemove;
  selfRemove.activate = [&](int, int) {
    second.Remove();
    removed = true;
  };
  ASSERT_TRUE(second.Create("qova-2", L"t", L"t", icon, selfRemove));
  CallAsync(client, second, "Activate", 1, 1);
  ASSERT_TRUE(Pump(second, client, [&] { return removed; }));
  EXPECT_EQ(second.Fd(), -1);
  sd_bus_flush_close_unref(client);
}

TEST(TrayIcon, ClicksArriveAsTheWindowsTrayMessage) {
  PrivateBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not installed; the tray icon is not tested";
  ScopedEnv addr("DBUS_SESSION_BUS_ADDRESS", bus.address());
  FakeWatcher watcher(bus.address());
  ASSERT_TRUE(watcher.ok());

  std::vector<std::pair<WPARAM, LPARAM>> got;
  HWND hwnd = qova::CreateWindowHandle({.class_name = L"TrayTestWnd",
                                        .title = L"",
                                        .handler = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                                          if (m == WM_TRAY_ICON) got.emplace_back(w, l);
                                          return DefWindowProcW(h, m, w, l);
                                        },
                                        .bus_endpoint = false});
  CTrayIcon tray;
  tray.CreateTrayIcon(hwnd, 107, L"QOVA T318 Pro Device", 0);
  ASSERT_TRUE(tray.Enabled());
  EXPECT_TRUE(tray.IsVisible());
  EXPECT_EQ(tray.GetTrayMessage(), WM_TRAY_ICON);
  ASSERT_EQ(watcher.items().size(), 1u);

  sd_bus* client = Client(bus.address());
  ASSERT_NE(client, nullptr);
  const std::string name = watcher.items()[0];
  for (const char* method : {"Activate", "ContextMenu"}) {
    sd_bus_message* m = nullptr;
    sd_bus_message_new_method_call(client, &m, name.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", method);
    sd_bus_message_append(m, "ii", 5, 5);
    sd_bus_send(client, m, nullptr);
    sd_bus_message_unref(m);
  }
  sd_bus_flush(client);
  // The UI loop alone handles the bus (the icon joined its wait).
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (got.size() < 2 && std::chrono::steady_clock::now() < until) {
    qova::WaitForQueue(-1, 100);
    qova::PumpMessages();
    while (sd_bus_process(client, nullptr) > 0) {
    }
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (std::pair<WPARAM, LPARAM>{107, WM_LBUTTONUP}));
  EXPECT_EQ(got[1], (std::pair<WPARAM, LPARAM>{107, WM_RBUTTONUP}));
  tray.DeleteTrayIcon();
  EXPECT_FALSE(tray.IsVisible());
  sd_bus_flush_close_unref(client);
  DestroyWindow(hwnd);
}

}  // namespace

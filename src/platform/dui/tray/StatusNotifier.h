#pragma once
// The tray icon as a StatusNotifierItem on the session bus. Without a
// session bus or without a tray host (no StatusNotifierWatcher) the icon is
// absent and every call is harmless; when a host appears later the icon
// registers with it then.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/UIString.h"

struct sd_bus;
struct sd_bus_slot;

namespace qova::dui {

struct TrayIconPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // row by row, 0xAARRGGBB
};

class StatusNotifierItem {
 public:
  struct Callbacks {
    std::function<void(int x, int y)> activate;           // primary click
    std::function<void(int x, int y)> secondaryActivate;  // middle click
    std::function<void(int x, int y)> contextMenu;        // right click
  };

  StatusNotifierItem();
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Connects and publishes the item. False when there is no session bus;
  // with a bus but no host yet it waits for one (IsShown() stays false).
  bool Create(const std::string& id, const CDuiString& title, const CDuiString& tooltip, TrayIconPicture icon, Callbacks callbacks);
  void Remove();
  void SetToolTip(const CDuiString& tooltip);
  void SetIcon(TrayIconPicture icon);

  // True while a tray host lists the icon.
  bool IsShown() const { return registered_; }
  // The bus connection's descriptor for the UI loop's wait (-1 without one).
  int Fd() const;
  // Handles every pending bus message; callbacks run here, on the caller's thread.
  void Process();
  // Joins the calling thread's message-queue wait (the UI thread): bus
  // messages are then handled by its loop, with no thread of our own.
  void AttachToMessageQueue();
  const std::string& BusName() const { return busName_; }

 private:
  bool RegisterWithWatcher();
  void EmitSignal(const char* name);
  void Close();

  sd_bus* bus_ = nullptr;
  sd_bus_slot* object_ = nullptr;
  sd_bus_slot* watch_ = nullptr;
  std::string busName_;
  std::string id_;
  std::string title_;
  std::string tooltip_;
  TrayIconPicture icon_;
  Callbacks callbacks_;
  bool registered_ = false;
  bool processing_ = false;
  bool closeAfter_ = false;
  int attachedFd_ = -1;

  friend struct SniAccess;
};

}  // namespace qova::dui

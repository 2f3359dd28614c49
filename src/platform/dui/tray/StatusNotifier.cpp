#include "platform/dui/tray/StatusNotifier.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>

#include "platform/base/DebugLog.h"
#include "platform/msg/MessageQueue.h"

namespace qova::dui {
namespace {

constexpr const char* kPath = "/StatusNotifierItem";
constexpr const char* kInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
// A host that does not answer within this time is taken as absent.
constexpr std::uint64_t kCallTimeoutUs = 2'000'000;

int AppendPixmap(sd_bus_message* reply, const TrayIconPicture& icon) {
  int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
  if (r < 0) return r;
  if (icon.width > 0 && icon.height > 0 && icon.argb.size() >= static_cast<std::size_t>(icon.width) * icon.height) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(icon.argb.size() * 4);
    // Network byte order ARGB.
    for (std::uint32_t px : icon.argb) {
      bytes.push_back(static_cast<std::uint8_t>(px >> 24));
      bytes.push_back(static_cast<std::uint8_t>(px >> 16));
      bytes.push_back(static_cast<std::uint8_t>(px >> 8));
      bytes.push_back(static_cast<std::uint8_t>(px));
    }
    if ((r = sd_bus_message_open_container(reply, 'r', "iiay")) < 0) return r;
    if ((r = sd_bus_message_append(reply, "ii", icon.width, icon.height)) < 0) return r;
    if ((r = sd_bus_message_append_array(reply, 'y', bytes.data(), bytes.size())) < 0) return r;
    if ((r = sd_bus_message_close_container(reply)) < 0) return r;
  }
  return sd_bus_message_close_container(reply);
}

}  // namespace

// Reaches the item's state from the C callbacks.
struct SniAccess {
  static StatusNotifierItem& Of(void* p) { return *static_cast<StatusNotifierItem*>(p); }

  static int Property(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* userdata,
                      sd_bus_error*) {
    StatusNotifierItem& self = Of(userdata);
    const std::string p = property;
    if (p == "Category") return sd_bus_message_append(reply, "s", "ApplicationStatus");
    if (p == "Id") return sd_bus_message_append(reply, "s", self.id_.c_str());
    if (p == "Title") return sd_bus_message_append(reply, "s", self.title_.c_str());
    if (p == "Status") return sd_bus_message_append(reply, "s", "Active");
    if (p == "WindowId") return sd_bus_message_append(reply, "i", 0);
    if (p == "IconName" || p == "OverlayIconName" || p == "AttentionIconName" || p == "AttentionMovieName" || p == "IconThemePath")
      return sd_bus_message_append(reply, "s", "");
    if (p == "IconPixmap") return AppendPixmap(reply, self.icon_);
    if (p == "OverlayIconPixmap" || p == "AttentionIconPixmap") return AppendPixmap(reply, TrayIconPicture{});
    if (p == "ItemIsMenu") return sd_bus_message_append(reply, "b", 0);
    if (p == "Menu") return sd_bus_message_append(reply, "o", "/NO_DBUSMENU");
    if (p == "ToolTip") {
      int r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
      if (r < 0) return r;
      if ((r = sd_bus_message_append(reply, "s", "")) < 0) return r;
      if ((r = AppendPixmap(reply, TrayIconPicture{})) < 0) return r;
      if ((r = sd_bus_message_append(reply, "ss", self.tooltip_.c_str(), "")) < 0) return r;
      return sd_bus_message_close_container(reply);
    }
    return -EINVAL;
  }

  static int Click(sd_bus_message* m, void* userdata, sd_bus_error*) {
    StatusNotifierItem& self = Of(userdata);
    std::int32_t x = 0, y = 0;
    const int r = sd_bus_message_read(m, "ii", &x, &y);
    if (r < 0) return r;
    const std::string member = sd_bus_message_get_member(m);
    // Copy: a callback may remove the icon (and with it these members).
    std::function<void(int, int)> cb = member == "Activate"            ? self.callbacks_.activate
                                       : member == "SecondaryActivate" ? self.callbacks_.secondaryActivate
                                                                       : self.callbacks_.contextMenu;
    const int reply = sd_bus_reply_method_return(m, "");
    if (cb) cb(x, y);
    return reply;
  }

  static int Scroll(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, ""); }

  static int OwnerChanged(sd_bus_message* m, void* userdata, sd_bus_error*) {
    const char *name = nullptr, *before = nullptr, *after = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &before, &after) < 0) return 0;
    StatusNotifierItem& self = Of(userdata);
    if (name && std::string(name) == kWatcher) {
      if (after && *after) {
        self.RegisterWithWatcher();
      } else {
        self.registered_ = false;
      }
    }
    return 0;
  }
};

namespace {
const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Category", "s", SniAccess::Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Id", "s", SniAccess::Property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", SniAccess::Property, 0, 0),
    SD_BUS_PROPERTY("Status", "s", SniAccess::Property, 0, 0),
    SD_BUS_PROPERTY("WindowId", "i", SniAccess::Property, 0, 0),
    SD_BUS_PROPERTY("IconThemePath", "s", SniAccess::Property, 0, 0),
    SD_BUS_PROPERTY("IconName", "s", SniAccess::Property, 0, 0),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", SniAccess::Property, 0, 0),
    SD_BUS_PROPERTY("OverlayIconName", "s", SniAccess::Property, 0, 0),
    SD_BUS_PROPERTY("OverlayIconPixmap", "a(iiay)", SniAccess::Property, 0, 0),
    SD_BUS_PROPERTY("AttentionIconName", "s", SniAccess::Property, 0, 0),
    SD_BUS_PROPERTY("AttentionIconPixmap", "a(iiay)", SniAccess::Property, 0, 0),
    SD_BUS_PROPERTY("AttentionMovieName", "s", SniAccess::Property, 0, 0),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", SniAccess::Property, 0, 0),
    SD_BUS_PROPERTY("ItemIsMenu", "b", SniAccess::Property, 0, 0),
    SD_BUS_PROPERTY("Menu", "o", SniAccess::Property, 0, 0),
    SD_BUS_METHOD("Activate", "ii", "", SniAccess::Click, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", SniAccess::Click, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ContextMenu", "ii", "", SniAccess::Click, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Scroll", "is", "", SniAccess::Scroll, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END,
};
}  // namespace

StatusNotifierItem::StatusNotifierItem() = default;

StatusNotifierItem::~StatusNotifierItem() { Remove(); }

bool StatusNotifierItem::Create(const std::string& id, const CDuiString& title, const CDuiString& tooltip, TrayIconPicture icon,
                                Callbacks callbacks) {
  Remove();
  id_ = id;
  title_ = title.ToUtf8();
  tooltip_ = tooltip.ToUtf8();
  icon_ = std::move(icon);
  callbacks_ = std::move(callbacks);
  if (sd_bus_open_user(&bus_) < 0) {
    bus_ = nullptr;
    DebugOutputF("tray: no session bus; no tray icon");
    return false;
  }
  sd_bus_set_method_call_timeout(bus_, kCallTimeoutUs);
  static std::atomic<int> counter{0};
  busName_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  if (sd_bus_add_object_vtable(bus_, &object_, kPath, kInterface, kVtable, this) < 0 ||
      sd_bus_request_name(bus_, busName_.c_str(), 0) < 0) {
    DebugOutputF("tray: cannot publish %s", busName_.c_str());
    Remove();
    return false;
  }
  sd_bus_match_signal(bus_, &watch_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                      SniAccess::OwnerChanged, this);
  RegisterWithWatcher();
  return true;
}

bool StatusNotifierItem::RegisterWithWatcher() {
  if (!bus_) return false;
  sd_bus_error err = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int r = sd_bus_call_method(bus_, kWatcher, kWatcherPath, kWatcher, "RegisterStatusNotifierItem", &err, &reply, "s",
                                   busName_.c_str());
  registered_ = r >= 0;
  if (!registered_) DebugOutputF("tray: no tray host (%s)", err.message ? err.message : "no answer");
  sd_bus_error_free(&err);
  sd_bus_message_unref(reply);
  return registered_;
}

void StatusNotifierItem::Remove() {
  registered_ = false;
  // From a click callback: the bus is still dispatching; close after it.
  if (processing_) {
    closeAfter_ = true;
    return;
  }
  Close();
}

void StatusNotifierItem::AttachToMessageQueue() {
  if (!bus_ || attachedFd_ >= 0) return;
  attachedFd_ = sd_bus_get_fd(bus_);
  qova::AddQueueSource(attachedFd_, nullptr, [this] { Process(); });
}

void StatusNotifierItem::Close() {
  closeAfter_ = false;
  if (attachedFd_ >= 0) qova::RemoveQueueSource(attachedFd_);
  attachedFd_ = -1;
  if (watch_) watch_ = sd_bus_slot_unref(watch_);
  if (object_) object_ = sd_bus_slot_unref(object_);
  if (bus_) {
    sd_bus_flush(bus_);
    bus_ = sd_bus_flush_close_unref(bus_);
  }
}

void StatusNotifierItem::EmitSignal(const char* name) {
  if (!bus_) return;
  sd_bus_emit_signal(bus_, kPath, kInterface, name, "");
  sd_bus_flush(bus_);
}

void StatusNotifierItem::SetToolTip(const CDuiString& tooltip) {
  tooltip_ = tooltip.ToUtf8();
  EmitSignal("NewToolTip");
}

void StatusNotifierItem::SetIcon(TrayIconPicture icon) {
  icon_ = std::move(icon);
  EmitSignal("NewIcon");
}

int StatusNotifierItem::Fd() const { return bus_ ? sd_bus_get_fd(bus_) : -1; }

void StatusNotifierItem::Process() {
  // Bounded: a flood of messages must not hold the UI thread forever.
  processing_ = true;
  for (int i = 0; bus_ && i < 64 && !closeAfter_; ++i) {
    if (sd_bus_process(bus_, nullptr) <= 0) break;
  }
  processing_ = false;
  if (closeAfter_) Close();
}

}  // namespace qova::dui

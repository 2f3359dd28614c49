#include "platform/dui/x11/Clipboard.h"

#include <mutex>

#include "platform/dui/x11/X11Window.h"

namespace qova::dui {
namespace {

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
CDuiString& Local() {
  static CDuiString s;
  return s;
}

}  // namespace

void SetClipboardText(const CDuiString& text) {
  {
    std::lock_guard<std::mutex> g(Mutex());
    Local() = text;
  }
  if (x11::Connection* conn = x11::Connection::Get()) conn->SetClipboardText(text, conn->HelperWindow());
}

CDuiString GetClipboardText() {
  if (x11::Connection* conn = x11::Connection::Get()) return conn->GetClipboardText();
  std::lock_guard<std::mutex> g(Mutex());
  return Local();
}

}  // namespace qova::dui

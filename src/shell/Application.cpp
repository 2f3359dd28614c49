#include "shell/Application.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/MainWindowMessages.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "pages/PageControls.h"
#include "panels/ProgramControls.h"
#include "platform/base/DebugLog.h"
#include "platform/base/Paths.h"
#include "platform/base/SingleInstance.h"
#include "platform/base/Thread.h"
#include "platform/base/Utf.h"
#include "platform/dui/UIlib.h"
#include "platform/dui/render/Font.h"
#include "platform/dui/render/Text.h"
#include "platform/dui/x11/X11Backend.h"
#include "platform/msg/MessageQueue.h"
#include "platform/msg/Power.h"
#include "shell/MainWnd.h"
#include "shell/UpdateInfoListItem.h"
#include "sim/VirtualDevices.h"

namespace qova::shell {
namespace {

// The display fonts beside the executable, in the order they are added.
constexpr const char* kFontFiles[] = {
    "Font/Simplified_Chinese.ttf",     "Font/Skirmo-Regular.otf",       "Font/NotoSansThai-Regular.ttf",
    "Font/NotoSansCJKtc-Regular.otf", "Font/NotoSansSC-Regular.otf",
};

// The main window's style: popup, visible, clipping, caption, system menu
// and minimise box.
constexpr DWORD kMainWindowStyle = 0x96CA0000;

// Keeps the private fonts added for the program's lifetime; a missing file
// is skipped.
class PrivateFonts {
 public:
  PrivateFonts() {
    const std::string dir = ExecutableDir();
    for (const char* file : kFontFiles) {
      std::string path = JoinPath(dir, file);
      loaded_.push_back(dui::AddPrivateFontFile(path) ? path : std::string());
    }
  }
  ~PrivateFonts() {
    for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it)
      if (!it->empty()) dui::RemovePrivateFontFile(*it);
  }

 private:
  std::vector<std::string> loaded_;
};

// SIGINT and SIGTERM arrive on the UI thread's loop (a signalfd), which
// then runs the orderly exit. Blocked before any thread starts, so every
// thread inherits the mask.
class ExitSignals {
 public:
  ExitSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
    fd_ = ::signalfd(-1, &set_, SFD_NONBLOCK | SFD_CLOEXEC);
  }
  ~ExitSignals() {
    if (fd_ >= 0) {
      RemoveQueueSource(fd_);
      ::close(fd_);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  void Detach() {
    if (fd_ >= 0) RemoveQueueSource(fd_);
  }
  void Attach(CMainWnd* wnd) {
    if (fd_ < 0) return;
    AddQueueSource(fd_, nullptr, [this, wnd] {
      signalfd_siginfo info;
      while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        DebugOutputF("signal %u: the program ends\n", info.ssi_signo);
        wnd->ExitProgram();
      }
    });
  }

 private:
  sigset_t set_{};
  sigset_t old_{};
  int fd_ = -1;
};

void Complain(const char* text) {
  std::fprintf(stderr, "Mirel 26: %s\n", text);
  DebugOutputF("%s\n", text);
}

}  // namespace

void RegisterControlClasses() {
  RegisterProgramControls();
  CControlFactory::GetInstance()->RegistControl(L"CUpdateInfoListItemUI", &CreateUpdateInfoListItem);
  RegisterDeviceCoreControls();
  RegisterPageControls();
}

bool SetupSkinResources() {
  CPaintManagerUI::SetResourceType(1);
  CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + L"skin/");
  const bool loaded = CResourceManager::GetInstance()->LoadResource(L"res.xml");
  RegisterControlClasses();
  return loaded;
}

int RunApplication() {
  PrivateFonts fonts;
  ExitSignals signals;

  DebugOutputF("软件标示：%u\n", WM_ACTIVATE_INSTANCE);
  if (WM_ACTIVATE_INSTANCE < 0xC000 || WM_ACTIVATE_INSTANCE > 0xFFFF) return 0;

  SingleInstanceLock instance;
  switch (instance.TryAcquire(WideToUtf8String(kInstanceName))) {
    case SingleInstanceLock::Result::kHeldElsewhere: {
      // Another instance runs: it comes forward, this one ends.
      DWORD recipients = BSM_APPLICATIONS;
      BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, WM_ACTIVATE_INSTANCE, 0, 1);
      return 0;
    }
    case SingleInstanceLock::Result::kUnavailable:
      DebugOutput(L"single-instance lock unavailable: starting alone\n");
      break;
    case SingleInstanceLock::Result::kAcquired:
      break;
  }

  if (!dui::x11::InstallDisplayBackend()) {
    Complain("an X11 display is needed (DISPLAY is not set or cannot be opened)");
    return kExitNoDisplay;
  }
  dui::SetToolkitTextTranslator(
      [](const CDuiString& key) { return CResourceManager::GetInstance()->TranslateText(key); });

  auto finish = [](int status) {
    CResourceManager::GetInstance()->Release();
    dui::x11::ShutdownDisplayBackend();
    return status;
  };
  if (!SetupSkinResources()) {
    Complain("the skin's resource index skin/res.xml cannot be read");
    return finish(kExitNoSkin);
  }

  // Without hardware: the virtual devices QOVA_VIRTUAL_DEVICES names.
  sim::PlugFromEnvironment();
  StartPowerEvents();

  int status = 0;
  {
    auto wnd = std::make_unique<CMainWnd>();
    if (!wnd->Create(nullptr, kInstanceName, kMainWindowStyle, 0, 0, 0, 800, 572) ||
        !wnd->GetPaintManager().GetRoot()) {
      Complain("the skin has no main layout (XML_MAIN)");
      if (wnd->GetHWND()) DestroyWindow(wnd->GetHWND());
      status = kExitNoSkin;
    } else {
      wnd->CenterWindow();
      signals.Attach(wnd.get());
      CPaintManagerUI::MessageLoop();
      signals.Detach();  // the window object goes next
    }
  }
  StopPowerEvents();
  sim::VirtualDevices::Instance().UnplugAll();
  status = finish(status);
  FlushDebugOutput();
  return status;
}

}  // namespace qova::shell

// The settings window: the update list as the check fills it, the status
// area, closing, Alt+F4, and the language list.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LanguageHome.h"
#include "MainWndFixture.h"
#include "core/StringHelpers.h"
#include "pages/base/ZarvikUSBDevice.h"
#include "platform/base/Registry.h"
#include "platform/dui/menu/UIMenu.h"
#include "platform/hid/VirtualHid.h"
#include "platform/msg/MessageQueue.h"
#include "shell/SetWnd.h"
#include "shell/UpdateInfoListItem.h"
#include "sim/VirtualDevices.h"
#include "support/LocalHttpServer.h"
#include "support/ScratchDir.h"

namespace {

using qova::test::LocalHttpServer;
using qova::test::ScopedEnv;
using qova::test::ScratchDir;

// The language list and registry, with user and temporary folders of
// their own.
struct SetWndHome : qova::test::LanguageHome {
  ScopedEnv data{"XDG_DATA_HOME", scratch / "data"};
  ScopedEnv temp{"TMPDIR", scratch.path()};
};

class SetWndTest : public qova::test::MainWndFixture {
 protected:
  void SetUp() override {
    qova::hid::SetDefaultHidBackend(&qova::hid::GlobalVirtualHidBackend());
    qova::sim::VirtualDevices::Instance().UnplugAll();
    MainWndFixture::SetUp();
  }
  void TearDown() override {
    SetSetWndWatcher(nullptr);
    MainWndFixture::TearDown();
    qova::sim::VirtualDevices::Instance().UnplugAll();
    qova::hid::SetDefaultHidBackend(nullptr);
  }
  void SetServer(const LocalHttpServer& server) {
    qova::RegistryStore().SetString("SOFTWARE\\QOVA T318 Pro Device\\Update", "BaseUrl", server.Url("/api/"));
  }
  // Opens the window from the tray menu; `act` runs inside its modal loop
  // once the check has ended, then the window is closed unless it was.
  void OpenAndCheck(std::function<void(CSetWnd&)> act) {
    SetSetWndWatcher([act](CSetWnd& wnd) {
      wnd.SetCheckDoneCallback([&wnd, act] {
        act(wnd);
        if (::IsWindow(wnd.GetHWND())) Click(wnd, L"closebtn");
        // A window closed inside this task: the modal loop looks again
        // after its next message.
        ::PostMessageW(nullptr, WM_NULL, 0, 0);
      });
    });
    auto* cmd = new MenuCmd;
    std::wcscpy(cmd->szName, L"setwnd_menu");
    wnd_.SendMessage(WM_MENU_CLICK, reinterpret_cast<WPARAM>(cmd), 0);
    SetSetWndWatcher(nullptr);
  }
  static CControlUI* FindIn(CSetWnd& wnd, const wchar_t* name) { return wnd.GetPaintManager().FindControl(name); }
  static void Click(CSetWnd& wnd, const wchar_t* name) {
    TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = FindIn(wnd, name);
    wnd.OnClick(msg);
  }
  static std::wstring Text(CControlUI* c) { return c ? c->GetText().GetData() : L"<missing>"; }
  static std::wstring StatusText(CSetWnd& wnd) { return Text(FindIn(wnd, L"Update_Status_text")); }

  SetWndHome home_;
};

TEST_F(SetWndTest, WithoutDevicesOrServerTheApplicationAloneIsUnreachable) {
  int opened = 0;
  OpenAndCheck([&](CSetWnd& wnd) {
    ++opened;
    ASSERT_EQ(wnd.GetRowCount(), 1);
    CUpdateInfoListItemUI* row = wnd.RowAt(0);
    EXPECT_EQ(Text(wnd.GetPaintManager().FindSubControlByName(row, L"check_name_select")), L"AP");
    EXPECT_EQ(Text(wnd.GetPaintManager().FindSubControlByName(row, L"OldRev")), L"V1.0.0.0");
    EXPECT_EQ(row->GetState(), UPDATE_ROW_OK);
    EXPECT_EQ(wnd.GetUpdateStatus(), UPDATE_STATUS_NO_INFO);
    EXPECT_EQ(StatusText(wnd), L"无法获取更新信息");
    EXPECT_FALSE(FindIn(wnd, L"update_fw_and_ap")->IsVisible());
    // The language list: both names, the current one selected.
    auto* combo = dynamic_cast<CComboUI*>(FindIn(wnd, L"Language_combox_info"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(Text(combo->GetItemAt(1)), L"English");
    // Choosing English re-translates this window too.
    combo->SelectItem(1, false, false);
    TNotifyUI msg;
    msg.sType = L"itemselect";
    msg.pSender = combo;
    wnd.Notify(msg);
    EXPECT_EQ(StatusText(wnd), L"No update information");
  });
  EXPECT_EQ(wnd_.GetLanguageIndex(), 1);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(wnd_.m_hSetWnd, nullptr);
  // Nobody answered: no check date is stored.
  EXPECT_EQ(ScratchDir::Read(CSetWnd::UpdateTimeFile().ToUtf8()), "<missing>");
}

TEST_F(SetWndTest, AVirtualMouseIsOfferedItsUpdateAndTicked) {
  LocalHttpServer server;
  server.SetJsonReply(R"({"name":"MS","version":"0106","path":"http://example.invalid/ms.bin"})");
  SetServer(server);
  ASSERT_TRUE(qova::sim::VirtualDevices::Instance().Plug("mouse"));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto open = [&] { return !wnd_.MousePages().empty() && wnd_.MousePages()[0]->GetCommandChannel().IsOpen(); };
  while (!open() && std::chrono::steady_clock::now() < end) {
    qova::WaitForQueue(-1, 20);
    CPaintManagerUI::PumpMessages();
  }
  ASSERT_TRUE(open());
  OpenAndCheck([&](CSetWnd& wnd) {
    ASSERT_EQ(wnd.GetRowCount(), 2);
    CUpdateInfoListItemUI* mouse = wnd.RowAt(0);
    EXPECT_EQ(Text(wnd.GetPaintManager().FindSubControlByName(mouse, L"OldRev")), L"V0105");
    EXPECT_EQ(mouse->GetUpdateRev(), CDuiString(L"V0106"));
    EXPECT_EQ(mouse->GetState(), UPDATE_ROW_AVAILABLE);
    EXPECT_TRUE(mouse->IsItemChecked());
    EXPECT_EQ(CDuiString(mouse->GetUserData()), CDuiString(L"http://example.invalid/ms.bin"));
    EXPECT_EQ(wnd.RowAt(1)->GetState(), UPDATE_ROW_OK);
    EXPECT_EQ(wnd.GetUpdateStatus(), UPDATE_STATUS_AVAILABLE);
    EXPECT_TRUE(FindIn(wnd, L"update_fw_and_ap")->IsVisible());
    EXPECT_EQ(wnd.Records()[0].localFile.Right(7), CDuiString(L"/MS.exe"));
    // Confirmed: the row waits for download, which does not keep the window.
    Click(wnd, L"update_fw_and_ap");
    Click(wnd, L"update_OK_btn");
    EXPECT_EQ(mouse->GetState(), UPDATE_ROW_DOWNLOAD_WAIT);
  });
  EXPECT_EQ(wnd_.m_hSetWnd, nullptr);
  const std::string body = server.Requests().at(0).substr(server.Requests().at(0).find("\r\n\r\n") + 4);
  EXPECT_EQ(body, "app_key=VELMO_1_RM52T01A_MS_1&version=105");
}

TEST_F(SetWndTest, UpToDateShowsTheLastCheckDateAlsoAfterALanguageChange) {
  WriteJsonFile(CSetWnd::UpdateTimeFile(), [] {
    Json::Value doc;
    doc["updatelasttime"]["value"] = "2024-1-2";
    return doc;
  }());
  LocalHttpServer server;
  server.SetJsonReply(R"({"name":"AP","version":"1000","version_name":"V1.0.0.0"})");
  SetServer(server);
  int checked = 0;
  OpenAndCheck([&](CSetWnd& wnd) {
    EXPECT_EQ(wnd.GetUpdateStatus(), UPDATE_STATUS_LATEST);
    EXPECT_EQ(StatusText(wnd), L"已是最新版本，上次检查：2024-1-2");
    // The owner hears of it again with the new language.
    FindIn(wnd, L"Update_Status_text")->SetText(L"stale");
    ::SendMessageW(wnd_.GetHWND(), WM_LANGUAGE_CHANGED, 1, 0);
    EXPECT_EQ(StatusText(wnd), L"Up to date. Last checked: 2024-1-2");
    ++checked;
  });
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(wnd_.GetLanguageIndex(), 1);
  // The server answered: today is stored.
  const Json::Value doc = ReadJsonFile(CSetWnd::UpdateTimeFile());
  EXPECT_EQ(doc["updatelasttime"]["value"].asString(), CSetWnd::TodayText().ToUtf8());
}

TEST_F(SetWndTest, OnlyADownloadOrUpdateInProgressKeepsTheWindowOpen) {
  for (int state : {3, 4, 5, 6, 7, 8}) {
    bool stayed = false;
    OpenAndCheck([&](CSetWnd& wnd) {
      wnd.RowAt(0)->SetState(state);
      wnd.SendMessage(WM_CLOSE, 0, 0);
      stayed = ::IsWindow(wnd.GetHWND());
      if (stayed) wnd.RowAt(0)->SetState(UPDATE_ROW_OK);
    });
    EXPECT_EQ(stayed, state >= 4 && state <= 6) << state;
  }
}

TEST_F(SetWndTest, AHangingServerIsStoppedWhenTheWindowCloses) {
  LocalHttpServer server;
  server.SetHang(true);
  SetServer(server);
  // Once the request has reached the server, the window is closed.
  std::thread closer;
  SetSetWndWatcher([&](CSetWnd& wnd) {
    const HWND hwnd = wnd.GetHWND();
    closer = std::thread([&server, &wnd, hwnd] {
      while (server.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      qova::PostTask(hwnd, [&wnd] {
        EXPECT_EQ(wnd.GetUpdateStatus(), UPDATE_STATUS_CHECKING);
        Click(wnd, L"closebtn");
      });
    });
  });
  const auto start = std::chrono::steady_clock::now();
  wnd_.OpenSetWnd(true);
  closer.join();
  // The thread ends by itself, at once: its request was aborted, not left
  // to its 30 s time-out.
  qova::WorkerThread::JoinLateThreads();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(SetWndTest, AltF4EndsTheProgramInOrder) {
  SetSetWndWatcher([&](CSetWnd& wnd) {
    qova::PostTask(wnd.GetHWND(), [&wnd] { wnd.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); });
  });
  wnd_.OpenSetWnd(false);
  CPaintManagerUI::PumpMessages();
  EXPECT_EQ(wnd_.m_hSetWnd, nullptr);
  EXPECT_EQ(wnd_.GetHWND(), nullptr);
}

TEST(UpdateInfoListItem, StateSetsTheLookOnce) {
  qova::test::ShellSkin skin;
  qova::shell::RegisterControlClasses();
  CPaintManagerUI pm;
  CDialogBuilder builder;
  auto* row = dynamic_cast<CUpdateInfoListItemUI*>(builder.Create(kUpdateRowLayout, nullptr, nullptr, &pm, nullptr));
  ASSERT_NE(row, nullptr);
  auto* check = dynamic_cast<COptionUI*>(pm.FindSubControlByName(row, L"check_name_select"));
  CControlUI* status = pm.FindSubControlByName(row, L"update_status_text");
  CControlUI* ing = pm.FindSubControlByName(row, L"update_status_ing");
  CControlUI* value = pm.FindSubControlByName(row, L"update_progress_value");
  ASSERT_TRUE(check && status && ing && value);
  row->SetState(UPDATE_ROW_OK);
  EXPECT_EQ(status->GetText(), CDuiString(L"已是最新"));
  EXPECT_FALSE(check->IsEnabled());
  EXPECT_EQ(check->GetTextColor(), 0xFFFFFFFFu);
  EXPECT_EQ(check->GetDisabledTextColor(), 0xFF666666u);
  status->SetText(L"touched");
  row->SetState(UPDATE_ROW_OK);  // the same state changes nothing
  EXPECT_EQ(status->GetText(), CDuiString(L"touched"));
  row->SetState(UPDATE_ROW_DOWNLOADING);
  EXPECT_TRUE(ing->IsVisible());
  EXPECT_EQ(check->GetTextColor(), 0xFF0099FFu);
  row->SetProgress(42);
  EXPECT_EQ(value->GetText(), CDuiString(L"42%"));
  row->ShowUpdating(false);
  EXPECT_FALSE(value->IsVisible());
  EXPECT_EQ(value->GetText(), CDuiString(L"0%"));
  row->SetState(9);
  EXPECT_EQ(row->GetState(), 9);
  EXPECT_FALSE(ing->IsVisible());
  row->SetUpdateRev(L"");
  EXPECT_FALSE(pm.FindSubControlByName(row, L"updateRev")->IsVisible());
  row->SetUpdateRev(L"V2");
  EXPECT_TRUE(pm.FindSubControlByName(row, L"updateRev")->IsVisible());
  delete row;

  // Without "update_status_ing" the working mark does nothing, not even
  // the percentage's reset.
  auto* bare = dynamic_cast<CUpdateInfoListItemUI*>(builder.Create(
      L"<CUpdateInfoListItemUI><Label name=\"update_progress_value\"/></CUpdateInfoListItemUI>", nullptr, nullptr,
      &pm, nullptr));
  ASSERT_NE(bare, nullptr);
  bare->SetProgress(42);
  bare->ShowUpdating(false);
  EXPECT_EQ(pm.FindSubControlByName(bare, L"update_progress_value")->GetText(), CDuiString(L"42%"));
  delete bare;
}

}  // namespace

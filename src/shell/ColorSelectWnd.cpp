#include "shell/ColorSelectWnd.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/MainWindowMessages.h"
#include "core/StringHelpers.h"
#include "platform/base/Paths.h"
#include "platform/dui/UIlib.h"
#include "platform/msg/MessageQueue.h"
#include "shell/MainWnd.h"
#include "shell/MouseSettingsHandlers.h"

namespace {

constexpr int kSlotCount = 20;
const char kFileName[] = "color_option_info.config";
const wchar_t kSevenColorImage[] = L"common/base1.png";

ColorDialogWatcher& Watcher() {
  static ColorDialogWatcher watcher;
  return watcher;
}

CDuiString SlotName(const wchar_t* prefix, int i) {
  CDuiString name;
  name.Format(L"%ls%d", prefix, i);
  return name;
}

// An edit's number, clamped to 0..255; the edit shows the clamped value
// when it had to change.
int ReadChannel(CControlUI* edit) {
  if (!edit) return 0;
  const std::string text = edit->GetText().ToUtf8();
  long value = text.empty() ? 0 : std::strtol(text.c_str(), nullptr, 10);
  const long clamped = value < 0 ? 0 : (value > 255 ? 255 : value);
  if (text.empty() || clamped != value) {
    CDuiString shown;
    shown.Format(L"%ld", clamped);
    edit->SetText(shown);
  }
  return static_cast<int>(clamped);
}

Json::Value ReadSettings() {
  Json::Value doc = ReadJsonFile(CColorSelectWnd::UserFile());
  return doc.isObject() ? doc : Json::Value();
}

}  // namespace

void SetColorDialogWatcher(ColorDialogWatcher watcher) { Watcher() = std::move(watcher); }

CDuiString CColorSelectWnd::UserFile() {
  std::string dir = qova::JoinPath(qova::LocalAppDataDir(), "QOVA T318 Pro Device");
  qova::EnsureDirectory(dir);
  return CDuiString::FromUtf8(qova::JoinPath(dir, kFileName));
}

CDuiString CColorSelectWnd::DefaultFile() {
  return CDuiString::FromUtf8(qova::JoinPath(qova::JoinPath(qova::ExecutableDir(), "DefaultData"), kFileName));
}

void CColorSelectWnd::InitWindow() {
  m_caption.FindIn(m_pm);
  m_palette = dynamic_cast<CColorPaletteUI*>(Find(L"Pallet"));
}

void CColorSelectWnd::SetDPI(int dpi) {
  if (dpi == m_dpi) return;
  m_dpi = AcceptedSecondaryDpi(dpi, L"SET_WND DPI SET ERROR");
  m_pm.SetDPI(m_dpi);
}

void CColorSelectWnd::ShowEdits(DWORD color) {
  const int parts[3] = {static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                        static_cast<int>(color & 0xFF)};
  const wchar_t* names[3] = {L"color_edit_r", L"color_edit_g", L"color_edit_b"};
  for (int i = 0; i < 3; ++i) {
    if (CControlUI* edit = Find(names[i])) {
      CDuiString text;
      text.Format(L"%d", parts[i]);
      edit->SetText(text);
    }
  }
}

void CColorSelectWnd::SetColor(DWORD color) {
  m_color = color;
  if (CControlUI* show = Find(L"color_show_btn")) {
    show->SetBkImage(L"");
    show->SetBkColor(color);
  }
  if (m_palette) m_palette->SetSelectColor(color);
  ShowEdits(color);
}

void CColorSelectWnd::Enable7Color(int flag) {
  auto* seven = dynamic_cast<COptionUI*>(Find(L"7color"));
  CControlUI* layout = Find(L"7color_layout");
  if (seven) seven->SetEnabled(flag != 0);
  if (layout) layout->SetVisible(flag != 0);
  if (!flag && seven) seven->Selected(false, false);
}

void CColorSelectWnd::Set7Color(int flag) {
  m_sevenColor = flag;
  if (auto* seven = dynamic_cast<COptionUI*>(Find(L"7color"))) seven->Selected(flag != 0, false);
  if (CControlUI* show = Find(L"color_show_btn")) show->SetBkImage(flag ? kSevenColorImage : L"");
}

void CColorSelectWnd::OnWindowInit() {
  // A missing or unreadable file is replaced from the defaults.
  if (ReadSettings().isNull()) {
    Json::Value defaults = ReadJsonFile(DefaultFile());
    if (defaults.isObject()) WriteJsonFile(UserFile(), defaults);
  }
  SetColor(m_color);
  Set7Color(m_sevenColor);
  LoadPresetColors();
  LoadCollectedColors();
}

void CColorSelectWnd::LoadPresetColors() {
  const Json::Value doc = ReadSettings();
  if (doc.isNull()) return;
  const Json::Value& item = doc["coloroptioninfo"]["palletDialogcoloroption_selectitem"];
  if (item.isIntegral()) m_selectedPreset = item.asInt();
}

void CColorSelectWnd::LoadCollectedColors() {
  const Json::Value doc = ReadSettings();
  if (doc.isNull()) return;
  const Json::Value& info = doc["coloroptioninfo"];
  const Json::Value& slots = info["palletDialogcollectcoloroption"];
  for (int i = 0; i < kSlotCount && slots.isArray() && i < static_cast<int>(slots.size()); ++i) {
    const Json::Value& entry = slots[static_cast<Json::ArrayIndex>(i)];
    if (!entry.isObject() || !entry["color"].isString()) continue;
    auto* option = dynamic_cast<COptionUI*>(Find(SlotName(L"collect_color_option_", i)));
    if (!option) continue;
    option->SetBkColor(0xFFFFFFFF);
    option->SetSelectedBkColor(0xFFFFFFFF);
    const CDuiString userData = Utf8ToWide(entry["UserData"].isString() ? entry["UserData"].asString() : "");
    option->SetUserData(userData);
    if (userData.CompareNoCase(L"1") == 0) {
      const DWORD color = static_cast<DWORD>(std::strtoul(entry["color"].asCString(), nullptr, 16));
      option->SetBkColor(color);
      option->SetSelectedBkColor(color);
      option->SetBorderSize(0);
    }
  }
  if (info.isMember("palletDialogcollectcoloroption_selectitem")) m_selectedCollected = -1;
}

void CColorSelectWnd::SavePresetColors() {
  Json::Value doc = ReadSettings();
  if (doc.isNull()) doc = Json::Value(Json::objectValue);
  Json::Value& info = doc["coloroptioninfo"];
  for (int i = 0; i < kSlotCount; ++i) {
    CControlUI* option = Find(SlotName(L"color_option_", i));
    if (!option) continue;
    info["palletDialogcoloroption"][static_cast<Json::ArrayIndex>(i)]["color"] = ToHex8(option->GetBkColor());
  }
  info["palletDialogcoloroption_selectitem"] = m_selectedPreset;
  WriteJsonFile(UserFile(), doc);
}

void CColorSelectWnd::SaveCollectedColors() {
  Json::Value doc = ReadSettings();
  if (doc.isNull()) doc = Json::Value(Json::objectValue);
  Json::Value& info = doc["coloroptioninfo"];
  for (int i = 0; i < kSlotCount; ++i) {
    CControlUI* option = Find(SlotName(L"collect_color_option_", i));
    if (!option) continue;
    Json::Value& entry = info["palletDialogcollectcoloroption"][static_cast<Json::ArrayIndex>(i)];
    entry["color"] = ToHex8(option->GetBkColor());
    entry["UserData"] = option->GetUserData().ToUtf8();
  }
  info["palletDialogcollectcoloroption_selectitem"] = m_selectedCollected;
  WriteJsonFile(UserFile(), doc);
}

void CColorSelectWnd::ShowChosenColor() {
  auto* slot = dynamic_cast<COptionUI*>(Find(SlotName(L"collect_color_option_", m_selectedCollected)));
  if (m_selectedCollected >= 0 && slot && slot->IsSelected()) {
    slot->SetBkColor(m_color);
    slot->SetSelectedBkColor(m_color);
    slot->SetUserData(L"1");
    slot->SetBorderSize(0);
    SaveCollectedColors();
  }
  if (CControlUI* show = Find(L"color_show_btn")) show->SetBkColor(m_color);
  Set7Color(0);
}

void CColorSelectWnd::OnSelectChanged(CControlUI* sender) {
  CDuiString name = sender->GetName();
  name.MakeLower();
  CDuiString prefix;
  int n = 0;
  if (!SplitNameNumber(name, prefix, n)) return;
  if (prefix == L"color_option_") {
    m_selectedPreset = n;
    SavePresetColors();
    m_color = sender->GetBkColor();
    if (m_palette) m_palette->SetSelectColor(m_color);
    ShowChosenColor();
    ShowEdits(m_color);
  } else if (prefix == L"collect_color_option_") {
    m_selectedCollected = n;
    if (sender->GetUserData() != L"1") return;
    SaveCollectedColors();
    const DWORD color = sender->GetBkColor();
    if (CControlUI* show = Find(L"color_show_btn")) show->SetBkColor(color);
    Set7Color(0);
    if (m_palette) m_palette->SetSelectColor(color);
    ShowEdits(color);
  }
}

void CColorSelectWnd::OnEditKillFocus() {
  const int r = ReadChannel(Find(L"color_edit_r"));
  const int g = ReadChannel(Find(L"color_edit_g"));
  const int b = ReadChannel(Find(L"color_edit_b"));
  m_color = 0xFF000000u | static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | static_cast<DWORD>(b);
  if (m_palette) m_palette->SetSelectColor(m_color);
  ShowChosenColor();
}

void CColorSelectWnd::Notify(TNotifyUI& msg) {
  CControlUI* sender = msg.pSender;
  const CDuiString name = sender ? sender->GetName() : CDuiString();
  if (msg.sType == L"colorchanged" && sender && sender == m_palette) {
    m_color = m_palette->GetSelectColor();
    ShowChosenColor();
    ShowEdits(m_color);
  } else if (msg.sType == L"windowinit") {
    OnWindowInit();
  } else if (msg.sType == L"selectchanged" && sender) {
    OnSelectChanged(sender);
  } else if (msg.sType == L"killfocus" &&
             (name == L"color_edit_r" || name == L"color_edit_g" || name == L"color_edit_b")) {
    OnEditKillFocus();
  } else if (msg.sType == L"checkclick" && name == L"7color") {
    auto* seven = dynamic_cast<COptionUI*>(sender);
    m_sevenColor = seven && seven->IsSelected() ? 1 : 0;
    if (CControlUI* show = Find(L"color_show_btn")) show->SetBkImage(m_sevenColor ? kSevenColorImage : L"");
  }
  WindowImplBase::Notify(msg);
}

void CColorSelectWnd::OnClick(TNotifyUI& msg) {
  CControlUI* sender = msg.pSender;
  if (!sender) return;
  if (sender == m_caption.close || sender == m_caption.later) {
    Close(0);
  } else if (sender == m_caption.min) {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (sender == m_caption.max) {
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (sender == m_caption.restore) {
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  } else if (sender->GetName() == L"okbtn") {
    if (!m_palette) {
      Close(2);
      return;
    }
    CControlUI* show = Find(L"color_show_btn");
    m_color = show ? show->GetBkColor() : 0;
    Close(1);
  }
}

std::optional<DWORD> ShowColorDialog(HWND owner, int dpi, DWORD argb, bool allow7Color, HWND* handle,
                                     bool* exitRequested) {
  CColorSelectWnd dialog;
  if (!dialog.Create(owner, L"PalletDialog", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 572))
    return std::nullopt;
  dialog.SetDPI(dpi);
  dialog.SetColor(argb);
  dialog.Enable7Color(allow7Color ? 1 : 0);
  dialog.CenterWindow();
  if (handle) *handle = dialog.GetHWND();
  if (Watcher()) Watcher()(dialog);
  const UINT result = dialog.ShowModal();
  if (handle) *handle = nullptr;
  if (exitRequested) *exitRequested = dialog.ExitRequested();
  if (result != 1) return std::nullopt;
  return dialog.GetColor();
}

void CMainWnd::InstallColorPicker() {
  SetColorPicker([this](HWND owner, DWORD argb, bool allow7Color) -> std::optional<DWORD> {
    bool exitRequested = false;
    std::optional<DWORD> chosen = ShowColorDialog(owner ? owner : m_hWnd, m_nDpi, argb, allow7Color, &m_hColorWnd,
                                                  &exitRequested);
    // Alt+F4 ends the program once the caller is done with the dialog.
    if (exitRequested) qova::PostTask(m_hWnd, [this] { ExitProgram(); });
    return chosen;
  });
}

#include "shell/MusicWnd.h"

#include <utility>

#include "core/MainWindowMessages.h"
#include "platform/base/DebugLog.h"
#include "platform/dui/UIlib.h"

namespace {

MusicWndWatcher& Watcher() {
  static MusicWndWatcher watcher;
  return watcher;
}

// A style's name when its box is left empty.
const wchar_t* const kDefaultStyleNames[4] = {L"第一组", L"第二组", L"第三组", L"第四组"};
const wchar_t* const kSliderNames[3] = {L"audio_r_slider", L"audio_g_slider", L"audio_b_slider"};
constexpr int kLevelMax = 9;

CDuiString Numbered(const wchar_t* prefix, int n) {
  CDuiString name;
  name.Format(L"%ls%d", prefix, n);
  return name;
}

// "prefix1" .. "prefix4" (without case) as 0-3, else -1.
int StyleOfName(const CDuiString& name, const wchar_t* prefix) {
  for (int i = 0; i < 4; ++i)
    if (name.CompareNoCase(Numbered(prefix, i + 1)) == 0) return i;
  return -1;
}

}  // namespace

void SetMusicWndWatcher(MusicWndWatcher watcher) { Watcher() = std::move(watcher); }

void MusicWnd::SetDPI(int dpi) {
  if (dpi == m_nDpi) return;
  m_nDpi = AcceptedSecondaryDpi(dpi, L"SET_WND DPI SET ERROR");
  m_pm.SetDPI(m_nDpi);
}

void MusicWnd::InitWindow() { m_caption.FindIn(m_pm); }

COptionUI* MusicWnd::StyleOption(int style) {
  if (!m_pStyleOptions[style])
    m_pStyleOptions[style] = dynamic_cast<COptionUI*>(m_pm.FindControl(Numbered(L"audio_select_tab", style + 1)));
  if (!m_pStyleOptions[style]) DebugOutput(L"GetAudioLightInfo control is NULL");
  return m_pStyleOptions[style];
}

CSliderUI* MusicWnd::ColorSlider(int component) {
  if (!m_pSliders[component]) m_pSliders[component] = dynamic_cast<CSliderUI*>(m_pm.FindControl(kSliderNames[component]));
  if (!m_pSliders[component]) DebugOutput(L"GetAudioLightInfo control is NULL");
  return m_pSliders[component];
}

int MusicWnd::GetSelectedGroup() {
  for (int i = 0; i < 4; ++i) {
    COptionUI* option = StyleOption(i);
    if (!option) return 0;
    if (option->IsSelected()) return i;
  }
  return 0;
}

void MusicWnd::SetSliders(int red, int green, int blue) {
  const int values[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c)
    if (CSliderUI* slider = ColorSlider(c)) slider->SetValue(values[c]);
}

void MusicWnd::OnWindowInit() {
  for (int c = 0; c < 3; ++c) {
    if (CSliderUI* slider = ColorSlider(c)) {
      slider->SetMinValue(0);
      slider->SetMaxValue(kLevelMax);
    }
  }
  const int style = m_info.selectedStyle >= 0 && m_info.selectedStyle <= 3 ? m_info.selectedStyle : 0;
  if (COptionUI* option = StyleOption(style)) option->Selected(true, true);
  const std::uint8_t* rgb = m_info.colors[style];
  SetSliders(rgb[0], rgb[1], rgb[2]);
  for (int i = 0; i < 4; ++i)
    if (CControlUI* box = m_pm.FindControl(Numbered(L"audio_edit_name", i + 1))) box->SetText(m_info.styleNames[i]);
}

void MusicWnd::OnSelectChanged(TNotifyUI& msg) {
  const int style = StyleOfName(msg.pSender->GetName(), L"audio_select_tab");
  if (style < 0) return;
  m_info.selectedStyle = style;
  const std::uint8_t* rgb = m_info.colors[style];
  SetSliders(rgb[0], rgb[1], rgb[2]);
}

void MusicWnd::OnValueChanged(TNotifyUI& msg) {
  const CDuiString name = msg.pSender->GetName();
  for (int c = 0; c < 3; ++c) {
    if (name != kSliderNames[c]) continue;
    auto* slider = dynamic_cast<CSliderUI*>(msg.pSender);
    if (!slider) return;
    const int value = slider->GetValue();
    m_info.colors[GetSelectedGroup()][c] = static_cast<std::uint8_t>(value < 0 ? 0 : value > kLevelMax ? kLevelMax : value);
    return;
  }
}

void MusicWnd::OnNameKillFocus(int style) {
  CControlUI* box = m_pm.FindControl(Numbered(L"audio_edit_name", style + 1));
  if (!box) return;
  if (box->GetText().IsEmpty()) box->SetText(kDefaultStyleNames[style]);
  m_info.styleNames[style] = box->GetText();
}

void MusicWnd::Notify(TNotifyUI& msg) {
  if (msg.pSender) {
    if (msg.sType == L"windowinit") {
      OnWindowInit();
    } else if (msg.sType == L"selectchanged") {
      OnSelectChanged(msg);
    } else if (msg.sType == L"valuechanged") {
      OnValueChanged(msg);
    } else if (msg.sType == L"killfocus") {
      const int style = StyleOfName(msg.pSender->GetName(), L"audio_edit_name");
      if (style >= 0) OnNameKillFocus(style);
    }
  }
  WindowImplBase::Notify(msg);
}

void MusicWnd::OnClick(TNotifyUI& msg) {
  const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
  if (msg.pSender && msg.pSender == m_caption.close) Close(0);
  else if (name == L"okbtn") Close(1);
}

void CMainWnd::OpenMusicWnd() {
  if (m_hMusicWnd) return;
  MusicWnd music;
  if (!music.Create(m_hWnd, L"  ", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 369, 276)) return;
  music.SetDPI(m_nDpi);
  const AudioLightInfo styles = LoadAudioLightInfo();
  m_hMusicWnd = music.GetHWND();
  music.SetAudioLightInfo(styles);
  music.CenterWindow();
  if (Watcher()) Watcher()(music);
  const UINT result = music.ShowModal();
  if (result == 1) {
    const AudioLightInfo edited = music.GetAudioLightInfo();
    SendAudioLightColor(edited);
    SaveAudioLightInfo(edited);
    SaveAudioFile();
  }
  m_hMusicWnd = nullptr;
  if (music.ExitRequested()) ExitProgram();
}

#pragma once
// The music lighting window ("music.xml"): the four music styles of the
// music-reactive lighting, which one is used, their names and their colours
// as three levels 0-9. Opened modal by CMainWnd::OpenMusicWnd, which stores
// what the user confirms.
#include <functional>

#include "platform/dui/UIlib.h"
#include "shell/MainWnd.h"
#include "shell/SecondaryWnd.h"

class MusicWnd : public CSecondaryWnd {
 public:
  // 48, 72, 96, 120, 144, 168 or 192; anything else is 96.
  void SetDPI(int dpi);
  int GetDPI() const { return m_nDpi; }
  void SetAudioLightInfo(const AudioLightInfo& info) { m_info = info; }
  AudioLightInfo GetAudioLightInfo() const { return m_info; }
  // The style whose option is selected (0 when none is or an option is
  // missing).
  int GetSelectedGroup();
  void SetSliders(int red, int green, int blue);
  void Notify(TNotifyUI& msg) override;
  void OnClick(TNotifyUI& msg) override;

 protected:
  LPCTSTR GetWindowClassName() const override { return L"MusicWnd"; }
  CDuiString GetSkinFile() override { return L"music.xml"; }
  void OnFinalMessage(HWND) override {}
  void InitWindow() override;

 private:
  void OnWindowInit();
  void OnSelectChanged(TNotifyUI& msg);
  void OnValueChanged(TNotifyUI& msg);
  void OnNameKillFocus(int style);
  COptionUI* StyleOption(int style);
  CSliderUI* ColorSlider(int component);

  int m_nDpi = 96;
  AudioLightInfo m_info;
  COptionUI* m_pStyleOptions[4] = {};
  CSliderUI* m_pSliders[3] = {};
};

// Test and automation seam: sees each music window just before its modal
// loop runs. nullptr removes it.
using MusicWndWatcher = std::function<void(MusicWnd& wnd)>;
void SetMusicWndWatcher(MusicWndWatcher watcher);

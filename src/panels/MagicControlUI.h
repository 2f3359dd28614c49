#pragma once
// CMagicControlUI: the headset's voice effects: an enable option and four
// effect options. It only shows and returns values.
#include "panels/PanelControlLookup.h"
#include "platform/dui/UIlib.h"

class CMagicControlUI : public CHorizontalLayoutUI {
 public:
  DECLARE_DUICONTROL(CMagicControlUI)

  static constexpr int kMagicTypeCount = 4;  // "magic_option_1" .. "_4"

  CMagicControlUI();
  ~CMagicControlUI() override;

  void SetDeviceType(int kind) { m_nDeviceKind = kind; }
  int GetDeviceType() const { return m_nDeviceKind; }

  void EnableMagicOptions(bool enable);
  // Sets "magic_enable_option" and enables the effect options to match;
  // without the option nothing changes.
  void SetMagicEnable(bool enable);
  bool IsMagicEnabled();
  // Clears options 1-4, then selects n when it is one of them.
  void SelectMagicType(int n);
  // The selected effect, 0 when none is.
  int GetMagicType();

 private:
  int m_nDeviceKind = 0;
  qova::panels::PanelLookup m_lookup{"CMagicControlUI"};
  COptionUI* m_pEnable = nullptr;
  CControlUI* m_pOptionLayout = nullptr;
};

CControlUI* CreateMagicControl();

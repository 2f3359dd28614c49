#pragma once
// CRedioMacroButtonUI: a button that pulses a picture while a recording runs
// (the picture's fade swings between 80 and 255 every 50 ms).
#include "platform/dui/UIButton.h"
#include "platform/dui/UIDlgBuilder.h"

class CRedioMacroButtonUI : public CButtonUI {
  DECLARE_DUICONTROL(CRedioMacroButtonUI)
 public:
  static constexpr UINT kPulseTimer = 100;
  static constexpr UINT kPulseMs = 50;

  CRedioMacroButtonUI();
  ~CRedioMacroButtonUI() override;

  LPCTSTR GetClass() const override;  // "RedioMacroButton"
  void DoInit() override;
  void DoEvent(TEventUI& event) override;
  // "redioimage" (any letter case); the rest is the button's.
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

  const CDuiString& GetRedioImage() const { return m_sRedioImage; }
  // Starts the pulse; stopping it gives the button its own normal image back.
  void StartPulse();
  void StopPulse();
  bool IsPulsing() const { return m_nRunning != 0; }
  int GetFade() const { return m_nFade; }

 private:
  void PulseStep();

  CDuiString m_sRedioImage;
  CDuiString m_sSavedNormalImage;
  int m_nFade = 255;
  int m_nRising = 0;
  int m_nRunning = 0;
};

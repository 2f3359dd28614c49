#pragma once
// CDeviceKeyButtonUI: one key or button of a device picture. Over its button
// images it draws the LED colour the device shows for the key (the light
// overlay) and a marker for a remapped key; it reports double clicks and keeps
// whether the selection band of its panel covers it.
#include "panels/ZarvikUSBDeviceLinks.h"
#include "platform/dui/UIButton.h"
#include "platform/dui/UIDlgBuilder.h"

// The device pages reach the overlay and the band flag through
// ILightOverlayTarget (GetInterface(kLightOverlayTargetInterface)).
class CDeviceKeyButtonUI : public CButtonUI, public ILightOverlayTarget {
  DECLARE_DUICONTROL(CDeviceKeyButtonUI)
 public:
  CDeviceKeyButtonUI();
  ~CDeviceKeyButtonUI() override;

  LPCTSTR GetClass() const override;  // "DeviceKeyButton"
  void* GetInterface(LPCTSTR pstrName) override;
  void DoInit() override;
  void DoEvent(TEventUI& event) override;
  // "lightimage" and "keysetimage" (any letter case); the rest is the button's.
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintStatusImage(HDC hDC) override;

  // The overlay: `colour` packed as the lighting engine packs it
  // (qova::light::PackOverlayColor: red | blue << 8 | green << 16), `value`
  // the LED level 0-255. Stored only: the caller repaints.
  void SetLightOverlay(DWORD colour, int value, bool on) override;
  DWORD GetOverlayColor() const { return m_dwOverlayColor; }
  int GetOverlayValue() const { return m_nOverlayValue; }
  bool IsLightOverlayOn() const { return m_bOverlayOn != 0; }
  // The overlay colour as the drawing layer takes it (0xFFRRGGBB).
  DWORD GetOverlayArgb() const;

  // Non-zero hides the remapped-key marker; repaints only on a change.
  void SetKeySetImageHidden(int hidden);
  int GetKeySetImageHidden() const { return m_nKeySetImageHidden; }

  void SetBandSelected(int selected);
  int IsBandSelected() const override { return m_nBandSelected; }

  // The button's own visible flag (not its parents'). The mouse page asks
  // for it as its state flag.
  BYTE GetVisibleFlag() const { return GetVisibleOwn() ? 1 : 0; }
  BYTE GetStateFlag() const { return GetVisibleFlag(); }

  const CDuiString& GetLightImage() const { return m_sLightImage; }
  const CDuiString& GetKeySetImage() const { return m_sKeySetImage; }

 private:
  CDuiString m_sLightImage;
  CDuiString m_sKeySetImage;
  int m_nKeySetImageHidden = 1;
  BYTE m_bOverlayOn = 0;
  DWORD m_dwOverlayColor = 255;
  int m_nOverlayValue = 200;
  int m_nBandSelected = 0;
};

#pragma once
// CSelectPanelUI: the vertical layout that holds the key buttons of a device
// picture. Dragging the pointer across it selects every key button the
// dragged rectangle touches (and clears the others), then sends
// "click_select_end". It draws no frame while dragging.
#include "platform/dui/UIContainer.h"
#include "platform/dui/UIDlgBuilder.h"

// The notification the panel sends after a drag.
#define DUI_MSGTYPE_SELECTEND L"click_select_end"

class CSelectPanelUI : public CVerticalLayoutUI {
  DECLARE_DUICONTROL(CSelectPanelUI)
 public:
  CSelectPanelUI();
  ~CSelectPanelUI() override;

  LPCTSTR GetClass() const override;  // "SelectPanel"
  void DoEvent(TEventUI& event) override;

  // The band of the last (or current) drag: left and top are the smaller
  // coordinates of its two corners.
  RECT GetBandRect() const { return m_rcBand; }
  bool IsBanding() const { return m_bBanding != 0; }

 private:
  void EndBand();

  POINT m_ptStart{};
  POINT m_ptCurrent{};
  int m_nPressed = 0;
  BYTE m_bBanding = 0;
  RECT m_rcBand{};
};

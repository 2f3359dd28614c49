#pragma once
// CCloudShareListItemUI: a list row that marks itself with a one-pixel frame
// while the pointer is over it and reports activation ("itemactivate") and
// context-menu requests ("menu").
#include "platform/dui/UIDlgBuilder.h"
#include "platform/dui/UIList.h"
#include "platform/dui/UIManager.h"

class CCloudShareListItemUI : public CListContainerElementUI {
 public:
  CCloudShareListItemUI();
  ~CCloudShareListItemUI() override;

  LPCTSTR GetClass() const override;  // "CloudShareListItemUI"
  void* GetInterface(LPCTSTR pstrName) override;
  bool Activate() override;
  void DoEvent(TEventUI& event) override;
  void DrawItemBk(HDC hDC, const RECT& rcItem) override;

  bool IsHot() const { return (m_uButtonState & UISTATE_HOT) != 0; }
  // The frame's colour: the owner list's item line colour, else its
  // selected-row background.
  DWORD GetHoverFrameColor() const;
};

// The factory the control factory holds for the row.
CControlUI* CreateCloudShareListItem();

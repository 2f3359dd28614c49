#pragma once
// CComboEditContainerElementUI: a list row that builds its content from its
// own layout ("text1", "text2", "delay_edit") and handles selection, Enter
// and clicks like a list row with multiple selection ("return",
// "itemclick", "timer", "menu").
#include "platform/dui/UIDlgBuilder.h"
#include "platform/dui/UIList.h"
#include "platform/dui/UIManager.h"

// The layout of the row's content.
#define COMBO_EDIT_ELEMENT_XML L"XML\\CustomControlXML\\ComboEditElementItem.xml"

class CComboEditContainerElementUI : public CListContainerElementUI, public INotifyUI {
 public:
  CComboEditContainerElementUI();
  ~CComboEditContainerElementUI() override;

  LPCTSTR GetClass() const override;  // "ComboEditContainerElement"
  void* GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;
  void DoInit() override;
  void DoEvent(TEventUI& event) override;
  // "normalimage", "hotimage" and "selectedimage" are ignored; every other
  // attribute is the container's.
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintStatusImage(HDC hDC) override;

  // Marks the row on "selectchanged" from any control and on "return" from
  // its delay edit (for a window that registers the row as a notifier).
  void Notify(TNotifyUI& msg) override;
  bool IsMarked() const { return m_bMarked; }
  void ClearMark() { m_bMarked = false; }

  CControlUI* GetText1() const { return m_pText1; }
  CControlUI* GetText2() const { return m_pText2; }
  CControlUI* GetDelayEdit() const { return m_pDelayEdit; }

 private:
  void SetHot(const TEventUI& event);

  CControlUI* m_pText1 = nullptr;
  CControlUI* m_pText2 = nullptr;
  CControlUI* m_pDelayEdit = nullptr;
  bool m_bMarked = false;
};

// The factory the control factory holds for the row.
CControlUI* CreateComboEditContainerElement();

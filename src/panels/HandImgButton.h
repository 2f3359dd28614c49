#pragma once
// CHandImgButtonUI: a button that draws a picture over its status images
// (a skin picture or a file of the user's) and can carry a delete badge.
//
// CHandImgSelectButtonUI: a picture viewport. It shows the part of a picture
// that fits the control and lets the user drag the picture about inside it.
//
// Both report the pointer entering and leaving ("msenter", "msleave", which
// the paint manager sends for the control under the pointer).
#include "panels/HandImgPicture.h"
#include "platform/dui/UIButton.h"
#include "platform/dui/UIDlgBuilder.h"

// The notification of the delete badge.
#define DUI_MSGTYPE_HANDDELETE L"click_handdelete"

class CHandImgButtonUI : public CButtonUI {
  DECLARE_DUICONTROL(CHandImgButtonUI)
 public:
  CHandImgButtonUI();
  ~CHandImgButtonUI() override;

  LPCTSTR GetClass() const override;  // "HandImgButton"
  void DoEvent(TEventUI& event) override;
  // "handimage", "deletenormalimage", "deletehotimage", "deletebadge"
  // (any letter case); the rest is the button's.
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintStatusImage(HDC hDC) override;

  const CDuiString& GetHandImage() const { return m_sHandImage; }
  void SetHandImage(LPCTSTR pstrImage);

  // The delete badge: a 20 x 20 square near the bottom-right corner, drawn
  // while the button is hot; a click on it sends "click_handdelete" instead
  // of "click". Off unless switched on.
  void SetDeleteBadgeEnabled(bool enabled);
  bool IsDeleteBadgeEnabled() const { return m_bBadge; }
  RECT GetDeleteBadgeRect() const;
  const CDuiString& GetCurrentBadgeImage() const { return m_sBadgeCurrent; }

 private:
  CDuiString m_sHandImage;
  qova::controls::OwnPicture m_picture;
  bool m_bBadge = false;
  bool m_bBadgePressed = false;
  CDuiString m_sBadgeNormal;
  CDuiString m_sBadgeHot;
  CDuiString m_sBadgeCurrent;
};

class CHandImgSelectButtonUI : public CButtonUI {
  DECLARE_DUICONTROL(CHandImgSelectButtonUI)
 public:
  CHandImgSelectButtonUI();
  ~CHandImgSelectButtonUI() override;

  LPCTSTR GetClass() const override;  // "HandImgSelectButton"
  void DoEvent(TEventUI& event) override;
  // "handimage" and "cursor" (any letter case); the rest is the button's.
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintStatusImage(HDC hDC) override;

  // Shows a picture (skin name or file path) from its top-left corner, cut
  // to the control's current size.
  void SetHandImage(LPCTSTR pstrImage);
  const CDuiString& GetHandImage() const { return m_sPicture; }
  // The description actually drawn: the picture name alone, or
  // "file='<name>' source='l,t,r,b'".
  const CDuiString& GetDrawImage() const { return m_sDrawImage; }
  RECT GetSourceRect() const { return m_rcSource; }
  SIZE GetPictureSize() const { return SIZE{m_nPictureWidth, m_nPictureHeight}; }
  bool IsDragging() const { return m_bDragging != 0; }

 private:
  // The picture itself: through the image cache, or from the file.
  const TImageInfo* LoadPicture(DWORD mask);
  void Pan(POINT pt);
  void BuildSourceDescription();

  CDuiString m_sPicture;
  CDuiString m_sDrawImage;
  int m_nPictureWidth = 0;
  int m_nPictureHeight = 0;
  RECT m_rcSource{};
  POINT m_ptLast{};
  BYTE m_bDragging = 0;
  qova::controls::OwnPicture m_picture;
  TDrawInfo m_drawInfo;  // m_sDrawImage, parsed
};

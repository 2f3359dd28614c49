#pragma once
// CScreenViewControlUI: one frame of the frame list "screen_view_tab", an
// option showing the frame as a dot picture (one point per cell, a margin
// of one cell around) with a white border when selected or hot.
#include <array>

#include "pages/screen/ScreenFrame.h"
#include "platform/dui/UIlib.h"

class CScreenViewControlUI : public COptionUI {
 public:
  static constexpr const wchar_t* kClassName = L"ScreenViewControl";
  // "frame_option_" followed by the frame's list position.
  static constexpr const wchar_t* kNamePrefix = L"frame_option_";

  CScreenViewControlUI();

  LPCTSTR GetClass() const override;
  void* GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  void PaintBorder(HDC hDC) override;
  void PaintText(HDC hDC) override;

  // position = row << 16 | column; on: drawn with the pen colour, else the
  // background colour. Cells outside the screen are ignored.
  void SetPoint(HDC hDC, int on, int position);
  // 0xRRGGBB.
  void SetPenColor(DWORD rgb);
  void SetBackColor(DWORD rgb);

  // The frame shown: cells, pen and background colour.
  qova::screen::ScreenFrame& Frame() { return m_frame; }
  const qova::screen::ScreenFrame& Frame() const { return m_frame; }
  // One byte per cell: 1 where SetPoint drew, toggled by the invert commands.
  std::array<BYTE, qova::screen::kCells> m_mask{};
  bool IsHot() const { return m_bHot; }

 private:
  qova::screen::ScreenFrame m_frame;
  bool m_bHot = false;
};

#pragma once
// CCircleProgressUI: a progress value drawn as a ring. The background colour
// fills the disc; the fore colour sweeps clockwise from the bottom, value /
// (maximum - minimum) of a turn; a white centre leaves a 10-pixel ring.
#include "platform/dui/UIDlgBuilder.h"
#include "platform/dui/UIProgress.h"

class CCircleProgressUI : public CProgressUI {
  DECLARE_DUICONTROL(CCircleProgressUI)
 public:
  static constexpr int kRingWidth = 10;

  CCircleProgressUI();
  ~CCircleProgressUI() override;

  LPCTSTR GetClass() const override;  // "CircleProgress"
  void PaintBkColor(HDC hDC) override;
  void PaintForeColor(HDC hDC) override;
  void PaintForeImage(HDC hDC) override;

  // The sweep in degrees for the current value (the value is not reduced by
  // the minimum); 0 when the range is empty, which draws no sweep at all.
  int GetSweepDegrees() const;
};

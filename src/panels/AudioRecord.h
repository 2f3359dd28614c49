#pragma once
// CAudioRecordUI: a label that draws the samples of a recording as a row of
// one-pixel bars, two pixels apart, on white. A sample of 8192 fills the
// control's height.
#include <array>
#include <span>

#include "platform/dui/UIDlgBuilder.h"
#include "platform/dui/UILabel.h"

class CAudioRecordUI : public CLabelUI {
  DECLARE_DUICONTROL(CAudioRecordUI)
 public:
  static constexpr int kSampleCount = 500;
  static constexpr int kFullScale = 8192;

  CAudioRecordUI();
  ~CAudioRecordUI() override;

  LPCTSTR GetClass() const override;  // "AudioRecord"
  void PaintBkColor(HDC hDC) override;
  void PaintForeImage(HDC hDC) override;

  // Samples outside 0-8192 are kept at the nearer end. Indexes outside the
  // row are ignored; SetSamples fills from the first bar and leaves the rest.
  void SetSample(int index, int value);
  void SetSamples(std::span<const int> values);
  int GetSample(int index) const;
  // The bars the current width shows.
  int GetBarCount() const;

 private:
  std::array<int, kSampleCount> m_samples{};
};

#include "panels/AudioRecord.h"

#include <algorithm>

#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/RenderEngine.h"

CAudioRecordUI::CAudioRecordUI() {
  // A rising ramp until real samples arrive.
  for (int i = 0; i < 256; ++i) m_samples[static_cast<std::size_t>(i)] = i;
}

CAudioRecordUI::~CAudioRecordUI() = default;

LPCTSTR CAudioRecordUI::GetClass() const { return L"AudioRecord"; }

void CAudioRecordUI::SetSample(int index, int value) {
  if (index < 0 || index >= kSampleCount) return;
  m_samples[static_cast<std::size_t>(index)] = std::clamp(value, 0, kFullScale);
  Invalidate();
}

void CAudioRecordUI::SetSamples(std::span<const int> values) {
  const std::size_t n = std::min<std::size_t>(values.size(), m_samples.size());
  for (std::size_t i = 0; i < n; ++i) m_samples[i] = std::clamp(values[i], 0, kFullScale);
  Invalidate();
}

int CAudioRecordUI::GetSample(int index) const {
  if (index < 0 || index >= kSampleCount) return 0;
  return m_samples[static_cast<std::size_t>(index)];
}

int CAudioRecordUI::GetBarCount() const {
  const int width = m_rcItem.right - m_rcItem.left;
  if (width <= 0) return 0;
  return std::min(kSampleCount, (width + 1) / 2);
}

void CAudioRecordUI::PaintBkColor(HDC hDC) {
  if (!hDC) return;
  CRenderEngine::DrawColor(hDC, m_rcItem, 0xFFFFFFFF);
  const int height = m_rcItem.bottom - m_rcItem.top;
  const int bars = GetBarCount();
  for (int i = 0; i < bars; ++i) {
    const int x = m_rcItem.left + 2 * i;
    const int sample = std::clamp(m_samples[static_cast<std::size_t>(i)], 0, kFullScale);
    const int top = m_rcItem.top + height - sample * height / kFullScale;
    CRenderEngine::DrawColor(hDC, RECT{x, top, x + 1, m_rcItem.bottom - 1}, 0xFF000000);
  }
}

void CAudioRecordUI::PaintForeImage(HDC) {}

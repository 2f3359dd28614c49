#include "pages/mousepad/ZarvikMousePadDevice.h"

#include "core/LightTables.h"

using qova::light::Brightness;
using qova::light::kBreathingCurve96;
using qova::light::kColorWheelTable;
using qova::light::kWheelTurn;

namespace {

constexpr const wchar_t* kPictureName = L"mousepad_device_key_light";
constexpr int kWaveSpacing = 7;
constexpr int kCurveLength = 96;

}  // namespace

CZarvikMousePadDevice::CZarvikMousePadDevice()
    : CZarvikLedDevice(DEVICE_KIND_MOUSEPAD, std::make_unique<CBasicProfiledata>()) {}

CZarvikMousePadDevice::~CZarvikMousePadDevice() {
  // The threads call this class's steps: they end before it goes.
  StopLightThread();
}

CControlUI* CZarvikMousePadDevice::CreateControl() { return new CZarvikMousePadDevice; }

LPCTSTR CZarvikMousePadDevice::GetClass() const { return L"ZarvikMousePadDevice"; }

void CZarvikMousePadDevice::BindPage() {
  if (!BindPicture(kPictureName)) return;
  BindProfileAndLightPanels();
}

void CZarvikMousePadDevice::OnDeviceConnected() {
  ReadDeviceInfo();
  LoadProfile();
  RefreshPage();
  StartLightThread();
}

void CZarvikMousePadDevice::ReadDeviceInfo() {
  HidTransportChannel& channel = GetCommandChannel();
  if (!channel.IsOpen()) return;
  channel.SendBegin();
  channel.ReadDeviceInfo(m_deviceInfo);
  channel.SendEnd();
}

void CZarvikMousePadDevice::StepColourWheelWave() {
  qova::light::LightEngine& light = GetLightEngine();
  const LightParams p = GetLightParams();
  const std::uint8_t level = Brightness(p.brightness);
  qova::CriticalSectionLock lock(light.LedLock());
  if (p.colorful) {
    light.counter = StepLightIndex(p.direction, kWheelTurn, light.counter, 1);
    int w = (light.counter + 1) % kWheelTurn;
    for (int i = 0; i < GetLedCount(); ++i) {
      const qova::light::Rgb c = kColorWheelTable[static_cast<std::size_t>(w)];
      SetLedColor(i, LedColor{c.r, c.g, c.b, level});
      w = (w + kWaveSpacing) % kWheelTurn;
    }
    return;
  }
  light.counter = StepLightIndex(p.direction, kCurveLength, light.counter, 1);
  int v = (light.counter + 1) % kCurveLength;
  for (int i = 0; i < GetLedCount(); ++i) {
    const auto shown = static_cast<std::uint8_t>((level * kBreathingCurve96[static_cast<std::size_t>(v)]) >> 8);
    SetLedColor(i, LedColor{p.red, p.green, p.blue, shown});
    v = (v + kWaveSpacing) % kCurveLength;
  }
}

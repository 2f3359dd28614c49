// Painting an 800 x 572 window of 361 controls, all of it and one control,
// and a keyboard preview's 126 tinted light bars,
// each as a ratio to a plain cairo fill of the same surface measured in the
// same run; and the wake-ups of an idle window's message loop and process.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Thread.h"
#include "platform/dui/UIlib.h"
#include "platform/dui/render/Canvas.h"
#include "platform/dui/render/Image.h"
#include "platform/dui/x11/X11Backend.h"
#include "platform/msg/MessageQueue.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 572;

// 30 rows of ten controls: label, button, option, check box, edit, slider,
// progress, combo, and two framed labels in a layout with a background.
std::string MakeLayout() {
  std::string xml = "<Window size='800,572'><VerticalLayout name='root' bkcolor='#FF1B1E24' inset='8,8,8,8'>";
  for (int r = 0; r < 30; ++r) {
    const std::string n = std::to_string(r);
    xml += "<HorizontalLayout height='18' childpadding='4' bkcolor='#FF242830'>"
           "<Label name='label_" + n + "' text='Row " + n + " text' width='90' textcolor='#FFE6E8EC'/>"
           "<Button name='btn_" + n + "' text='Apply' width='60' bkcolor='#FF3D8BFD' hotbkcolor='#FF5A9EFF' borderround='6,6'/>"
           "<Option name='opt_" + n + "' text='On' width='50' group='g" + n + "' selectedbkcolor='#FF3D8BFD'/>"
           "<CheckBox name='chk_" + n + "' text='Check' width='60'/>"
           "<Edit name='edit_" + n + "' text='1200' width='60' bkcolor='#FF2A2E37' bordersize='1' bordercolor='#FF3A3F4B'/>"
           "<Slider name='slider_" + n + "' width='120' min='0' max='100' value='" + std::to_string(r * 3) + "' bkcolor='#FF3A3F4B' forecolor='#FF3D8BFD' thumbsize='10,10'/>"
           "<Progress name='prog_" + n + "' width='80' value='" + std::to_string(r * 3) + "' bkcolor='#FF3A3F4B' forecolor='#FF3D8BFD'/>"
           "<Combo name='combo_" + n + "' width='90' bordersize='1' bordercolor='#FF3A3F4B'>"
           "<ListLabelElement text='Choice' height='30' selected='true'/></Combo>"
           "<Label text='Frame' width='60' bordersize='1' bordercolor='#FF3A3F4B' textcolor='#FF9AA0AA'/>"
           "<Label text='Note' textcolor='#FF9AA0AA' align='right'/>"
           "</HorizontalLayout>";
  }
  xml += "</VerticalLayout></Window>";
  return xml;
}

struct Window {
  CPaintManagerUI pm;
  CControlUI* root = nullptr;
  Window() {
    CDialogBuilder builder;
    root = builder.Create(CDuiString::FromUtf8(MakeLayout()), nullptr, nullptr, &pm);
    pm.AttachDialog(root);
    pm.SetClientSize(SIZE{kWidth, kHeight});
    pm.UpdateLayout();
  }
};

// The baseline: cairo itself filling the canvas's surface, on a context of
// its own (the canvas may draw some things without cairo).
double FillSeconds(CCanvas& c) {
  static thread_local cairo_t* cr = nullptr;
  static thread_local cairo_surface_t* target = nullptr;
  if (target != c.Surface()) {
    if (cr) cairo_destroy(cr);
    target = c.Surface();
    cr = cairo_create(target);
    cairo_set_source_rgba(cr, 0x1B / 255.0, 0x1E / 255.0, 0x24 / 255.0, 1.0);
  }
  const auto t0 = std::chrono::steady_clock::now();
  cairo_rectangle(cr, 0, 0, kWidth, kHeight);
  cairo_fill(cr);
  cairo_surface_flush(target);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void PlainFill(benchmark::State& state) {
  CCanvas c(kWidth, kHeight);
  for (auto _ : state) FillSeconds(c);
}

void FullRepaint(benchmark::State& state) {
  Window w;
  CCanvas c(kWidth, kHeight);
  const RECT all{0, 0, kWidth, kHeight};
  double paint = 0, fill = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    w.root->Paint(&c, all);
    cairo_surface_flush(c.Surface());
    paint += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    fill += FillSeconds(c);
  }
  int controls = 0;
  w.root->FindControl(
      [](CControlUI*, void* n) -> CControlUI* {
        ++*static_cast<int*>(n);
        return nullptr;
      },
      &controls, UIFIND_ALL);
  state.counters["controls"] = controls;
  state.counters["ratio_to_fill"] = fill > 0 ? paint / fill : 0;
}

void OneControlRepaint(benchmark::State& state) {
  Window w;
  CCanvas c(kWidth, kHeight);
  w.root->Paint(&c, RECT{0, 0, kWidth, kHeight});
  CControlUI* slider = w.pm.FindControl(L"slider_15");
  const RECT rc = slider ? slider->GetPos() : RECT{0, 0, 100, 20};
  double paint = 0, fill = 0;
  for (auto _ : state) {
    // As a repaint after an invalidation does: the whole tree walked, only
    // what meets the rectangle drawn, clipped to it.
    const auto t0 = std::chrono::steady_clock::now();
    {
      CCanvas::ClipScope clip(c, rc);
      w.root->Paint(&c, rc);
    }
    cairo_surface_flush(c.Surface());
    paint += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    fill += FillSeconds(c);
  }
  state.counters["ratio_to_fill"] = fill > 0 ? paint / fill : 0;
}

// The keyboard page's preview while its lighting runs: 126 keys, each
// with its light bar (the skin's own picture, stretched into the key as
// the skin places it) tinted with the key's colour and value, every key
// clipped to itself as a key's paint is.
cairo_surface_t* LightBarPicture() {
  const std::string path =
      (std::filesystem::path(__FILE__).parent_path().parent_path() / "resources/skin/common/key_light_bar.png").string();
  if (auto image = qova::dui::LoadImageFile(path, 0, nullptr)) return cairo_surface_reference(image->surface);
  // Without the skin: a bar of the same size whose alpha falls off at the ends.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 4);
  auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  const int stride = cairo_image_surface_get_stride(s) / 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) {
      const std::uint32_t a = 255 - 30 * std::min(std::abs(2 * x - 15), 7);
      px[y * stride + x] = a * 0x01010101u;
    }
  cairo_surface_mark_dirty(s);
  return s;
}

void TintedKeyRow(benchmark::State& state) {
  cairo_surface_t* bar = LightBarPicture();
  CCanvas c(kWidth, kHeight);
  c.Clear(0xFF1B1E24);
  double paint = 0, fill = 0;
  unsigned frame = 0;
  for (auto _ : state) {
    ++frame;
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < 126; ++k) {
      const RECT key{12 + (k % 21) * 37, 300 + (k / 21) * 34, 12 + (k % 21) * 37 + 29, 300 + (k / 21) * 34 + 29};
      CCanvas::ClipScope clip(c, key);
      ImageBlit b;
      b.dest = RECT{key.left + 4, key.top + 21, key.left + 25, key.top + 24};
      b.tint = true;
      const unsigned phase = (frame * 7 + static_cast<unsigned>(k) * 11) % 256;  // a wave across the keys
      b.tintColor = 0xFF000000u | (phase << 16) | ((255 - phase) << 8) | 0x40;
      b.tintValue = 255;
      c.DrawSurface(bar, b);
    }
    cairo_surface_flush(c.Surface());
    paint += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    fill += FillSeconds(c);
  }
  state.counters["ratio_to_fill"] = fill > 0 ? paint / fill : 0;
  cairo_surface_destroy(bar);
}

// A shown window with no animation: its loop should sleep until something
// happens. Counts the loop's wake-ups over half a second of idleness, on the
// offscreen backend and, with a display, on X11.
class IdleWnd : public WindowImplBase {
 protected:
  CDuiString GetSkinFile() override { return CDuiString::FromUtf8(MakeLayout()); }
  LPCTSTR GetWindowClassName() const override { return L"IdleBenchWnd"; }
};

// Runs the message loop for `ms`; with `count`, the times it woke up.
long PumpFor(std::chrono::milliseconds ms, bool count) {
  long wakeups = 0;
  const auto end = std::chrono::steady_clock::now() + ms;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    // Settling polls (the first layout and paint); counting sleeps as long as it may.
    if (qova::WaitForQueue(-1, count ? static_cast<DWORD>(left) : 20) != WAIT_TIMEOUT) ++wakeups;
    qova::PumpMessages();
  }
  return wakeups;
}

double IdleWakeupsPerSecond() {
  IdleWnd wnd;
  wnd.Create(nullptr, L"idle", WS_POPUP | WS_VISIBLE, 0, 0, 0, kWidth, kHeight);
  wnd.ShowWindow(true, false);
  PumpFor(std::chrono::milliseconds(200), false);
  const long wakeups = PumpFor(std::chrono::milliseconds(500), true);
  wnd.Close();
  for (int i = 0; i < 10; ++i) qova::PumpMessages();
  return wakeups * 2.0;
}

void IdleWindowWakeups(benchmark::State& state) {
  double perSecond = 0;
  for (auto _ : state) perSecond = IdleWakeupsPerSecond();
  state.counters["wakeups_per_s"] = perSecond;
}

void IdleX11WindowWakeups(benchmark::State& state) {
  if (!qova::dui::x11::InstallDisplayBackend()) {
    state.SkipWithError("no display");
    for (auto _ : state) {
    }
    return;
  }
  double perSecond = 0;
  for (auto _ : state) perSecond = IdleWakeupsPerSecond();
  state.counters["wakeups_per_s"] = perSecond;
  qova::dui::x11::ShutdownDisplayBackend();
}

// Times the other threads of this process went to sleep since they started:
// each is one wake-up later (or one now, for a thread that sleeps still).
long OtherThreadSleeps() {
  long total = 0;
  const std::string self = std::to_string(gettid());
  DIR* d = opendir("/proc/self/task");
  if (!d) return -1;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.' || self == e->d_name) continue;
    std::ifstream status(std::string("/proc/self/task/") + e->d_name + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(24));
  }
  closedir(d);
  return total;
}

// A shown window while a worker that ignored its stop deadline still runs:
// the process should sleep until something happens. Counts the window
// loop's wake-ups and every other thread's over ten seconds.
void LateWorkerWakeups(benchmark::State& state) {
  long wakeups = 0;
  for (auto _ : state) {
    IdleWnd wnd;
    wnd.Create(nullptr, L"idle", WS_POPUP | WS_VISIBLE, 0, 0, 0, kWidth, kHeight);
    wnd.ShowWindow(true, false);
    qova::Event release(true, false);
    qova::WorkerThread worker;
    worker.Start([&release](qova::Event&) { release.Wait(INFINITE); });
    worker.Stop(10);  // late: handed to the reaper
    PumpFor(std::chrono::milliseconds(300), false);
    const long before = OtherThreadSleeps();
    const long loop = PumpFor(std::chrono::seconds(10), true);
    wakeups = loop + OtherThreadSleeps() - before;
    release.Set();
    qova::WorkerThread::JoinLateThreads();
    wnd.Close();
    for (int i = 0; i < 10; ++i) qova::PumpMessages();
  }
  state.counters["wakeups_in_10s"] = static_cast<double>(wakeups);
}

}  // namespace

BENCHMARK(LateWorkerWakeups)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleWindowWakeups)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleX11WindowWakeups)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneControlRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(TintedKeyRow)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// Building and laying out a tree of 1,000 controls from layout XML, as a
// ratio to parsing the same XML with the XML library alone in the same run
// (target: at most 5).
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dui/UIlib.h"

namespace {

// 40 rows of a label, an edit, an option, a slider, a combo with 15 rows,
// two buttons and a layout: 1,000 controls with the containers.
std::string MakeLayout() {
  std::string xml = "<?xml version='1.0' encoding='utf-8'?><Window size='800,572'>"
                    "<VerticalLayout name='root' vscrollbar='true' inset='8,8,8,8' childpadding='4'>";
  int controls = 1;
  for (int r = 0; controls < 1000; ++r) {
    std::string n = std::to_string(r);
    xml += "<HorizontalLayout height='30' childpadding='8'>"
           "<Label name='label_" + n + "' text='row_text_" + n + "' width='120' textcolor='#FFE6E8EC'/>"
           "<Edit name='edit_" + n + "' width='60' numberonly='true' maxchar='3'/>"
           "<Option name='opt_" + n + "' group='g' width='24'/>"
           "<Slider name='slider_" + n + "' min='0' max='100' value='" + n + "'/>"
           "<Combo name='combo_" + n + "' width='120'>";
    controls += 6;
    for (int i = 0; i < 15 && controls < 1000; ++i, ++controls)
      xml += "<ListLabelElement text='item_" + std::to_string(i) + "' height='30'/>";
    xml += "</Combo><Button name='a_" + n + "' width='40' text='ok_text'/>"
           "<Button name='b_" + n + "' width='40' text='cancel_text'/></HorizontalLayout>";
    controls += 2;
  }
  xml += "</VerticalLayout></Window>";
  return xml;
}

const std::string& Layout() {
  static const std::string xml = MakeLayout();
  return xml;
}

double ParseSeconds(const std::string& xml) {
  auto t0 = std::chrono::steady_clock::now();
  pugi::xml_document doc;
  benchmark::DoNotOptimize(doc.load_buffer(xml.data(), xml.size()));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Builds the layout file into a window's manager, lays it out at the
// window's size and takes it down again; `rows` (if given) gets the number
// of combo rows built.
double BuildSeconds(const CDuiString& file, int* rows) {
  auto t0 = std::chrono::steady_clock::now();
  {
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(file, nullptr, nullptr, &pm);
    pm.AttachDialog(root);
    pm.SetClientSize(SIZE{800, 572});
    pm.UpdateLayout();
    if (rows) *rows = static_cast<int>(pm.FindSubControlsByClass(root, L"ListLabelElementUI").size());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void ParseOnly(benchmark::State& state) {
  const std::string& xml = Layout();
  for (auto _ : state) {
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_buffer(xml.data(), xml.size()));
  }
}

void BuildAndLayout(benchmark::State& state) {
  const std::string& xml = Layout();
  // Built from a file below the resource path, as the program does.
  char dir[] = "/tmp/dui_bench_XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string file = std::string(dir) + "/layout.xml";
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(xml.data(), 1, xml.size(), f);
    std::fclose(f);
  }
  CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(dir));
  const CDuiString text = L"layout.xml";
  double build = 0, parse = 0;
  int controls = 0;
  for (auto _ : state) {
    build += BuildSeconds(text, controls == 0 ? &controls : nullptr);
    // The baseline, interleaved so both see the same machine load.
    parse += ParseSeconds(xml);
  }
  std::remove(file.c_str());
  rmdir(dir);
  state.counters["ratio_to_parse"] = parse > 0 ? build / parse : 0;
  state.counters["combo_rows"] = controls;
}

// The same, but every build sees bytes it has not seen before (a counter in
// a trailing comment, kept across the trials the library runs), so nothing
// kept from an earlier build applies: the cost of a layout's first build.
void FirstBuildAndLayout(benchmark::State& state) {
  char dir[] = "/tmp/dui_bench_XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string file = std::string(dir) + "/layout.xml";
  CPaintManagerUI::SetResourcePath(CDuiString::FromUtf8(dir));
  const CDuiString text = L"layout.xml";
  double build = 0, parse = 0;
  static long serial = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string xml = Layout() + "<!-- " + std::to_string(++serial) + " -->";
    // A new file each time: rewriting the old one in place would have the
    // file system flush it while the build reads it.
    std::remove(file.c_str());
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fwrite(xml.data(), 1, xml.size(), f);
      std::fclose(f);
    }
    state.ResumeTiming();
    build += BuildSeconds(text, nullptr);
    parse += ParseSeconds(xml);
  }
  std::remove(file.c_str());
  rmdir(dir);
  state.counters["ratio_to_parse"] = parse > 0 ? build / parse : 0;
}

}  // namespace

BENCHMARK(ParseOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildAndLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstBuildAndLayout)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

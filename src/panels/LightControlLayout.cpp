#include "panels/LightControlLayout.h"

#include <algorithm>
#include <initializer_list>

#include "core/DeviceCatalogue.h"

namespace {

// One row of a table: the modes it covers (empty: every mode no other row
// names, and negative modes) and the groups it enables, one letter each in
// the order effect, 7c, col, pal, light, speed, fx, lcol ('E' enabled).
struct Row {
  std::initializer_list<int> modes;
  const char* enabled;
  bool sameMode = false;
  // Keyboard extras.
  const wchar_t* fxLeft = nullptr;
  const wchar_t* fxRight = nullptr;
  bool speedHidden = false;
  bool custom = false;
  bool secondMode = false;
  bool audioMode = false;
};

constexpr const wchar_t* kClockwise = L"light_set_clockwise_text";
constexpr const wchar_t* kAnticlockwise = L"light_set_anticlockwise_text";
constexpr const wchar_t* kDownToUp = L"light_set_down_to_up_text";
constexpr const wchar_t* kUpToDown = L"light_set_up_to_down_text";
constexpr const wchar_t* kOutsideIn = L"light_set_outside_to_inside_text";
constexpr const wchar_t* kInsideOut = L"light_set_inside_to_outside_text";

// clang-format off
const Row kKeyboardRows[] = {
    {{1, 2},                              "EEEEEEEE"},
    {{3, 24},                             "EEEEEEEE", false, kClockwise, kAnticlockwise},
    {{4},                                 "EDDDEEDD", true},
    {{5, 23},                             "EEEEEEDE", true},
    {{6},                                 "EEEEEDDE", true},
    {{7, 8, 9, 10, 13, 14, 15, 22, 25},   "EEEEEEDE"},
    {{11, 26},                            "EDDDEEDD"},
    {{12},                                "EEEEEEEE", false, kDownToUp, kUpToDown},
    {{16},                                "EEEEEDDE"},
    {{17},                                "EDDDEEDD", false, nullptr, nullptr, true, false, true},
    {{18},                                "EDDDEDED", false, kOutsideIn, kInsideOut},
    {{19},                                "EDEEEDDE", false, nullptr, nullptr, true, true},
    {{21},                                "EEEEEEEE", false, kUpToDown, kDownToUp},
    {{27},                                "EDDDEEDE"},
    {{28},                                "EDDDDDDE", true},
    {{29},                                "EEEEEDEE", false, nullptr, nullptr, true, false, false, true},
    {{30},                                "EDDDEDDD"},
    {{},                                  "EDDDDDDE"},  // 0, 20, above 30
};

const Row kMouseRows[] = {
    {{0, 5},    "EEEEEEE"},
    {{1},       "EDDDEED", true},
    {{2, 4, 6}, "EEEEEED", true},
    {{3},       "EDEEEDD", true},
    {{7, 8},    "EDDDEED"},
    {{9},       "EDDDDDD", true},
    {{},        "EDDDDDD"},  // above 9
};

const Row kPadRows[] = {
    {{0},    "EEEEEEE"},
    {{1},    "EDDDEED", true},
    {{2, 4}, "EEEEEED", true},
    {{3},    "EDEEEDD", true},
    {{8},    "EDDDDDD", true},
    {{},     "EDDDDDD"},  // 5, 6, 7, above 8
};

const Row kKind5Rows[] = {
    {{0, 2, 3}, "EEEEEE"},
    {{1},       "EDEEED"},
    {{4},       "EDDDEE"},
    {{},        "EDDDDD"},  // 5 and above
};
// clang-format on

template <std::size_t N>
const Row& RowOf(const Row (&rows)[N], int mode) {
  for (const Row& r : rows) {
    if (std::find(r.modes.begin(), r.modes.end(), mode) != r.modes.end()) return r;
  }
  return rows[N - 1];
}

LightModeLayout FromRow(LightLayoutTable table, const Row& row) {
  LightModeLayout l;
  l.table = table;
  bool* groups[] = {&l.effect, &l.sevenColor, &l.color, &l.palette, &l.light, &l.speed, &l.fx, &l.lightColor};
  for (std::size_t i = 0; i < std::size(groups) && row.enabled[i] != '\0'; ++i) *groups[i] = row.enabled[i] == 'E';
  l.sameMode = row.sameMode;
  if (table == LightLayoutTable::kKeyboard) {
    l.fxLeftText = row.fxLeft ? row.fxLeft : kFxRightToLeftText;
    l.fxRightText = row.fxRight ? row.fxRight : kFxLeftToRightText;
    l.speedShown = !row.speedHidden;
    l.customShown = row.custom;
    l.secondModeShown = row.secondMode;
    l.audioModeShown = row.audioMode;
    l.colorTabPage = row.audioMode ? 1 : 0;
  }
  return l;
}

}  // namespace

std::optional<LightModeLayout> LightModeLayoutFor(int kind, int mode) {
  switch (kind) {
    case DEVICE_KIND_KEYBOARD: return FromRow(LightLayoutTable::kKeyboard, RowOf(kKeyboardRows, mode));
    case DEVICE_KIND_MOUSE: return FromRow(LightLayoutTable::kMouse, RowOf(kMouseRows, mode));
    case DEVICE_KIND_MOUSEPAD:
    case 4:
    case DEVICE_KIND_HEADSET: return FromRow(LightLayoutTable::kPad, RowOf(kPadRows, mode));
    case 5: return FromRow(LightLayoutTable::kKind5, RowOf(kKind5Rows, mode));
    default: return std::nullopt;
  }
}

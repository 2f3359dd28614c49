#pragma once
// The main window's router as data: which handler a notification reaches,
// by event type and then by the sender's name.
//
// A row names its event type (compared with case), its chain, a control
// name or a family prefix, and its handler. For one notification the router
// walks the chains of its event type in ascending order; within a chain
// the first matching row runs and the rest of that chain is skipped, and
// chains are independent of each other. Names compare without regard to
// case unless the row is exact. A family row ("key_") matches the prefix
// that SplitNameNumber gives and hands the handler the number; a numbered
// row ("keyboard_key_" below 126) matches only the prefix followed by one
// of its numbers written plainly. A caption row matches the control the
// main window cached under that name, not any control of that name. A row
// marked as the end stops the walk.
//
// Features add rows in tables of their own and list the table in
// RouteTables (MainWndRouter.cpp).
#include <cstddef>
#include <functional>
#include <span>

#include "platform/dui/UIDefs.h"

class CMainWnd;
class CControlUI;

namespace qova::shell {

// What a handler gets: the notification, its sender and, for family and
// numbered rows, the number at the end of the name (else 0).
struct RouteArgs {
  TNotifyUI& msg;
  CControlUI* sender;
  int number;
};
using RouteHandler = void (*)(CMainWnd& wnd, RouteArgs& args);

// Chains, walked in this order.
enum RouteChain : int {
  kControlChain = 0,   // the main window's own controls (the click's first step)
  kCaptionChain = 1,   // the cached caption buttons, by identity
  kFamilyChain = 2,    // name families: only when the name splits
  kNameChain = 3,      // whole names
  kNameChain2 = 4,     // a second chain of whole names
  kNameChain3 = 5,     // a third one
};

enum RouteFlags : unsigned {
  kRouteNoCase = 0,
  kRouteExact = 1,    // the name compares with case
  kRouteEnds = 2,     // the walk stops after this row
};

struct RouteRow {
  const wchar_t* event;  // "click", "selectchanged", ...
  int chain;
  const wchar_t* name;   // a control name, or a family prefix ending in '_'
  unsigned flags;
  RouteHandler handler;
  int numbers = 0;       // > 0: a numbered row for prefix + 0 .. numbers - 1
};

using RouteTable = std::span<const RouteRow>;

// Every table the router walks, in order.
std::span<const RouteTable> RouteTables();

// The features' tables.
RouteTable MouseSettingsRoutes();  // MouseSettingsRoutes.cpp
RouteTable LightRoutes();          // LightRoutes.cpp
RouteTable KeyMacroRoutes();       // KeyMacroRoutes.cpp
RouteTable KeyboardSettingsRoutes();  // KeyboardSettingsRoutes.cpp
RouteTable ScreenEditorRoutes();  // ScreenEditorRoutes.cpp

// Runs the rows a notification matches; returns how many ran.
int RouteNotification(CMainWnd& wnd, TNotifyUI& msg);

// Test seams: while a recorder is set, matching rows are reported to it
// instead of run; while tables are set, they stand for RouteTables.
using RouteRecorder = std::function<void(const RouteRow& row, int number)>;
void SetRouteRecorder(RouteRecorder recorder);
void SetRouteTablesForTesting(std::span<const RouteTable> tables);
void ClearRouteTablesForTesting();

// The event types whose notifications go no further than the router.
bool EndsInRouter(const CDuiString& eventType);

}  // namespace qova::shell

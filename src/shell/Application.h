#pragma once
// The program's start-up and shutdown, on the main thread: private fonts,
// one instance per user, the display, the skin, the control classes, the
// main window and its message loop, then everything released in reverse.
//
// Exit statuses: 0 after a normal end or when another instance was asked
// to come forward; 2 without an X11 display; 3 when the skin has no
// resource index or no main layout.
namespace qova::shell {

inline constexpr int kExitNoDisplay = 2;
inline constexpr int kExitNoSkin = 3;

int RunApplication();

// Sets up the toolkit's resources from "<executable folder>/skin/" and
// registers the program's control classes. False (and logged) when the
// resource index cannot be read.
bool SetupSkinResources();
// Registers the control classes alone (safe to call again).
void RegisterControlClasses();

}  // namespace qova::shell

// How the desktop knows the running program: its names, the id of its desktop
// entry (so a window is matched with the menu entry and its icon) and its icon,
// which every window carries.
#pragma once

#include <QIcon>

namespace tarvelin {

// The id of the desktop entry and of the AppStream component.
inline constexpr const char* kDesktopId = "org.example.tarvelin";

// Tarvelin's icon at every size the build embeds (16 to 256 pixels).
QIcon ProgramIcon();

// Sets the organisation and application names (the settings store's place), the
// desktop entry's id and the icon of every window. Called once, after the
// QApplication exists.
void SetUpProgramIdentity();

}  // namespace tarvelin

// SPDX-License-Identifier: GPL-3.0-or-later
// How the desktop knows the program: the id shared by the desktop entry, the icon and the
// AppStream metadata, and the window icon.
#pragma once

class QObject;

// "page.mirafeld.Mirafeld": the desktop entry is <id>.desktop, the icon <id>.svg/.png.
extern const char* const desktop_app_id;

// Gives the application (call once the QGuiApplication exists, before any window) its name,
// the desktop file name that task bars group its windows by, and its window icon: the sizes
// built into the program, or the icon theme's where none are.
void Set_desktop_identity();
// The same in two steps: the names before any window (the window class follows them), the
// icon once widget (the window's picture) has first been painted, so that reading the icon's
// sizes does not delay the first picture.
void Set_desktop_names();
void Set_window_icon_after_first_paint(QObject& widget);

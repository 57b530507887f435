// SPDX-License-Identifier: GPL-3.0-or-later
// The "Bitmap " command: saves a picture of the whole primary screen as MIRAFELDnn.BMP.
#pragma once

#include <functional>

#include <QDir>
#include <QImage>
#include <QString>

#include "app/dialogs/message_box.h"

// The defaults of SnapshotUi: a picture of the whole primary screen at full size (null when
// there is no screen), and the application-wide override cursor (false drops every override,
// so the default cursor shows rather than whatever was set before).
QImage Grab_primary_screen();
void Set_application_wait_cursor(bool waiting);

// The default before the grab: once a box has closed, lets the screen show what lay under it.
// Handles the pending window events for a short while (a window manager removes the box's
// frame meanwhile; input stays queued), repaints every visible top-level window at once and
// waits until the display has drawn it.
void Let_screen_repaint();

// What the command needs from the window: its message boxes (texts keep "\r" as the line
// break; the answer of an OK-only box is ignored), the cursor and the screen.
struct SnapshotUi {
    std::function<TModalResult(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)> ask;
    // true: the hourglass for the whole application; false: the default cursor.
    std::function<void(bool waiting)> set_wait_cursor = Set_application_wait_cursor;
    // A picture of the whole primary screen at full size; a null or all-black image means
    // the screen could not be read.
    std::function<QImage()> grab_screen = Grab_primary_screen;
    // Runs under the hourglass right before the grab, after the question box has closed, so
    // the grab shows the screen without that box.
    std::function<void()> before_grab = Let_screen_repaint;
};

// "MIRAFELD01.BMP" .. "MIRAFELD99.BMP"; number is 1..99.
QString Snapshot_file_name(int number);

// First number from `from` up to 99 whose name in dir is free; 0 when all are taken.
// A name is taken when anything exists under it (file of any kind, folder, dangling link).
int First_free_snapshot_number(const QDir& dir, int from = 1);

// The whole command: asks, finds the first free number, grabs the screen, writes the BMP
// (24 bits per pixel) into a newly created file that never replaces anything already there,
// and reports the name, or the reason it failed (no file is left behind then).
void Run_snapshot_command(const SnapshotUi& ui, const QDir& dir);

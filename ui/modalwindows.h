#pragma once
// Modal windows (the dialogs, the message boxes, the file dialog) have no
// minimise box, but a window manager may minimise them all the same: openbox
// offers it for every dialog whatever the window asks for, and takes the main
// window down with it. A modal window is all the user can work with, so one
// that is minimised comes straight back, and the main window with it.

class QObject;

// Watches every window of the application from now on. The watcher is a
// child of `owner`.
void keepModalWindowsUp(QObject* owner);

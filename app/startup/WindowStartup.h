#pragma once

// The window layer's part of start-up. Declared here so that the program's
// start-up (app/main.cpp) names no window header; defined by the window layer
// (WindowStartup.cpp beside the UI hub), which every program that starts
// windows links. The engine below never calls these.

// Hands the engine what the window layer makes for it (the hidden web view of
// the drivers that sign in on web pages), creates the UI hub, installs it as
// the engine's UiHub and initialises it (its queued self-connections, the
// task queue and the data drivers).
void StartUiHub();

// Creates the main window (never deleted) and opens it.
void OpenMainWindow(bool startedByAutoStart);

// Starts decoding the large pictures of the first window on worker threads,
// so they are ready (or nearly) when the window is built.
void PrepareFirstWindowPictures();

// Ends the program as the tray's "退出" does (the main window's Mclose); a
// plain quit of the application before the main window exists.
void QuitAsTheTrayDoes();

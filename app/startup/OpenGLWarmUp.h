#pragma once

// On X, Qt gives every top-level widget window a surface that OpenGL can draw
// on (so that a web view can join it later), and making the first such
// window loads and starts the OpenGL driver: tens of megabytes of libraries
// to map and bind, most of the first window's creation. Started right after
// the application object, this does that on a worker thread, on an X
// connection of its own, while the GUI thread goes on building the first
// window, which then finds the driver loaded. Elsewhere (no X, no OpenGL
// library) it does nothing; a failure only leaves the work to the window.
void StartOpenGLWarmUp();

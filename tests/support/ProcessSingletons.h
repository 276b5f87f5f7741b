#pragma once

#include "app/MMSCMibSingleton.h"

// The program's process-wide objects (MMSCMibSingleton) live until the process
// ends. A test program runs many tests in one process, each in a HOME of its
// own, so each test must start from fresh objects: an old store would still
// write into the previous test's deleted data folder, and an old driver would
// still call lambdas the previous test connected.
//
// Nothing to do in a test: after every test (and when a TempHome goes) the test
// main calls ResetProcessSingletons(). Within a test, ResetSingleton<T>() gives
// T a fresh start (e.g. to read what another "start" of the program sees).
//
// A new class reached through MMSCMibSingleton goes into the list in
// ProcessSingletons.cpp, placed before the classes it uses.

// The tests' access to the instance of MMSCMibSingleton<T>.
template <class T>
class SingletonTestAccess
{
public:
    static bool Exists() { return MMSCMibSingleton<T>::s_instance.load() != nullptr; }

    // Deletes the instance; the next instance() builds a new one. The pointer
    // is cleared first, so a destructor that asks for T gets a new object
    // instead of the one being destroyed. True when there was one.
    static bool Reset()
    {
        T *old = MMSCMibSingleton<T>::s_instance.exchange(nullptr);
        delete old;
        return old != nullptr;
    }
};

template <class T>
bool ResetSingleton()
{
    return SingletonTestAccess<T>::Reset();
}

// Waits for the job pool's jobs (OffThreadJob), which use them, then deletes
// every process-wide object of the program that exists, users before what
// they use, until none is left (a destructor may bring one back). Call on the
// GUI thread; a pool job still running after a minute fails the test.
void ResetProcessSingletons();

// The window layer's process-wide objects (the UI hub), deleted first; the
// number deleted. Each test program builds in one definition (as of
// WaitForListLoads): support/layers/WindowLayerSingletons.cpp and ListLoads.cpp
// where it links the windows, support/layers/NoWindowLayer.cpp where it links
// the engine alone.
int ResetWindowLayerSingletons();

// The Windows program on a power table and a clock: its caller is the one place that chooses
// them (main.cpp for autoshutdown.exe, the test build's own entry for the tests).
#pragma once

#include "platform/clock.h"
#include "platform/win32/win32_power.h"

namespace platform::win32 {

// Loads the main window, runs until the program ends and returns its exit code.
int RunProgram(const PowerApi& powerApi, const Clock& clock);

}  // namespace platform::win32

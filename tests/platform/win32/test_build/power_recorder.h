// A power table for the test build of the program: every entry point appends one line to a file
// that the test names and answers as a machine that grants the shutdown privilege would. None of
// them reaches the system's power functions.
#pragma once

#include <string>

#include "platform/win32/win32_power.h"

namespace test_build {

// Opens (creates or appends to) the log; false when it cannot be written.
bool OpenPowerLog(const std::string& path);

// Each line: "<seconds since 1970, to the microsecond> Name(arguments)", e.g.
// "1765627200.123456 ExitWindowsEx(0x2,0)".
const platform::win32::PowerApi& RecordingPowerApi();

}  // namespace test_build

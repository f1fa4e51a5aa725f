// The test build of autoshutdown.exe: the same program, with the power table swapped for a
// recorder and the clock for one the test may shift, chosen here at link time. It will not start
// without the recorder's log:
//   AUTOSHUTDOWN_TEST_POWER_LOG=FILE [AUTOSHUTDOWN_TEST_CLOCK_SHIFT=SECONDS]
//   autoshutdown_test_build.exe
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/win32/win32_program.h"
#include "power_recorder.h"
#include "shifted_clock.h"

int main() {
  const char* log = std::getenv("AUTOSHUTDOWN_TEST_POWER_LOG");
  if (!log || !*log || !test_build::OpenPowerLog(log)) {
    std::fprintf(stderr, "autoshutdown_test_build: AUTOSHUTDOWN_TEST_POWER_LOG names no file\n");
    return 2;
  }
  const char* shift = std::getenv("AUTOSHUTDOWN_TEST_CLOCK_SHIFT");
  const test_build::ShiftedClock clock(shift ? std::strtoll(shift, nullptr, 10) : 0);
  return platform::win32::RunProgram(test_build::RecordingPowerApi(), clock);
}

// Power requests on Windows through a table of recorders: every Win32 call, in order and with its
// arguments, for each action code, forced or not, on the NT family and off it, and when the
// privilege cannot be enabled. The system's own entry points are looked at, never called.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win32/win32_power.h"
#include "services/power.h"

namespace {

using platform::win32::PowerApi;
using platform::win32::Win32Power;
using Calls = std::vector<std::string>;

// Handles no real call hands out, so the record can say which one came back.
const HANDLE kProcess = reinterpret_cast<HANDLE>(std::uintptr_t{0x7e57});
const HANDLE kToken = reinterpret_cast<HANDLE>(std::uintptr_t{0x70c3});
constexpr LUID kShutdownLuid{19, 0};

// What the recorders answer, and what they were called with, as text.
struct Machine {
  DWORD platformId = VER_PLATFORM_WIN32_NT;
  bool tokenOpens = true;
  bool luidFound = true;
  DWORD lastError = ERROR_SUCCESS;  // after AdjustTokenPrivileges
  BOOL exitAnswer = TRUE;
  BOOL powerStateAnswer = TRUE;
  Calls calls;
};
Machine* machine = nullptr;

std::string Format(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string HandleName(HANDLE handle) {
  if (handle == kProcess) return "process";
  if (handle == kToken) return "token";
  return Format("%p", handle);
}

BOOL WINAPI RecordGetVersionExA(OSVERSIONINFOA* version) {
  OSVERSIONINFOA zeroFilled{};
  zeroFilled.dwOSVersionInfoSize = version->dwOSVersionInfoSize;
  const bool clean = std::memcmp(version, &zeroFilled, sizeof zeroFilled) == 0;
  machine->calls.push_back(Format("GetVersionExA(%lu, %s)", version->dwOSVersionInfoSize,
                                  clean ? "zero-filled" : "not zero-filled"));
  version->dwMajorVersion = machine->platformId == VER_PLATFORM_WIN32_NT ? 10 : 4;
  version->dwPlatformId = machine->platformId;
  return TRUE;
}

HANDLE WINAPI RecordGetCurrentProcess() {
  machine->calls.push_back("GetCurrentProcess()");
  return kProcess;
}

BOOL WINAPI RecordOpenProcessToken(HANDLE process, DWORD access, HANDLE* token) {
  machine->calls.push_back(
      Format("OpenProcessToken(%s, 0x%lx)", HandleName(process).c_str(), access));
  if (!machine->tokenOpens) return FALSE;
  *token = kToken;
  return TRUE;
}

BOOL WINAPI RecordLookupPrivilegeValueA(const char* system, const char* name, LUID* luid) {
  machine->calls.push_back(
      Format("LookupPrivilegeValueA(%s, %s)", system ? system : "NULL", name ? name : "NULL"));
  if (!machine->luidFound) return FALSE;
  *luid = kShutdownLuid;
  return TRUE;
}

BOOL WINAPI RecordAdjustTokenPrivileges(HANDLE token, BOOL disableAll, TOKEN_PRIVILEGES* state,
                                        DWORD bufferLength, TOKEN_PRIVILEGES* previousState,
                                        DWORD* returnLength) {
  std::string privileges = "NULL";
  if (state) {
    const LUID_AND_ATTRIBUTES& first = state->Privileges[0];
    privileges = Format("{%lu, luid %ld:%lu, 0x%lx}", state->PrivilegeCount, first.Luid.HighPart,
                        first.Luid.LowPart, first.Attributes);
  }
  machine->calls.push_back(Format("AdjustTokenPrivileges(%s, %d, %s, %lu, %s, %s)",
                                  HandleName(token).c_str(), disableAll, privileges.c_str(),
                                  bufferLength, previousState ? "state" : "NULL",
                                  returnLength ? "length" : "NULL"));
  return TRUE;  // as Windows does when the privilege is not granted: only the last error says
}

DWORD WINAPI RecordGetLastError() {
  machine->calls.push_back("GetLastError()");
  return machine->lastError;
}

BOOL WINAPI RecordCloseHandle(HANDLE handle) {
  machine->calls.push_back(Format("CloseHandle(%s)", HandleName(handle).c_str()));
  return TRUE;
}

BOOL WINAPI RecordExitWindowsEx(UINT flags, DWORD reserved) {
  machine->calls.push_back(Format("ExitWindowsEx(0x%x, %lu)", flags, reserved));
  return machine->exitAnswer;
}

BOOL WINAPI RecordSetSystemPowerState(BOOL suspend, BOOL force) {
  machine->calls.push_back(Format("SetSystemPowerState(%d, %d)", suspend, force));
  return machine->powerStateAnswer;
}

constexpr PowerApi kRecorders{
    &RecordGetVersionExA,         &RecordGetCurrentProcess,     &RecordOpenProcessToken,
    &RecordLookupPrivilegeValueA, &RecordAdjustTokenPrivileges, &RecordGetLastError,
    &RecordCloseHandle,           &RecordExitWindowsEx,         &RecordSetSystemPowerState,
};

const Calls kPrivilegeStep{
    "GetVersionExA(148, zero-filled)",
    "GetCurrentProcess()",
    "OpenProcessToken(process, 0x28)",
    "LookupPrivilegeValueA(NULL, SeShutdownPrivilege)",
    "AdjustTokenPrivileges(token, 0, {1, luid 0:19, 0x2}, 0, NULL, NULL)",
    "GetLastError()",
    "CloseHandle(token)",
};

Calls Then(Calls first, const Calls& next) {
  first.insert(first.end(), next.begin(), next.end());
  return first;
}

class Win32PowerTest : public testing::Test {
 protected:
  void SetUp() override { machine = &state; }
  void TearDown() override { machine = nullptr; }

  bool Request(int action, bool force) {
    Win32Power power(kRecorders);
    return services::RequestPowerAction(power, action, force);
  }

  Machine state;
};

struct Case {
  const char* name;
  int action;
  bool force;
  Calls request;  // what follows the privilege step
};

// gtest names a failing row by this rather than by its bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class EachAction : public Win32PowerTest, public testing::WithParamInterface<Case> {};

TEST_P(EachAction, EnablesThePrivilegeThenMakesOneRequest) {
  const Case& c = GetParam();
  EXPECT_TRUE(Request(c.action, c.force));
  EXPECT_EQ(state.calls, Then(kPrivilegeStep, c.request));
}

// Power off asks for the version again to choose its flag; log off is the flag value 0.
INSTANTIATE_TEST_SUITE_P(
    NtFamily, EachAction,
    testing::Values(
        Case{"PowerOff", 1, false, {"GetVersionExA(148, zero-filled)", "ExitWindowsEx(0x8, 0)"}},
        Case{"PowerOffForced",
             1,
             true,
             {"GetVersionExA(148, zero-filled)", "ExitWindowsEx(0xc, 0)"}},
        Case{"Restart", 2, false, {"ExitWindowsEx(0x2, 0)"}},
        Case{"RestartForced", 2, true, {"ExitWindowsEx(0x6, 0)"}},
        Case{"LogOff", 3, false, {"ExitWindowsEx(0x0, 0)"}},
        Case{"LogOffForced", 3, true, {"ExitWindowsEx(0x4, 0)"}},
        Case{"Sleep", 4, false, {"SetSystemPowerState(1, 0)"}},
        Case{"SleepForced", 4, true, {"SetSystemPowerState(1, 1)"}},
        Case{"Hibernate", 5, false, {"SetSystemPowerState(0, 0)"}},
        Case{"HibernateForced", 5, true, {"SetSystemPowerState(0, 1)"}}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// Off the NT family nothing needs enabling: the version query is the whole privilege step.
TEST_F(Win32PowerTest, OtherPlatformsShutDownWithoutThePrivilegeStep) {
  const Case cases[] = {
      {"", 1, false, {"ExitWindowsEx(0x1, 0)"}},     {"", 1, true, {"ExitWindowsEx(0x5, 0)"}},
      {"", 2, false, {"ExitWindowsEx(0x2, 0)"}},     {"", 3, true, {"ExitWindowsEx(0x4, 0)"}},
      {"", 4, false, {"SetSystemPowerState(1, 0)"}}, {"", 5, true, {"SetSystemPowerState(0, 1)"}},
  };
  for (DWORD platformId : {DWORD{VER_PLATFORM_WIN32_WINDOWS}, DWORD{VER_PLATFORM_WIN32s}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(Format("platform %lu, action %d, force %d", platformId, c.action, c.force));
      state = Machine{};
      state.platformId = platformId;
      EXPECT_TRUE(Request(c.action, c.force));
      Calls expected{"GetVersionExA(148, zero-filled)"};
      if (c.action == 1) expected.push_back("GetVersionExA(148, zero-filled)");
      EXPECT_EQ(state.calls, Then(expected, c.request));
    }
  }
}

TEST_F(Win32PowerTest, InvalidCodesCallNothing) {
  for (int action : {0, -1, 6, INT_MIN, INT_MAX}) {
    for (bool force : {false, true}) {
      SCOPED_TRACE(Format("action %d, force %d", action, force));
      state = Machine{};
      EXPECT_FALSE(Request(action, force));
      EXPECT_EQ(state.calls, Calls{});
    }
  }
}

// Whatever the action, even log off or sleep, a privilege that cannot be enabled ends the
// request before any ExitWindowsEx or SetSystemPowerState.
TEST_F(Win32PowerTest, PrivilegeNotEnabledRequestsNothing) {
  struct Failure {
    const char* name;
    bool tokenOpens;
    bool luidFound;
    DWORD lastError;
    Calls calls;
  };
  const Calls opening(kPrivilegeStep.begin(), kPrivilegeStep.begin() + 3);
  const Failure failures[] = {
      {"token does not open", false, true, ERROR_SUCCESS, opening},  // no handle to close
      {"privilege not granted", true, true, ERROR_NOT_ALL_ASSIGNED, kPrivilegeStep},
      {"privilege unknown", true, false, ERROR_NO_SUCH_PRIVILEGE,
       Then(opening, {"LookupPrivilegeValueA(NULL, SeShutdownPrivilege)",
                      "AdjustTokenPrivileges(token, 0, {1, luid 0:0, 0x2}, 0, NULL, NULL)",
                      "GetLastError()", "CloseHandle(token)"})},
  };
  for (const Failure& failure : failures) {
    for (int action = 1; action <= 5; ++action) {
      for (bool force : {false, true}) {
        SCOPED_TRACE(Format("%s, action %d, force %d", failure.name, action, force));
        state = Machine{};
        state.tokenOpens = failure.tokenOpens;
        state.luidFound = failure.luidFound;
        state.lastError = failure.lastError;
        EXPECT_FALSE(Request(action, force));
        EXPECT_EQ(state.calls, failure.calls);
      }
    }
  }
}

// The lookup's own result is not looked at: the last error after the adjustment decides.
TEST_F(Win32PowerTest, FailedLookupWithoutLastErrorStillRequests) {
  state.luidFound = false;
  EXPECT_TRUE(Request(2, false));
  ASSERT_EQ(state.calls.size(), kPrivilegeStep.size() + 1);
  EXPECT_EQ(state.calls[4], "AdjustTokenPrivileges(token, 0, {1, luid 0:0, 0x2}, 0, NULL, NULL)");
  EXPECT_EQ(state.calls.back(), "ExitWindowsEx(0x2, 0)");
}

// Any non-zero BOOL is success, zero is failure; a refused request is still made exactly once.
TEST_F(Win32PowerTest, AnswersComeBackAsTruthValues) {
  for (BOOL answer : {FALSE, TRUE, BOOL{42}, BOOL{-1}}) {
    for (int action = 1; action <= 5; ++action) {
      SCOPED_TRACE(Format("answer %d, action %d", answer, action));
      state = Machine{};
      state.exitAnswer = answer;
      state.powerStateAnswer = answer;
      EXPECT_EQ(Request(action, false), answer != FALSE);
      EXPECT_EQ(state.calls.size(), kPrivilegeStep.size() + (action == 1 ? 2 : 1));
    }
  }
}

// Every entry of the program's table is bound, and the system DLL it comes from exports it under
// that name (SetSystemPowerState included: kernel32 still has it). Looked at, never called.
TEST(SystemPowerApi, EveryEntryPointResolves) {
  const PowerApi& api = platform::win32::SystemPowerApi();
  const auto bound = [](auto* function) { return function != nullptr; };
  struct Entry {
    const wchar_t* dll;
    const char* name;
    bool bound;
  };
  const Entry entries[] = {
      {L"kernel32.dll", "GetVersionExA", bound(api.GetVersionExA)},
      {L"kernel32.dll", "GetCurrentProcess", bound(api.GetCurrentProcess)},
      {L"advapi32.dll", "OpenProcessToken", bound(api.OpenProcessToken)},
      {L"advapi32.dll", "LookupPrivilegeValueA", bound(api.LookupPrivilegeValueA)},
      {L"advapi32.dll", "AdjustTokenPrivileges", bound(api.AdjustTokenPrivileges)},
      {L"kernel32.dll", "GetLastError", bound(api.GetLastError)},
      {L"kernel32.dll", "CloseHandle", bound(api.CloseHandle)},
      {L"user32.dll", "ExitWindowsEx", bound(api.ExitWindowsEx)},
      {L"kernel32.dll", "SetSystemPowerState", bound(api.SetSystemPowerState)},
  };
  static_assert(sizeof(PowerApi) == std::size(entries) * sizeof(void*), "an entry is missing");
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.name);
    EXPECT_TRUE(entry.bound);
    const HMODULE dll = GetModuleHandleW(entry.dll);
    ASSERT_NE(dll, nullptr);
    EXPECT_NE(GetProcAddress(dll, entry.name), nullptr);
  }
}

}  // namespace

// This platform's own implementations of the plain interfaces that need the system, for tests
// that build for Linux and Windows alike: files, and the Chinese ANSI code page.
#pragma once

#ifdef _WIN32
#include "platform/win32/win32_code_page.h"
#include "platform/win32/win32_files.h"
#else
#include "platform/linux/iconv_code_page.h"
#include "platform/linux/posix_files.h"
#endif

namespace testing_support {

#ifdef _WIN32
using SystemFilesType = platform::win32::Win32Files;
using SystemCodePageType = platform::win32::Win32CodePage;
#else
using SystemFilesType = platform::os::PosixFiles;
using SystemCodePageType = platform::os::IconvCodePage;
#endif

inline const platform::Files& SystemFiles() {
  static const SystemFilesType files;
  return files;
}

inline const platform::AnsiCodePage& ChineseCodePage() {
  static const SystemCodePageType codePage;
  return codePage;
}

}  // namespace testing_support

#include "platform/win32/win32_files.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

class Win32File final : public ReadOnlyFile {
 public:
  explicit Win32File(HANDLE file) : file_(file) {}
  ~Win32File() override { CloseHandle(file_); }
  Win32File(const Win32File&) = delete;
  Win32File& operator=(const Win32File&) = delete;

  // With an OVERLAPPED on a handle opened for synchronous reads, ReadFile reads at its offset and
  // returns when done.
  std::int64_t readAt(std::int64_t offset, std::span<unsigned char> into) override {
    if (offset < 0) return -1;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), 1u << 30));
    DWORD got = 0;
    if (ReadFile(file_, into.data(), wanted, &got, &at)) return got;
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }

  std::int64_t size() override {
    LARGE_INTEGER size{};
    return GetFileSizeEx(file_, &size) ? size.QuadPart : -1;
  }

 private:
  HANDLE file_;
};

}  // namespace

std::unique_ptr<ReadOnlyFile> Win32Files::openForReading(const std::string& path) const {
  const std::optional<std::wstring> wide = WideFromUtf8(path);
  if (!wide || wide->empty()) return nullptr;
  // Others may go on reading, writing and deleting the file meanwhile, as they may on Linux.
  const HANDLE file = CreateFileW(wide->c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  auto opened = std::make_unique<Win32File>(file);
  // A file on a disk, not a device (CON, NUL, COM1) or a pipe; a folder does not open at all
  // without FILE_FLAG_BACKUP_SEMANTICS.
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return nullptr;
  }
  return opened;
}

}  // namespace platform::win32

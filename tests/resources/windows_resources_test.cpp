// The .exe's resources read back as Windows reads them: the icon Explorer shows and its sizes, the
// version, and the manifest as the loader took it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/icon_image.h"

namespace {

// An icon group's directory as stored in the resource.
#pragma pack(push, 2)
struct GroupEntry {
  // pack(2) makes the entry 14 bytes, with bytes at offset 8 and id at offset 12, as stored in the
  // resource; default packing would pad it to 16.
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
struct GroupHeader {
  // The 6-byte header is followed directly by count entries, which is what header + 1 relies on.
  WORD reserved, type, count;
};
#pragma pack(pop)

std::wstring OwnPath() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// Returning FALSE stops the enumeration after its first name, so first holds the first icon group
// in resource order.
BOOL CALLBACK FirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR first) {
  *reinterpret_cast<LPWSTR*>(first) = name;
  return FALSE;
}

TEST(WindowsResources, TheFirstIconGroupHoldsEverySize) {
  LPWSTR first = nullptr;
  EnumResourceNamesW(nullptr, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */, &FirstName,
                     reinterpret_cast<LONG_PTR>(&first));
  // The name must be an integer ID rather than a string pointer before it can be compared as a
  // number.
  ASSERT_TRUE(IS_INTRESOURCE(first));
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(first), 1u) << "Explorer shows the first group";

  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));
  ASSERT_TRUE(found);
  const auto* header = static_cast<const GroupHeader*>(LockResource(LoadResource(nullptr, found)));
  ASSERT_EQ(header->type, 1);
  const auto* entries = reinterpret_cast<const GroupEntry*>(header + 1);
  std::vector<int> sizes;
  for (int i = 0; i < header->count; ++i) {
    // A byte cannot hold 256, so a stored width of 0 means 256; for example an entry with width 0
    // adds 256 to sizes.
    sizes.push_back(entries[i].width ? entries[i].width : 256);
    EXPECT_EQ(entries[i].bits, 32);
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

TEST(WindowsResources, EachSizeLoadsAsTheDesign) {
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    EXPECT_EQ(bitmap.bmHeight, size);
    // Drawn on white: the red power badge at the bottom right, the clock's dark blue rim at the
    // left, white outside the round face at the top left corner.
    HDC screen = GetDC(nullptr);
    // The memory DC and canvas copy the screen's format; the screen DC is needed only for that and
    // is released at once.
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, size, size);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, canvas);
    RECT all{0, 0, size, size};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    // Maps design coordinates to pixels, truncating toward zero; at size 48, (30, 24) becomes (45,
    // 36), and at size 16 the rim point (0.9, 15.5) becomes (0, 7).
    const auto at = [&](double x, double y) {  // in the design's 32 units
      return GetPixel(dc, static_cast<int>(x * size / 32), static_cast<int>(y * size / 32));
    };
    const COLORREF badge = at(24 + 6.0, 24);  // right of the power symbol, inside the badge
    EXPECT_GT(GetRValue(badge), 150);
    EXPECT_GT(GetRValue(badge) - GetGValue(badge), 90);
    const COLORREF rim = at(0.9, 15.5);
    EXPECT_GT(GetBValue(rim) - GetRValue(rim), 40);
    EXPECT_LT(GetRValue(rim), 100);
    // An exact white is expected because the icon is transparent at that corner, so the white fill
    // shows through.
    EXPECT_EQ(at(0, 0), RGB(255, 255, 255));
    // The old bitmap is selected back first, because a bitmap still selected into a DC cannot be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    // GetIconInfo hands out its own colour and mask bitmaps, which the caller deletes.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

// What the program's window and tray icon are given: the group's image nearest the size asked.
TEST(WindowsResources, TheProgramIconAtAnySize) {
  // 20 and 40 are not among the stored sizes, yet the returned icon must still be exactly as wide
  // as requested.
  for (int size : {16, 20, 24, 40}) {
    SCOPED_TRACE(size);
    HICON icon = platform::win32::ProgramIcon(size);
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

// Returns "(none)" when the query fails or gives no value, so a mismatch shows as readable text;
// length is ignored and the value is read up to its terminating null.
std::wstring Value(const std::vector<char>& block, const wchar_t* path) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), path, &value, &length) || !value) return L"(none)";
  return static_cast<const wchar_t*>(value);
}

TEST(WindowsResources, VersionOneZeroZeroZeroWithChineseTexts) {
  const std::wstring path = OwnPath();
  DWORD ignored = 0;
  // A size of 0 means there is no version resource; the empty block is then caught before
  // GetFileVersionInfoW is called.
  std::vector<char> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root path "\\" yields the VS_FIXEDFILEINFO block.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileType, DWORD{VFT_APP});
  EXPECT_EQ(fixed->dwFileFlags, 0u);

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  // 4 bytes is exactly one language and code-page pair of two WORDs.
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0804);  // Chinese (Simplified, PRC)
  EXPECT_EQ(translation[1], 1200);    // UTF-16

  // The block name is the translation pair written in hex: 0x0804 followed by 1200 = 0x04b0.
  const wchar_t* strings = L"\\StringFileInfo\\080404b0\\";
  const auto text = [&](const wchar_t* name) {
    return Value(block, (strings + std::wstring(name)).c_str());
  };
  EXPECT_EQ(text(L"ProductName"), L"自动关机");
  EXPECT_EQ(text(L"FileVersion"), L"1.0.0.0");
  EXPECT_EQ(text(L"ProductVersion"), L"1.0.0.0");
  EXPECT_EQ(text(L"OriginalFilename"), L"autoshutdown.exe");
  EXPECT_EQ(text(L"FileDescription"), L"自动关机：定时关机、重启、注销、休眠、冬眠和闹钟");
  EXPECT_EQ(text(L"LegalCopyright"), L"版权所有 © 2026 autoshutdown 开发者，MIT 许可证");
}

TEST(WindowsResources, TheManifestAsTheLoaderTookIt) {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_TRUE(found);
  // The manifest resource has no terminating null, so its length comes from SizeofResource.
  const std::string manifest(static_cast<const char*>(LockResource(LoadResource(nullptr, found))),
                             SizeofResource(nullptr, found));
  EXPECT_NE(manifest.find(R"(level="asInvoker")"), std::string::npos);
  EXPECT_EQ(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos)
      << "the program draws its controls' look itself";
  // The loader read it: the process is aware of each monitor's scale from its start.
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()),
            DPI_AWARENESS_PER_MONITOR_AWARE);
}

}  // namespace

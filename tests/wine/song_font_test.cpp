// The tests' Wine prefix: the face names the program asks for, "宋体" and SimSun, are there, as on
// a Chinese Windows, with the Chinese glyphs of the program's texts. Wine has no SimSun of its
// own: without the prefix's font replacements it falls back to another face, which it names.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The face chosen for the name (the name itself when that face is there), and how many
// characters of the text it has no glyph for.
struct Chosen {
  std::wstring face;
  int missing = -1;
};

Chosen Choose(const wchar_t* faceName, const std::wstring& text) {
  Chosen chosen;
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font =
      CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, faceName);
  if (dc && font) {
    HGDIOBJ previous = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    chosen.face = face;
    std::wstring glyphs(text.size(), L'\0');
    if (GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()),
                         reinterpret_cast<WORD*>(glyphs.data()),
                         GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR) {
      chosen.missing = 0;
      for (wchar_t glyph : glyphs)
        if (glyph == 0xFFFF) ++chosen.missing;
    }
    SelectObject(dc, previous);
  }
  if (font) DeleteObject(font);
  if (dc) DeleteDC(dc);
  return chosen;
}

std::string Utf8(const std::wstring& text) {
  std::string utf8(text.size() * 3, '\0');
  utf8.resize(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                  utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr));
  return utf8;
}

}  // namespace

TEST(SongFont, SimSunAndItsChineseNameHaveTheProgramsGlyphs) {
  const std::wstring text = L"自动关机年月日时分秒设定提醒关闭帮助";
  for (const wchar_t* faceName : {L"宋体", L"SimSun"}) {
    SCOPED_TRACE(Utf8(faceName));
    const Chosen chosen = Choose(faceName, text);
    EXPECT_EQ(Utf8(chosen.face), Utf8(faceName));
    EXPECT_EQ(chosen.missing, 0);
  }
}

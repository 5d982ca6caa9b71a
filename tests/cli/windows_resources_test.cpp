// What Windows reads from both programs' files: the version block in Polish
// with the copyright, the manifest (supported systems, DPI awareness, long
// paths, UTF-8) and an icon with an image for every size Windows shows.

#ifdef _WIN32

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QString>

#include <set>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace zelvor {
namespace {

std::wstring program_path(const char* variable)
{
    const QString path = QDir::toNativeSeparators(qEnvironmentVariable(variable));
    return path.toStdWString();
}

const char* const PROGRAMS[] = {"ZELVOR_WINDOW", "ZELVOR_CLI"};

QString version_text(const std::vector<char>& block, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\041504B0\\") + name;
    if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0)
        return {};
    return QString::fromWCharArray(static_cast<const wchar_t*>(value), static_cast<int>(length) - 1);
}

TEST(WindowsResources, TheVersionBlockIsPolishWithItsCopyright)
{
    for (const char* program : PROGRAMS) {
        SCOPED_TRACE(program);
        const std::wstring path = program_path(program);
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
        ASSERT_GT(size, 0u);
        std::vector<char> block(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
        void* translation = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translation, &length));
        ASSERT_EQ(length, 4u);
        EXPECT_EQ(static_cast<const WORD*>(translation)[0], 0x0415);  // Polish
        EXPECT_EQ(static_cast<const WORD*>(translation)[1], 1200);    // Unicode
        EXPECT_EQ(version_text(block, L"LegalCopyright"),
                  QString::fromUtf8("© 2026 Zelvor Sp. z o.o. Wszelkie prawa zastrzeżone."));
        EXPECT_EQ(version_text(block, L"CompanyName"), "Zelvor Sp. z o.o.");
        EXPECT_EQ(version_text(block, L"ProductVersion"), "1.0.0");
        EXPECT_TRUE(version_text(block, L"FileDescription").startsWith("Zelvor GS1: "));
    }
}

// The bytes of a resource of the program's file, loaded as data.
QByteArray resource_bytes(const std::wstring& path, const wchar_t* name, const wchar_t* type)
{
    const HMODULE module =
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr)
        return {};
    QByteArray bytes;
    if (const HRSRC found = FindResourceW(module, name, type)) {
        if (const HGLOBAL loaded = LoadResource(module, found))
            bytes = QByteArray(static_cast<const char*>(LockResource(loaded)),
                               static_cast<qsizetype>(SizeofResource(module, found)));
    }
    FreeLibrary(module);
    return bytes;
}

TEST(WindowsResources, TheManifestDeclaresSystemsDpiLongPathsAndUtf8)
{
    for (const char* program : PROGRAMS) {
        SCOPED_TRACE(program);
        const QByteArray manifest = resource_bytes(program_path(program), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        ASSERT_FALSE(manifest.isEmpty());
        for (const char* part :
             {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
              "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
              "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, PerMonitor<",
              "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm<",
              "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true<",
              "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8<",
              "level=\"asInvoker\""})
            EXPECT_TRUE(manifest.contains(part)) << part;
    }
}

TEST(WindowsResources, TheIconHasAnImageForEverySizeWindowsShows)
{
#pragma pack(push, 2)
    struct GroupEntry {
        BYTE width, height, colours, reserved;
        WORD planes, bit_count;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    for (const char* program : PROGRAMS) {
        SCOPED_TRACE(program);
        const QByteArray group = resource_bytes(program_path(program), L"IDI_ICON1", MAKEINTRESOURCEW(14));
        ASSERT_GE(group.size(), 6);
        const auto count = *reinterpret_cast<const WORD*>(group.constData() + 4);
        ASSERT_EQ(group.size(), 6 + count * static_cast<int>(sizeof(GroupEntry)));
        std::set<int> sizes;
        for (int i = 0; i < count; ++i) {
            const auto* entry = reinterpret_cast<const GroupEntry*>(group.constData() + 6 + i * sizeof(GroupEntry));
            EXPECT_EQ(entry->width, entry->height);
            EXPECT_EQ(entry->bit_count, 32);
            sizes.insert(entry->width == 0 ? 256 : entry->width);
        }
        EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 256}));
    }
}

}  // namespace
}  // namespace zelvor

#endif  // _WIN32

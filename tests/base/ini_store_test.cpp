// Velkaro.ini: what is read from which bytes, what a write changes, and that nothing else in
// the user's file is ever lost.
#include <gtest/gtest.h>

#include <iterator>

#include "base/ini_store.h"

namespace velkaro {
namespace {

std::string Utf16(const std::u16string& s, bool le) {
    std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : s) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += le ? lo : hi;
        out += le ? hi : lo;
    }
    return out;
}

TEST(IniStore, ReadTable) {
    const std::string body =
        "; Velkaro\r\n"
        "Orphan=outside any section\r\n"
        "[Formats]\r\n"
        "  quality =  90  \r\n"
        "Folder=C:\\Bilder für Ärger\r\n"
        "Filename=\" Aufnahme \"\r\n"
        "# Zeros=7\r\n"
        "Zeros=3\r\n"
        "Zeros=4\r\n"
        "Empty=\r\n"
        "Eq=a=b\r\n"
        "[formats]\r\n"
        "Number=99\r\n"
        "[ WindowPos ]\r\n"
        "Left=7200";
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"UTF-8", body},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + body},
        {"UTF-16 LE", Utf16(u"; Velkaro\r\nOrphan=outside any section\r\n[Formats]\r\n  quality =  90  \r\n"
                            u"Folder=C:\\Bilder für Ärger\r\nFilename=\" Aufnahme \"\r\n# Zeros=7\r\nZeros=3\r\n"
                            u"Zeros=4\r\nEmpty=\r\nEq=a=b\r\n[formats]\r\nNumber=99\r\n[ WindowPos ]\r\nLeft=7200",
                            true)},
        {"UTF-16 BE, LF only", Utf16(u"Orphan=x\n[Formats]\nquality=90\nFolder=C:\\Bilder für Ärger\nFilename=\" Aufnahme \"\n"
                                     u"Zeros=3\nZeros=4\nEmpty=\nEq=a=b\n[formats]\nNumber=99\n[WindowPos]\nLeft=7200\n",
                                     false)},
    };
    const struct {
        const wchar_t *section, *key;
        std::optional<std::wstring> want;
    } reads[] = {
        {L"FORMATS", L"Quality", L"90"},                  // case and blanks do not count
        {L"Formats", L"Folder", L"C:\\Bilder für Ärger"},  // UTF-8 text
        {L"Formats", L"Filename", L" Aufnahme "},         // quotes keep the blanks
        {L"Formats", L"Zeros", L"3"},                     // the first of two, not the comment
        {L"Formats", L"Empty", L""},
        {L"Formats", L"Eq", L"a=b"},
        {L"Formats", L"Number", std::nullopt},  // only in a second section of the same name
        {L"Formats", L"Orphan", std::nullopt},
        {L"WindowPos", L"Left", L"7200"},
        {L"WindowPos", L"Top", std::nullopt},
        {L"Preview", L"Show", std::nullopt},
    };
    for (const auto& f : files) {
        const IniDocument doc = IniDocument::Parse(f.bytes);
        for (const auto& r : reads)
            EXPECT_EQ(doc.Get(r.section, r.key), r.want) << f.name << ": [" << Utf8FromWide(r.section) << "] "
                                                         << Utf8FromWide(r.key);
        // Reading and writing back unchanged gives the very bytes.
        EXPECT_EQ(doc.Serialise(), f.bytes) << f.name;
    }
}

TEST(IniStore, WritesChangeOnlyTheirOwnLine) {
    const std::string before =
        "; mine\r\n"
        "[Formats]\r\n"
        "Quality = 90 ; keep?\r\n"
        "Folder=D:\\x\r\n"
        "\r\n"
        "[Unbekannt]\r\n"
        "Whatever=1\r\n";
    IniDocument doc = IniDocument::Parse(before);
    doc.Set(L"formats", L"QUALITY", L"77");     // replaced where it stands, under its old spelling
    doc.Set(L"Formats", L"Filename", L"Neu");   // added after the section's last entry
    doc.Set(L"CapMode", L"Mode", L"3");         // a new section at the end
    EXPECT_EQ(doc.Serialise(),
              "; mine\r\n"
              "[Formats]\r\n"
              "QUALITY=77\r\n"
              "Folder=D:\\x\r\n"
              "Filename=Neu\r\n"
              "\r\n"
              "[Unbekannt]\r\n"
              "Whatever=1\r\n"
              "[CapMode]\r\n"
              "Mode=3\r\n");

    // A file without a final line break, with LF lines: new lines follow its style.
    IniDocument lf = IniDocument::Parse("[A]\nx=1");
    lf.Set(L"A", L"y", L"2");
    lf.Set(L"B", L"z", L"3");
    EXPECT_EQ(lf.Serialise(), "[A]\nx=1\ny=2\n[B]\nz=3\n");

    // The empty file the zip ships becomes UTF-8 with a BOM.
    IniDocument empty = IniDocument::Parse("");
    empty.Set(L"Formats", L"Folder", L"C:\\Über");
    EXPECT_EQ(empty.Serialise(), "\xEF\xBB\xBF[Formats]\r\nFolder=C:\\\xC3\x9C" "ber\r\n");
}

TEST(IniStore, ValuesComeBackAsTheyWereWritten) {
    const std::wstring values[] = {L"",         L" lead",     L"trail ",   L"\"quoted\"", L"\"",
                                   L"a=b;c#d",  L"[x]",       L"Ä€\U0001F600", L"C:\\Pfad mit Blanks\\"};
    for (const char* encoding : {"", "\xFF\xFE", "\xFE\xFF"}) {
        IniDocument doc = IniDocument::Parse(encoding);
        for (size_t i = 0; i < std::size(values); ++i) doc.Set(L"S", L"k" + std::to_wstring(i), values[i]);
        const IniDocument again = IniDocument::Parse(doc.Serialise());
        EXPECT_EQ(again.encoding(), doc.encoding());
        for (size_t i = 0; i < std::size(values); ++i)
            EXPECT_EQ(again.Get(L"S", L"k" + std::to_wstring(i)), values[i]) << Utf8FromWide(values[i]);
    }
    // One line holds no line break: the value ends there, and the next key is not disturbed.
    IniDocument doc = IniDocument::Parse("");
    doc.Set(L"S", L"a", L"eins\r\n[Formats]\nzwei");
    doc.Set(L"S", L"b", L"2");
    EXPECT_EQ(doc.Get(L"S", L"a"), L"eins");
    EXPECT_EQ(doc.Get(L"Formats", L"zwei"), std::nullopt);
    EXPECT_EQ(doc.Get(L"S", L"b"), L"2");
}

TEST(IniStore, BrokenFilesGiveDefaultsAndLoseNothing) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) % 256);
    const std::string huge(10 * 1024 * 1024, 'x');
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"binary garbage", garbage},
        {"a 10 MB line", huge + "=" + huge + "\r\n[Formats\r\n" + huge},
        {"an unknown section", "[Unbekannt]\r\nQuality=5\r\n"},
        {"NUL bytes and a broken UTF-8 sequence", std::string("[For\0mats]\r\nQuality=\xC3(\r\n", 24)},
        {"UTF-16 with a lone surrogate and an odd byte", std::string("\xFF\xFE[\0\x00\xD8]\0\r\0\n\0", 12) + "\x41"},
    };
    for (const auto& f : files) {
        IniDocument doc = IniDocument::Parse(f.bytes);
        EXPECT_EQ(doc.Get(L"Formats", L"Quality"), std::nullopt) << f.name;
        EXPECT_EQ(doc.Serialise(), f.bytes) << f.name;
        // A write adds its lines and keeps every byte that was there.
        doc.Set(L"Formats", L"Quality", L"80");
        const std::string after = doc.Serialise();
        EXPECT_EQ(IniDocument::Parse(after).Get(L"Formats", L"Quality"), L"80") << f.name;
        if (doc.encoding() == IniDocument::Encoding::Utf8 || doc.encoding() == IniDocument::Encoding::Utf8Bom) {
            EXPECT_EQ(after.substr(0, f.bytes.size()), f.bytes) << f.name;
        }
    }
}

}  // namespace
}  // namespace velkaro

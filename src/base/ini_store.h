// The settings file of the portable copy: Velkaro.ini beside the program, with the store's
// sections and keys ("[Formats]", "Quality=90"). Portable logic; the Win32 side reads the file's
// bytes, hands them here and writes back what Serialise() gives.
//
// The file is the user's as much as ours: what we do not understand (comments, unknown
// sections, lines that are not "key=value", even binary garbage) stays as it was, byte for
// byte; a write changes only the line of its key, or adds one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

class IniDocument {
public:
    enum class Encoding { Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom };

    // Any bytes: UTF-8 with or without its BOM, UTF-16 with its BOM. Never fails.
    static IniDocument Parse(std::string_view bytes);

    // The first value of the key in the first section of that name (both without regard to
    // ASCII case, as the registry compares them); nothing when there is none.
    std::optional<std::wstring> Get(std::wstring_view section, std::wstring_view key) const;
    // Replaces the key's line, or adds it at the end of its section, or adds the section at the
    // end of the file. A value is cut at a line break, which one line cannot hold.
    void Set(std::wstring_view section, std::wstring_view key, std::wstring_view value);

    // The file in the encoding it was read in; a new or empty file becomes UTF-8 with a BOM.
    std::string Serialise() const;
    Encoding encoding() const { return encoding_; }

private:
    struct Line {
        std::string text;     // as in the file, UTF-8 (a UTF-16 file is held losslessly as WTF-8)
        std::string eol;      // "\r\n", "\n" or "" for the last line
        bool header = false;  // "[Section]"
        std::wstring name;    // the section's name, or the key of a "key=value" line
        bool entry = false;
    };
    static Line ParseLine(std::string text, std::string eol);
    // Index of the header of `section`, or npos.
    size_t FindSection(std::wstring_view section) const;

    std::vector<Line> lines_;
    Encoding encoding_ = Encoding::Utf8Bom;
    std::string trailing_;  // an odd last byte of a UTF-16 file
};

// UTF-8 text to a wide string and back (invalid bytes become U+FFFD).
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace velkaro

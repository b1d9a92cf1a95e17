// Reading and writing Velkaro.ini. Lines are kept as they were read and only parsed for their
// meaning (section header, "key=value", anything else), so a write touches nothing but its own
// line. A UTF-16 file is held as WTF-8 (unpaired surrogates as their own three bytes), which
// gives back every 16-bit unit it came with.
#include "base/ini_store.h"

#include <cstdint>
#include <cwchar>

namespace velkaro {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// No key of ours comes near this; a longer "key" is some other text with a "=" in it.
constexpr size_t kLongestKey = 256;

// Code points of UTF-8 (surrogates in their three-byte form allowed); a byte that starts no
// valid sequence becomes U+FFFD.
template <class Out>
void DecodeUtf8(std::string_view s, Out out) {
    // Each lead byte sets the sequence length, its payload bits and the smallest code point that
    // length may encode. Overlong forms such as C0 80 fall below min and become U+FFFD, as does a
    // sequence cut off by the end of the input. On failure only one byte is consumed, so decoding
    // picks up again at the next byte.
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        int length = 0;
        char32_t c = 0, min = 0;
        if (b < 0x80) { out(b); ++i; continue; }
        if ((b & 0xE0) == 0xC0) length = 2, c = b & 0x1F, min = 0x80;
        else if ((b & 0xF0) == 0xE0) length = 3, c = b & 0x0F, min = 0x800;
        else if ((b & 0xF8) == 0xF0) length = 4, c = b & 0x07, min = 0x10000;
        bool ok = length > 0 && i + static_cast<size_t>(length) <= n;
        for (int k = 1; ok && k < length; ++k) {
            ok = (p[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // The surrogate range D800–DFFF is not excluded, so ED A0 80 decodes to 0xD800. That is
        // the three-byte form EncodeUtf8 writes for a lone surrogate, so lone surrogates
        // round-trip.
        if (ok && c >= min && c <= 0x10FFFF) {
            out(c);
            i += static_cast<size_t>(length);
        } else {
            out(kReplacement);
            ++i;
        }
    }
}

// Writes any value up to 0x10FFFF, surrogates included, in the shortest form. The 32-bit path of
// Utf8FromWide replaces larger values before calling it.
void EncodeUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsHigh(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// 16-bit units to code points: pairs joined, lone surrogates passed on as they are.
template <class Next, class Out>
void DecodeUtf16(size_t count, Next unit, Out out) {
    for (size_t i = 0; i < count; ++i) {
        const char32_t u = unit(i);
        // A high unit followed by a low unit becomes one code point. Example: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high unit without a following low unit is
        // passed on alone.
        if (IsHigh(u) && i + 1 < count && IsLow(unit(i + 1))) {
            out(0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else {
            out(u);
        }
    }
}

template <class Out>
void EncodeUtf16(char32_t c, Out out) {
    // Inverse of the joining: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits 0x3D give D83D and
    // lower ten bits 0x200 give DE00. Values below 0x10000, lone surrogates included, go out as a
    // single unit.
    if (c >= 0x10000) {
        out(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        out(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        out(static_cast<char16_t>(c));
    }
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
}

// Only A–Z fold, so section and key names match case-insensitively for ASCII letters and exactly
// for every other character.
wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool SameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// A value as one line: cut at a line break, and quoted when blanks at its ends or quotes
// around it would otherwise be lost on reading.
std::string ValueText(std::wstring_view value) {
    // Example: the value " a" is written as "\" a\"" so that Get's trim keeps the blank. A value
    // already wrapped in quotes gets a second pair, because Get strips only the outer one.
    const size_t br = value.find_first_of(L"\r\n");
    if (br != std::wstring_view::npos) value = value.substr(0, br);
    std::string text = Utf8FromWide(value);
    const bool quote = !text.empty() && (Blank(text.front()) || Blank(text.back()) ||
                                         (text.size() >= 2 && text.front() == '"' && text.back() == '"'));
    return quote ? '"' + text + '"' : text;
}

}  // namespace

// wchar_t is UTF-16 on Windows and UTF-32 elsewhere (the native tests).
std::wstring WideFromUtf8(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
#if WCHAR_MAX <= 0xFFFF
    // On a 16-bit wchar_t, code points above 0xFFFF become surrogate pairs; on a 32-bit wchar_t
    // each code point is stored as it is.
    DecodeUtf8(utf8, [&](char32_t c) { EncodeUtf16(c, [&](char16_t u) { out += static_cast<wchar_t>(u); }); });
#else
    DecodeUtf8(utf8, [&](char32_t c) { out += static_cast<wchar_t>(c); });
#endif
    return out;
}

std::string Utf8FromWide(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
#if WCHAR_MAX <= 0xFFFF
    DecodeUtf16(wide.size(), [&](size_t i) { return static_cast<char32_t>(static_cast<char16_t>(wide[i])); },
                [&](char32_t c) { EncodeUtf8(c, out); });
#else
    for (wchar_t c : wide) {
        const auto u = static_cast<uint32_t>(c);
        EncodeUtf8(u <= 0x10FFFF ? static_cast<char32_t>(u) : kReplacement, out);
    }
#endif
    return out;
}

// Blank and comment lines (';' or '#') are neither header nor entry. A line starting with '[' is a
// header only when its ']' lies within kLongestKey bytes. An entry needs a '=' within kLongestKey
// bytes and a non-empty trimmed key. The text and line ending are always kept unchanged for
// Serialise.
IniDocument::Line IniDocument::ParseLine(std::string text, std::string eol) {
    Line line{std::move(text), std::move(eol)};
    const std::string_view t = Trim(line.text);
    if (t.empty() || t.front() == ';' || t.front() == '#') return line;
    if (t.front() == '[') {
        const size_t close = t.find(']');
        if (close != std::string_view::npos && close <= kLongestKey) {
            line.header = true;
            line.name = WideFromUtf8(Trim(t.substr(1, close - 1)));
        }
        return line;
    }
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos || eq > kLongestKey) return line;
    const std::string_view key = Trim(t.substr(0, eq));
    if (key.empty()) return line;
    line.entry = true;
    line.name = WideFromUtf8(key);
    return line;
}

// The byte-order mark picks the encoding. An empty file is marked Utf8Bom, so a new file is
// written with a BOM, while a BOM-less UTF-8 file stays BOM-less. UTF-16 content is re-encoded
// into `decoded`, which `text` views, so `decoded` must live until the line loop ends.
IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument doc;
    std::string decoded;  // of a UTF-16 file
    std::string_view text;
    const auto starts = [&](std::string_view bom) { return bytes.substr(0, bom.size()) == bom; };
    if (bytes.empty()) {
        doc.encoding_ = Encoding::Utf8Bom;
    } else if (starts("\xEF\xBB\xBF")) {
        doc.encoding_ = Encoding::Utf8Bom;
        text = bytes.substr(3);
    } else if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        const bool le = bytes[0] == '\xFF';
        doc.encoding_ = le ? Encoding::Utf16LeBom : Encoding::Utf16BeBom;
        // Only an even number of bytes after the BOM count as units. An odd last byte goes to
        // trailing_, and Serialise appends it again. Example: 7 bytes give 2 BOM bytes, 4 unit
        // bytes and 1 trailing byte.
        const std::string_view units = bytes.substr(2, (bytes.size() - 2) & ~size_t{1});
        doc.trailing_ = bytes.substr(2 + units.size());
        const auto* p = reinterpret_cast<const unsigned char*>(units.data());
        DecodeUtf16(
            units.size() / 2,
            [&](size_t i) { return le ? char32_t(p[2 * i] | (p[2 * i + 1] << 8)) : char32_t((p[2 * i] << 8) | p[2 * i + 1]); },
            [&](char32_t c) { EncodeUtf8(c, decoded); });
        text = decoded;
    } else {
        doc.encoding_ = Encoding::Utf8;
        text = bytes;
    }

    // Lines split at '\n'. A '\r' just before it leaves the text and is kept as the "\r\n" line
    // ending. A last line without a newline gets an empty ending, so the file is written back
    // without one. A lone '\r' elsewhere stays inside the line text.
    size_t start = 0;
    while (start < text.size()) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            doc.lines_.push_back(ParseLine(std::string(text.substr(start)), ""));
            break;
        }
        const bool cr = nl > start && text[nl - 1] == '\r';
        doc.lines_.push_back(ParseLine(std::string(text.substr(start, nl - start - (cr ? 1 : 0))), cr ? "\r\n" : "\n"));
        start = nl + 1;
    }
    return doc;
}

// Returns the first header with the name. Later sections of the same name are never read or
// written by Get and Set.
size_t IniDocument::FindSection(std::wstring_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].header && SameName(lines_[i].name, section)) return i;
    return std::wstring::npos;
}

// Looks only between the first matching header and the next header, and returns the first matching
// key. The value is trimmed and loses one enclosing pair of quotes. A missing section or key gives
// nothing, while "key=" gives an empty string.
std::optional<std::wstring> IniDocument::Get(std::wstring_view section, std::wstring_view key) const {
    const size_t s = FindSection(section);
    if (s == std::wstring::npos) return std::nullopt;
    for (size_t i = s + 1; i < lines_.size() && !lines_[i].header; ++i) {
        if (!lines_[i].entry || !SameName(lines_[i].name, key)) continue;
        const std::string_view t = lines_[i].text;
        // Every entry line contains a '=', and a key never contains one, so the first '=' is the
        // one that ParseLine found.
        std::string_view value = Trim(t.substr(t.find('=') + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return WideFromUtf8(value);
    }
    return std::nullopt;
}

// An existing key is replaced in place and keeps its line ending. A new key goes after the
// section's last non-blank line, so blank lines that separate it from the next section stay after
// it. A missing section is appended at the end of the file, header first.
void IniDocument::Set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    const std::string text = Utf8FromWide(key) + '=' + ValueText(value);
    // New lines end as the file's lines do.
    const std::string eol = !lines_.empty() && lines_.front().eol == "\n" ? "\n" : "\r\n";
    const auto insert = [&](size_t at, std::string line) {
        // When inserting after a line that has no line ending, such as the file's last line, that
        // line first gets one; otherwise the two lines would join on writing.
        if (at > 0 && lines_[at - 1].eol.empty()) lines_[at - 1].eol = eol;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(std::move(line), eol));
    };

    size_t s = FindSection(section);
    if (s == std::wstring::npos) {
        insert(lines_.size(), '[' + Utf8FromWide(section) + ']');
        insert(lines_.size(), text);
        return;
    }
    size_t last = s;  // the section's last line that is not blank
    for (size_t i = s + 1; i < lines_.size() && !lines_[i].header; ++i) {
        if (lines_[i].entry && SameName(lines_[i].name, key)) {
            lines_[i] = ParseLine(text, lines_[i].eol);
            return;
        }
        if (!Trim(lines_[i].text).empty()) last = i;
    }
    insert(last + 1, text);
}

// Concatenates every line's text and ending. UTF-8 output gets its BOM back when it had one.
// UTF-16 output is re-encoded from WTF-8 unit by unit, with lone surrogates coming back unchanged,
// and any odd trailing byte is appended last.
std::string IniDocument::Serialise() const {
    std::string text;
    size_t size = 0;
    for (const Line& line : lines_) size += line.text.size() + line.eol.size();
    text.reserve(size + 3);
    // The three extra bytes reserved above are for this UTF-8 BOM.
    if (encoding_ == Encoding::Utf8Bom) text = "\xEF\xBB\xBF";
    for (const Line& line : lines_) text.append(line.text).append(line.eol);
    switch (encoding_) {
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
        return text;
    case Encoding::Utf16LeBom:
    case Encoding::Utf16BeBom:
        break;
    }
    const bool le = encoding_ == Encoding::Utf16LeBom;
    std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
    out.reserve(2 + text.size() * 2);
    DecodeUtf8(text, [&](char32_t c) {
        EncodeUtf16(c, [&](char16_t u) {
            const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            out += le ? lo : hi;
            out += le ? hi : lo;
        });
    });
    return out.append(trailing_);
}

}  // namespace velkaro

// No text a user reads is written into the code: every one comes from the language tables. The
// scan reads every source file of src/ (comments left out) and finds wide string literals
//  - handed to a call or a field that shows text (a message, a caption, a tooltip, a menu item,
//    a label, a window text, a screen reader's name), unless the literal is no text of the
//    program's own (a window class, a font, a symbol on a button, the product's name);
//  - that read as prose anywhere (a blank between letters, or an umlaut), unless they go to the
//    developer's log or name a registry path.
// A finding names the file, the line and the literal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Calls whose wide literal arguments a user reads, and fields (of a designated initializer or
// a record) that hold such a text.
const std::set<std::string, std::less<>> kShowingCalls = {
    "ShowMessage", "SetCaption", "SetWindowTextW", "AppendMenuW", "AppendItem", "DrawTextW", "DrawLabel",
    "SetAccessibleName", "Label", "Check", "Option", "AddListEntries", "ShowTrayBalloon", "ShowBalloon",
    "ShowError", "AddTitleButton", "SetTrayTip", "Report", "Fail", "Failure", "StartError", "CreateWindowExW",
    "AddControl", "make", "MessageBoxW", "ShutdownBlockReasonCreate",
};
constexpr std::string_view kShowingFields[] = {".caption", ".toolTip", ".title", "lpszText", "f.name",
                                               "defaultAction", ".error", "d.title", ".message"};

// Literals in those places that are no text of the program: window classes, a font, symbols on
// buttons, the product's name, the titles of windows nobody sees, the capture routines' tags,
// the default file names and the size shown as "1920 X 1080".
const std::set<std::string, std::less<>> kNotTexts = {
    "STATIC", "BUTTON", "EDIT", "COMBOBOX", "SCROLLBAR", "Arial", "Velkaro", "X", "---", "----", "?", "...",
    "frmMenu", "PicTray", "FrmWinsock", "Lumaret 3 Update", "CrBMPPic", "Capture", "CapMouse", "Screenshot",
    "Image", " X ",
};

// Calls whose prose goes to the developer's log, not to the user; and the names of systems.
const std::set<std::string, std::less<>> kDeveloperCalls = {"ReportFailure", "OutputDebugStringW", "step",
                                                            "WriteLine"};
const std::set<std::string, std::less<>> kSystemNames = {"Win32s für Windows 3.x", "Windows NT 3.", "Windows NT 4.0"};

std::string WithoutComments(const std::string& source) {
    std::string out;
    out.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '"' || c == '\'') {  // a literal, copied whole
            const size_t start = i;
            for (++i; i < source.size() && source[i] != c; ++i)
                if (source[i] == '\\') ++i;
            out.append(source, start, i - start + 1);
        } else if (source.compare(i, 2, "//") == 0) {
            while (i < source.size() && source[i] != '\n') ++i;
            out += '\n';
        } else if (source.compare(i, 2, "/*") == 0) {
            const size_t end = source.find("*/", i + 2);
            for (size_t j = i; j < std::min(end, source.size()); ++j)
                if (source[j] == '\n') out += '\n';
            i = end == std::string::npos ? source.size() : end + 1;
        } else {
            out += c;
        }
    }
    return out;
}

struct Literal {
    size_t at;
    std::string text;
};

std::vector<Literal> WideLiterals(const std::string& code) {
    std::vector<Literal> found;
    for (size_t i = 0; i + 1 < code.size(); ++i) {
        if (code[i] == '\'') {  // a character literal: skipped
            for (++i; i < code.size() && code[i] != '\''; ++i)
                if (code[i] == '\\') ++i;
            continue;
        }
        if (code[i] == '"') {  // a narrow literal: skipped
            for (++i; i < code.size() && code[i] != '"'; ++i)
                if (code[i] == '\\') ++i;
            continue;
        }
        if (code[i] != 'L' || code[i + 1] != '"' || (i > 0 && (std::isalnum(static_cast<unsigned char>(code[i - 1])) || code[i - 1] == '_')))
            continue;
        const size_t start = i + 2;
        size_t j = start;
        for (; j < code.size() && code[j] != '"'; ++j)
            if (code[j] == '\\') ++j;
        found.push_back({i, code.substr(start, j - start)});
        i = j;
    }
    return found;
}

bool ReadsAsProse(const std::string& text) {
    if (text.find('\\') != std::string::npos && text.find("\\n") == std::string::npos &&
        text.find("\\r") == std::string::npos)
        return false;  // a path in the registry or on disk
    for (unsigned char c : text)
        if (c >= 0xC3) return true;  // an umlaut or another letter beyond ASCII, in UTF-8
    for (size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == ' ' && std::isalpha(static_cast<unsigned char>(text[i - 1])) &&
            std::isalpha(static_cast<unsigned char>(text[i + 1])))
            return true;
    return false;
}

// Where a literal stands: the innermost call around it (its name, or empty) and the text before
// it back to that call's parenthesis, the initializer's brace, the last comma or the statement's
// start, which names the field it is given to.
struct Place {
    std::string call, before;
};

Place PlaceOf(const std::string& code, size_t at) {
    int depth = 0;
    size_t segment = std::string::npos;
    for (size_t i = at; i-- > 0;) {
        const char c = code[i];
        if (c == '"' ) {  // another literal on the way: skipped whole
            while (i > 0 && !(code[i - 1] == '"' && (i < 2 || code[i - 2] != '\\'))) --i;
            if (i > 0) --i;
            continue;
        }
        if (c == ')' || c == '}' || c == ']') {
            ++depth;
        } else if ((c == '(' || c == '{' || c == '[') && depth > 0) {
            --depth;
        } else if (depth == 0 && (c == ',' || c == ';') && segment == std::string::npos) {
            segment = i + 1;
            if (c == ';') return {"", code.substr(segment, at - segment)};
        } else if (depth == 0 && (c == '(' || c == '{' || c == '[')) {
            if (segment == std::string::npos) segment = i + 1;
            Place place{"", code.substr(segment, at - segment)};
            if (c == '(') {
                size_t end = i;
                while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
                size_t begin = end;
                while (begin > 0 && (std::isalnum(static_cast<unsigned char>(code[begin - 1])) || code[begin - 1] == '_'))
                    --begin;
                place.call = code.substr(begin, end - begin);
            }
            return place;
        }
    }
    return {"", code.substr(0, at)};
}

int LineOf(const std::string& code, size_t at) {
    return 1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

std::vector<std::string> Findings(const fs::path& src) {
    std::vector<std::string> findings;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".cpp" && path.extension() != ".h") continue;
        const std::string rel = fs::relative(path, src).generic_string();
        if (rel.starts_with("text/")) continue;  // the tables themselves
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string code = WithoutComments(buffer.str());
        for (const Literal& lit : WideLiterals(code)) {
            if (rel == "win/failure.cpp") break;  // the developer's log
            const Place place = PlaceOf(code, lit.at);
            if (kDeveloperCalls.contains(place.call) || kSystemNames.contains(lit.text)) continue;
            bool showing = kShowingCalls.contains(place.call);
            for (std::string_view field : kShowingFields) showing = showing || place.before.find(field) != std::string::npos;
            const bool word = std::any_of(lit.text.begin(), lit.text.end(),
                                          [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
            const bool offends = (showing && word && !kNotTexts.contains(lit.text) && !lit.text.starts_with("Velkaro.")) ||
                                 ReadsAsProse(lit.text);
            if (offends) findings.push_back(rel + ":" + std::to_string(LineOf(code, lit.at)) + ": L\"" + lit.text + "\"");
        }
    }
    return findings;
}

TEST(LiteralScan, NoTextAUserReadsIsWrittenOutsideTheTables) {
    const std::vector<std::string> findings = Findings(VELKARO_SOURCE_DIR "/src");
    std::string list;
    for (const std::string& f : findings) list += "  " + f + "\n";
    EXPECT_TRUE(findings.empty()) << "texts outside the tables:\n" << list;
}

// The scan itself finds what it is for, and lets pass what is no text.
TEST(LiteralScan, FindsTextsInShowingCallsAndProseAnywhere) {
    const fs::path dir = fs::temp_directory_path() / "velkaro_literal_scan";
    fs::remove_all(dir);
    fs::create_directories(dir / "shell");
    std::ofstream(dir / "shell" / "sample.cpp") << R"(// L"Kommentar mit Umlaut ä" is no finding
void A() { ShowMessage(L"Fehler", MB_OK); }
void B() { b.Create({.caption = L"Abbrechen", .style = 0}); }
constexpr wchar_t kHint[] = L"Bitte prüfen";
void C() { ::CreateWindowExW(0, L"STATIC", nullptr); Label(0, Tx(TextId::OptFormat), 1); }
void D() { ReportFailure(L"Window message"); SaveSetting(L"WindowPos", L"Left", L"1"); }
void E() { ::SetWindowTextW(name, GetSetting(L"Formats", L"Filename", L"Screenshot").c_str()); }
void F() { ShowMessage(Tx(TextId::OptFormat) + L" und mehr", MB_OK); }
constexpr wchar_t kKey[] = L"Control Panel\\Keyboard";
)";
    std::vector<std::string> findings = Findings(dir);
    fs::remove_all(dir);
    ASSERT_EQ(findings.size(), 4u);
    EXPECT_EQ(findings[0], "shell/sample.cpp:2: L\"Fehler\"");
    EXPECT_EQ(findings[1], "shell/sample.cpp:3: L\"Abbrechen\"");
    EXPECT_EQ(findings[2], "shell/sample.cpp:4: L\"Bitte prüfen\"");
    EXPECT_EQ(findings[3], "shell/sample.cpp:8: L\" und mehr\"");
}

}  // namespace

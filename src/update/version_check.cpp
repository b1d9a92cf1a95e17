// Reading the version file's first line and comparing it with the running version.
#include "update/version_check.h"

#include <array>

namespace velkaro {

std::string_view FirstLine(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

long VersionPart(std::string_view part) {
    size_t i = 0;
    while (i < part.size() && (part[i] == ' ' || part[i] == '\t')) ++i;
    long value = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
        // Past any real version number: stop growing instead of overflowing.
        if (value > 100'000'000) return value;
        value = value * 10 + (part[i] - '0');
    }
    return value;
}

bool AnnouncesUpdate(std::string_view line, const VersionNumber& running) {
    std::array<long, 3> parts{};
    size_t start = 0;
    for (size_t n = 0; n < parts.size(); ++n) {
        if (start > line.size()) return false;  // fewer than three parts
        const size_t dot = line.find('.', start);
        parts[n] = VersionPart(line.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        start = dot == std::string_view::npos ? line.size() + 1 : dot + 1;
    }
    if (parts[0] != running.major) return false;
    return running.minor < parts[1] || (running.minor == parts[1] && running.revision < parts[2]);
}

}  // namespace velkaro

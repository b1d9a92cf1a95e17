// Address splitting, the request text and the response parser of the downloader.
//
// The parser decides once, from the first bytes of the stream, whether the response starts
// with a status line ("HTTP/1"). If it does, bytes are held back until the empty line that
// ends the header, so a header cut into several pieces is recognised like one that came
// whole; if it does not, everything is body. Whatever the cuts, the same stream gives the
// same body, length and failure.
#include "update/http_response.h"

#include <algorithm>
#include <climits>

namespace velkaro {

namespace {

constexpr std::string_view kStatusStart = "HTTP/1";
constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLengthField = "Content-Length: ";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool SplitUrl(std::string_view url, UrlParts& parts) {
    parts = {};
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
    if (StartsWithNoCase(url, "http://")) url.remove_prefix(7);

    // A URL that is only a host name asks for "/".
    const size_t slash = url.find('/');
    const std::string_view authority = url.substr(0, slash);
    parts.path = slash == std::string_view::npos ? std::string("/") : std::string(url.substr(slash));
    parts.authority = std::string(authority);

    std::string_view host = authority;
    std::string_view port;
    if (!host.empty() && host.front() == '[') {
        // An IPv6 address in brackets; its colons are not the port's.
        const size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view rest = host.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        if (!rest.empty()) port = rest.substr(1);
        host = host.substr(1, close - 1);
        if (rest.size() == 1) return false;
    } else if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
        if (port.empty()) return false;
    }
    if (host.empty()) return false;
    if (!port.empty()) {
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), IsDigit)) return false;
        const long value = std::stol(std::string(port));
        if (value < 1 || value > 65535) return false;
        parts.port = static_cast<uint16_t>(value);
    }
    parts.host = std::string(host);
    return true;
}

std::string RequestText(const UrlParts& parts) {
    return "GET " + parts.path + " HTTP/1.1\r\n" + "Host: " + parts.authority + "\r\n" +
           "Accept: */*\r\n" + "Connection: close\r\n" + "\r\n";
}

long ContentLength(std::string_view header) {
    const size_t field = header.find(kLengthField);
    if (field == std::string_view::npos) return 0;
    std::string_view value = header.substr(field + kLengthField.size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    long long length = 0;
    for (char c : value) {
        if (!IsDigit(c)) break;
        length = length * 10 + (c - '0');
        // The length is a 32-bit value: a longer one is no length at all.
        if (length > LONG_MAX || length > INT32_MAX) return 0;
    }
    return static_cast<long>(length);
}

void ResponseParser::Fail(Failure failure) {
    failure_ = failure;
    state_ = State::Done;
    pending_.clear();
    pending_.shrink_to_fit();
}

std::string ResponseParser::TakeBody(std::string_view bytes) {
    if (bytes.size() > kMaxBody - bytesLoaded_) {
        Fail(Failure::BodyTooLong);
        return {};
    }
    bytesLoaded_ += bytes.size();
    return std::string(bytes);
}

std::string ResponseParser::Feed(std::string_view piece) {
    switch (state_) {
    case State::Done:
        return {};
    case State::Body:
        return TakeBody(piece);
    case State::Start:
    case State::Header:
        break;
    }
    // Hold back no more than could still be a header within the limit.
    const size_t room = kMaxHeader + kHeaderEnd.size() - pending_.size();
    const size_t searchFrom = pending_.size() < kHeaderEnd.size() ? 0 : pending_.size() - (kHeaderEnd.size() - 1);
    pending_.append(piece.substr(0, std::min(piece.size(), room)));
    const std::string_view rest = piece.size() > room ? piece.substr(room) : std::string_view();

    if (state_ == State::Start) {
        const size_t known = std::min(pending_.size(), kStatusStart.size());
        if (pending_.compare(0, known, kStatusStart, 0, known) != 0) {
            // No status line: the whole response is body, without a length.
            state_ = State::Body;
            std::string held = std::move(pending_);
            pending_.clear();
            std::string body = TakeBody(held);
            if (Failed()) return {};
            body += TakeBody(rest);
            return Failed() ? std::string() : body;
        }
        if (known < kStatusStart.size()) return {};
        state_ = State::Header;
    }

    const size_t end = pending_.find(kHeaderEnd, searchFrom);
    if (end == std::string::npos || end + kHeaderEnd.size() > kMaxHeader) {
        if (pending_.size() >= kMaxHeader) Fail(Failure::HeaderTooLong);
        return {};
    }
    const size_t headerLength = end + kHeaderEnd.size();
    fileSize_ = ContentLength(std::string_view(pending_).substr(0, headerLength));
    headerSeen_ = true;
    state_ = State::Body;
    std::string held = pending_.substr(headerLength);
    pending_.clear();
    std::string body = TakeBody(held);
    if (Failed()) return {};
    body += TakeBody(rest);
    return Failed() ? std::string() : body;
}

std::string ResponseParser::Finish() {
    std::string body;
    switch (state_) {
    case State::Start:
        // Fewer bytes than a status line needs, all of them the beginning of one: body.
        state_ = State::Body;
        body = TakeBody(pending_);
        pending_.clear();
        break;
    case State::Header:
        Fail(Failure::HeaderUnfinished);
        return {};
    case State::Body:
        // More than announced is kept as it came; less is a response cut off on its way.
        if (headerSeen_ && bytesLoaded_ < static_cast<size_t>(fileSize_)) {
            Fail(Failure::BodyCutShort);
            return {};
        }
        break;
    case State::Done:
        break;
    }
    if (!Failed()) state_ = State::Done;
    return body;
}

}  // namespace velkaro

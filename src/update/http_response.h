// The HTTP side of the downloader that needs no socket: splitting the address and taking a
// response apart as it arrives in pieces.
//
// The downloader trusts nothing it receives. A response is taken apart the same way however
// the network cuts it into pieces, its header may not grow past kMaxHeader and its body not
// past kMaxBody; past either limit the response has failed and nothing of it counts. Nor does
// a response that ends before the length its header announced: a connection cut off in the
// middle of the body looks like any other end of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velkaro {

// The parts of an address "http://host[:port]/path".
struct UrlParts {
    std::string host;       // the name or address to connect to, without port or brackets
    std::string authority;  // the host text as written, port included: the request's Host line
    uint16_t port = 80;
    std::string path;       // from the first "/" on, query included; "/" when the address has none
};

// Splits `url`. A leading "http://" is dropped in any case of letters. False for an address
// the downloader cannot ask: an empty host, a port that is not 1 to 65535, another scheme
// ("https://" leaves "https:" as a host with an empty port), or any character outside
// printable ASCII (a blank or a line break would change the request).
bool SplitUrl(std::string_view url, UrlParts& parts);

// The request text, sent as one piece.
std::string RequestText(const UrlParts& parts);

class ResponseParser {
public:
    static constexpr size_t kMaxHeader = 16 * 1024;
    static constexpr size_t kMaxBody = 64 * 1024;

    enum class Failure { None, HeaderTooLong, HeaderUnfinished, BodyTooLong, BodyCutShort };

    // Takes the next piece as it arrived; returns the bytes of it that belong to the body, in
    // order, to be appended to the local file. Returns nothing once the response has failed.
    std::string Feed(std::string_view piece);
    // The server closed the connection: returns the body bytes still held back. A body shorter
    // than its announced length fails here.
    std::string Finish();

    bool Failed() const { return failure_ != Failure::None; }
    Failure failure() const { return failure_; }
    bool HeaderSeen() const { return headerSeen_; }
    // The length the header announced; 0 without a header, without Content-Length, or when
    // the value is no number or does not fit a 32-bit length.
    long FileSize() const { return fileSize_; }
    size_t BytesLoaded() const { return bytesLoaded_; }

private:
    enum class State { Start, Header, Body, Done };
    std::string TakeBody(std::string_view bytes);
    void Fail(Failure failure);

    State state_ = State::Start;
    Failure failure_ = Failure::None;
    bool headerSeen_ = false;
    std::string pending_;  // bytes held back until it is known whether they are header
    long fileSize_ = 0;
    size_t bytesLoaded_ = 0;
};

// The Content-Length value of a response header as the downloader reads it (see FileSize).
long ContentLength(std::string_view header);

}  // namespace velkaro

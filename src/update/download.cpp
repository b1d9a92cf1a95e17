// The HTTP downloader: one GET over a non-blocking socket whose notifications arrive at a
// hidden message window ("FrmWinsock") on the user-interface thread.
//
// One download, step by step: the address is split and the local file deleted; the host name
// is looked up on a thread of its own, which posts its answer to the hidden window; each
// address found is tried in turn until a connection completes; the request goes out and
// `Start` follows; every piece that arrives passes through the response parser, its body
// bytes are appended to the local file and `Progress` follows; when the server closes the
// connection, `Finished`. A limit of the parser, a reset connection or the time limit ends
// the download instead, silently, and takes the half file away. So does a close before the
// length the header announced: the system does not always tell a reset from a close, so the
// received length decides.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "update/download.h"

#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "text/text.h"
#include "update/http_response.h"
#include "win/handles.h"
#include "win/timer.h"
#include "win/window.h"

namespace velkaro {

namespace {

constexpr UINT kSocketMessage = WM_APP + 1;
constexpr UINT kLookupMessage = WM_APP + 2;
constexpr wchar_t kHostClass[] = L"Velkaro.FrmWinsock";
constexpr int kReceiveChunk = 4096;
// The error number of an argument the routine cannot use, and the texts of the error box.
constexpr int kInvalidArgument = 5;

struct SocketTraits {
    using type = SOCKET;
    static constexpr win::HandleKind kind = win::HandleKind::Other;
    static type invalid() { return INVALID_SOCKET; }
    static void close(type s) { ::closesocket(s); }
};
using Socket = win::Unique<SocketTraits>;

// WSAStartup and WSACleanup as one pair.
class SocketLayer {
public:
    SocketLayer() {
        WSADATA data;
        error_ = ::WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~SocketLayer() {
        if (!error_) ::WSACleanup();
    }
    SocketLayer(const SocketLayer&) = delete;
    SocketLayer& operator=(const SocketLayer&) = delete;
    int error() const { return error_; }

private:
    int error_;
};

struct Address {
    sockaddr_storage bytes{};
    int length = 0;
};

// One look-up, shared by the looking thread and the download: whoever ends last frees it.
// The download clears `notify` when it no longer waits; a late answer is then dropped.
struct Lookup {
    std::mutex lock;
    HWND notify = nullptr;
    bool done = false;
    std::vector<Address> addresses;
};

// Runs on the look-up thread: the name service may take as long as it likes there.
void LookUp(const std::shared_ptr<Lookup>& lookup, const std::string& host, const std::string& port) {
    std::vector<Address> found;
    {
        SocketLayer layer;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        addrinfo* result = nullptr;
        if (!layer.error() && ::getaddrinfo(host.c_str(), port.c_str(), &hints, &result) == 0) {
            for (const addrinfo* a = result; a; a = a->ai_next) {
                if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
                Address address;
                std::memcpy(&address.bytes, a->ai_addr, a->ai_addrlen);
                address.length = static_cast<int>(a->ai_addrlen);
                found.push_back(address);
            }
            ::freeaddrinfo(result);
        }
    }
    std::lock_guard<std::mutex> guard(lookup->lock);
    if (!lookup->notify) return;
    lookup->addresses = std::move(found);
    lookup->done = true;
    ::PostMessageW(lookup->notify, kLookupMessage, 0, 0);
}

// The request is single-byte text; a character that has no such form makes the address
// unusable (SplitUrl refuses it).
std::string Narrow(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) out += c < 0x7F ? static_cast<char>(c) : '\x7F';
    return out;
}

std::wstring SystemText(DWORD code) {
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (!text) return Tx(TextId::UnknownError);
    win::LocalMemory owner(text);
    std::wstring s(text);
    while (!s.empty() && (s.back() == L'\r' || s.back() == L'\n' || s.back() == L' ')) s.pop_back();
    return s;
}

bool StartError(int number, const std::wstring& description) {
    ShowMessage(TxFill(TextId::DownloadError, {std::to_wstring(number), description}), MB_OK | MB_ICONERROR);
    return false;
}

}  // namespace

class clsDownload::Impl {
public:
    explicit Impl(clsDownload& owner) : owner_(owner) { timeout_.SetHandler([this] { Abandon(); }); }
    ~Impl() {
        *alive_ = false;
        Release();
    }

    bool DoDownload(const std::wstring& url, const std::wstring& localFile);
    void Release();
    long FileSize() const { return parser_.FileSize(); }
    long BytesLoaded() const { return static_cast<long>(parser_.BytesLoaded()); }
    bool Busy() const { return socket_ || lookup_ || (host_ && host_->IsAlive()); }
    void OnHostMessage(UINT msg, WPARAM wp, LPARAM lp);

private:
    // The hidden window that receives the socket's and the look-up's notifications.
    class Host : public win::Window {
    public:
        explicit Host(Impl& impl) : impl_(impl) {}
        bool Create() {
            RegisterClass({.name = kHostClass});
            return Window::Create(kHostClass, {.title = L"FrmWinsock", .style = 0, .x = 0, .y = 0, .width = 0,
                                               .height = 0, .parent = HWND_MESSAGE});
        }

    protected:
        LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
            if (msg != kSocketMessage && msg != kLookupMessage) return Window::OnMessage(msg, wp, lp);
            // The download may be dropped inside: nothing of this object is touched afterwards.
            impl_.OnHostMessage(msg, wp, lp);
            return 0;
        }

    private:
        Impl& impl_;
    };

    void ConnectNext();
    void SendRequest();
    void TrySend();
    bool Receive();
    void Complete();
    void Abandon();
    void Store(const std::string& bytes);

    clsDownload& owner_;
    SocketLayer layer_;  // first in, last out: the socket closes before the layer goes
    std::unique_ptr<Host> host_;
    Socket socket_;
    std::shared_ptr<Lookup> lookup_;
    std::vector<Address> candidates_;
    size_t next_ = 0;
    UrlParts url_;
    std::wstring localFile_;
    ResponseParser parser_;
    std::string unsent_;
    bool sending_ = false;
    bool closed_ = false;
    win::Timer timeout_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

namespace {
DWORD& TimeLimitOverride() {
    static DWORD ms = 0;
    return ms;
}
}  // namespace

void SetDownloadTimeLimitForTesting(DWORD ms) { TimeLimitOverride() = ms; }

bool clsDownload::Impl::DoDownload(const std::wstring& url, const std::wstring& localFile) {
    Release();  // a new download replaces the one that was running
    UrlParts parts;
    if (!SplitUrl(Narrow(url), parts)) return StartError(kInvalidArgument, Tx(TextId::DownloadInvalidArgument));
    if (layer_.error()) return StartError(layer_.error(), SystemText(layer_.error()));
    if (!::DeleteFileW(localFile.c_str())) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return StartError(static_cast<int>(error), SystemText(error));
    }
    if (!host_) host_ = std::make_unique<Host>(*this);
    if (!host_->IsAlive() && !host_->Create()) {
        const DWORD error = ::GetLastError();
        return StartError(static_cast<int>(error), SystemText(error));
    }
    url_ = std::move(parts);
    localFile_ = localFile;
    parser_ = {};
    closed_ = false;
    sending_ = false;

    lookup_ = std::make_shared<Lookup>();
    lookup_->notify = host_->hwnd();
    try {
        std::thread(LookUp, lookup_, url_.host, std::to_string(url_.port)).detach();
    } catch (const std::system_error& e) {
        Release();
        return StartError(e.code().value(), Tx(TextId::OutOfMemory));
    }
    timeout_.Start(TimeLimitOverride() ? TimeLimitOverride() : kTimeLimitMs);
    return true;
}

void clsDownload::Impl::Release() {
    timeout_.Stop();
    if (lookup_) {
        std::lock_guard<std::mutex> guard(lookup_->lock);
        lookup_->notify = nullptr;
    }
    lookup_.reset();
    socket_.reset();
    candidates_.clear();
    unsent_.clear();
    sending_ = false;
    if (host_) host_->Destroy();
}

// Ends a download that failed: silently, without the half file.
void clsDownload::Impl::Abandon() {
    Release();
    if (!localFile_.empty()) ::DeleteFileW(localFile_.c_str());
}

void clsDownload::Impl::OnHostMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kLookupMessage) {
        if (!lookup_) return;  // an answer for a download that has ended
        {
            std::lock_guard<std::mutex> guard(lookup_->lock);
            if (!lookup_->done) return;
            candidates_ = std::move(lookup_->addresses);
            lookup_->notify = nullptr;
        }
        lookup_.reset();
        next_ = 0;
        ConnectNext();
        return;
    }
    if (!socket_ || static_cast<SOCKET>(wp) != socket_.get()) return;  // a socket already closed
    const int error = WSAGETSELECTERROR(lp);
    switch (WSAGETSELECTEVENT(lp)) {
    case FD_CONNECT:
        if (error)
            ConnectNext();
        else
            SendRequest();
        break;
    case FD_WRITE:
        TrySend();
        break;
    case FD_READ:
        Receive();
        break;
    case FD_CLOSE: {
        // A reset is no end of the response.
        if (error) {
            Abandon();
            return;
        }
        const std::shared_ptr<bool> alive = alive_;
        while (Receive()) {
        }
        if (*alive && socket_) Complete();
        break;
    }
    default:
        break;
    }
}

void clsDownload::Impl::ConnectNext() {
    socket_.reset();
    while (next_ < candidates_.size()) {
        const Address& address = candidates_[next_++];
        Socket s(::socket(address.bytes.ss_family, SOCK_STREAM, IPPROTO_TCP));
        if (!s) continue;
        // Asynchronous selection makes the socket non-blocking: connect returns at once.
        if (::WSAAsyncSelect(s.get(), host_->hwnd(), kSocketMessage, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) != 0)
            continue;
        if (::connect(s.get(), reinterpret_cast<const sockaddr*>(&address.bytes), address.length) == 0 ||
            ::WSAGetLastError() == WSAEWOULDBLOCK) {
            socket_ = std::move(s);
            return;
        }
    }
    Abandon();  // no address answered
}

void clsDownload::Impl::SendRequest() {
    unsent_ = RequestText(url_);
    sending_ = true;
    TrySend();
}

void clsDownload::Impl::TrySend() {
    if (!sending_) return;
    while (!unsent_.empty()) {
        const int sent = ::send(socket_.get(), unsent_.data(), static_cast<int>(unsent_.size()), 0);
        if (sent == SOCKET_ERROR) {
            if (::WSAGetLastError() != WSAEWOULDBLOCK) Abandon();
            return;  // FD_WRITE brings the rest
        }
        unsent_.erase(0, static_cast<size_t>(sent));
    }
    sending_ = false;
    if (owner_.Start) owner_.Start();
}

// Takes one piece from the socket; false when there was none, or when the download ended or
// was dropped meanwhile. A connection that breaks (reset) ends the download as a failure.
bool clsDownload::Impl::Receive() {
    char buffer[kReceiveChunk];
    const int received = ::recv(socket_.get(), buffer, sizeof buffer, 0);
    if (received == SOCKET_ERROR && ::WSAGetLastError() != WSAEWOULDBLOCK) {
        Abandon();
        return false;
    }
    if (received <= 0) return false;
    Store(parser_.Feed(std::string_view(buffer, static_cast<size_t>(received))));
    if (parser_.Failed()) {
        Abandon();
        return false;
    }
    const std::shared_ptr<bool> alive = alive_;
    if (owner_.Progress) owner_.Progress(BytesLoaded(), FileSize());
    return *alive && socket_;
}

void clsDownload::Impl::Complete() {
    Store(parser_.Finish());
    if (parser_.Failed()) {
        Abandon();
        return;
    }
    if (closed_) return;
    closed_ = true;
    Release();
    if (owner_.Finished) owner_.Finished();
}

// Appends body bytes to the local file, opened and closed for every piece. A piece that
// cannot be written is lost; the download goes on.
void clsDownload::Impl::Store(const std::string& bytes) {
    if (bytes.empty()) return;
    win::File file(::CreateFileW(localFile_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    DWORD written = 0;
    ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

clsDownload::clsDownload() : impl_(std::make_unique<Impl>(*this)) {}
clsDownload::~clsDownload() = default;

bool clsDownload::DoDownload(const std::wstring& url, const std::wstring& localFile) {
    return impl_->DoDownload(url, localFile);
}
void clsDownload::AbortDownload() { impl_->Release(); }
long clsDownload::FileSize() const { return impl_->FileSize(); }
long clsDownload::BytesLoaded() const { return impl_->BytesLoaded(); }
bool clsDownload::Busy() const { return impl_->Busy(); }

}  // namespace velkaro

// clsDownload: fetches one file over plain HTTP into a local file, without ever blocking the
// user-interface thread.
//
// The socket is driven by notifications to a hidden message window on this thread; the host
// name is looked up on a thread of its own. The object reports its progress as events:
//     Start     the request has been sent;
//     Progress  after each piece of data (bytes of the body so far, announced length);
//     Finished  the server closed the connection after a complete response.
// Failures of the network are silent: a refused or reset connection, a name that does not
// resolve, a response past the limits of ResponseParser or shorter than its announced length,
// or more than kTimeLimitMs for the whole download end it without an event, with socket and
// window released and the local file removed. Only an error while starting (an address it
// cannot ask, no socket layer, a local file it cannot replace) is reported, in a message box.
//
// Event handlers may drop the object.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace velkaro {

class clsDownload {
public:
    static constexpr DWORD kTimeLimitMs = 15000;

    clsDownload();
    ~clsDownload();
    clsDownload(const clsDownload&) = delete;
    clsDownload& operator=(const clsDownload&) = delete;

    // Starts the download of `url` ("http://host[:port]/path") into `localFile` and
    // returns at once: true when the connection attempt is under way, false after the error
    // message. An existing local file is deleted first.
    bool DoDownload(const std::wstring& url, const std::wstring& localFile);
    // Closes the socket and releases it and its window; no event follows.
    void AbortDownload();

    // The length the response's header announced, 0 when there was none.
    long FileSize() const;
    // Bytes of the body written so far.
    long BytesLoaded() const;
    // True while a socket, a look-up or the hidden window is held.
    bool Busy() const;

    std::function<void()> Start;
    std::function<void(long BytesLoaded, long FileSize)> Progress;
    std::function<void()> Finished;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The time limit of every download started from now on; 0 restores kTimeLimitMs.
void SetDownloadTimeLimitForTesting(DWORD ms);

}  // namespace velkaro

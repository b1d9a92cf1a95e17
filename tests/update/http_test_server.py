#!/usr/bin/env python3
"""A local HTTP server for the update tests, well-behaved and hostile by path.

Runs the command after "--" with VELKARO_TEST_HTTP_PORT set to its port and
VELKARO_TEST_HTTP_LOG to a file in which it writes one line per event:
    request <path> <the request's bytes, escaped>
    closed <path>          the client closed the connection (or gave up on it)
    reset <path>           a /reset/ path sent its reset ("without go" when the test never said)

Paths:
    /version/<text>   200 with Content-Length, body <text> CR LF, then close
    /split/<text>     the same, the header cut into pieces sent 50 ms apart
    /nolength/<text>  200 without Content-Length
    /raw/<text>       no header at all, only <text> CR LF
    /missing          404 with an HTML error page
    /bigheader        a header that never ends (32 KiB of fields) and then a version
    /short/<text>     200 announcing 100 bytes more than <text> CR LF, which it sends, then close
    /reset/<text>     the same, then a reset (RST) instead of a close, sent once the test
                      has asked for /go/reset/<text> (it has seen the client read the piece)
    /go/<path>        lets the waiting <path> go on; answers 204
    /endless          200 and a body without end, as fast as the client takes it
    /trickle          200 and one byte of body per second, without end
    /silent           reads the request and never answers
The hostile paths may go on ("/silent/2"), so that each test can tell its requests apart.
"""
import os
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

ERROR_PAGE = (b'<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN"\r\n'
              b'        "http://www.w3.org/TR/html4/strict.dtd">\r\n'
              b"<html><head><title>Error response</title></head>\r\n"
              b"<body><h1>Error response</h1><p>Error code: 404.</p></body></html>\r\n")

log_lock = threading.Lock()
go_lock = threading.Lock()
go_events = {}  # path -> the Event its /go/<path> request sets


def go_event(path):
    with go_lock:
        return go_events.setdefault(path, threading.Event())


def log(path, line):
    with log_lock, open(path, "ab") as f:
        f.write(line.encode("latin-1", "backslashreplace") + b"\n")


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data and len(data) < 65536:
        piece = conn.recv(4096)
        if not piece:
            break
        data += piece
    return data


def wait_for_close(conn):
    """Blocks until the client closes the connection."""
    try:
        while conn.recv(4096):
            pass
    except OSError:
        pass


def serve(conn, log_path):
    path = "?"
    try:
        request = read_request(conn)
        parts = request.split(b" ")
        path = parts[1].decode("latin-1") if len(parts) > 1 else "?"
        log(log_path, "request %s %r" % (path, request))
        ok = b"HTTP/1.1 200 OK\r\n"

        def text_after(prefix):
            return path[len(prefix):].encode("latin-1") + b"\r\n"

        if path.startswith("/version/"):
            body = text_after("/version/")
            conn.sendall(ok + b"Content-Type: text/plain\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
        elif path.startswith("/split/"):
            body = text_after("/split/")
            head = ok + b"Content-Type: text/plain\r\nContent-Length: %d\r\n\r\n" % len(body)
            for piece in (head[:3], head[3:20], head[20:-3], head[-3:-1], head[-1:] + body):
                conn.sendall(piece)
                time.sleep(0.05)
        elif path.startswith("/nolength/"):
            conn.sendall(ok + b"Server: velkaro-test\r\n\r\n" + text_after("/nolength/"))
        elif path.startswith("/raw/"):
            conn.sendall(text_after("/raw/"))
        elif path.startswith("/missing"):
            conn.sendall(b"HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: %d\r\n\r\n"
                         % len(ERROR_PAGE) + ERROR_PAGE)
        elif path.startswith("/short/") or path.startswith("/reset/"):
            body = text_after(path[:7])
            conn.sendall(ok + b"Content-Type: text/plain\r\nContent-Length: %d\r\n\r\n" % (len(body) + 100) + body)
            if path.startswith("/reset/"):
                # A reset in the middle of the body, once the client has read the piece (the test
                # says so); a test that never does gets its reset after half a minute.
                went = go_event(path).wait(30)
                with go_lock:
                    go_events.pop(path, None)
                log(log_path, "reset %s%s" % (path, "" if went else " without go"))
                conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                return
        elif path.startswith("/go/"):
            go_event(path[3:]).set()
            conn.sendall(b"HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n")
        elif path.startswith("/bigheader"):
            conn.sendall(ok + b"".join(b"X-Field-%04d: %s\r\n" % (i, b"f" * 40) for i in range(640))
                         + b"\r\n1.99.0\r\n")
        elif path.startswith("/endless"):
            conn.sendall(ok + b"Content-Type: text/plain\r\n\r\n1.99.0\r\n")
            chunk = b"x" * 8192
            while True:
                conn.sendall(chunk)
        elif path.startswith("/trickle"):
            conn.sendall(ok + b"Content-Type: text/plain\r\n\r\n")
            conn.settimeout(1.0)
            for byte in iter(lambda: b"1", None):
                conn.sendall(byte)
                try:
                    if conn.recv(1) == b"":
                        break
                except socket.timeout:
                    pass
        elif path.startswith("/silent"):
            wait_for_close(conn)
        conn.shutdown(socket.SHUT_WR)
        wait_for_close(conn)
    except OSError:
        pass
    finally:
        log(log_path, "closed %s" % path)
        conn.close()


def main():
    args = sys.argv[1:]
    command = args[args.index("--") + 1:] if "--" in args else []
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    port = listener.getsockname()[1]
    fd, log_path = tempfile.mkstemp(prefix="velkaro_http_", suffix=".log")
    os.close(fd)

    def accept_loop():
        while True:
            try:
                conn, _ = listener.accept()
            except OSError:
                return
            threading.Thread(target=serve, args=(conn, log_path), daemon=True).start()

    threading.Thread(target=accept_loop, daemon=True).start()
    env = dict(os.environ, VELKARO_TEST_HTTP_PORT=str(port), VELKARO_TEST_HTTP_LOG=log_path)
    try:
        code = subprocess.call(command, env=env) if command else (print(port, log_path, flush=True) or
                                                                   threading.Event().wait())
    finally:
        listener.close()
        os.unlink(log_path)
    sys.exit(code)


if __name__ == "__main__":
    main()

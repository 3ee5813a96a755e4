#!/usr/bin/env python3
"""A file server for the download tests, on 127.0.0.1 only, that misbehaves when asked to.

    http_server.py ROOT STATE [--cert PEM --key PEM] [--lifetime SECONDS]

Serves the files of ROOT over http, and over https too when a certificate and its key are given
(TLS 1.2 only: Wine's TLS client has no TLS 1.3). Single byte ranges ("bytes=N-", "bytes=N-M") are
answered with 206 and Content-Range, a range that starts past the end with 416.

In the folder STATE it writes "pid", then "ports" ("http=N https=M", https=0 without a
certificate) once it listens, and one line per request to "requests.tsv", written when the request
arrives: method, target (path and query), Range header (or "-") and scheme, separated by tabs.

The query of a request chooses how it is answered (the file is the path's, whatever the query):
    times=K      status, cut, stall, corrupt and redirect only on the first K requests of this
                 target (query included); later ones are answered as file requests
    status=CODE  answer CODE with a short text and no file
    cut=N        send N bytes of the body, then close the connection
    stall=N      send N bytes of the body, then nothing, until the client leaves
    norange=1    ignore Range: always 200 with the whole file
    badrange=1   answer a range with 206 and the whole file, labelled as starting at 0
    corrupt=1    change one byte in the middle of the file (same length)
    nolength=1   send no Content-Length; the end of the body is the end of the connection
    rate=N       send the body at about N bytes a second
    redirect=CODE&to=WHERE
                 answer CODE (301, 302, 307 ...) with Location WHERE: a path of this server, or
                 "https" / "http" for the same target, without redirect and to, on that scheme's port

It ends by itself after its lifetime (default 900 s) or as soon as ROOT is removed, and at SIGTERM.
"""
import argparse
import http.server
import os
import select
import socket
import ssl
import sys
import threading
import time
import urllib.parse

CHUNK = 256 * 1024


class State:
    def __init__(self, root, folder):
        self.root = root
        self.folder = folder
        self.lock = threading.Lock()
        self.counts = {}
        self.ports = {"http": 0, "https": 0}

    def seen(self, target):
        """How many requests of this target came before this one."""
        with self.lock:
            count = self.counts.get(target, 0)
            self.counts[target] = count + 1
            return count

    def record(self, method, target, range_header, scheme):
        line = "\t".join([method, target, range_header or "-", scheme]) + "\n"
        with self.lock:
            with open(os.path.join(self.folder, "requests.tsv"), "a", encoding="utf-8") as log:
                log.write(line)


def parse_range(header, size):
    """(start, end) of a single byte range, inclusive; None for no usable range; "past" past the end."""
    if not header or not header.startswith("bytes="):
        return None
    spec = header[len("bytes="):].strip()
    if "," in spec or "-" not in spec:
        return None
    first, last = spec.split("-", 1)
    if not first.isdigit():
        return None
    start = int(first)
    end = int(last) if last.isdigit() else size - 1
    if start >= size:
        return "past"
    return start, min(end, size - 1)


class FileBody:
    """A served file, read as it is sent; `corrupt` changes its middle byte."""

    def __init__(self, path, corrupt):
        self.file = open(path, "rb")
        self.size = os.fstat(self.file.fileno()).st_size
        self.corrupt_at = self.size // 2 if corrupt else -1

    def __enter__(self):
        return self

    def __exit__(self, *details):
        self.file.close()

    def pieces(self, start, end, piece=CHUNK):
        """The bytes from start to end (both included), in pieces of at most `piece` bytes."""
        self.file.seek(start)
        offset = start
        while offset <= end:
            data = self.file.read(min(piece, end + 1 - offset))
            if not data:
                return
            if offset <= self.corrupt_at < offset + len(data):
                at = self.corrupt_at - offset
                data = data[:at] + bytes([data[at] ^ 0xFF]) + data[at + 1:]
            yield data
            offset += len(data)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "SetupTestServer"
    scheme = "http"

    def log_message(self, format, *args):  # the request log is requests.tsv
        pass

    def setup(self):
        super().setup()
        if isinstance(self.request, ssl.SSLSocket):
            self.request.settimeout(30)
            self.request.do_handshake()
            self.request.settimeout(None)

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def answer(self, send_body):
        state = self.server.state
        state.record(self.command, self.path, self.headers.get("Range"), self.scheme)
        parts = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(parts.query))
        earlier = state.seen(self.path)
        if "times" in query and earlier >= int(query["times"]):
            for key in ("status", "cut", "stall", "corrupt", "redirect"):
                query.pop(key, None)
        if "redirect" in query:
            return self.redirect(int(query["redirect"]), query.get("to", "/"), parts)
        if "status" in query:
            return self.text(int(query["status"]), "status %s on request\n" % query["status"])
        name = urllib.parse.unquote(parts.path).lstrip("/")
        path = os.path.realpath(os.path.join(state.root, name))
        if not path.startswith(os.path.realpath(state.root) + os.sep) or not os.path.isfile(path):
            return self.text(404, "no such file\n")
        with FileBody(path, bool(query.get("corrupt"))) as body:
            self.send_file(body, query, send_body)

    def send_file(self, body, query, send_body):
        size = body.size
        wanted = None if query.get("norange") else parse_range(self.headers.get("Range"), size)
        if wanted == "past":
            self.send_response(416)
            self.send_header("Content-Range", "bytes */%d" % size)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if wanted is not None and query.get("badrange"):
            wanted = (0, size - 1)
        start, end = wanted if wanted else (0, size - 1)
        self.send_response(206 if wanted else 200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Accept-Ranges", "bytes")
        if wanted:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end, size))
        if query.get("nolength"):
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(end + 1 - start))
        self.end_headers()
        if not send_body:
            return
        if "cut" in query:
            self.send_pieces(body.pieces(start, min(end, start + int(query["cut"]) - 1)))
            return self.drop()
        if "stall" in query:
            self.send_pieces(body.pieces(start, min(end, start + int(query["stall"]) - 1)))
            return self.stall()
        if "rate" in query:
            rate = int(query["rate"])
            return self.send_pieces(body.pieces(start, end, max(1, min(CHUNK, rate // 20))), rate)
        if body.corrupt_at >= 0:
            return self.send_pieces(body.pieces(start, end))
        # The file as it is: the kernel copies it (through TLS, Python sends it itself).
        self.wfile.flush()
        self.connection.sendfile(body.file, start, end + 1 - start)

    def send_pieces(self, pieces, rate=0):
        """Sends the pieces, at about `rate` bytes a second when it is given."""
        for piece in pieces:
            self.wfile.write(piece)
            if rate:
                self.wfile.flush()
                time.sleep(len(piece) / rate)
        self.wfile.flush()

    def text(self, code, message):
        body = message.encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, code, to, parts):
        if to in ("http", "https"):
            query = [(k, v) for k, v in urllib.parse.parse_qsl(parts.query) if k not in ("redirect", "to")]
            target = urllib.parse.urlunsplit(("", "", parts.path, urllib.parse.urlencode(query), ""))
            to = "%s://127.0.0.1:%d%s" % (to, self.server.state.ports[to], target)
        self.send_response(code)
        self.send_header("Location", to)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def drop(self):
        """Ends the connection at once, as a cut cable or a crashed server would."""
        self.close_connection = True
        try:
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def stall(self):
        """Sends nothing more, and holds the connection until the client closes it."""
        self.close_connection = True
        while True:
            try:
                readable, _, _ = select.select([self.connection], [], [], 1.0)
                if readable and not self.connection.recv(4096):
                    return
            except (OSError, ValueError):
                return


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class TlsServer(Server):
    def __init__(self, address, handler, context):
        self.context = context
        super().__init__(address, handler)

    def get_request(self):
        connection, address = self.socket.accept()
        # The handshake happens in the connection's own thread (Handler.setup), not here.
        return self.context.wrap_socket(connection, server_side=True, do_handshake_on_connect=False), address


class TlsHandler(Handler):
    scheme = "https"


def write_atomically(path, text):
    with open(path + ".tmp", "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(path + ".tmp", path)


def watch(root, deadline):
    while time.monotonic() < deadline and os.path.isdir(root):
        time.sleep(0.5)
    os._exit(0)


def main():
    # Nothing of the program that started this one is held open: a test runner that waits for
    # its test's output to close must not wait for the server.
    os.closerange(3, 4096)
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("state")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--lifetime", type=float, default=900)
    args = parser.parse_args()

    state = State(args.root, args.state)
    write_atomically(os.path.join(args.state, "pid"), "%d\n" % os.getpid())
    plain = Server(("127.0.0.1", 0), Handler)
    plain.state = state
    state.ports["http"] = plain.server_address[1]
    servers = [plain]
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        context.maximum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(args.cert, args.key)
        secure = TlsServer(("127.0.0.1", 0), TlsHandler, context)
        secure.state = state
        state.ports["https"] = secure.server_address[1]
        servers.append(secure)
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    write_atomically(os.path.join(args.state, "ports"),
                     "http=%d https=%d\n" % (state.ports["http"], state.ports["https"]))
    watch(args.root, time.monotonic() + args.lifetime)


if __name__ == "__main__":
    sys.exit(main())

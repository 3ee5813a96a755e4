#pragma once
#include "support/TestFiles.h"

#include <string>
#include <vector>

class TestAuthority;

// The download tests' web server: support/http_server.py, a Python program on the Linux side
// started through Wine, listening on 127.0.0.1 only, on ports it picks itself. It serves the files
// of a folder (with byte ranges) over http, and over https too with a certificate of a
// TestAuthority. The query of a URL makes it misbehave (cut, stall, refuse, redirect ...: see the
// script). It ends when the object goes, when the folder it serves is removed, or after 15
// minutes, whichever comes first.
class HttpServer {
public:
    // What the server saw of one request, in the order they came.
    struct Seen {
        std::wstring method;
        std::wstring target;  // path and query
        std::wstring range;   // the Range header, empty without one
        std::wstring scheme;  // "http" or "https"
    };

    explicit HttpServer(const std::wstring& root, const TestAuthority* tls = nullptr);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Whether it listens; when not, what it printed.
    bool running() const { return httpPort_ != 0; }
    std::string output() const;

    // "http://127.0.0.1:<port>" and the path (with its query).
    std::wstring url(const std::wstring& path) const;
    std::wstring httpsUrl(const std::wstring& path) const;
    unsigned short httpPort() const { return httpPort_; }

    std::vector<Seen> requests() const;
    // Those of one target (path and query).
    std::vector<Seen> requestsOf(const std::wstring& target) const;

private:
    testfiles::ScratchDir state_;
    unsigned short httpPort_ = 0;
    unsigned short httpsPort_ = 0;
    std::string pid_;
};

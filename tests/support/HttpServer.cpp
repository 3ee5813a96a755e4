/*
 * Starts the Python test web server as a background Linux process and learns about it only through
 * files in its scratch folder. The ports file gives the listening ports, the pid file lets the
 * destructor end it, output.txt holds what it printed and requests.tsv holds one tab-separated
 * line per request. Each query reads those files again, so requests() sees the requests made up to
 * the moment of the call.
 */
#include "support/HttpServer.h"

#include "support/Deadline.h"
#include "support/MsiPackage.h"
#include "support/TestAuthority.h"

#include <windows.h>

#include <cstdlib>

namespace {

std::string quoted(const std::string& path)
{
    return "'" + path + "'";
}

std::wstring widen(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

// The number after "name=" in the ports file ("http=N https=M").
unsigned short portIn(const std::string& text, const std::string& name)
{
    const size_t at = text.find(name + "=");
    // Parsing starts just after the '=', so "http=8080 https=8443" gives 8080 for "http" and 8443
    // for "https" ("https=" does not contain "http="). An absent name gives 0.
    return at == std::string::npos ? 0 : static_cast<unsigned short>(std::atoi(text.c_str() + at + name.size() + 1));
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // Every separator closes a piece, so "a,,b" gives "a", "", "b", and a trailing separator
    // leaves a last empty piece.
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

HttpServer::HttpServer(const std::wstring& root, const TestAuthority* tls) : state_(L"http")
{
    std::string server = "python3 " + quoted(unixPathOf(testfiles::binDir() + L"http_server.py")) + " " +
                         quoted(unixPathOf(root)) + " " + quoted(unixPathOf(state_.path())) + " --lifetime 900";
    if (tls != nullptr) {
        server += " --cert " + quoted(unixPathOf(tls->certificatePem())) + " --key " + quoted(unixPathOf(tls->keyPem()));
    }
    // In the background, its output in a file; "failed" appears when it ends (early: it could not start).
    const std::string command = "unset LD_PRELOAD; (" + server + "; touch " + quoted(unixPathOf(state_ / L"failed")) +
                                ") </dev/null >" + quoted(unixPathOf(state_ / L"output.txt")) + " 2>&1 &";
    // Because of the trailing &, this returns once the shell has put the server in the background,
    // not when the server ends.
    if (runUnixShell(command) != 0) {
        return;
    }
    // Python starts in a few hundred milliseconds, much longer under qemu.
    waitUntil([&] { return testfiles::exists(state_ / L"ports") || testfiles::exists(state_ / L"failed"); }, 60000);
    const std::string ports = testfiles::readBytes(state_ / L"ports");
    // The pid is trimmed of line ends because the destructor pastes it into a kill command.
    pid_ = testfiles::readBytes(state_ / L"pid");
    while (!pid_.empty() && (pid_.back() == '\n' || pid_.back() == '\r')) {
        pid_.pop_back();
    }
    // A ports text without an http entry leaves httpPort_ at 0, which running() reports as not
    // listening.
    httpPort_ = portIn(ports, "http");
    httpsPort_ = portIn(ports, "https");
}

HttpServer::~HttpServer()
{
    if (!pid_.empty()) {
        // An empty pid text skips the kill.
        runUnixShell("kill " + pid_ + " 2>/dev/null");
    }
}

std::string HttpServer::output() const
{
    return testfiles::readBytes(state_ / L"output.txt");
}

std::wstring HttpServer::url(const std::wstring& path) const
{
    return L"http://127.0.0.1:" + std::to_wstring(httpPort_) + path;
}

std::wstring HttpServer::httpsUrl(const std::wstring& path) const
{
    return L"https://127.0.0.1:" + std::to_wstring(httpsPort_) + path;
}

std::vector<HttpServer::Seen> HttpServer::requests() const
{
    std::vector<Seen> seen;
    for (const std::string& line : split(testfiles::readBytes(state_ / L"requests.tsv"), '\n')) {
        const std::vector<std::string> fields = split(line, '\t');
        // Only lines of exactly four fields count, which drops the empty piece after the final
        // newline. A range of "-" stands for a request without a Range header.
        if (fields.size() == 4) {
            seen.push_back(Seen{widen(fields[0]), widen(fields[1]), fields[2] == "-" ? L"" : widen(fields[2]),
                                widen(fields[3])});
        }
    }
    return seen;
}

std::vector<HttpServer::Seen> HttpServer::requestsOf(const std::wstring& target) const
{
    std::vector<Seen> seen;
    for (const Seen& request : requests()) {
        if (request.target == target) {
            seen.push_back(request);
        }
    }
    return seen;
}

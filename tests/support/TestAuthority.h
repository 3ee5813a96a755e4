#pragma once
#include "support/TestFiles.h"

#include <windows.h>
#include <wincrypt.h>

#include <string>

// A certificate authority made at run time with openssl for the tests alone (its key never leaves
// a scratch folder), and a certificate it issued to a TLS server at 127.0.0.1 (subjectAltName
// IP:127.0.0.1, and DNS:127.0.0.1 for Wine, whose check of the server's name knows no addresses).
class TestAuthority {
public:
    TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    bool made() const { return !authority_.empty(); }
    // The server's certificate and key, PEM files.
    std::wstring certificatePem() const { return folder_ / L"server.pem"; }
    std::wstring keyPem() const { return folder_ / L"server.key"; }
    // The authority's certificate, DER.
    const std::string& authority() const { return authority_; }

private:
    testfiles::ScratchDir folder_;
    std::string authority_;
};

// Trusts an authority while it lives: its certificate in the machine's store of trusted roots,
// taken out again at the end.
class TrustedRoot {
public:
    explicit TrustedRoot(const TestAuthority& authority);
    ~TrustedRoot();
    TrustedRoot(const TrustedRoot&) = delete;
    TrustedRoot& operator=(const TrustedRoot&) = delete;

    bool trusted() const { return added_ != nullptr; }

private:
    HCERTSTORE store_ = nullptr;
    PCCERT_CONTEXT added_ = nullptr;
};

/*
 * The constructor has openssl make an authority and a server certificate signed by it in a scratch
 * folder, and keeps the authority's DER bytes, whose absence makes made() false. TrustedRoot puts
 * those bytes into the local machine's ROOT store and takes them out again in its destructor. It
 * adds nothing when the store does not open or the authority was not made.
 */
#include "support/TestAuthority.h"

#include "support/MsiPackage.h"

namespace {

std::string quoted(const std::string& path)
{
    return "'" + path + "'";
}

}  // namespace

TestAuthority::TestAuthority() : folder_(L"ca")
{
    // An empty folder skips the command entirely, so authority_ stays empty.
    const std::string folder = unixPathOf(folder_.path());
    const std::string command =
        "unset LD_PRELOAD; cd " + quoted(folder) +
        " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2"
        " -subj '/CN=Setup Test Authority' -addext 'basicConstraints=critical,CA:TRUE'"
        " -addext 'keyUsage=critical,keyCertSign,cRLSign'"
        " && openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=127.0.0.1'"
        " && printf 'subjectAltName=IP:127.0.0.1,DNS:127.0.0.1\\nbasicConstraints=CA:FALSE\\n"
        "keyUsage=critical,digitalSignature,keyEncipherment\\nextendedKeyUsage=serverAuth\\n' > server.ext"
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2"
        " -extfile server.ext"
        " && openssl x509 -in ca.pem -outform der -out ca.der";
    // The steps are joined by &&, so the first failing one stops the rest; all their output goes
    // to openssl.txt in the folder.
    if (!folder.empty() && runUnixShell("(" + command + ") >" + quoted(folder + "/openssl.txt") + " 2>&1") == 0) {
        // A missing or empty ca.der leaves made() false.
        authority_ = testfiles::readBytes(folder_ / L"ca.der");
    }
}

TrustedRoot::TrustedRoot(const TestAuthority& authority)
{
    store_ = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"ROOT");
    if (store_ == nullptr || !authority.made()) {
        return;
    }
    const std::string& der = authority.authority();
    // added_ receives the context for the stored certificate, which the destructor uses to delete
    // it.
    if (!CertAddEncodedCertificateToStore(store_, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                          static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, &added_)) {
        // With added_ null, trusted() is false and the destructor deletes nothing.
        added_ = nullptr;
        return;
    }
    // Wine writes a registry store's changes when it is closed or told to, Windows at once.
    CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr);
}

TrustedRoot::~TrustedRoot()
{
    if (added_ != nullptr) {
        // Frees the context too.
        CertDeleteCertificateFromStore(added_);
    }
    if (store_ != nullptr) {
        // Commits again so that the deletion reaches the store before it is closed.
        CertControlStore(store_, 0, CERT_STORE_CTRL_COMMIT, nullptr);
        CertCloseStore(store_, 0);
    }
}

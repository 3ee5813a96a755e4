/*
 * Checks each run item's download settings. It looks for a SHA-256 that cannot be parsed, a sha256
 * without a url, a url that is not a web address or lacks exec, a download with no known hash, and
 * plain http. Dependency items are left out.
 */
#include "check/DownloadChecks.h"

#include "base/Sha256.h"
#include "base/TextCase.h"
#include "check/EntryText.h"

using EntryText::keyAndValue;

void DownloadChecks::run(const SetupFileModel& model, FindingList& findings)
{
    model.forEachRunItem([&](const SetupSection&, const SetupItem& item, bool dependencies) {
        if (!dependencies) {
            checkItem(model, item, findings);
        }
    });
}

bool DownloadChecks::isWebAddress(const std::wstring& url)
{
    // Schemes are matched without regard to case by upper-casing the whole address once.
    const std::wstring upper = textcase::upper(url);
    for (const wchar_t* scheme : {L"HTTP://", L"HTTPS://"}) {
        const size_t length = std::char_traits<wchar_t>::length(scheme);
        if (upper.compare(0, length, scheme) == 0) {
            const size_t hostEnd = upper.find_first_of(L"/?#", length);
            return (hostEnd == std::wstring::npos ? upper.size() : hostEnd) > length &&
                   upper.find_first_of(L" \t") == std::wstring::npos;
        }
    }
    return false;
}

void DownloadChecks::checkItem(const SetupFileModel& model, const SetupItem& item, FindingList& findings)
{
    const SetupEntry* url = item.find(L"url");
    const SetupEntry* sha = item.find(L"sha256");
    const bool hasUrl = url != nullptr && !url->value.empty();
    const bool hasSha = sha != nullptr && !sha->value.empty();
    // A malformed hash is reported even when the item has no url.
    if (hasSha && !Sha256::fromHex(sha->value)) {
        findings.error(sha->line, sha->key,
                       keyAndValue(*sha) + L" is not a SHA-256 (64 hexadecimal digits): Setup does not fetch the file");
    }
    if (!hasUrl) {
        if (hasSha) {
            findings.warning(sha->line, sha->key, sha->key + L" is not used: the item has no url to fetch its file from");
        }
        return;
    }
    // Once the address is refused, the later checks are skipped, since Setup would not fetch
    // anyway.
    if (!isWebAddress(url->value)) {
        findings.error(url->line, url->key,
                       keyAndValue(*url) + L" is not an http:// or https:// address: Setup does not fetch the file");
        return;
    }
    const std::wstring exec = item.value(L"exec");
    if (exec.empty()) {
        findings.error(url->line, url->key, url->key + L" without exec: Setup does not know the name of the file to fetch");
        return;
    }
    // A sealed suite knows exec's hash, which stands in for sha256 and also quiets the http
    // warning below.
    const bool sealed = model.hashKnownFor(exec);
    if (!hasSha && !sealed) {
        findings.error(url->line, url->key,
                       url->key + L" without sha256 in a suite that is not sealed: Setup fetches a file only when it "
                                  L"knows its SHA-256 before the download (give sha256, or seal the suite with "
                                  L"SetupCheck --seal, which records the hash of the copy beside the setup file)");
    }
    if (!sealed && textcase::upper(url->value).compare(0, 7, L"HTTP://") == 0) {
        findings.warning(url->line, url->key,
                         keyAndValue(*url) + L" is plain http: the hash still protects what runs, but anyone on the "
                                             L"way sees and can cut the download; https, or a sealed suite, is safer");
    }
}

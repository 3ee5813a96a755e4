/*
 * Reads version text leniently into a list of integers, so no text is rejected: commas count as
 * dots, and each part contributes its leading number, or 0 when it has none. isEqual pads the
 * shorter list with zeros. isGreater compares part by part, and toString joins the parts with
 * dots.
 */
#include "exec/CVersion.h"

#include "log/Format.h"

#include <cwchar>

namespace {

// The leading decimal number of a part (white space and a sign allowed), 0 when there is none.
int leadingNumber(const std::wstring& part)
{
    return static_cast<int>(std::wcstol(part.c_str(), nullptr, 10));
}

}  // namespace

CVersion::CVersion(const std::wstring& text)
{
    std::wstring rest = text;
    for (auto& c : rest) {
        if (c == L',') {
            c = L'.';
        }
    }
    // For example, "1,2.x.3" becomes "1.2.x.3" and then the parts 1, 2, 0, 3. A trailing dot adds
    // no part ("1." gives just 1), and empty text gives no parts at all.
    while (!rest.empty()) {
        const size_t dot = rest.find(L'.');
        // For the last part, dot is npos, so the substring takes the whole remainder.
        components.push_back(leadingNumber(rest.substr(0, dot)));
        rest = dot == std::wstring::npos ? std::wstring() : rest.substr(dot + 1);
    }
}

bool CVersion::isEqual(const CVersion& a, const CVersion& b)
{
    const std::vector<int>& x = a.components;
    const std::vector<int>& y = b.components;
    const size_t longest = x.size() > y.size() ? x.size() : y.size();
    for (size_t i = 0; i < longest; ++i) {
        const int left = i < x.size() ? x[i] : 0;
        const int right = i < y.size() ? y[i] : 0;
        if (left != right) {
            return false;
        }
    }
    return true;
}

// Parts of a beyond b's length count only when positive, and parts of b beyond a's length are
// never looked at. So 1.2.5 is greater than 1.2, but 1.2 against 1.2.5 is simply false.
bool CVersion::isGreater(const CVersion& a, const CVersion& b)
{
    const std::vector<int>& x = a.components;
    const std::vector<int>& y = b.components;
    for (size_t i = 0; i < x.size(); ++i) {
        if (i < y.size()) {
            if (x[i] != y[i]) {
                return x[i] > y[i];
            }
        } else if (x[i] > 0) {
            return true;
        }
    }
    return false;
}

std::wstring CVersion::toString() const
{
    std::wstring text;
    for (size_t i = 0; i < components.size(); ++i) {
        if (i > 0) {
            text += L'.';
        }
        text += Format(L"%d", components[i]);
    }
    return text;
}

/*
 * Reads JSON by recursive descent into FlatJson::values, keyed by path: members are joined with
 * dots and array items get "[i]". Faults are appended to `errors` rather than thrown. After a
 * fatal one, at_ is moved to the end of the text, so every later peek returns L'\0' and the loops
 * wind down. peek skips whitespace before each token, and L'\0' stands for the end of the text.
 */
#include "support/FlatJson.h"

#include <cwctype>

namespace {

class Reader {
public:
    Reader(const std::wstring& text, FlatJson& out) : text_(text), out_(out) {}

    void document()
    {
        // The root has an empty path, so top-level keys are stored as "key", not ".key".
        value(L"");
        if (peek() != L'\0') {
            fail(L"text after the document");
        }
    }

private:
    void value(const std::wstring& path)
    {
        const wchar_t c = peek();
        if (c == L'{') {
            object(path);
        } else if (c == L'[') {
            array(path);
        } else if (c == L'"') {
            put(path, FlatValue{string(), true});
        } else {
            const size_t start = at_;
            // A plain scalar is a run of letters, digits, '-' and '.'. It is accepted when it ends
            // in a digit or is true, false or null, and it is stored unquoted even when refused.
            while (at_ < text_.size() && (iswalnum(text_[at_]) || text_[at_] == L'-' || text_[at_] == L'.')) {
                ++at_;
            }
            const std::wstring plain = text_.substr(start, at_ - start);
            if (plain.empty() || (!iswdigit(plain.back()) && plain != L"true" && plain != L"false" && plain != L"null")) {
                fail(L"not a value at " + std::to_wstring(start));
                at_ = text_.size();
            }
            put(path, FlatValue{plain, false});
        }
    }

    void object(const std::wstring& path)
    {
        ++at_;
        // "{}" skips the loop and goes straight to the closing brace; each member's path is built
        // from its parent's.
        while (peek() == L'"') {
            const std::wstring key = string();
            expect(L':');
            value(path.empty() ? key : path + L"." + key);
            if (peek() != L',') {
                break;
            }
            ++at_;
        }
        expect(L'}');
    }

    void array(const std::wstring& path)
    {
        ++at_;
        // Items are numbered from 0 in the order read, e.g. "[5,6]" under "a" gives "a[0]" and
        // "a[1]".
        for (int i = 0; peek() != L']' && peek() != L'\0'; ++i) {
            value(path + L"[" + std::to_wstring(i) + L"]");
            if (peek() != L',') {
                break;
            }
            ++at_;
        }
        expect(L']');
    }

    std::wstring string()
    {
        std::wstring out;
        // Starts on the opening quote, which the ++at_ skips, and stops at the next unescaped
        // quote or the end of the text.
        for (++at_; at_ < text_.size() && text_[at_] != L'"'; ++at_) {
            wchar_t c = text_[at_];
            if (c < 0x20) {
                fail(L"a control character in a string");
            }
            if (c == L'\\' && at_ + 1 < text_.size()) {
                c = text_[++at_];
                if (c == L'u') {
                    c = static_cast<wchar_t>(std::stoul(text_.substr(at_ + 1, 4), nullptr, 16));
                    at_ += 4;
                } else if (std::wstring(L"nrtbf").find(c) != std::wstring::npos) {
                    c = c == L'n' ? L'\n' : c == L'r' ? L'\r' : c == L't' ? L'\t' : c == L'b' ? L'\b' : L'\f';
                } else if (c != L'"' && c != L'\\' && c != L'/') {
                    fail(L"an unknown escape");
                }
            }
            out += c;
        }
        // Steps over the closing quote. For an unterminated string this moves past the end, which
        // peek still treats as the end.
        ++at_;
        return out;
    }

    void put(const std::wstring& path, const FlatValue& value)
    {
        // emplace keeps the first value for a path; a second one is only reported.
        if (!out_.values.emplace(path, value).second) {
            fail(L"given twice: " + path);
        }
    }

    wchar_t peek()
    {
        while (at_ < text_.size() && iswspace(text_[at_])) {
            ++at_;
        }
        return at_ < text_.size() ? text_[at_] : L'\0';
    }

    void expect(wchar_t c)
    {
        if (peek() != c) {
            fail(std::wstring(L"expected ") + c + L" at " + std::to_wstring(at_));
            at_ = text_.size();
            return;
        }
        ++at_;
    }

    void fail(const std::wstring& what) { out_.errors.push_back(what); }

    const std::wstring& text_;
    size_t at_ = 0;
    FlatJson& out_;
};

}  // namespace

FlatJson FlatJson::read(const std::wstring& text)
{
    FlatJson json;
    Reader(text, json).document();
    return json;
}

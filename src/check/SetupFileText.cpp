/*
 * Turns the file's bytes into lines and finds the sections in them. read gathers every byte,
 * fromBytes decodes by byte-order mark, and the constructor splits the result into lines. headers
 * and sectionLines scan those lines again on each call.
 */
#include "check/SetupFileText.h"

#include "base/ScopedHandle.h"
#include "base/TextCase.h"
#include "check/TextTools.h"
#include "log/Format.h"

namespace {

std::wstring utf16(const std::string& bytes, size_t start, bool bigEndian)
{
    std::wstring text;
    // Each byte pair becomes one UTF-16 unit, and an odd last byte is dropped: little-endian 41 00
    // gives L'A'.
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        const unsigned char a = static_cast<unsigned char>(bytes[i]);
        const unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
        text += static_cast<wchar_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    return text;
}

std::wstring decode(const std::string& bytes)
{
    auto startsWith = [&](const char* mark, size_t length) { return bytes.compare(0, length, mark, length) == 0; };
    // The two UTF-16 marks are tested first, then the UTF-8 mark; text with no mark is read in the
    // ANSI code page.
    if (startsWith("\xFF\xFE", 2)) {
        return utf16(bytes, 2, false);
    }
    if (startsWith("\xFE\xFF", 2)) {
        return utf16(bytes, 2, true);
    }
    if (startsWith("\xEF\xBB\xBF", 3)) {
        return Widen(bytes.c_str() + 3, CP_UTF8);
    }
    return Widen(bytes.c_str(), CP_ACP);
}

}  // namespace

std::optional<SetupFileText> SetupFileText::read(const std::wstring& path, DWORD& error)
{
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        error = GetLastError();
        return std::nullopt;
    }
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    // The loop ends at end of file (got is 0) or at a read error, in which case the bytes read so
    // far are used.
    while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    return fromBytes(bytes);
}

SetupFileText SetupFileText::fromBytes(const std::string& bytes)
{
    // Text after a NUL is not seen by the decoding of the ANSI code page; no setup file holds one.
    return SetupFileText(decode(bytes));
}

SetupFileText::SetupFileText(const std::wstring& text)
{
    std::wstring line;
    // "\r" is dropped wherever it stands, and "\n" ends a line. The last line is kept even if
    // empty, so "a\r\nb\n" gives "a", "b", "".
    for (wchar_t c : text) {
        if (c == L'\n') {
            lines_.push_back(line);
            line.clear();
        } else if (c != L'\r') {
            line += c;
        }
    }
    lines_.push_back(line);
}

std::optional<std::wstring> SetupFileText::headerName(const std::wstring& line)
{
    const std::wstring trimmed = TextTools::trim(line);
    // "[ Install ] ; x" gives "Install", since text after "]" is ignored; "[Install" with no "]"
    // is no header.
    const size_t close = trimmed.find(L']');
    if (trimmed.empty() || trimmed[0] != L'[' || close == std::wstring::npos) {
        return std::nullopt;
    }
    return TextTools::trim(trimmed.substr(1, close - 1));
}

std::vector<SetupFileText::Header> SetupFileText::headers() const
{
    std::vector<Header> found;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::optional<std::wstring> name = headerName(lines_[i]);
        if (!name) {
            continue;
        }
        bool known = false;
        for (const Header& header : found) {
            known = known || TextTools::sameIgnoringCase(header.name, *name);
        }
        if (!known) {
            // Line numbers are 1-based.
            found.push_back(Header{*name, static_cast<int>(i) + 1});
        }
    }
    return found;
}

std::vector<SetupFileText::Line> SetupFileText::sectionLines(const std::wstring& section) const
{
    std::vector<Line> lines;
    bool inside = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::optional<std::wstring> name = headerName(lines_[i]);
        if (name) {
            // Each header switches inside on or off, so a section written under two headers
            // collects the lines of both. Lines before the first header belong to no section.
            inside = TextTools::sameIgnoringCase(*name, section);
        } else if (inside) {
            lines.push_back(Line{static_cast<int>(i) + 1, lines_[i]});
        }
    }
    return lines;
}

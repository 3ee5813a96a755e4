#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The text of a setup description file, decoded as the profile API decodes it (UTF-16 with a
// byte-order mark, otherwise the ANSI code page), for the line numbers of the findings.
class SetupFileText {
public:
    struct Line {
        int number = 0;  // 1-based
        std::wstring text;
    };
    struct Header {
        std::wstring name;  // between the brackets, as written
        int line = 0;
    };

    // Nothing (and the Windows error) when the file cannot be read.
    static std::optional<SetupFileText> read(const std::wstring& path, DWORD& error);
    static SetupFileText fromBytes(const std::string& bytes);

    // The section headers in file order; a name given again (in any letter case) is listed once,
    // at its first header, as the profile API finds the section by its first header.
    std::vector<Header> headers() const;
    // The lines below every header of the section (any letter case), in file order, headers excluded.
    std::vector<Line> sectionLines(const std::wstring& section) const;

private:
    explicit SetupFileText(const std::wstring& text);
    static std::optional<std::wstring> headerName(const std::wstring& line);

    std::vector<std::wstring> lines_;
};

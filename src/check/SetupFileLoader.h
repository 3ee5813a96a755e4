#pragma once
#include "check/SetupFileModel.h"
#include "check/SetupFileText.h"

#include <list>
#include <string>

// Reads a setup description file the way Setup does (the profile API through CIniReader, the
// parser's splitting of keys and values, the constant substitution) and numbers every line the
// profile API returns from the file's own text.
class SetupFileLoader {
public:
    // `path` must be a full path: the profile API looks for a bare file name in the Windows folder.
    SetupFileLoader(const std::wstring& path, const SetupFileText& text);

    SetupFileModel load() const;

private:
    SetupSection loadSection(const SetupFileText::Header& header) const;
    static SetupEntry entryOf(const std::wstring& line, bool itemSection);
    static void numberLines(std::vector<SetupEntry>& entries, const std::vector<SetupFileText::Line>& lines,
                            int headerLine);
    static std::vector<SetupItem> groupItems(const std::vector<SetupEntry>& entries);

    std::wstring path_;
    const SetupFileText& text_;
};

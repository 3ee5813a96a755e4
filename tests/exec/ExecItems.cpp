/*
 * Support for tests that start the item program: its path, the command lines the executer logged,
 * and an ItemRecord. For its lifetime, an ItemRecord points ITEM_RECORD at a file in its own
 * scratch folder, and item programs write their command lines to that file.
 */
#include "ExecItems.h"

#include "support/Deadline.h"

namespace execitems {

std::wstring itemProgram()
{
    return testfiles::binDir() + L"itemprog.exe";
}

std::vector<std::wstring> launched(const TestLog& log)
{
    return log.after(L"Creating process: ");
}

// The variable is set in this process, so programs started later inherit it. It is cleared in the
// destructor, so two live records would share one variable.
ItemRecord::ItemRecord() : dir_(L"items"), path_(dir_ / L"items.record")
{
    SetEnvironmentVariableW(L"ITEM_RECORD", path_.c_str());
}

ItemRecord::~ItemRecord()
{
    SetEnvironmentVariableW(L"ITEM_RECORD", nullptr);
}

// The file is split at '\n', each line is converted from UTF-8, and the text before its last '|'
// is kept. "a b|x\n" gives "a b", and a line without '|' is kept whole. A final newline adds no
// empty line.
std::vector<std::wstring> ItemRecord::commandLines() const
{
    const std::string bytes = testfiles::readBytes(path_);
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        const std::string line = bytes.substr(start, end - start);
        const int n = MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
        std::wstring wide(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), &wide[0], n);
        lines.push_back(wide.substr(0, wide.rfind(L'|')));
        start = end + 1;
    }
    return lines;
}

bool ItemRecord::waitFor(size_t count, DWORD timeoutMs) const
{
    // The whole record file is read again at each poll until it holds at least `count` lines. The
    // result is waitUntil's.
    return waitUntil([&] { return commandLines().size() >= count; }, timeoutMs, 100);
}

}  // namespace execitems

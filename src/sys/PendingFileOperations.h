#pragma once
#include <string>
#include <vector>

// The file operations Windows performs at its next start ("PendingFileRenameOperations" of the
// session manager): pairs of a path and its destination, an empty destination deleting the path.
// Paths are written with "\??\" before them, a destination that may be replaced with "!" too.
namespace PendingFileOperations {

struct Operation {
    std::wstring path;
    std::wstring destination;
};

// The value's strings in pairs, empty destinations included. A last string without a partner
// (only the list's closing empty string, in well-formed data) is kept in `rest`.
struct Queue {
    std::vector<Operation> operations;
    std::vector<std::wstring> rest;
};
Queue parse(const std::wstring& data);
// The value's data for the queue: each string and its NUL, the closing NUL after them.
std::wstring text(const Queue& queue);

// The path an operation names, without its "\??\" (or "\\?\") and "!" marks.
std::wstring plainPath(const std::wstring& entry);
// Whether `path` is `folder` or lies below it, without regard to letter case.
bool isBelow(const std::wstring& path, const std::wstring& folder);

// Takes the operations on `folder` and what lies below it out of the queue (the others stay,
// in their order); the plain paths of the operations taken out.
std::vector<std::wstring> takeOutFolder(Queue& queue, const std::wstring& folder);

// Takes the operations on `folder` and below it out of the queue in the registry (the value goes
// when nothing else is left in it). True when nothing of the folder is queued any more (also when
// nothing was); `cancelled` gets the paths taken out, `error` the Windows error when false.
bool cancelBelow(const std::wstring& folder, std::vector<std::wstring>& cancelled, long& error);

}  // namespace PendingFileOperations

/*
 * Reads and rewrites the Session Manager's PendingFileRenameOperations value, the list of file
 * operations Windows carries out at restart. parse() splits its REG_MULTI_SZ data into
 * path/destination pairs, and text() joins them back. cancelBelow() reads the value and uses
 * takeOutFolder() to remove each operation whose path lies in a folder. It then writes back what
 * is left, or deletes the value when nothing is. Paths are compared only after plainPath() strips
 * their prefixes.
 */
#include "sys/PendingFileOperations.h"

#include "base/ScopedHandle.h"
#include "base/TextCase.h"
#include "regkey/RegistryApi.h"

#include <windows.h>

namespace PendingFileOperations {

namespace {

const wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kValue[] = L"PendingFileRenameOperations";


bool startsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.compare(0, std::char_traits<wchar_t>::length(prefix), prefix) == 0;
}

// The value's data; empty when there is none. False when it cannot be read.
bool readQueue(HKEY key, std::wstring& data, long& error)
{
    DWORD type = 0;
    DWORD bytes = 0;
    // The first call passes no buffer and asks only for the size in bytes.
    LONG status = RegQueryValueExW(key, kValue, nullptr, &type, nullptr, &bytes);
    // A missing value is an empty queue, not a failure.
    if (status == ERROR_FILE_NOT_FOUND) {
        data.clear();
        return true;
    }
    if (status != ERROR_SUCCESS) {
        error = status;
        return false;
    }
    // One character more than the data, so the text stays terminated even when the data has no
    // closing null.
    std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    status = RegQueryValueExW(key, kValue, nullptr, &type, reinterpret_cast<BYTE*>(&buffer[0]), &bytes);
    if (status != ERROR_SUCCESS) {
        error = status;
        return false;
    }
    // The second call reports the bytes it actually wrote, and the buffer is cut to them.
    buffer.resize(bytes / sizeof(wchar_t));
    data = buffer;
    return true;
}

}  // namespace

Queue parse(const std::wstring& data)
{
    std::vector<std::wstring> strings;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find(L'\0', start);
        if (end == std::wstring::npos) {
            end = data.size();
        }
        strings.push_back(data.substr(start, end - start));
        start = end + 1;
    }
    Queue queue;
    size_t i = 0;
    // Strings are taken two at a time as path and destination, and an odd one left over goes to
    // rest. Example: "a\0b\0\0" gives the strings "a", "b" and "", so one operation (a, b) and a
    // rest holding only the closing empty string.
    for (; i + 1 < strings.size(); i += 2) {
        queue.operations.push_back(Operation{strings[i], strings[i + 1]});
    }
    for (; i < strings.size(); ++i) {
        queue.rest.push_back(strings[i]);
    }
    // The closing empty string of the list is written again by text().
    if (queue.rest.size() == 1 && queue.rest.front().empty()) {
        queue.rest.clear();
    }
    return queue;
}

std::wstring text(const Queue& queue)
{
    std::wstring data;
    for (const Operation& operation : queue.operations) {
        data += operation.path;
        data += L'\0';
        data += operation.destination;
        data += L'\0';
    }
    for (const std::wstring& string : queue.rest) {
        data += string;
        data += L'\0';
    }
    // The extra null closes the list. Example: one operation ("a", "") gives "a\0\0\0".
    data += L'\0';
    return data;
}

std::wstring plainPath(const std::wstring& entry)
{
    std::wstring path = entry;
    if (!path.empty() && path[0] == L'!') {
        path.erase(0, 1);
    }
    if (startsWith(path, L"\\??\\") || startsWith(path, L"\\\\?\\")) {
        path.erase(0, 4);
    }
    return path;
}

bool isBelow(const std::wstring& path, const std::wstring& folder)
{
    if (folder.empty()) {
        return false;
    }
    const std::wstring upperPath = textcase::upper(path);
    std::wstring upperFolder = textcase::upper(folder);
    // The trailing backslash is dropped so that "C:\\A\\" and "C:\\A" match alike. The backslash
    // added below keeps "C:\\AB\\x" from counting as below "C:\\A", while "C:\\A" itself matches.
    if (upperFolder.back() == L'\\') {
        upperFolder.pop_back();
    }
    return upperPath == upperFolder || startsWith(upperPath, (upperFolder + L"\\").c_str());
}

std::vector<std::wstring> takeOutFolder(Queue& queue, const std::wstring& folder)
{
    std::vector<std::wstring> taken;
    std::vector<Operation> kept;
    for (Operation& operation : queue.operations) {
        const std::wstring path = plainPath(operation.path);
        if (isBelow(path, folder)) {
            // The plain path is what gets reported, not the raw entry.
            taken.push_back(path);
        } else {
            kept.push_back(std::move(operation));
        }
    }
    queue.operations = std::move(kept);
    return taken;
}

bool cancelBelow(const std::wstring& folder, std::vector<std::wstring>& cancelled, long& error)
{
    cancelled.clear();
    UniqueKey key;
    // Write access is asked for up front, because a changed queue is written back through the same
    // key.
    LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.put());
    if (status != ERROR_SUCCESS) {
        error = status;
        return false;
    }
    std::wstring data;
    if (!readQueue(key.get(), data, error)) {
        return false;
    }
    Queue queue = parse(data);
    std::vector<std::wstring> taken = takeOutFolder(queue, folder);
    // When nothing is taken out, the value is left untouched. In read-only mode nothing is written
    // and cancelled stays empty, though true is returned.
    if (taken.empty() || Registry::api::read_only()) {
        return true;
    }
    // An emptied queue deletes the value instead of writing one that holds only the closing null.
    if (queue.operations.empty() && queue.rest.empty()) {
        status = RegDeleteValueW(key.get(), kValue);
    } else {
        const std::wstring written = text(queue);
        // The size is in bytes and covers every null that text() wrote.
        status = RegSetValueExW(key.get(), kValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(written.data()),
                                static_cast<DWORD>(written.size() * sizeof(wchar_t)));
    }
    if (status != ERROR_SUCCESS) {
        error = status;
        return false;
    }
    // Paths are reported as cancelled only after the registry change succeeded.
    cancelled = std::move(taken);
    return true;
}

}  // namespace PendingFileOperations

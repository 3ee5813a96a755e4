#include "log/Format.h"

#include <windows.h>

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <vector>

std::wstring Format(const wchar_t* format, ...)
{
    va_list values;
    va_start(values, format);
    std::wstring text = FormatList(format, values);
    va_end(values);
    return text;
}

std::wstring FormatList(const wchar_t* format, va_list values)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list args;
        va_copy(args, values);
        const int written = _vsnwprintf(buffer.data(), buffer.size() - 1, format, args);
        va_end(args);
        if (written >= 0 && static_cast<size_t>(written) < buffer.size() - 1) {
            return std::wstring(buffer.data(), static_cast<size_t>(written));
        }
        if (buffer.size() > (1u << 24)) {
            return std::wstring(format);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring Widen(const char* text, unsigned codePage)
{
    const int length = text == nullptr ? 0 : static_cast<int>(std::strlen(text));
    if (length == 0) {
        return std::wstring();
    }
    const int size = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (size <= 0) {
        return std::wstring();
    }
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text, length, &result[0], size);
    return result;
}

AnsiText Narrow(const std::wstring& text, unsigned codePage)
{
    const int size = text.empty() ? 0
                                  : WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                                        nullptr, 0, nullptr, nullptr);
    AnsiText result(static_cast<size_t>(size > 0 ? size : 0) + 1, '\0');
    if (size > 0) {
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                            nullptr);
    }
    return result;
}

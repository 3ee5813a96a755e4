/*
 * Collects Setup.ini content in insertion order and renders it as text. setting() queues key/value
 * pairs for the [Settings] body, and item() files each item under its section, creating the
 * section on first use. The two render methods join everything with CRLF line ends.
 */
#include "support/SetupIni.h"

SetupIni& SetupIni::setting(const std::wstring& key, const std::wstring& value)
{
    settings_.emplace_back(key, value);
    return *this;
}

SetupIni& SetupIni::item(const std::wstring& section, const Keys& keys)
{
    for (auto& existing : sections_) {
        if (existing.name == section) {
            existing.items.push_back(keys);
            return *this;
        }
    }
    sections_.push_back(Section{section, {keys}});
    return *this;
}

std::wstring SetupIni::settings() const
{
    std::wstring text;
    for (const auto& entry : settings_) {
        text += entry.first + L"=" + entry.second + L"\r\n";
    }
    return text;
}

std::wstring SetupIni::sections() const
{
    std::wstring text;
    for (const auto& section : sections_) {
        text += L"[" + section.name + L"]\r\n";
        // Items are numbered from 1 within their section, so the second item's key "exec" is
        // written as "exec_2".
        for (size_t i = 0; i < section.items.size(); ++i) {
            const std::wstring suffix = L"_" + std::to_wstring(i + 1);
            for (const auto& entry : section.items[i]) {
                text += entry.first + suffix + L"=" + entry.second + L"\r\n";
            }
        }
    }
    return text;
}

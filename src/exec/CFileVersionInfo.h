#pragma once
#include <string>
#include <vector>

// The version resource of one file.
class CFileVersionInfo {
public:
    explicit CFileVersionInfo(const std::wstring& fileName);
    virtual ~CFileVersionInfo() = default;

    // The file has a version resource.
    bool hasVersionInfo() const { return !buffer_.empty(); }
    // ProductVersion of the English (Unicode) string table "040904B0"; empty when there is none.
    std::wstring getProductVersion() const;
    // The file version of the fixed part, whatever the languages of the string tables, as four
    // numbers ("1.0.0.31"); empty when there is none.
    std::wstring getFileVersion() const;

private:
    // VerQueryValueW of the resource; null when there is no such block.
    const void* query(const wchar_t* path, unsigned& length) const;

    std::wstring fileName_;
    std::vector<unsigned char> buffer_;
};

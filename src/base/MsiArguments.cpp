/*
 * Reads msiexec command lines without running them. words splits a line the way msiexec does, and
 * referencedFiles walks those words for TRANSFORMS=, PATCH=, /p and /update, gathering names
 * through FileList, which drops case-insensitive duplicates and keeps the order of first
 * appearance. upperNames instead rewrites the line in place, upper-casing only property names and
 * switches and leaving values, quoted text and spacing as written. passesFilesToMsiexec tells
 * callers which item modes hand such lines to msiexec.
 */
#include "base/MsiArguments.h"

#include "base/TextCase.h"

#include <cwchar>
#include <cwctype>

namespace msiarguments {

namespace {

// The words of a command line as msiexec reads them: separated by blanks outside quotation
// marks, the marks themselves removed (PROPERTY="a b;c" is one word).
std::vector<std::wstring> words(const std::wstring& line)
{
    std::vector<std::wstring> result;
    std::wstring word;
    bool quoted = false;
    // any records that a word was begun, so a lone pair of quotation marks still yields an empty
    // word, while runs of blanks yield none.
    bool any = false;
    for (const wchar_t c : line) {
        if (c == L'"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && std::iswspace(c)) {
            if (any) {
                result.push_back(word);
            }
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) {
        result.push_back(word);
    }
    return result;
}

// The parts between semicolons, with empty ones dropped: "a;;b;" gives a and b.
std::vector<std::wstring> split(const std::wstring& list)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    // Letting start reach the size means the piece after the last ";" is still examined; substr at
    // the size gives an empty part, which is skipped.
    while (start <= list.size()) {
        const size_t end = list.find(L';', start);
        const std::wstring part = list.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (end == std::wstring::npos) {
            break;
        }
        start = end + 1;
    }
    return parts;
}

// Collects file names once each, comparing upper-cased copies so that A.MST and a.mst count as
// one; the spelling seen first is the one kept.
class FileList {
public:
    void add(const std::wstring& name)
    {
        const std::wstring upper = textcase::upper(name);
        for (const std::wstring& known : upperNames_) {
            if (known == upper) {
                return;
            }
        }
        upperNames_.push_back(upper);
        files_.push_back(name);
    }
    void addTransforms(const std::wstring& list)
    {
        for (std::wstring transform : split(list)) {
            // Reading the first character is in range because split never returns an empty part.
            if (transform[0] == L':') {
                continue;  // inside the package
            }
            if (transform[0] == L'@' || transform[0] == L'|') {
                transform.erase(0, 1);
            }
            // Stripping "@" or "|" from a part that held only that sign leaves it empty, hence the
            // check.
            if (!transform.empty()) {
                add(transform);
            }
        }
    }
    void addPatches(const std::wstring& list)
    {
        for (const std::wstring& patch : split(list)) {
            add(patch);
        }
    }
    std::vector<std::wstring> files() const { return files_; }

private:
    std::vector<std::wstring> files_;
    std::vector<std::wstring> upperNames_;
};

bool startsWith(const std::wstring& upperWord, const wchar_t* prefix)
{
    return upperWord.compare(0, std::wcslen(prefix), prefix) == 0;
}

bool isSwitch(const std::wstring& upperWord, const wchar_t* name)
{
    // The size test keeps a bare "/" from matching, and the name after the sign must match whole,
    // so "/passive" is not "/p".
    return upperWord.size() > 1 && (upperWord[0] == L'/' || upperWord[0] == L'-') && upperWord.substr(1) == name;
}

// Upper-cases text[begin, end) but what stands inside quotation marks.
void upperOutsideQuotes(std::wstring& text, size_t begin, size_t end)
{
    size_t run = begin;
    bool quoted = false;
    // The loop runs up to end inclusive so that the last run is flushed; at each quotation mark,
    // or at end, the run since the previous mark is upper-cased only when it lay outside quotes.
    // For a"b"c over [0,5), a and c are upper-cased and b is not.
    for (size_t c = begin; c <= end; ++c) {
        if (c < end && text[c] != L'"') {
            continue;
        }
        if (!quoted && c > run) {
            text.replace(run, c - run, textcase::upper(text.substr(run, c - run)));
        }
        quoted = !quoted;
        run = c + 1;
    }
}

}  // namespace

std::vector<std::wstring> referencedFiles(const std::wstring& arguments)
{
    static const wchar_t kTransforms[] = L"TRANSFORMS=";
    static const wchar_t kPatch[] = L"PATCH=";
    FileList list;
    const std::vector<std::wstring> all = words(arguments);
    for (size_t i = 0; i < all.size(); ++i) {
        // The prefixes are tested on the upper-cased word, but each value is cut from the original
        // word so file names keep their letters.
        const std::wstring upper = textcase::upper(all[i]);
        if (startsWith(upper, kTransforms)) {
            list.addTransforms(all[i].substr(std::wcslen(kTransforms)));
        } else if (startsWith(upper, kPatch)) {
            list.addPatches(all[i].substr(std::wcslen(kPatch)));
        } else if ((isSwitch(upper, L"P") || isSwitch(upper, L"UPDATE")) && i + 1 < all.size()) {
            list.addPatches(all[++i]);
        }
    }
    return list.files();
}

std::wstring upperNames(const std::wstring& arguments)
{
    std::wstring result = arguments;
    size_t i = 0;
    while (i < result.size()) {
        if (std::iswspace(result[i])) {
            ++i;
            continue;
        }
        // One word: up to the next blank outside quotation marks. Its name is what stands before
        // the first "=" outside quotation marks; a switch has no "=" and begins with "/" or "-".
        const size_t start = i;
        // nameEnd marks where the word's name ends; when it stays npos the word has no name and
        // keeps its letters.
        size_t nameEnd = std::wstring::npos;
        bool quoted = false;
        // A blank inside quotation marks does not end the word, and an "=" inside them does not
        // end the name.
        for (; i < result.size() && (quoted || !std::iswspace(result[i])); ++i) {
            if (result[i] == L'"') {
                quoted = !quoted;
            } else if (!quoted && result[i] == L'=' && nameEnd == std::wstring::npos) {
                nameEnd = i;
            }
        }
        // A switch such as /l*v has no "=", so the whole word counts as its name.
        if (nameEnd == std::wstring::npos && (result[start] == L'/' || result[start] == L'-')) {
            nameEnd = i;
        }
        if (nameEnd != std::wstring::npos) {
            // For Prop="x y" nameEnd is 4, so only Prop is upper-cased and the quoted value keeps
            // its letters.
            upperOutsideQuotes(result, start, nameEnd);
        }
    }
    return result;
}

bool passesFilesToMsiexec(const std::wstring& upperMode)
{
    return upperMode == L"INSTALLMSI" || upperMode == L"MSIEXEC" || upperMode == L"REPAIRMSI";
}

}  // namespace msiarguments

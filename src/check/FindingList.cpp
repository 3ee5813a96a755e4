/*
 * Collects the findings of one run in the order they are reported. error and warning both go
 * through add, which clamps the line, and byLine returns a sorted copy while the stored order
 * stays as reported.
 */
#include "check/FindingList.h"

#include <algorithm>

void FindingList::error(int line, const std::wstring& key, const std::wstring& message)
{
    add(line, Severity::Error, key, message);
}

void FindingList::warning(int line, const std::wstring& key, const std::wstring& message)
{
    add(line, Severity::Warning, key, message);
}

void FindingList::add(int line, Severity severity, const std::wstring& key, const std::wstring& message)
{
    // Lines below 1 become 1, so a reported 0 or -5 still points at the file's first line.
    findings_.push_back(Finding{line < 1 ? 1 : line, severity, key, message});
}

std::vector<Finding> FindingList::byLine() const
{
    std::vector<Finding> sorted = findings_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return sorted;
}

bool FindingList::hasErrors() const
{
    return std::any_of(findings_.begin(), findings_.end(),
                       [](const Finding& f) { return f.severity == Severity::Error; });
}

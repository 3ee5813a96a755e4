#pragma once
#include "check/Finding.h"

#include <vector>

// The findings of one check run, in the order the checks report them.
class FindingList {
public:
    void error(int line, const std::wstring& key, const std::wstring& message);
    void warning(int line, const std::wstring& key, const std::wstring& message);

    // Ordered by line; findings of one line keep the order they were reported in.
    std::vector<Finding> byLine() const;
    bool hasErrors() const;

private:
    void add(int line, Severity severity, const std::wstring& key, const std::wstring& message);

    std::vector<Finding> findings_;
};

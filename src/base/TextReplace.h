#pragma once
#include <string>

// Replaces every occurrence of `from` in `text` by `to`, left to right, never rescanning a
// replacement; returns the number of replacements.
size_t ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to);

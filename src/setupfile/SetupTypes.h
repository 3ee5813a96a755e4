#pragma once
#include <map>
#include <string>

// Keys of a section (or of one item) to their values; keys compared code unit by code unit.
using KeyValueMap = std::map<std::wstring, std::wstring>;
// Item number (1, 2, 3 ... in file order; 0 for lines before the first item) to the item's keys.
using EventMap = std::map<int, KeyValueMap>;


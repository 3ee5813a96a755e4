// The download's window as a test sees it from the thread that downloads.
#pragma once
#include "support/Responder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace downloadwindow {

// The visible download window with this caption, waiting up to 30 s; null when none came.
WindowSnapshot waitFor(const std::wstring& caption);
std::wstring itemLine(HWND window);
std::wstring bytesLine(HWND window);
// Whether the bar runs a marquee (the total unknown).
bool marquee(HWND window);
// Waits up to 5 s until the bytes line reads `line`; a failure tells what it read.
testing::AssertionResult showsBytesLine(HWND window, const std::wstring& line);

}  // namespace downloadwindow

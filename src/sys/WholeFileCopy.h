#pragma once
#include <windows.h>

#include <string>

// Copies a file so that the destination is at every moment either what it was or the whole new
// file, never a part of it: a run ended during the copy (power loss, a kill) must not leave a
// truncated program or package in the permanent folder for the run-once entry to start. The copy
// is written beside the destination under a temporary name and renamed over it. False, with
// GetLastError() set, when either step fails; the destination is then unchanged.
bool CopyWholeFile(const std::wstring& from, const std::wstring& to);
// The same from a file already open for reading (read from its start), so that what is copied is
// the file that was opened, whatever its name leads to by now.
bool CopyWholeFile(HANDLE from, const std::wstring& to);

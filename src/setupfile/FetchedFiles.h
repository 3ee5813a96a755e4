#pragma once
#include <string>
#include <vector>

namespace FetchedFiles {

// The files the items of [Install], [UnInstall] and [Repair] may fetch from the web: the `exec` of
// each item that has a `url`, as the setup file at `setupFilePath` names them. A suite's medium
// may leave them out.
std::vector<std::wstring> of(const std::wstring& setupFilePath);

}  // namespace FetchedFiles

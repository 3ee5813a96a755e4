#pragma once
#include "sys/Download.h"

#include <string>

// A file fetched from the web with its progress in the download window (none under /quiet), the
// window's Cancel being the download's.
namespace sequencer {

download::Result fetchShown(const download::Request& request, const std::wstring& caption,
                            const std::wstring& itemName);

// Why a fetch that did not end verified failed, for the log: the url, and the hashes of a wrong file.
std::wstring fetchFailure(const download::Request& request, const download::Result& result);

}  // namespace sequencer

#include "exec/Detection.h"

namespace detection {

Finding detect(const std::wstring&, bool)
{
    return Finding{Presence::Undecidable, L"", L"not built yet"};
}

std::wstring syntaxError(const std::wstring&)
{
    return std::wstring();
}

}  // namespace detection

/*
 * Gives a bool as the upper-case text TRUE or FALSE.
 */
#include "exec/ExecText.h"

#include <windows.h>

namespace ExecText {

const wchar_t* boolText(bool value)
{
    return value ? L"TRUE" : L"FALSE";
}

}  // namespace ExecText

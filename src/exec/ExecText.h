#pragma once
#include <string>

// Text helpers of the item executer.
namespace ExecText {

// "TRUE" or "FALSE".
const wchar_t* boolText(bool value);

}  // namespace ExecText

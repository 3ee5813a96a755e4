/*
 * handle_ is declared before error_, so GetLastError reads CreateMutexW's result.
 */
#include "app/SingleInstance.h"

SingleInstance::SingleInstance(const std::wstring& name)
    : handle_(CreateMutexW(nullptr, FALSE, name.c_str())), error_(GetLastError())
{
}

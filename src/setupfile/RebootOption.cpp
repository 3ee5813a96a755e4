/*
 * asksRestart ignores letter case but the other two match exact spellings, so "TRUE" asks for a
 * restart yet clears nothing.
 */
#include "setupfile/RebootOption.h"

#include "base/TextCase.h"

bool RebootOption::asksRestart() const
{
    const std::wstring upper = textcase::upper(text_);
    return upper == L"TRUE" || upper == L"AUTO";
}

bool RebootOption::clearsSuppression() const
{
    return text_ == L"True" || text_ == L"Auto";
}

bool RebootOption::defersRestart() const
{
    return text_ == L"False";
}

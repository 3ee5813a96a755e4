/*
 * Ties parsing, looking and judging together. detect parses the text and stops at a syntax error
 * as Undecidable. Otherwise it looks by kind and hands the sighting and the condition's comparison
 * to judge. syntaxError runs the same parse without looking at the machine.
 */
#include "exec/Detection.h"

#include "exec/DetectCompare.h"
#include "exec/DetectCondition.h"
#include "exec/DetectFile.h"
#include "exec/DetectProduct.h"
#include "exec/DetectRegistry.h"
#include "sys/Wow64.h"

namespace detection {

namespace {

Sighting look(const Condition& condition, bool item64Bit)
{
    switch (condition.kind) {
    case Kind::Registry:
        // The registry view depends on whether Windows is 64-bit as well as on the item and the
        // condition.
        return lookInRegistry(condition, registryView(condition.view, item64Bit, Wow64::windowsIs64Bit()));
    case Kind::File:
        // The file's version is read only when a comparison is present; an item that is 64-bit
        // only also turns redirection off.
        return lookAtFile(condition.target, condition.comparison.op != Operator::None, item64Bit);
    case Kind::Product:
        return lookForProduct(condition.target);
    case Kind::Upgrade:
        return lookForFamily(condition.target);
    }
    return Sighting::failed(L"unknown kind");
}

}  // namespace

Finding detect(const std::wstring& condition, bool item64Bit)
{
    const ParsedCondition parsed = parseCondition(condition);
    if (!parsed.error.empty()) {
        return {Presence::Undecidable, std::wstring(), parsed.error};
    }
    return judge(look(parsed.condition, item64Bit), parsed.condition.comparison);
}

std::wstring syntaxError(const std::wstring& condition)
{
    return parseCondition(condition).error;
}

}  // namespace detection

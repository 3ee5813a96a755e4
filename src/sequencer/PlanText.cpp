#include "sequencer/PlanText.h"

#include "base/JsonText.h"
#include "log/Format.h"

namespace sequencer {

namespace {

using JsonText::quoted;

std::wstring member(const wchar_t* name, const std::wstring& value)
{
    return quoted(name) + L": " + value;
}

std::wstring itemJson(const ItemPlan& item)
{
    std::wstring text = L"{" + member(L"number", Format(L"%d", item.number)) + L", " + member(L"name", quoted(item.name)) +
                        L", " + member(L"file", quoted(item.file)) + L", " +
                        member(L"action", quoted(item.action == ItemAction::Run ? L"run" : L"skip"));
    if (item.action == ItemAction::Skip) {
        text += L", " + member(L"reason", quoted(reasonName(item.reason)));
    }
    if (!item.detect.empty()) {
        text += L", " + member(L"detect", quoted(item.detect)) + L", " + member(L"found", quoted(item.found));
    }
    if (!item.detectError.empty()) {
        text += L", " + member(L"detectError", quoted(item.detectError));
    }
    if (item.download) {
        text += L", " + member(L"download", L"true");
        if (item.downloadSize != 0) {
            text += L", " + member(L"size", Format(L"%I64u", item.downloadSize));
        }
    }
    return text + L", " + member(L"restart", quoted(item.restart)) + L"}";
}

}  // namespace

std::wstring planJson(const RunPlan& plan)
{
    std::wstring text = L"{" + member(L"suite", quoted(plan.suite)) + L", " + member(L"version", quoted(plan.version)) +
                        L", " + member(L"mode", quoted(modeName(plan.mode))) + L", " +
                        member(L"section", quoted(plan.section)) + L",\n ";
    text += member(L"refusal", plan.refusal ? L"{" + member(L"exitCode", Format(L"%d", plan.refusal->exitCode)) +
                                                  L", " + member(L"reason", quoted(plan.refusal->reason)) + L"}"
                                            : std::wstring(L"null"));
    text += L",\n " + quoted(L"items") + L": [";
    for (size_t i = 0; i < plan.items.size(); ++i) {
        text += (i == 0 ? L"\n  " : L",\n  ") + itemJson(plan.items[i]);
    }
    text += plan.items.empty() ? L"]" : L"\n ]";
    return text + L",\n " + member(L"exitCode", Format(L"%d", plan.exitCode)) + L"}\n";
}

}  // namespace sequencer

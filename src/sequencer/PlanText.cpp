/*
 * Writes a run plan as JSON text, one item object per line, with every string value passed through
 * JsonText::quoted.
 */
#include "sequencer/PlanText.h"

#include "base/JsonText.h"
#include "log/Format.h"

namespace sequencer {

namespace {

std::wstring itemJson(const ItemPlan& item)
{
    // Optional fields are appended only when they carry something: reason for a skipped item,
    // detect and found when a condition is set, detectError when it is not empty, and download,
    // with size when it is nonzero. restart always closes the object.
    std::wstring text = Format(L"{\"number\": %d, \"name\": %s, \"file\": %s, \"action\": \"%s\"", item.number,
                               JsonText::quoted(item.name).c_str(), JsonText::quoted(item.file).c_str(),
                               item.action == ItemAction::Run ? L"run" : L"skip");
    if (item.action == ItemAction::Skip) {
        text += Format(L", \"reason\": \"%s\"", reasonName(item.reason));
    }
    if (!item.detect.empty()) {
        text += Format(L", \"detect\": %s, \"found\": %s", JsonText::quoted(item.detect).c_str(),
                       JsonText::quoted(item.found).c_str());
    }
    if (!item.detectError.empty()) {
        text += L", \"detectError\": " + JsonText::quoted(item.detectError);
    }
    if (item.download) {
        text += item.downloadSize != 0 ? Format(L", \"download\": true, \"size\": %I64u", item.downloadSize)
                                       : std::wstring(L", \"download\": true");
    }
    return text + Format(L", \"restart\": \"%s\"}", item.restart.c_str());
}

}  // namespace

std::wstring planJson(const RunPlan& plan)
{
    std::wstring text = Format(L"{\"suite\": %s, \"version\": %s, \"mode\": \"%s\", \"section\": %s,\n \"refusal\": ",
                               JsonText::quoted(plan.suite).c_str(), JsonText::quoted(plan.version).c_str(),
                               modeName(plan.mode), JsonText::quoted(plan.section).c_str());
    // refusal is written as the JSON literal null when the plan has none.
    text += plan.refusal ? Format(L"{\"exitCode\": %d, \"reason\": %s}", plan.refusal->exitCode,
                                  JsonText::quoted(plan.refusal->reason).c_str())
                         : std::wstring(L"null");
    text += L",\n \"items\": [";
    // Every item after the first gets a comma before its line break. So two items give [, then
    // each object on its own line, then ] on a line of its own, while no items give [].
    for (size_t i = 0; i < plan.items.size(); ++i) {
        text += (i == 0 ? L"\n  " : L",\n  ") + itemJson(plan.items[i]);
    }
    text += plan.items.empty() ? L"]" : L"\n ]";
    return text + Format(L",\n \"exitCode\": %d}\n", plan.exitCode);
}

}  // namespace sequencer

/*
 * Supports table-driven detection tests. replaced() rewrites the placeholders in a table's
 * conditions, then expectAll() runs detection::detect on each condition and checks its presence,
 * its exact found text and its error. Presence is compared by name so that failures read clearly.
 */
#include "DetectionCases.h"

#include "support/RegTestKeys.h"

#include <gtest/gtest.h>

namespace detectcases {

std::vector<Case> replaced(std::vector<Case> cases, const std::wstring& placeholder, const std::wstring& text)
{
    for (Case& c : cases) {
        // The search resumes after the inserted text, so a `text` that contains the placeholder is
        // not replaced again and does not loop.
        for (size_t at = c.condition.find(placeholder); at != std::wstring::npos;
             at = c.condition.find(placeholder, at + text.size())) {
            c.condition.replace(at, placeholder.size(), text);
        }
    }
    return cases;
}

void expectAll(const std::vector<Case>& cases, bool item64Bit)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.condition) + (item64Bit ? " (64-bit item)" : ""));
        const detection::Finding finding = detection::detect(c.condition, item64Bit);
        EXPECT_STREQ(nameOf(c.presence), nameOf(finding.presence)) << testing::PrintToString(finding.error);
        EXPECT_EQ(c.found, finding.found);
        // Only Undecidable findings are checked for an error, and then only for the case's error
        // as a part. Every other finding must have no error at all.
        if (c.presence == Presence::Undecidable) {
            EXPECT_NE(std::wstring::npos, finding.error.find(c.error)) << testing::PrintToString(finding.error);
        } else {
            EXPECT_EQ(L"", finding.error);
        }
    }
}

bool windows64Bit()
{
    // A 64-bit build can only run on 64-bit Windows. A 32-bit build runs on 64-bit Windows only
    // under WOW64.
    return sizeof(void*) == 8 || regtest::runsUnderWow64();
}

const char* nameOf(Presence presence)
{
    switch (presence) {
    case Presence::Present:
        return "Present";
    case Presence::Absent:
        return "Absent";
    case Presence::Undecidable:
        return "Undecidable";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

}  // namespace detectcases

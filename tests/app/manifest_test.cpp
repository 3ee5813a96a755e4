// Setup.exe's manifest as Windows reads it: an activation context made from the built program's
// manifest resource, asked for the Windows versions it declares and for its pixel-density
// settings.
#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The activation context of Setup.exe's manifest (resource 1 of type RT_MANIFEST).
class SetupManifest : public ::testing::Test {
protected:
    // Builds the activation context from the manifest resource of the built Setup.exe. A failure
    // ends the test at ASSERT_NE and leaves context_ invalid for TearDown.
    void SetUp() override
    {
        const std::wstring program = testfiles::binDir() + L"Setup.exe";
        ACTCTXW description{};
        description.cbSize = sizeof(description);
        // With only this flag, lpResourceName selects manifest resource 1 inside lpSource.
        description.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        description.lpSource = program.c_str();
        description.lpResourceName = MAKEINTRESOURCEW(1);
        context_ = CreateActCtxW(&description);
        ASSERT_NE(context_, INVALID_HANDLE_VALUE) << "manifest not accepted, error " << GetLastError();
    }

    void TearDown() override
    {
        // Releases only a context that SetUp actually created.
        if (context_ != INVALID_HANDLE_VALUE) {
            ReleaseActCtx(context_);
        }
    }

    std::wstring setting(const wchar_t* nameSpace, const wchar_t* name) const
    {
        wchar_t value[128] = {};
        SIZE_T written = 0;
        if (!QueryActCtxSettingsW(0, context_, nameSpace, name, value, 128, &written)) {
            return L"<none>";
        }
        return value;
    }

    // The compatibility record: a count, then one element per supportedOS, each starting with
    // its GUID (the element's size differs between Windows releases).
    std::vector<unsigned char> compatibility() const
    {
        SIZE_T needed = 0;
        // This first query has no buffer and only reports the size needed, so its failure is
        // expected.
        QueryActCtxW(0, context_, nullptr, CompatibilityInformationInActivationContext, nullptr, 0, &needed);
        std::vector<unsigned char> record(needed);
        // An empty record means the context gave no compatibility data, which the size check in
        // the test then reports.
        if (needed == 0 || !QueryActCtxW(0, context_, nullptr, CompatibilityInformationInActivationContext,
                                         record.data(), record.size(), &needed)) {
            record.clear();
        }
        return record;
    }

    HANDLE context_ = INVALID_HANDLE_VALUE;
};

bool holds(const std::vector<unsigned char>& record, const GUID& id)
{
    // Tries every byte offset because the element layout varies; a match anywhere counts.
    for (size_t at = 0; at + sizeof(GUID) <= record.size(); ++at) {
        if (std::memcmp(record.data() + at, &id, sizeof(GUID)) == 0) {
            return true;
        }
    }
    return false;
}

TEST_F(SetupManifest, DeclaresEveryWindowsFromVistaOn)
{
    struct Os {
        const char* name;
        GUID id;
    };
    const Os versions[] = {
        {"Vista", {0xe2011457, 0x1546, 0x43c5, {0xa5, 0xfe, 0x00, 0x8d, 0xee, 0xe3, 0xd3, 0xf0}}},
        {"7", {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}}},
        {"8", {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}}},
        {"8.1", {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}}},
        {"10 and 11", {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}}},
    };
    const std::vector<unsigned char> record = compatibility();
    ASSERT_GE(record.size(), sizeof(DWORD));
    DWORD count = 0;
    // memcpy reads the leading count without assuming the record's alignment.
    std::memcpy(&count, record.data(), sizeof(count));
    // The count must equal the number of listed versions, so an extra supportedOS entry is also
    // caught.
    EXPECT_EQ(count, std::size(versions));
    for (const Os& os : versions) {
        EXPECT_TRUE(holds(record, os.id)) << "Windows " << os.name << " not declared";
    }
}

TEST_F(SetupManifest, IsPerMonitorAwareWhereWindowsKnowsItAndSystemAwareBefore)
{
    // Both the older dpiAware setting and the newer dpiAwareness are checked, because Windows that
    // know dpiAwareness ignore dpiAware.
    EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true/pm");
    EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
}

}  // namespace

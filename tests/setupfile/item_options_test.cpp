/*
 * Checks how ItemOptions::read turns the keys of one item in a parsed section into typed options
 * and verbatim texts. Each kCases row is run as its own parameterised test, and the row's
 * description becomes the test name. The remaining tests check that the texts handed on to the log
 * and the executer are kept exactly as written, and that only the keys of the item asked for are
 * read.
 */
#include "setupfile/ItemOptions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// What an item's keys, written so, come to.
struct OptionsCase {
    // Describes the row and becomes its gtest name.
    const char* what;
    // Key names without their item suffix, as the parser stores them; the test places them under
    // item 2.
    KeyValueMap keys;
    ItemMode mode;
    // Waiting is on unless the wait text is false in any letter case: "no" keeps it on.
    bool waits;
    bool only64Bit;
    bool only32Bit;
    bool verbose;
    bool vital;
    // In the rows, "TRUE", "true", "True", "auto" and "Auto" each set both asksRestart and
    // clearsSuppression.
    bool asksRestart;
    bool clearsSuppression;
    // Only "False", spelled exactly so, sets defersRestart; "FALSE" sets none of the three restart
    // flags.
    bool defersRestart;
    std::vector<std::uint32_t> codes;
    // For " 1 ,x,, -1,4294967296", " 1 " trims to 1 and " -1" wraps to 0xFFFFFFFF, while "x", the
    // empty piece between two commas and 4294967296 (one past the 32-bit maximum) are kept here in
    // their written order.
    std::vector<std::wstring> unreadable;
};

// Apart from wait, a switch is on only for TRUE in any letter case and with nothing trimmed:
// "tRuE" counts, but "TRUE ", "yes" and "1" do not. Mode names also match in any case ("msiExec"
// gives Msiexec), and an unknown name gives None.
const OptionsCase kCases[] = {
    {"nothing written", {}, ItemMode::None, true, false, false, false, false, false, false, false, {}, {}},
    {"switches in capitals",
     {{L"mode", L"INSTALLMSI"}, {L"wait", L"TRUE"}, {L"64bit", L"TRUE"}, {L"32bit", L"TRUE"}, {L"verbose", L"TRUE"},
      {L"vital", L"TRUE"}, {L"reboot", L"TRUE"}, {L"success_codes", L"1, 3010"}},
     ItemMode::InstallMsi, true, true, true, true, true, true, false, false, {1, 3010}, {}},
    {"switches in small letters",
     {{L"mode", L"uninstallmsi"}, {L"wait", L"false"}, {L"64bit", L"true"}, {L"verbose", L"tRuE"},
      {L"vital", L"true"}, {L"reboot", L"auto"}},
     ItemMode::UninstallMsi, false, true, false, true, true, true, false, false, {}, {}},
    {"anything but TRUE is no",
     {{L"mode", L"Install"}, {L"wait", L"no"}, {L"64bit", L"yes"}, {L"32bit", L"1"}, {L"vital", L"TRUE "},
      {L"reboot", L"yes"}},
     ItemMode::Install, true, false, false, false, false, false, false, false, {}, {}},
    {"restart exactly True",
     {{L"mode", L"RepairMSI"}, {L"wait", L"FALSE"}, {L"reboot", L"True"}},
     ItemMode::RepairMsi, false, false, false, false, false, true, true, false, {}, {}},
    {"restart exactly Auto", {{L"mode", L"msiExec"}, {L"reboot", L"Auto"}},
     ItemMode::Msiexec, true, false, false, false, false, true, true, false, {}, {}},
    {"restart exactly False", {{L"reboot", L"False"}},
     ItemMode::None, true, false, false, false, false, false, false, true, {}, {}},
    {"restart FALSE in capitals", {{L"reboot", L"FALSE"}},
     ItemMode::None, true, false, false, false, false, false, false, false, {}, {}},
    {"unknown mode", {{L"mode", L"setup"}},
     ItemMode::None, true, false, false, false, false, false, false, false, {}, {}},
    {"keys in another letter case are not read",
     {{L"MODE", L"INSTALL"}, {L"Wait", L"FALSE"}, {L"Vital", L"TRUE"}, {L"Reboot", L"False"},
      {L"Success_Codes", L"1"}},
     ItemMode::None, true, false, false, false, false, false, false, false, {}, {}},
    {"unreadable success codes kept as written",
     {{L"success_codes", L" 1 ,x,, -1,4294967296"}},
     ItemMode::None, true, false, false, false, false, false, false, false, {1, 0xFFFFFFFFu}, {L"x", L"", L"4294967296"}},
};

class ItemOptionsRead : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ItemOptionsRead, TypedValues)
{
    const OptionsCase& c = GetParam();
    // The keys are stored under item 2 and read for item 2, so the number passed has to match the
    // map key.
    const ItemOptions options = ItemOptions::read(EventMap{{2, c.keys}}, 2);
    EXPECT_EQ(c.mode, options.mode());
    EXPECT_EQ(c.waits, options.waits());
    EXPECT_EQ(c.only64Bit, options.only64Bit);
    EXPECT_EQ(c.only32Bit, options.only32Bit);
    EXPECT_EQ(c.verbose, options.verbose);
    EXPECT_EQ(c.vital, options.vital);
    EXPECT_EQ(c.asksRestart, options.reboot.asksRestart());
    EXPECT_EQ(c.clearsSuppression, options.reboot.clearsSuppression());
    EXPECT_EQ(c.defersRestart, options.reboot.defersRestart());
    EXPECT_EQ(c.codes, options.successCodes.codes);
    EXPECT_EQ(c.unreadable, options.successCodes.unreadable);
}

// gtest accepts only letters, digits and '_' in parameter names, so every other character becomes
// '_' ("nothing written" gives "nothing_written"). Descriptions must still differ from each other
// after this change.
INSTANTIATE_TEST_SUITE_P(Cases, ItemOptionsRead, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OptionsCase>& info) {
                             std::string name = info.param.what;
                             for (char& c : name) {
                                 // The char is cast to unsigned char because std::isalnum is
                                 // undefined for negative values other than EOF.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// The texts that are logged and handed to the executer stay exactly as written.
TEST(ItemOptionsTexts, KeptAsWritten)
{
    // The values mix letter cases and contain spaces, quotes, commas and '=' ("installMsi",
    // "aUTO", "2,0"), to show that none of them is normalised.
    const KeyValueMap keys = {{L"name", L"Driver"},        {L"exec", L"Drv.msi"},       {L"mode", L"installMsi"},
                              {L"args", L"/q A=\"b c\""},  {L"wait", L"False"},         {L"check", L"{a}"},
                              {L"upgrade", L"{b}"},        {L"fromVersion", L"1.0a"},   {L"toVersion", L"2,0"},
                              {L"reboot", L"aUTO"},        {L"detect", L"File C:\\a b.sys >= V1"}};
    const ItemOptions options = ItemOptions::read(EventMap{{1, keys}}, 1);
    // reboot.text() gives back the option as written, even though the typed restart flags are
    // derived from it.
    const std::vector<std::wstring> read = {options.name,    options.exec,        options.modeText,
                                            options.args,    options.waitText,    options.check,
                                            options.upgrade, options.fromVersion, options.toVersion,
                                            options.reboot.text(), options.detect};
    EXPECT_EQ((std::vector<std::wstring>{L"Driver", L"Drv.msi", L"installMsi", L"/q A=\"b c\"", L"False", L"{a}",
                                         L"{b}", L"1.0a", L"2,0", L"aUTO", L"File C:\\a b.sys >= V1"}),
              read);
}

// Another item's keys, or an item the section does not have, give nothing.
TEST(ItemOptionsTexts, OnlyTheItemAskedFor)
{
    const EventMap section = {{1, {{L"name", L"First"}, {L"vital", L"TRUE"}}}, {3, {{L"exec", L"third.exe"}}}};
    // Item 2 is not in the section: every text is empty and vital is false.
    const ItemOptions second = ItemOptions::read(section, 2);
    EXPECT_EQ(L"", second.name);
    EXPECT_EQ(L"", second.exec);
    EXPECT_FALSE(second.vital);
    EXPECT_EQ(L"third.exe", ItemOptions::read(section, 3).exec);
    // Item 3 has its own exec, and it does not borrow item 1's name.
    EXPECT_EQ(L"", ItemOptions::read(section, 3).name);
}

}  // namespace

// The message boxes of the dialog manager, shown for real and answered through their buttons.
#include "ui/ModalAnswerer.h"
#include "ui/UiTestEnvironment.h"

#include "lang/CLangUtilities.h"
#include "support/TestLog.h"
#include "ui/CDlgManager.h"
#include "ui/MessageBoxType.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Function names in the test log; the tests count lines logged under them to tell whether a box
// froze the progress bar and thawed it again.
const wchar_t* const kSuspend = L"CProgressDialog::suspendProgressBar";
const wchar_t* const kResume = L"CProgressDialog::resumeProgressBar";

// Loads a string-table entry in whatever language uitest::setLanguage chose last, so expected
// texts follow the language under test.
std::wstring str(unsigned id)
{
    return CLangUtilities::getInstance().LoadStr(id);
}

// A dialog manager of its own whose boxes are real, with the type each box was given recorded.
struct WatchedManager {
    // Its message-box hook records every box's type in call order; checking for exactly one entry
    // proves a single box was asked for.
    CDlgManager manager;
    std::vector<UINT> types;
    std::optional<int> forcedAnswer;  // a box that fails answers 0

    WatchedManager()
    {
        // The hook captures this, so it reads and writes this object's own fields; the object has
        // to stay where it was built while the manager is in use.
        manager.setMessageBoxFunction([this](const std::wstring& text, const std::wstring& caption, UINT type) {
            types.push_back(type);
            // With a forced answer no window is made, so a ModalAnswerer waiting alongside sees
            // nothing; otherwise a real box with no owner blocks until answered.
            return forcedAnswer ? *forcedAnswer : MessageBoxW(nullptr, text.c_str(), caption.c_str(), type);
        });
    }
};

// One row per manager method that shows a box, holding what the box should look like and what the
// progress bar should do around it.
struct Operation {
    const wchar_t* name;
    std::function<bool(CDlgManager&)> call;
    // A function rather than a string, so the expected text is loaded only after the test has set
    // the language.
    std::function<std::wstring()> text;
    UINT buttonsAndIcon;
    // Whether the call logs a suspend of the progress bar before the box.
    bool freezes;
    // Whether an answered box logs a resume; the disc-space and dependencies errors freeze the bar
    // without thawing it.
    bool thawsOnAnswer;
    const wchar_t* okEnding;  // the OK line's ending; null for Yes/No questions
};

// Built anew on each call, with eight rows; the disconnect warning alone neither freezes nor thaws
// the bar.
std::vector<Operation> operations()
{
    return {
        {L"showFinishedDialog", [](CDlgManager& m) { return m.showFinishedDialog(str(150)); }, [] { return str(150); },
         MB_OK | MB_ICONINFORMATION, true, true, L"."},
        {L"showUnInstallationDialog", [](CDlgManager& m) { return m.showUnInstallationDialog(); },
         [] { return str(143); }, MB_YESNO | MB_ICONQUESTION, true, true, nullptr},
        {L"showDisconnectDeviceDialog", [](CDlgManager& m) { return m.showDisconnectDeviceDialog(); },
         [] { return str(158); }, MB_OK | MB_ICONWARNING, false, false, L"."},
        {L"showOverInstallationDialog", [](CDlgManager& m) { return m.showOverInstallationDialog(); },
         [] { return str(142); }, MB_YESNO | MB_ICONQUESTION, true, true, nullptr},
        {L"showNotEnoughDiscSpaceDialog", [](CDlgManager& m) { return m.showNotEnoughDiscSpaceDialog(L""); },
         [] { return str(152); }, MB_OK | MB_ICONERROR, true, false, L"..."},
        {L"showMissingDependenciesDialog",
         [](CDlgManager& m) { return m.showMissingDependenciesDialog(L"Runtime 2.0\nDriver pack"); },
         [] { return str(153) + L"\n\nRuntime 2.0\nDriver pack\n" + str(154); }, MB_OK | MB_ICONERROR, true, false,
         L"..."},
        {L"showBRRepairDialog", [](CDlgManager& m) { return m.showBRRepairDialog(); }, [] { return str(155); },
         MB_YESNO | MB_ICONQUESTION, true, true, nullptr},
        {L"showInterruptedDialog", [](CDlgManager& m) { return m.showInterruptedDialog(); },
         [] { return str(156) + L"\n\n" + str(157); }, MB_OK | MB_ICONINFORMATION, true, true, L"."},
    };
}

// Questions are told apart only by a null OK ending, so a row must have null there exactly when
// its buttons are Yes and No.
bool isQuestion(const Operation& op)
{
    return op.okEnding == nullptr;
}

class MessageDialogs : public uitest::UiTest {};

// The expected closing log line, e.g. IDOK for showNotEnoughDiscSpaceDialog gives "<==
// showNotEnoughDiscSpaceDialog() Option OK selected...".
std::wstring answerLine(const Operation& op, int press)
{
    const std::wstring answer = press == IDYES ? L"() Option YES selected."
                                : press == IDNO ? L"() Option NO selected."
                                                : std::wstring(L"() Option OK selected") + op.okEnding;
    return L"<== " + std::wstring(op.name) + answer;
}

// Every box shown for real, in a left-to-right and a right-to-left language: its localised text
// with the names filled in, the product name as caption, its buttons and icon, its type, and what
// the answer gives. Questions are answered Yes and No, messages OK.
TEST_F(MessageDialogs, EveryBoxShowsItsTextAndMapsItsAnswer)
{
    // English, then Arabic as the right-to-left case.
    for (const LANGID language : {1033, 1025}) {
        uitest::setLanguage(language);
        // Only Arabic adds these flags to the type each box is given.
        const DWORD bidi = language == 1025 ? MB_RIGHT | MB_RTLREADING : 0;
        for (const Operation& op : operations()) {
            // Questions are answered both ways, messages only with OK.
            for (const int press : isQuestion(op) ? std::vector<int>{IDYES, IDNO} : std::vector<int>{IDOK}) {
                SCOPED_TRACE(testing::Message() << "language " << language << ", " << op.name << ", button " << press);
                // A fresh manager for every press, since the over-installation and uninstallation
                // questions are put only once per manager.
                WatchedManager watched;
                const TestLog log;
                // Armed before the call, which blocks until the box is answered.
                const ModalAnswerer answerer(ModalAnswerer::press(press));
                const bool result = op.call(watched.manager);

                ASSERT_TRUE(answerer.done()) << "no box came";
                const WindowSnapshot& box = answerer.seen();
                EXPECT_EQ(box.caption, uitest::kProductName);
                EXPECT_EQ(box.text, op.text());
                EXPECT_EQ(box.text.find(L"ProductName"), std::wstring::npos);
                EXPECT_EQ(box.text.find(L"CompanyName"), std::wstring::npos);
                EXPECT_TRUE(box.hasIcon);
                const std::vector<std::wstring> buttons =
                    isQuestion(op) ? std::vector<std::wstring>{L"Yes", L"No"} : std::vector<std::wstring>{L"OK"};
                EXPECT_EQ(box.buttons, buttons);
                // Wine does not show MB_TOPMOST, MB_RIGHT and MB_RTLREADING in the box's styles:
                // the type given to the box tells them.
                ASSERT_EQ(watched.types.size(), 1u);
                EXPECT_EQ(watched.types[0], op.buttonsAndIcon | MB_TOPMOST | bidi);

                // OK and Yes both give true; only No gives false.
                EXPECT_EQ(result, press != IDNO);
                EXPECT_EQ(log.messages(std::wstring(L"CDlgManager::") + op.name).back(), answerLine(op, press));
                EXPECT_EQ(log.count(L"About to suspend progress bar", kSuspend), op.freezes ? 1u : 0u);
                EXPECT_EQ(log.count(L"About to resume progress bar", kResume), op.thawsOnAnswer ? 1u : 0u);
            }
        }
    }
}

// In every language the box gets that language's text, the product name as caption, and
// right-aligned right-to-left reading for Arabic and Hebrew only.
TEST_F(MessageDialogs, TextAndReadingDirectionFollowTheLanguage)
{
    struct Given {
        std::wstring text;
        std::wstring caption;
        UINT type;
    };
    // Six languages; Hebrew and Arabic alone get right-aligned right-to-left reading.
    for (const LANGID language : {1031, 1041, 2052, 1037, 1025, 1033}) {
        uitest::setLanguage(language);
        const DWORD bidi = language == 1025 || language == 1037 ? MB_RIGHT | MB_RTLREADING : 0;
        for (const Operation& op : operations()) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", " << op.name);
            CDlgManager manager;
            std::vector<Given> given;
            manager.setMessageBoxFunction([&](const std::wstring& text, const std::wstring& caption, UINT type) {
                given.push_back(Given{text, caption, type});
                // No window is shown; the hook answers affirmatively, so every operation returns
                // true.
                return isQuestion(op) ? IDYES : IDOK;
            });
            EXPECT_TRUE(op.call(manager));
            // Each operation asks for exactly one box.
            ASSERT_EQ(given.size(), 1u);
            EXPECT_EQ(given[0].text, op.text());
            EXPECT_EQ(given[0].text.find(L"ProductName"), std::wstring::npos);
            EXPECT_EQ(given[0].caption, uitest::kProductName);
            EXPECT_EQ(given[0].type, op.buttonsAndIcon | MB_TOPMOST | bidi);
        }
    }
}

// A box that cannot be shown (MessageBoxW gives 0) counts as No: false, the invalid-option line,
// and the bar stays frozen.
TEST_F(MessageDialogs, FailedBoxGivesFalseAndLeavesTheBarFrozen)
{
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        WatchedManager watched;
        // Zero is what MessageBoxW returns when it fails.
        watched.forcedAnswer = 0;
        const TestLog log;
        EXPECT_FALSE(op.call(watched.manager));
        EXPECT_EQ(log.messages(std::wstring(L"CDlgManager::") + op.name).back(),
                  L"<== " + std::wstring(op.name) + L"() Invalid option selected.");
        // No resume is logged even for the operations that thaw on a real answer, so the bar stays
        // frozen.
        EXPECT_EQ(log.count(L"About to resume progress bar", kResume), 0u);
    }
}

// An empty disc is logged as "Not specified", while an empty dependency list leaves nothing after
// the equals sign.
TEST_F(MessageDialogs, EntryLinesCarryTheirValues)
{
    WatchedManager watched;
    // A forced answer means no real box appears and no answerer is needed.
    watched.forcedAnswer = IDOK;
    const TestLog log;
    watched.manager.showNotEnoughDiscSpaceDialog(L"");
    watched.manager.showNotEnoughDiscSpaceDialog(L"C:\\");
    watched.manager.showMissingDependenciesDialog(L"");
    EXPECT_EQ(log.messages(L"CDlgManager::showNotEnoughDiscSpaceDialog"),
              (std::vector<std::wstring>{L"==> showNotEnoughDiscSpaceDialog() CString strDisc=Not specified",
                                         L"<== showNotEnoughDiscSpaceDialog() Option OK selected...",
                                         L"==> showNotEnoughDiscSpaceDialog() CString strDisc=C:\\",
                                         L"<== showNotEnoughDiscSpaceDialog() Option OK selected..."}));
    EXPECT_EQ(log.messages(L"CDlgManager::showMissingDependenciesDialog").front(),
              L"==> showMissingDependenciesDialog() strDependencies=");
}

TEST_F(MessageDialogs, EnglishTextsReadAsWritten)
{
    WatchedManager watched;
    const ModalAnswerer answerer(ModalAnswerer::press(IDOK));
    watched.manager.showMissingDependenciesDialog(L"");
    ASSERT_TRUE(answerer.done());
    // With no dependencies the list adds nothing between "\n\n" and "\n", hence three line breaks
    // in a row.
    EXPECT_EQ(answerer.seen().text, L"The following components are required by this software:\n\n\n"
                                    L"Please install these components before installing Tolvane Suite.");

    // The finished message fills in a product placeholder of either form.
    for (const wchar_t* given : {L"[ProductName] has been successfully repaired.", L"(ProductName) has been successfully repaired."}) {
        const ModalAnswerer ok(ModalAnswerer::press(IDOK));
        EXPECT_TRUE(watched.manager.showFinishedDialog(given));
        EXPECT_EQ(ok.seen().text, L"Tolvane Suite has been successfully repaired.");
    }
}

// The over-installation question is put once per process; later calls give the first answer.
TEST_F(MessageDialogs, OverInstallationIsAskedOnce)
{
    // One round of asking: the first answer, the result expected from both calls, and the logged
    // acceptance.
    struct Case {
        std::optional<int> press;  // nothing: the box fails
        bool result;
        const wchar_t* accepted;
    };
    // Yes, No, and a box that fails; the failure is remembered as a refusal.
    for (const Case& c : {Case{IDYES, true, L"TRUE"}, Case{IDNO, false, L"FALSE"}, Case{std::nullopt, false, L"FALSE"}}) {
        WatchedManager watched;
        if (!c.press) {
            watched.forcedAnswer = 0;
        }
        {
            const ModalAnswerer answerer(ModalAnswerer::press(c.press.value_or(IDOK)));
            EXPECT_EQ(watched.manager.showOverInstallationDialog(), c.result);
        }
        const TestLog log;
        // Armed to press OK; it staying idle shows that no second box came.
        const ModalAnswerer none(ModalAnswerer::press(IDOK));
        EXPECT_EQ(watched.manager.showOverInstallationDialog(), c.result);
        EXPECT_FALSE(none.done()) << "a second box came";
        // Still one recorded type, so the second call never reached the message-box hook at all.
        EXPECT_EQ(watched.types.size(), 1u);
        EXPECT_EQ(log.messages(L"CDlgManager::showOverInstallationDialog"),
                  (std::vector<std::wstring>{
                      L"==> showOverInstallationDialog() overinstallationDlgShown_=TRUE",
                      std::wstring(L"<== showOverInstallationDialog() Overinstallation dialog already shown. "
                                   L"overinstallationAccepted_=") + c.accepted}));
    }
}

// The uninstallation question is put once per process; a second call says No without a box.
TEST_F(MessageDialogs, UninstallationIsAskedOnce)
{
    // Yes, then a failed box; in both cases the second call says No, unlike the over-installation
    // question, which repeats the first answer.
    for (const std::optional<int> press : {std::optional<int>(IDYES), std::optional<int>()}) {
        WatchedManager watched;
        if (!press) {
            watched.forcedAnswer = 0;
        }
        {
            const ModalAnswerer answerer(ModalAnswerer::press(press.value_or(IDOK)));
            // Only a Yes gives true; the failed box gives false.
            EXPECT_EQ(watched.manager.showUnInstallationDialog(), press.has_value());
        }
        const TestLog log;
        EXPECT_FALSE(watched.manager.showUnInstallationDialog());
        EXPECT_EQ(watched.types.size(), 1u);
        EXPECT_EQ(log.messages(L"CDlgManager::showUnInstallationDialog"),
                  (std::vector<std::wstring>{L"==> showUnInstallationDialog()", L"Uninstall dialog already shown."}));
    }
}

// The restart question and the refusals of the run come to the foreground under the caption the
// sequencer gives; the question freezes the bar while it is up, and only Yes restarts. The refusal
// of an older version keeps left-to-right reading in Arabic too.
TEST_F(MessageDialogs, RestartQuestionAndRefusals)
{
    for (const LANGID language : {1033, 1025}) {
        uitest::setLanguage(language);
        const DWORD bidi = language == 1025 ? MB_RIGHT | MB_RTLREADING : 0;
        SCOPED_TRACE(testing::Message() << "language " << language);
        for (const int press : {IDYES, IDNO}) {
            WatchedManager watched;
            const TestLog log;
            const ModalAnswerer answerer(ModalAnswerer::press(press));
            // Only Yes restarts; No gives false.
            EXPECT_EQ(watched.manager.showRestartDialog(L"Given Caption"), press == IDYES);
            ASSERT_TRUE(answerer.done()) << "no box came";
            EXPECT_EQ(answerer.seen().caption, L"Given Caption");
            EXPECT_EQ(answerer.seen().text, str(159));
            EXPECT_EQ(answerer.seen().buttons, (std::vector<std::wstring>{L"Yes", L"No"}));
            // The restart box's own flags with the language's reading direction added.
            EXPECT_EQ(watched.types, (std::vector<UINT>{0x50024u | bidi}));
            // The restart question is logged by CLogoff::ShowQuestionBox, not under CDlgManager.
            EXPECT_EQ(log.messages(L"CLogoff::ShowQuestionBox"), (std::vector<std::wstring>{L"Displaying Message Box"}));
            EXPECT_EQ(log.count(L"About to suspend progress bar", kSuspend), 1u);
            EXPECT_EQ(log.count(L"About to resume progress bar", kResume), 1u);
        }
        struct Refusal {
            unsigned text;
            bool readingDirection;
        };
        // Each refusal's string id and whether it takes the language's reading direction; 161 does
        // not, so it reads left to right even in Arabic.
        for (const Refusal r : {Refusal{138, true}, Refusal{160, true}, Refusal{161, false}}) {
            WatchedManager watched;
            const ModalAnswerer answerer(ModalAnswerer::press(IDOK));
            watched.manager.showRefusalDialog(r.text, L"Given Caption", r.readingDirection);
            ASSERT_TRUE(answerer.done()) << "no box came for " << r.text;
            EXPECT_EQ(answerer.seen().caption, L"Given Caption");
            EXPECT_EQ(answerer.seen().text, str(r.text));
            // Reading-direction flags appear only when the refusal asks for them.
            EXPECT_EQ(watched.types, (std::vector<UINT>{0x50010u | (r.readingDirection ? bidi : 0)}));
        }
    }
}

// The flags of every box: its own, MB_TOPMOST, and the reading direction of the language.
TEST(MessageBoxTypeFlags, AddTopmostAndTheReadingDirection)
{
    struct Case {
        UINT own;
        DWORD bidi;
        UINT expected;
    };
    // Expected values are written as literals, so MessageBoxType is checked against fixed numbers
    // rather than against itself.
    const Case cases[] = {
        {MB_OK | MB_ICONINFORMATION, 0, 0x40040},        {MB_YESNO | MB_ICONQUESTION, 0, 0x40024},
        {MB_OK | MB_ICONWARNING, 0, 0x40030},            {MB_OK | MB_ICONERROR, 0, 0x40010},
        {MB_YESNO | MB_ICONQUESTION, 0x180000, 0x1C0024}, {MB_OK | MB_ICONERROR, 0x180000, 0x1C0010},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBoxType(c.own, c.bidi), c.expected);
    }
}

}  // namespace

#include "app/CSetupApp.h"

#include "app/PlanFile.h"
#include "app/SealStart.h"
#include "app/SuiteLayout.h"
#include "app/SingleInstance.h"
#include "app/UnattendedExitCode.h"
#include "base/CommandLine.h"
#include "base/ExitCodeTable.h"
#include "base/RunSwitches.h"
#include "lang/CLangUtilities.h"
#include "log/CLog.h"
#include "log/Format.h"
#include "registry/CRegistryUtils.h"
#include "regkey/RegistryApi.h"
#include "sequencer/CStateHandler.h"
#include "sequencer/PlanText.h"
#include "sequencer/SequencerDecisions.h"
#include "setupfile/CFileParser.h"
#include "sys/CLogoff.h"
#include "sys/RunningImage.h"
#include "ui/CDlgManager.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

namespace {

const wchar_t* const kFunction = L"CSetupApp::InitInstance";

// Logs the arguments and returns the first one after the program path ("" when there is none).
std::wstring logArguments()
{
    const std::vector<std::wstring> args = CommandLineArguments();
    SETUP_LOGF(kFunction, L"Nr of args:  %d", static_cast<int>(args.size()));
    for (size_t i = 0; i < args.size(); ++i) {
        SETUP_LOGF(kFunction, L"__targs[%d]: %s", static_cast<int>(i), args[i].c_str());
    }
    // The language and the mode are read past the switches of an unattended run.
    const std::vector<std::wstring>& rest = ProcessSwitches().arguments;
    return rest.size() > 1 ? rest[1] : std::wstring();
}

// The language of this run: the CD browser's switch, else the stored one, else the system's.
void chooseLanguage(const std::wstring& firstArgument)
{
    CLangUtilities& lang = CLangUtilities::getInstance();
    const std::optional<int> fromSwitch = sequencer::languageFromArgument(firstArgument);
    if (fromSwitch && *fromSwitch != -1) {
        lang.setCurrentLanguage(static_cast<unsigned>(*fromSwitch), 1);
        lang.setLangRetrievedFromCDBrowser(true);
        SETUP_LOGF(kFunction,
                  L"Setting current language to language code retrieved from CD browser: %s", firstArgument.c_str());
        return;
    }
    const unsigned short stored = lang.getCurrentLanguageId();
    if (stored != 0xFFFF) {
        SETUP_LOGF(kFunction,
                  L"Setting current language to value of registry key CurrentLanguage (lang=%i)", stored);
        lang.setCurrentLanguage(stored, 1);
    } else {
        SETUP_LOG(kFunction, L"Setting current langauge to the OS' language.");
        lang.setCurrentLanguage();
    }
}

std::wstring listed(const std::vector<std::wstring>& names)
{
    std::wstring text;
    for (const std::wstring& name : names) {
        text += (text.empty() ? L"" : L", ") + name;
    }
    return text;
}

void applyReadingDirection()
{
    CLangUtilities& lang = CLangUtilities::getInstance();
    SETUP_LOGF(kFunction, L"BiDi state: %d", static_cast<int>(lang.getBidiState()));
    if (!SetProcessDefaultLayout(lang.isRTL() ? LAYOUT_RTL : 0)) {
        SETUP_LOGF(kFunction, L"SetProcessDefaultLayout() returned error code %d",
                                    static_cast<int>(GetLastError()));
    }
}

}  // namespace

CSetupApp::CSetupApp(SystemRestart* restart) : restart_(restart) {}

CSetupApp::~CSetupApp() = default;

bool CSetupApp::InitInstance()
{
    // A run that only plans, or only writes a medium, changes nothing in the registry, from its
    // first step.
    const bool planning = ProcessSwitches().planning();
    const bool layingOut = ProcessSwitches().layingOut();
    if (planning || layingOut) {
        Registry::api::set_read_only(true);
    }
    // First of all, the program's own file is held: its copies are the program that runs.
    RunningImage& image = RunningImage::process();
    const bool imageHeld = image.hold();
    // Before anything reads the setup file: the seal decides whether it may be read at all. The
    // suite's identity is read from it first, as checked, since the permanent folder that the
    // check copies into, and the mutex that keeps a second Setup of the suite out, are named by it.
    SealGuard& seal = SealGuard::process();
    const std::optional<SuiteIdSetting> identity = SealStart::identity(seal);
    const bool known = identity && !identity->malformed;
    if (known) {
        instance_ = std::make_unique<SingleInstance>(identity->suite.mutexName());
    }
    // A plan checks the seal as a run does, and makes no verified copies; nor does a layout.
    const bool sealIntact = SealStart::check(seal, known && !planning && !layingOut ? &identity->suite : nullptr) &&
                            (imageHeld || !seal.sealed());
    for (const std::wstring& line : image.lines()) {
        SETUP_LOG(kFunction, line);
    }
    if (layingOut) {
        layOut(seal, sealIntact);
        return false;
    }
    if (instance_ && instance_->anotherInstanceRuns()) {
        SETUP_LOG(kFunction, L"One instance is already running. Exit.");
        outcome_.ending = RunEnding::AnotherInstance;
        planRefused(known ? identity->suite : SuiteIdentity(), L"another Setup of the suite runs");
        return false;
    }
    const std::wstring firstArgument = logArguments();
    const RunSwitches& switches = ProcessSwitches();
    // A plan shows nothing and asks nobody: every question gets the answer that goes ahead.
    CDlgManager::getInstance().setAttendance(planning ? Attendance::Quiet : switches.attendance,
                                             planning || switches.noRestart);
    const SuiteIdentity suite = known ? identity->suite : SuiteIdentity();
    CRegistryUtils::getInstance().useSuite(suite);
    CLangUtilities::getInstance().useSuite(suite);
    if (!sealIntact) {
        std::vector<std::wstring> files = seal.refusedFiles();
        if (!imageHeld) {
            files.push_back(image.path().substr(image.path().find_last_of(L'\\') + 1));
        }
        if (planning) {
            outcome_.ending = RunEnding::SuiteChanged;
            planRefused(suite, L"files of the sealed suite are missing or changed: " + listed(files));
            return false;
        }
        refuseChangedSuite(seal, files, firstArgument);
        return false;
    }
    if (identity->malformed) {
        if (planning) {
            outcome_.ending = RunEnding::SetupFileInvalid;
            planRefused(suite, L"the setup file's suite_id is not a GUID in braces: " + identity->written);
            return false;
        }
        refuseMalformedIdentity(identity->written);
        return false;
    }
    SETUP_LOG(kFunction, L"Suite: " + suite.guid() + (identity->given ? L"" : L" (no suite_id: the default suite)"));
    chooseLanguage(firstArgument);
    applyReadingDirection();
    // The common controls are registered by the first dialog that has them, not here: a quiet
    // run, and the message boxes before the first progress dialog, need none of them.
    {
        CStateHandler stateHandler;
        if (planning) {
            writePlan(stateHandler.Plan());
        } else {
            outcome_ = stateHandler.Run();
        }
    }
    return true;
}

// A medium of the suite in a folder: nothing of a suite whose files were changed is copied.
void CSetupApp::layOut(const SealGuard& seal, bool sealIntact)
{
    logArguments();
    const RunSwitches& switches = ProcessSwitches();
    CDlgManager::getInstance().setAttendance(switches.attendance, true);
    if (!sealIntact) {
        SETUP_LOG(kFunction, L"ERROR: The suite's files were changed after its author sealed them: no medium is written");
        commandExitCode_ = ExitCodeTable::rowOf(RunEnding::SuiteChanged, false).code;
        return;
    }
    chooseLanguage(std::wstring());
    commandExitCode_ = SuiteLayout(switches.layoutFolder, seal).write();
}

// The plan of a run that stops before the sequencer starts.
void CSetupApp::planRefused(const SuiteIdentity& suite, const std::wstring& reason)
{
    if (!ProcessSwitches().planning()) {
        return;
    }
    sequencer::RunPlan plan;
    plan.suite = suite.guid();
    plan.refusal = sequencer::Refusal{ExitCodeTable::rowOf(outcome_.ending, false).code, reason};
    plan.exitCode = plan.refusal->exitCode;
    SETUP_LOGF(kFunction, L"Plan: the run stops before its items with exit code %d: %s", plan.exitCode,
                                reason.c_str());
    writePlan(plan);
}

// The plan goes to the file "/plan" names, in UTF-8; the process ends with its exit code.
void CSetupApp::writePlan(const sequencer::RunPlan& plan)
{
    commandExitCode_ = plan.exitCode;
    const std::wstring& file = ProcessSwitches().planFile;
    if (!PlanFile::write(file, sequencer::planJson(plan))) {
        SETUP_LOGF(kFunction, L"ERROR: The plan could not be written to %s (Windows error code %u)", file.c_str(),
                                    static_cast<unsigned>(GetLastError()));
        commandExitCode_ = 1;
        return;
    }
    SETUP_LOGF(kFunction, L"Plan written to %s", file.c_str());
}

// A suite_id that is not a GUID cannot name anything of the suite: nothing of it runs, and nothing
// is written. The suite's author has it wrong (SetupCheck tells so), so the message is in English.
void CSetupApp::refuseMalformedIdentity(const std::wstring& written)
{
    const std::wstring message = L"The setup file's suite_id in [Settings] is not a GUID in braces "
                                 L"({XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}): \"" + written +
                                 L"\". Nothing of the suite runs.";
    SETUP_LOGF(kFunction, L"ERROR: %s", message.c_str());
    const std::wstring caption = CFileParser::getInstance().GetSetting(L"app_name");
    CDlgManager::getInstance().showSetupFileRefusal(message, caption.empty() ? L"Setup" : caption);
    outcome_.ending = RunEnding::SetupFileInvalid;
    outcome_.exitCode = 1;
}

// Nothing of a suite whose files changed runs: the user is told which files, in the user's
// language when the resource library is the sealed one. An unattended run only logs it, in
// English, and so leaves nothing behind, not even the language of the run.
void CSetupApp::refuseChangedSuite(const SealGuard& seal, const std::vector<std::wstring>& files,
                                   const std::wstring& firstArgument)
{
    const bool localised = !ProcessSwitches().unattended() && seal.trusts(L"Ombrisk.dll");
    if (localised) {
        chooseLanguage(firstArgument);
        applyReadingDirection();
    }
    std::wstring caption;
    if (seal.setupFileTrusted()) {
        caption = CFileParser::getInstance().GetSetting(L"app_name");
    }
    CDlgManager::getInstance().showSealRefusal(files, caption.empty() ? L"Setup" : caption, localised);
    outcome_.ending = RunEnding::SuiteChanged;
    outcome_.exitCode = 1;
}

int CSetupApp::ExitInstance()
{
    if (commandExitCode_) {
        return *commandExitCode_;
    }
    if (outcome_.restartWindows) {
        if (restart_ != nullptr) {
            restart_->Restart();
        } else {
            CLogoff().Restart();
        }
    }
    if (!ProcessSwitches().unattended()) {
        return outcome_.exitCode;
    }
    const int code = UnattendedExitCode(outcome_.ending, outcome_.itemsFailed);
    CLog::getInstance().setLastLine(L"CSetupApp::ExitInstance", Format(L"Unattended run ends with exit code %d", code));
    return code;
}

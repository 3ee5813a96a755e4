#pragma once
#include "app/SingleInstance.h"
#include "base/SuiteIdentity.h"
#include "sequencer/RunOutcome.h"
#include "sequencer/RunPlan.h"

#include <memory>
#include <optional>

#include <string>
#include <vector>

class SealGuard;
class SystemRestart;

// The application object: the entry point creates it, calls InitInstance once and ends the
// process with what ExitInstance returns. It is the one place where a run of Setup ends.
class CSetupApp {
public:
    // Windows is restarted through `restart` when the sequence asks for it (CLogoff when null).
    explicit CSetupApp(SystemRestart* restart = nullptr);
    virtual ~CSetupApp();
    CSetupApp(const CSetupApp&) = delete;
    CSetupApp& operator=(const CSetupApp&) = delete;

    // Returns false when the program should end at once (another instance runs).
    virtual bool InitInstance();
    // Restarts Windows when the run asked for it; the exit code of the process.
    virtual int ExitInstance();

    // How the run ended (for inspection).
    RunOutcome outcome() const { return outcome_; }

private:
    void refuseChangedSuite(const SealGuard& seal, const std::vector<std::wstring>& files,
                            const std::wstring& firstArgument);
    void refuseMalformedIdentity(const std::wstring& written);
    void planRefused(const SuiteIdentity& suite, const std::wstring& reason);
    void writePlan(const sequencer::RunPlan& plan);
    void layOut(const SealGuard& seal, bool sealIntact);

    SystemRestart* restart_;
    RunOutcome outcome_;
    std::unique_ptr<SingleInstance> instance_;  // held until the application object ends
    // A run that only planned, or only wrote a medium, ends with its own exit code.
    std::optional<int> commandExitCode_;
};

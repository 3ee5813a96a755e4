#pragma once
#include <optional>
#include <string>
#include <vector>

// What a run of Setup would do on this machine now, decided and not carried out: the mode, the
// refusal that would stop it before its items, and what becomes of each item of its section.
namespace sequencer {

enum class PlanMode { Install, Uninstall, Repair, Resume, RerunFailed, Maintenance, Nothing };

enum class ItemAction { Run, Skip };

enum class SkipReason {
    None,
    Present,    // an install or repair item whose component is there already
    Absent,     // a removal item whose component is not there
    Bitness,    // meant for the other bitness of Windows
    NotFailed,  // a rerun of failed items: this one did not fail
    Done,       // before the position a resumed sequence stands at
};

// One item of the section, as the run would treat it.
struct ItemPlan {
    int number = 0;
    std::wstring name;
    std::wstring file;
    ItemAction action = ItemAction::Run;
    SkipReason reason = SkipReason::None;
    std::wstring detect;       // the item's condition; empty when it has none
    std::wstring found;        // what the condition found
    std::wstring detectError;  // why the condition could not be decided (the item then runs)
    std::wstring restart;      // what its restart option asks for: "always", "auto" or "none"
    bool download = false;     // its file is fetched from the web before it runs
    unsigned long long downloadSize = 0;  // what the seal says of that file's size; 0: not known
};

struct Refusal {
    int exitCode = 0;
    std::wstring reason;
};

struct RunPlan {
    std::wstring suite;
    std::wstring version;
    PlanMode mode = PlanMode::Nothing;
    std::wstring section;  // "Install", "UnInstall", "Repair"; empty when no section runs
    std::optional<Refusal> refusal;
    std::vector<ItemPlan> items;
    int exitCode = 0;
};

const wchar_t* modeName(PlanMode mode);
const wchar_t* reasonName(SkipReason reason);

}  // namespace sequencer

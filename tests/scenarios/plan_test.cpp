// "/plan FILE": every decision a run of the same command line would make on this machine now,
// written as JSON, with nothing carried out. For a table of machines the plan is what the run
// that follows does; the plan changes nothing, whatever it finds.
#include "support/Scenario.h"

#include "support/FlatJson.h"
#include "support/MachineSnapshot.h"
#include "support/SetupCheckRun.h"
#include "support/SetupState.h"
#include "support/TestFiles.h"
#include "support/TestPlatform.h"

namespace scenario {
namespace {

using Tags = std::vector<std::wstring>;

const DWORD kRunMs = 240000;

// What a plan says of the items: "<tag> run" or "<tag> skip <reason>", in order.
using Actions = std::vector<std::wstring>;

class PlanTest : public ScenarioTest {
public:
    // What the rows of a table of machines do before the plan.
    using ScenarioTest::setup;

    // A component's marker: the file its item's condition looks for (the item writes it when it
    // is given "create=").
    std::wstring marker(const std::wstring& tag) const { return *markers_ / (tag + L".installed"); }
    void installMarker(const std::wstring& tag) const { testfiles::writeBytes(marker(tag), "x"); }

    // Three program items, each detected by its marker and creating it when it runs (with `more`
    // arguments and keys for the item of tag `changed`); one removal item detected by the first
    // marker.
    void writeSuite(const wchar_t* version = kVersion, const std::wstring& changed = L"", const std::wstring& more = L"",
                    const SetupIni::Keys& keys = {})
    {
        SetupIni ini = suite();
        ini.setting(L"app_version", version);
        for (const wchar_t* tag : {L"i1", L"i2", L"i3"}) {
            const bool isChanged = changed == tag;
            SetupIni::Keys extra = {{L"detect", L"file " + marker(tag)}};
            if (isChanged) {
                extra.insert(extra.end(), keys.begin(), keys.end());
            }
            ini.item(L"Install", program(tag, L"create=" + marker(tag) + (isChanged ? L" " + more : L""), extra));
        }
        ini.item(L"UnInstall", program(L"u1", L"", {{L"detect", L"file " + marker(L"i1")}}));
        write(ini);
    }

protected:
    void SetUp() override
    {
        ScenarioTest::SetUp();
        markers_ = std::make_unique<testfiles::ScratchDir>(L"markers");
    }
    void TearDown() override
    {
        markers_.reset();
        ScenarioTest::TearDown();
    }

    std::wstring planFile() { return setup().folder() + L"plan.json"; }

    // Starts Setup with "/plan" and the arguments; its exit code and the plan it wrote.
    DWORD plan(const std::wstring& arguments, FlatDocument& document)
    {
        DeleteFileW(planFile().c_str());
        const DWORD code = setup().run(L"/plan \"" + planFile() + L"\" " + arguments, kRunMs);
        const FlatJson json = FlatJson::read(readUtf8(planFile()));
        EXPECT_TRUE(json.errors.empty()) << testing::PrintToString(json.errors);
        document = json.values;
        return code;
    }

    static std::wstring readUtf8(const std::wstring& path)
    {
        const std::string bytes = testfiles::readBytes(path);
        const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        std::wstring text(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], n);
        return text;
    }

    static std::wstring value(const FlatDocument& document, const std::wstring& path)
    {
        const auto found = document.find(path);
        return found == document.end() ? L"(absent)" : found->second.text;
    }

    // The items of the plan as "<name> run" or "<name> skip <reason>".
    static Actions actions(const FlatDocument& document)
    {
        Actions list;
        for (int i = 0;; ++i) {
            const std::wstring item = L"items[" + std::to_wstring(i) + L"].";
            if (document.find(item + L"action") == document.end()) {
                return list;
            }
            std::wstring line = value(document, item + L"name") + L" " + value(document, item + L"action");
            if (value(document, item + L"action") == L"skip") {
                line += L" " + value(document, item + L"reason");
            }
            list.push_back(line);
        }
    }

    // What a plan's actions say will run, as the item programs record their tags.
    static Tags runs(const Actions& planned)
    {
        Tags tags;
        for (const std::wstring& action : planned) {
            const size_t blank = action.rfind(L' ');
            if (action.compare(blank + 1, std::wstring::npos, L"run") == 0) {
                tags.push_back(action.substr(5, blank - 5));  // "Item i1 run" -> "i1"
            }
        }
        return tags;
    }

    std::vector<std::wstring> notCounted()
    {
        return {planFile(), setup().logPath(), recordFile()};
    }

private:
    std::unique_ptr<testfiles::ScratchDir> markers_;
};

// A machine as one of the table's rows leaves it before the plan and the run: what was done
// before, and the command line both are given.
struct Machine {
    const char* name;
    void (*prepare)(PlanTest& test);
    const wchar_t* arguments;
    const wchar_t* mode;
    Actions planned;
    DWORD exitCode;
};

void PrintTo(const Machine& machine, std::ostream* out) { *out << machine.name; }

class PlanThenRun : public PlanTest, public testing::WithParamInterface<Machine> {};

// The plan names the mode, what becomes of each item and the exit code; the machine is as it was;
// the run that follows runs exactly the items the plan said, and ends with the plan's exit code.
TEST_P(PlanThenRun, ThePlanIsWhatTheRunDoes)
{
    const Machine& machine = GetParam();
    writeSuite();
    machine.prepare(*this);
    const size_t before = itemsRun().size();
    // Reading the whole machine takes seconds: it is read where the shipped 32-bit Setup meets both
    // registry views, on 64-bit Windows.
    const bool snapshots = testplatform::onWin64Prefix() && sizeof(void*) == 4;
    const MachineSnapshot untouched = snapshots ? MachineSnapshot::take(notCounted()) : MachineSnapshot();

    FlatDocument document;
    const DWORD planned = plan(machine.arguments, document);

    if (snapshots) {
        EXPECT_EQ(std::vector<std::wstring>{}, untouched.changesTo(MachineSnapshot::take(notCounted())));
    }
    EXPECT_EQ(machine.exitCode, planned);
    EXPECT_EQ(std::to_wstring(machine.exitCode), value(document, L"exitCode"));
    EXPECT_EQ(machine.mode, value(document, L"mode"));
    EXPECT_EQ(machine.planned, actions(document));
    EXPECT_EQ(setupstate::kGuid, value(document, L"suite"));

    EXPECT_EQ(machine.exitCode, setup().run(machine.arguments, kRunMs));
    const Tags all = itemsRun();
    EXPECT_EQ(runs(machine.planned), Tags(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()));
}

const Machine kMachines[] = {
    {"Fresh", [](PlanTest&) {}, L"/quiet", L"install", {L"Item i1 run", L"Item i2 run", L"Item i3 run"}, 0},
    {"EverythingPresent",
     [](PlanTest& t) {
         for (const wchar_t* tag : {L"i1", L"i2", L"i3"}) {
             t.installMarker(tag);
         }
     },
     L"/quiet", L"install", {L"Item i1 skip present", L"Item i2 skip present", L"Item i3 skip present"}, 0},
    {"PartPresent", [](PlanTest& t) { t.installMarker(L"i2"); }, L"/quiet", L"install",
     {L"Item i1 run", L"Item i2 skip present", L"Item i3 run"}, 0},
    {"WaitingForARestart",
     [](PlanTest& t) {
         t.writeSuite(kVersion, L"i1", L"exit=3010", {{L"reboot", L"TRUE"}});
         ASSERT_EQ(3010u, t.setup().run(L"/quiet /norestart", kRunMs));
     },
     L"/quiet /norestart", L"nothing", {}, 3010},
    {"ResumedAfterTheRestart",
     [](PlanTest& t) {
         t.writeSuite(kVersion, L"i1", L"exit=3010", {{L"reboot", L"TRUE"}});
         ASSERT_EQ(3010u, t.setup().run(L"/quiet /norestart", kRunMs));
         ASSERT_EQ(1u, restart::simulateRestart().commands.size());
     },
     L"/startup /quiet /norestart", L"resume", {L"Item i1 skip done", L"Item i2 run", L"Item i3 run"}, 0},
    {"FailedItemsRecorded",
     [](PlanTest& t) {
         t.writeSuite(kVersion, L"i2", L"exit=7");
         ASSERT_EQ(1603u, t.setup().run(L"/quiet", kRunMs));
         DeleteFileW(t.marker(L"i2").c_str());
         t.writeSuite();
     },
     L"/quiet", L"rerunFailed", {L"Item i1 skip notFailed", L"Item i2 run", L"Item i3 skip notFailed"}, 0},
    {"NewerVersionInstalled",
     [](PlanTest& t) {
         t.writeSuite(L"9.0.0");
         ASSERT_EQ(0u, t.setup().run(L"/quiet", kRunMs));
         t.writeSuite();
     },
     L"/quiet", L"install", {}, 1638},
    {"SealedSuiteChanged",
     [](PlanTest& t) {
         const SetupCheckRun sealed = SetupCheckRun::in(t.setup().folder(), L"--seal Setup.exe");
         ASSERT_EQ(0u, sealed.exitCode);
         std::string bytes = testfiles::readBytes(t.setup().folder() + kItemProgram);
         bytes[bytes.size() / 2] ^= 1;
         testfiles::writeBytes(t.setup().folder() + kItemProgram, bytes);
     },
     L"/quiet", L"nothing", {}, 577},
    {"RemovalOfWhatIsAbsent",
     [](PlanTest& t) {
         ASSERT_EQ(0u, t.setup().run(L"/quiet", kRunMs));
         DeleteFileW(t.marker(L"i1").c_str());
     },
     L"/uninstall /quiet", L"uninstall", {L"Item u1 skip absent"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Machines, PlanThenRun, testing::ValuesIn(kMachines),
                         [](const testing::TestParamInfo<Machine>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario

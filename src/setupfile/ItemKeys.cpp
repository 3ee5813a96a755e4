/*
 * Builds the key table once, on the first call, as a function-local static. Every later call
 * returns a reference to that same vector, and its entries keep the order written here.
 */
#include "setupfile/ItemKeys.h"

const std::vector<ItemKey>& itemKeys()
{
    using namespace itemkey;
    static const std::vector<ItemKey> keys = {
        {kName, ValueKind::Text},
        {kDependency, ValueKind::Text},
        {kExec, ValueKind::Text},
        {kMode, ValueKind::Mode},
        {kArgs, ValueKind::Text},
        {kWait, ValueKind::Wait},
        {kCheck, ValueKind::Code},
        {kUpgrade, ValueKind::Code},
        {kFromVersion, ValueKind::Version},
        {kToVersion, ValueKind::Version},
        {kReboot, ValueKind::Reboot},
        {k64Bit, ValueKind::Switch},
        {k32Bit, ValueKind::Switch},
        {kVerbose, ValueKind::Switch},
        {kVital, ValueKind::Switch},
        {kSuccessCodes, ValueKind::ExitCodes},
        {kDetect, ValueKind::Condition},
        {kUrl, ValueKind::Url},
        {kSha256, ValueKind::Sha256},
    };
    return keys;
}

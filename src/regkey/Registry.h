#pragma once
// The registry key classes and their failures.
#include "regkey/DirectValues.h"
#include "regkey/RegistryExceptions.h"
#include "regkey/RegistryValueKinds.h"
#include "regkey/SubkeySet.h"
#include "regkey/ValueMap.h"

#include "sys/SuiteSeal.h"

SuiteSeal SuiteSeal::ofModule(HMODULE module)
{
    if (module == nullptr) {
        module = GetModuleHandleW(nullptr);
    }
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(SealRecord::kResourceId), SealRecord::kResourceType);
    if (info == nullptr) {
        return SuiteSeal();
    }
    HGLOBAL loaded = LoadResource(module, info);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    // Found but not readable is damaged, never unsealed.
    return bytes != nullptr ? ofBytes(bytes, SizeofResource(module, info)) : ofBytes("", 1);
}

SuiteSeal SuiteSeal::ofBytes(const void* bytes, size_t size)
{
    SuiteSeal seal;
    if (bytes == nullptr) {
        return seal;
    }
    const auto record = SealRecord::read(bytes, size);
    seal.state_ = record ? State::Sealed : State::Damaged;
    if (record) {
        seal.record_ = *record;
    }
    return seal;
}

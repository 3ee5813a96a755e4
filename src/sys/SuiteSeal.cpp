/*
 * Reads the seal record kept as a resource in a module and turns it into a SuiteSeal. ofModule
 * fetches the bytes through recordBytes and hands them to ofBytes, which asks SealRecord::read
 * whether they form a record. A module without the resource gives Unsealed; a resource that was
 * found gives Sealed or Damaged.
 */
#include "sys/SuiteSeal.h"

SuiteSeal SuiteSeal::ofModule(HMODULE module)
{
    if (module == nullptr) {
        module = GetModuleHandleW(nullptr);
    }
    const std::optional<std::vector<unsigned char>> bytes = recordBytes(module);
    if (!bytes) {
        return SuiteSeal();
    }
    // Found but not readable is damaged, never unsealed.
    return !bytes->empty() ? ofBytes(bytes->data(), bytes->size()) : ofBytes("", 1);
}

std::optional<std::vector<unsigned char>> SuiteSeal::recordBytes(HMODULE module)
{
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(SealRecord::kResourceId), SealRecord::kResourceType);
    if (info == nullptr) {
        return std::nullopt;
    }
    HGLOBAL loaded = LoadResource(module, info);
    const auto* bytes = static_cast<const unsigned char*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    // A resource that cannot be loaded or locked yields empty bytes, not nullopt, so ofModule
    // still treats the record as present.
    return bytes != nullptr ? std::vector<unsigned char>(bytes, bytes + SizeofResource(module, info))
                            : std::vector<unsigned char>();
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

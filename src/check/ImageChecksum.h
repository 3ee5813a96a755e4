#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The checksum a Windows program's header carries (the one linkers and signing tools write): the
// file's bytes summed as little-endian 16-bit words, each carry folded back in, the checksum field
// itself counted as zero, plus the file's length.
namespace ImageChecksum {

uint32_t of(const std::vector<unsigned char>& bytes, size_t fieldOffset);

}  // namespace ImageChecksum

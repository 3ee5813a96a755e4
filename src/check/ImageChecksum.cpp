/*
 * Sums the bytes as the header comment describes. For the bytes 01 02 03 with the field elsewhere,
 * the words 0x0201 and 0x0003 give 0x0204, and adding the length 3 gives 0x0207.
 */
#include "check/ImageChecksum.h"

namespace ImageChecksum {

uint32_t of(const std::vector<unsigned char>& bytes, size_t fieldOffset)
{
    uint32_t sum = 0;
    for (size_t at = 0; at < bytes.size(); at += 2) {
        if (at >= fieldOffset && at < fieldOffset + 4) {
            continue;
        }
        const uint32_t high = at + 1 < bytes.size() ? bytes[at + 1] : 0;
        sum += bytes[at] | (high << 8);
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return sum + static_cast<uint32_t>(bytes.size());
}

}  // namespace ImageChecksum

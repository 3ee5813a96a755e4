#!/usr/bin/env python3
"""Compares two builds of one Windows program or library, byte for byte.

    pe_compare.py <first file> <second file> [name shown]

Prints "<name>: identical (SHA-256 ...)" and exits 0, or names the place of the first byte that
differs (the header field, the section, and in the resource section the resource's type, name
and language), and of the next few runs of differing bytes, and exits 1. Used by
scripts/reproduce.sh.
"""
import hashlib
import struct
import sys

COFF_FIELDS = [(0, 2, 'Machine'), (2, 2, 'NumberOfSections'), (4, 4, 'TimeDateStamp'),
               (8, 4, 'PointerToSymbolTable'), (12, 4, 'NumberOfSymbols'),
               (16, 2, 'SizeOfOptionalHeader'), (18, 2, 'Characteristics')]

# The optional header's fields up to the data directories; the widths are those of a 32-bit
# program, the 64-bit one's differ where marked (ImageBase and the four stack and heap sizes are
# 8 bytes wide there, and BaseOfData is missing).
OPTIONAL_FIELDS = [
    ('Magic', 2, 2), ('MajorLinkerVersion', 1, 1), ('MinorLinkerVersion', 1, 1),
    ('SizeOfCode', 4, 4), ('SizeOfInitializedData', 4, 4), ('SizeOfUninitializedData', 4, 4),
    ('AddressOfEntryPoint', 4, 4), ('BaseOfCode', 4, 4), ('BaseOfData', 4, 0), ('ImageBase', 4, 8),
    ('SectionAlignment', 4, 4), ('FileAlignment', 4, 4), ('MajorOperatingSystemVersion', 2, 2),
    ('MinorOperatingSystemVersion', 2, 2), ('MajorImageVersion', 2, 2), ('MinorImageVersion', 2, 2),
    ('MajorSubsystemVersion', 2, 2), ('MinorSubsystemVersion', 2, 2), ('Win32VersionValue', 4, 4),
    ('SizeOfImage', 4, 4), ('SizeOfHeaders', 4, 4), ('CheckSum', 4, 4), ('Subsystem', 2, 2),
    ('DllCharacteristics', 2, 2), ('SizeOfStackReserve', 4, 8), ('SizeOfStackCommit', 4, 8),
    ('SizeOfHeapReserve', 4, 8), ('SizeOfHeapCommit', 4, 8), ('LoaderFlags', 4, 4),
    ('NumberOfRvaAndSizes', 4, 4)]

DIRECTORIES = ['export', 'import', 'resource', 'exception', 'certificate', 'base relocation',
               'debug', 'architecture', 'global pointer', 'TLS', 'load configuration',
               'bound import', 'import address', 'delay import', 'CLR runtime', 'reserved']

MORE_PLACES = 4  # places of later differences named after the first

RESOURCE_TYPES = {1: 'CURSOR', 2: 'BITMAP', 3: 'ICON', 4: 'MENU', 5: 'DIALOG', 6: 'STRINGTABLE',
                  7: 'FONTDIR', 8: 'FONT', 9: 'ACCELERATOR', 10: 'RCDATA', 11: 'MESSAGETABLE',
                  12: 'GROUP_CURSOR', 14: 'GROUP_ICON', 16: 'VERSIONINFO', 24: 'MANIFEST'}


class Image:
    """The headers, sections and resources of one PE file, as far as they can be read."""

    def __init__(self, data):
        self.data = data
        self.pe = self.u32(0x3C) if data[:2] == b'MZ' and len(data) >= 0x40 else None
        if self.pe is None or data[self.pe:self.pe + 4] != b'PE\0\0':
            self.pe = None
            return
        self.coff = self.pe + 4
        self.optional = self.coff + 20
        self.wide = self.u16(self.optional) == 0x20B
        fixed = 112 if self.wide else 96
        count = self.u32(self.optional + fixed - 4)
        self.directories_at = self.optional + fixed
        self.directories = [(self.u32(self.directories_at + 8 * i), self.u32(self.directories_at + 8 * i + 4))
                            for i in range(min(count, 16))]
        self.sections_at = self.optional + self.u16(self.coff + 16)
        self.sections = []
        for i in range(self.u16(self.coff + 2)):
            at = self.sections_at + 40 * i
            name = data[at:at + 8].rstrip(b'\0').decode('latin-1')
            virtual_size, rva, raw_size, raw = struct.unpack_from('<IIII', data, at + 8)
            self.sections.append((name, rva, max(virtual_size, raw_size), raw, raw_size))

    def u16(self, at):
        return struct.unpack_from('<H', self.data, at)[0]

    def u32(self, at):
        return struct.unpack_from('<I', self.data, at)[0]

    def file_offset(self, rva):
        for _, start, _, raw, raw_size in self.sections:
            if start <= rva < start + raw_size:
                return raw + rva - start
        return None

    def place(self, offset):
        """Where the byte at this file offset belongs, in words."""
        if self.pe is None:
            return 'not a PE file: offset %d' % offset
        if offset < self.pe:
            return 'DOS header and stub'
        if offset < self.optional:
            return 'COFF file header, ' + field_at(offset - self.coff, COFF_FIELDS, 'PE signature')
        if offset < self.directories_at:
            return 'optional header, ' + field_at(offset - self.optional, self.optional_fields(), '?')
        if offset < self.directories_at + 8 * len(self.directories):
            index = (offset - self.directories_at) // 8
            return 'optional header, data directory %d (%s table)' % (index, DIRECTORIES[index])
        if offset < self.sections_at + 40 * len(self.sections):
            index = (offset - self.sections_at) // 40
            return 'section table, header of section %s' % self.sections[index][0]
        for name, rva, _, raw, raw_size in self.sections:
            if raw <= offset < raw + raw_size:
                return self.in_section(name, rva + offset - raw, offset - raw)
        certificate = self.directories[4] if len(self.directories) > 4 else (0, 0)
        if certificate[0] <= offset < certificate[0] + certificate[1]:
            return 'certificate table (the signature), byte %d' % (offset - certificate[0])
        return 'outside every section (headers\' padding or data after the last section), offset %d' % offset

    def optional_fields(self):
        fields, at = [], 0
        for name, narrow, wide in OPTIONAL_FIELDS:
            width = wide if self.wide else narrow
            if width:
                fields.append((at, width, name))
                at += width
        return fields

    def in_section(self, name, rva, within):
        where = 'section %s, byte %d (RVA 0x%x)' % (name, within, rva)
        for index, (start, size) in enumerate(self.directories):
            if index == 2 and start <= rva < start + size:
                return where + ': ' + Resources(self, start).place(rva)
            if index != 4 and size and start <= rva < start + size:
                return where + ', inside the %s table' % DIRECTORIES[index]
        return where


class Resources:
    """The resource tree: what each directory, entry and data block of the section holds."""

    def __init__(self, image, root):
        self.image = image
        self.root = root
        self.spans = []  # (first RVA, end RVA, description)
        self.walk(root, [])

    def walk(self, rva, path):
        at = self.image.file_offset(rva)
        if at is None or len(path) > 2:
            return
        named, numbered = struct.unpack_from('<HH', self.image.data, at + 12)
        count = named + numbered
        self.spans.append((rva, rva + 16 + 8 * count, 'directory of ' + self.describe(path)))
        for i in range(count):
            name, target = struct.unpack_from('<II', self.image.data, at + 16 + 8 * i)
            key = self.key(name, len(path))
            if target & 0x80000000:
                self.walk(self.root + (target & 0x7FFFFFFF), path + [key])
            else:
                self.leaf(self.root + target, path + [key])

    def key(self, name, level):
        if name & 0x80000000:
            at = self.image.file_offset(self.root + (name & 0x7FFFFFFF))
            length = self.image.u16(at)
            self.spans.append((self.root + (name & 0x7FFFFFFF), self.root + (name & 0x7FFFFFFF) + 2 + 2 * length,
                               'name string'))
            return '"%s"' % self.image.data[at + 2:at + 2 + 2 * length].decode('utf-16-le', 'replace')
        if level == 0:
            return RESOURCE_TYPES.get(name, str(name))
        if level == 2:
            return 'language 0x%04x' % name
        return str(name)

    def leaf(self, entry, path):
        self.spans.append((entry, entry + 16, 'data entry of ' + self.describe(path)))
        at = self.image.file_offset(entry)
        data_rva, size = struct.unpack_from('<II', self.image.data, at)
        self.spans.append((data_rva, data_rva + size, 'resource ' + self.describe(path) + ' (%d bytes)' % size))

    @staticmethod
    def describe(path):
        labels = ['type', 'name', '']
        return ', '.join(('%s %s' % (labels[i], key)).strip() for i, key in enumerate(path)) or 'the root'

    def place(self, rva):
        for start, end, text in self.spans:
            if start <= rva < end:
                return '%s, byte %d' % (text, rva - start)
        return 'resource section padding'


def field_at(offset, fields, otherwise):
    for start, width, name in fields:
        if start <= offset < start + width:
            return name
    return otherwise


def main():
    first, second = (open(path, 'rb').read() for path in sys.argv[1:3])
    name = sys.argv[3] if len(sys.argv) > 3 else sys.argv[1]
    if first == second:
        print('%s: identical (SHA-256 %s)' % (name, hashlib.sha256(first).hexdigest()))
        return 0
    common = min(len(first), len(second))
    differing = [i for i in range(common) if first[i] != second[i]]
    count = len(differing) + abs(len(first) - len(second))
    if len(first) != len(second):
        differing.append(common)
    image = Image(first if len(first) >= len(second) else second)
    place = image.place(differing[0])
    if differing[0] == common:
        place = 'the shorter file ends there (in the longer one: %s)' % place
    print('%s: DIFFERS: %d and %d bytes long, %d bytes differ; the first at offset %d (0x%x): %s'
          % (name, len(first), len(second), count, differing[0], differing[0], place))
    # Where the next runs of differing bytes start, a few of them.
    starts = [i for k, i in enumerate(differing) if k > 0 and differing[k - 1] + 1 < i][:MORE_PLACES]
    for offset in starts:
        print('  and at offset %d (0x%x): %s' % (offset, offset, image.place(offset)))
    return 1


if __name__ == '__main__':
    sys.exit(main())

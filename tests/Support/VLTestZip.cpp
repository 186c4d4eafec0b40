/*
 * Builds a zip archive in memory, byte by byte. Each entry's local header and data, stored or
 * raw-deflated, go straight to the output, while its central directory record is built in a
 * separate string. After the last entry, that directory and the end record are appended. Put16 and
 * Put32 write every field little-endian.
 */
#include "VLTestZip.h"

#include <zlib.h>

namespace vltest {

namespace {

// Little-endian, low byte first: 0x0800 is written as bytes 0x00, 0x08.
void Put16(std::string& out, unsigned v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, unsigned long v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, (v >> 16) & 0xFFFF);
}

std::string Deflate(const std::string& data)
{
    z_stream s{};
    // Negative window bits make zlib emit raw deflate, with no zlib header or trailer, which is
    // what zip method 8 stores; 9 is the highest compression level.
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer so that a single Z_FINISH call can finish the stream; the
    // resize below trims it to the bytes actually written.
    std::string out(deflateBound(&s, data.size()), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

}  // namespace

std::string MakeZip(const std::vector<ZipEntry>& entries)
{
    std::string out, directory;
    for (const ZipEntry& e : entries) {
        const std::string packed = e.deflate ? Deflate(e.data) : e.data;
        // The CRC covers the uncompressed data, even for a deflated entry; corruptCrc flips the
        // lowest bit so a reader's check fails.
        unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()));
        if (e.corruptCrc)
            crc ^= 1;
        // Taken before this entry's local header is appended, so the central record can point at
        // that header.
        const unsigned long offset = static_cast<unsigned long>(out.size());
        auto header = [&](std::string& h, bool central) {
            Put32(h, central ? 0x02014b50 : 0x04034b50);
            // Only the central record has the extra "made by" version ahead of the "needed"
            // version; everything else is shared with the local header.
            if (central)
                Put16(h, 20);
            Put16(h, 20);
            Put16(h, 0x0800);  // UTF-8 names
            Put16(h, e.deflate ? 8 : 0);
            Put16(h, 0);
            Put16(h, 0x21);
            Put32(h, crc);
            Put32(h, static_cast<unsigned long>(packed.size()));
            Put32(h, static_cast<unsigned long>(e.data.size()));
            Put16(h, static_cast<unsigned>(e.name.size()));
            Put16(h, 0);
            if (central) {
                Put16(h, 0);
                Put16(h, 0);
                Put16(h, 0);
                Put32(h, 0);
                Put32(h, offset);
            }
            h += e.name;
        };
        header(out, false);
        out += packed;
        header(directory, true);
    }
    // The directory starts right after the last entry's data; the end record gives its size and
    // offset, and the entry count twice (this disk and in total), cut to 16 bits.
    const unsigned long directoryOffset = static_cast<unsigned long>(out.size());
    out += directory;
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(entries.size()));
    Put16(out, static_cast<unsigned>(entries.size()));
    Put32(out, static_cast<unsigned long>(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}

}  // namespace vltest

#pragma once
// Zip archives written byte by byte for tests: stored or deflated entries,
// any entry name (also the hostile ones a real zip tool refuses to write).

#include <string>
#include <vector>

namespace vltest {

struct ZipEntry {
    std::string name;  // as stored, UTF-8
    std::string data;
    bool deflate = false;
    bool corruptCrc = false;
};

// Local headers, data, central directory and end record.
std::string MakeZip(const std::vector<ZipEntry>& entries);

}  // namespace vltest

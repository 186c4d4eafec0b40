#pragma once
// What the seeded mutation runs share: input placed against inaccessible
// pages (a read one unit past either end faults), a small seeded generator so
// every run is repeatable from its seed, the usual edits of text and bytes,
// and a crash reporter that ends the process at once with a clear line
// instead of waiting in the debugger until the test times out.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vltest {

// Installs the unhandled-exception filter that prints `program`, the code and
// the address and ends the process with exit code 3.
void ReportCrashesAs(const char* program);

// Bytes placed against inaccessible pages: once ending right at the upper
// guard, once starting right after the lower one.
class GuardedBytes {
public:
    GuardedBytes(const void* data, size_t bytes, bool endAtGuard);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    const void* Data() const { return m_data; }
    size_t Size() const { return m_bytes; }

private:
    char* m_base = nullptr;
    const char* m_data = nullptr;
    size_t m_bytes = 0;
};

// Text against the guards; Length() counts code units.
class GuardedText {
public:
    GuardedText(const std::wstring& text, bool endAtGuard)
        : m_bytes(text.data(), text.size() * sizeof(wchar_t), endAtGuard), m_length(text.size())
    {
    }
    const wchar_t* Text() const { return static_cast<const wchar_t*>(m_bytes.Data()); }
    size_t Length() const { return m_length; }

private:
    GuardedBytes m_bytes;
    size_t m_length;
};

// A linear congruential generator: the same seed gives the same run.
class MutationRandom {
public:
    explicit MutationRandom(uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    // A number below range (range at most 2^28).
    uint32_t Next(uint32_t range)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<uint32_t>((uint64_t(m_state >> 4) * range) >> 28);
    }

private:
    uint32_t m_state;
};

// One to four edits: a unit of `markup` inserted, a unit deleted (markup
// first), a unit replaced with any code unit, a slice duplicated or cut.
void MutateText(std::wstring& text, MutationRandom& rnd, const wchar_t* markup);
// MutateText over 8-bit text: each byte is a unit, and each unit goes back
// as its low byte.
void MutateNarrowText(std::string& bytes, MutationRandom& rnd, const wchar_t* markup);
// Edits that keep the size: bytes flipped, overwritten with a value from
// `interesting` (or any byte) or copied from elsewhere; one to `maxEdits`.
void MutateBytesInPlace(std::string& bytes, MutationRandom& rnd, uint32_t maxEdits = 8);

}  // namespace vltest

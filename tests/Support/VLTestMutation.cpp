/*
 * Helpers for mutation tests. A crash filter prints the exception and ends the process. A buffer
 * sits against inaccessible guard pages, so a read outside it faults at once. Random edits of wide
 * text, bytes and narrow text are driven by MutationRandom, and MutateNarrowText reuses MutateText
 * by widening the bytes first.
 */
#include "VLTestMutation.h"

#include <cstdio>
#include <cstring>

namespace vltest {

namespace {

const char* g_program = "test";

// Prints the exception code and address, flushes stderr so the line is not lost, and ends the
// process with exit code 3 at once; TerminateProcess on the current process does not return.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info)
{
    std::fprintf(stderr, "%s: exception 0x%08lx at %p\n", g_program,
                 static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode),
                 info->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void ReportCrashesAs(const char* program)
{
    // Only the pointer is kept, so the name must stay valid for as long as the filter may run.
    g_program = program;
    SetUnhandledExceptionFilter(ReportCrash);
}

GuardedBytes::GuardedBytes(const void* data, size_t bytes, bool endAtGuard)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    // The layout is one guard page, enough pages for the data, then one more guard page. With
    // 4096-byte pages and 5000 bytes, pages is 2 and four pages are allocated.
    const size_t pages = (bytes + page - 1) / page;
    m_base = static_cast<char*>(VirtualAlloc(nullptr, (pages + 2) * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!m_base)
        return;
    DWORD old;
    VirtualProtect(m_base, page, PAGE_NOACCESS, &old);
    VirtualProtect(m_base + (pages + 1) * page, page, PAGE_NOACCESS, &old);
    // endAtGuard places the last byte just before the trailing guard (offset 4 × 4096 − 4096 −
    // 5000 = 7288 in the example), so reading past the end faults. Otherwise the data starts right
    // after the leading guard, so reading before it faults.
    char* at = endAtGuard ? m_base + (pages + 1) * page - bytes : m_base + page;
    // With zero bytes, pages is 0 and both choices point m_data at the start of the trailing guard
    // page.
    if (bytes)
        std::memcpy(at, data, bytes);
    m_data = at;
    m_bytes = bytes;
}

GuardedBytes::~GuardedBytes()
{
    if (m_base)
        VirtualFree(m_base, 0, MEM_RELEASE);
}

void MutateText(std::wstring& text, MutationRandom& rnd, const wchar_t* markup)
{
    const uint32_t kinds = static_cast<uint32_t>(std::wcslen(markup));
    const uint32_t edits = 1 + rnd.Next(4);
    for (uint32_t e = 0; e < edits; ++e) {
        size_t at = rnd.Next(static_cast<uint32_t>(text.size() + 1));
        switch (rnd.Next(5)) {
        case 0:  // insert a markup unit
            text.insert(at, 1, markup[rnd.Next(kinds)]);
            break;
        case 1:  // delete a unit, preferably markup
            if (!text.empty()) {
                size_t found = text.find_first_of(markup, at);
                // Deletes the first markup unit at or after at. With none, it deletes the unit at
                // at, or the first unit when at is the end.
                size_t del = found != std::wstring::npos ? found : (at < text.size() ? at : 0);
                text.erase(del, 1);
            }
            break;
        case 2:  // replace a unit with any code unit
            if (at < text.size())
                text[at] = static_cast<wchar_t>(rnd.Next(0x10000));
            break;
        case 3: {  // duplicate a slice elsewhere
            size_t from = rnd.Next(static_cast<uint32_t>(text.size() + 1));
            size_t count = rnd.Next(40);
            // substr clamps the slice at the text's end, so a start at the end copies nothing.
            text.insert(at, text.substr(from, count));
            break;
        }
        default:  // cut a slice
            // erase also clamps, so a cut near the end removes only what is there.
            text.erase(at, rnd.Next(30));
            break;
        }
    }
}

void MutateBytesInPlace(std::string& bytes, MutationRandom& rnd, uint32_t maxEdits)
{
    // Empty input is left as it is, since positions are drawn from its size.
    if (bytes.empty())
        return;
    // Values that move a length, an offset or a count to its edges.
    static const unsigned char kInteresting[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE, 0x2E, 0x2F, 0x5C, 0x3A};
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    const uint32_t edits = 1 + rnd.Next(maxEdits);
    for (uint32_t e = 0; e < edits; ++e) {
        const uint32_t at = rnd.Next(size);
        switch (rnd.Next(4)) {
        case 0:
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << rnd.Next(8)));
            break;
        case 1:
            bytes[at] = static_cast<char>(kInteresting[rnd.Next(sizeof(kInteresting))]);
            break;
        case 2:
            bytes[at] = static_cast<char>(rnd.Next(256));
            break;
        default: {
            const uint32_t from = rnd.Next(size);
            const uint32_t count = rnd.Next(8);
            // The copy stops at whichever end comes first and may overlap its source, copying
            // forward byte by byte.
            for (uint32_t i = 0; i < count && at + i < size && from + i < size; ++i)
                bytes[at + i] = bytes[from + i];
            break;
        }
        }
    }
}

void MutateNarrowText(std::string& bytes, MutationRandom& rnd, const wchar_t* markup)
{
    // Each char is widened and later narrowed back, so the original bytes survive the round trip.
    // Units above 0xFF added by MutateText keep only their low byte.
    std::wstring text(bytes.begin(), bytes.end());
    MutateText(text, rnd, markup);
    bytes.clear();
    for (wchar_t c : text)
        bytes += static_cast<char>(c);
}

}  // namespace vltest

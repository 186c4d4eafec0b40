// Seeded, bounded mutations of real command lines. Splitting and the switch
// parser read the text in place against inaccessible pages (the terminating
// null is the last unit before the upper guard), so a read past the end
// faults; every piece they return is made of the text's own units.
#include "InstallCommandLine.h"
#include "VLTestMutation.h"

#include <gtest/gtest.h>

#include <string>

using vltest::GuardedText;
using vltest::MutationRandom;

namespace {

const struct CrashReporter {
    CrashReporter() { vltest::ReportCrashesAs("CommandLineMutationTest"); }
} s_crashReporter;

const wchar_t* const kSamples[] = {
    L"/S /D=\"C:\\Program Files\\Velmora\\Auralis 22\" /NOASSOCIATIONS",
    L"/UPGRADE /EXISTINGINSTALL=\"HKLM\\Software\\Velmora\\Uninstall\" /SUPPORTFILES=\"..\\Extras\"",
    L"/EXPRESS /PORTABLE /LIBRARY=\"D:\\Music Library\\\" /MEDIA=Media\\ /DISTRIBUTOR=ab12",
    L"\"quoted \\\"inner\\\" text\" \\\\server\\share\\x.exe \"\" '/apostrophe' /NORUN /NODRIVER",
};

// The arguments split from the text, each checked to be no longer than the
// text, and the switch fields parsed from their joined form.
void Check(const std::wstring& text, uint32_t seed)
{
    std::wstring terminated = text;
    terminated.push_back(L'\0');
    for (bool endAtGuard : {true, false}) {
        GuardedText guarded(terminated, endAtGuard);
        ASSERT_NE(guarded.Text(), nullptr);
        VLStringArray arguments;
        SplitCommandLine(guarded.Text(), arguments);
        // Every argument but an empty pair of quotes takes a unit and a separator.
        ASSERT_LE(static_cast<size_t>(arguments.GetCount()), text.size() / 2 + 1) << "seed " << seed;
        for (int i = 0; i < arguments.GetCount(); ++i)
            ASSERT_LE(static_cast<size_t>(arguments[i].GetLength()), text.size()) << "seed " << seed;

        VLString joined = JoinCommandLine(arguments);
        std::wstring joinedText(joined.GetString(), static_cast<size_t>(joined.GetLength()));
        joinedText.push_back(L'\0');
        GuardedText guardedJoined(joinedText, endAtGuard);
        InstallOptionsData options;
        ParseSwitches(guardedJoined.Text(), options);
        // Nothing the parser keeps is longer than what it read.
        for (const VLString* value : {&options.DestinationFolder, &options.ExistingUninstallKey,
                                      &options.LibraryFolder, &options.MediaFolder, &options.DistributorID})
            ASSERT_LE(static_cast<size_t>(value->GetLength()), joinedText.size()) << "seed " << seed;
        ASSERT_LE(options.SupportFolders.GetCount(), static_cast<int>(joinedText.size())) << "seed " << seed;
        // The raw text through the parser as well, as a caller may hand it over.
        InstallOptionsData raw;
        ParseSwitches(guarded.Text(), raw);
    }
}

}  // namespace

TEST(CommandLineMutation, EveryTruncation)
{
    for (const wchar_t* sample : kSamples) {
        const std::wstring text = sample;
        for (size_t length = 0; length <= text.size(); ++length) {
            Check(text.substr(0, length), static_cast<uint32_t>(length));
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(CommandLineMutation, InsertedDeletedAndReplacedUnits)
{
    for (const wchar_t* sample : kSamples) {
        for (uint32_t seed = 1; seed <= 1200; ++seed) {
            MutationRandom rnd(seed);
            std::wstring text = sample;
            vltest::MutateText(text, rnd, L"\"\\/= '\t:");
            // A null unit ends the command line where Windows would end it.
            text.resize(std::wcslen(text.c_str()));
            Check(text, seed);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(CommandLineMutation, LongRunsOfQuotesAndBackslashes)
{
    for (const wchar_t* unit : {L"\"", L"\\", L"\\\"", L"/", L"/D=", L" \"\""}) {
        std::wstring text;
        while (text.size() < 100000)
            text += unit;
        Check(text, 0);
    }
}

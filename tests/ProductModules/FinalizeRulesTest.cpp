// Which value of "Installer\Finalize" asks for what, and the order the
// completion program works in: tables, nothing touched.

#include "FinalizeOperation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One table row: a registry value name and its data, followed by the kind, number, target and
// staged path the parser should give.
struct Case {
    const wchar_t* name;
    const wchar_t* entry;
    EFinalizeKind kind;
    int number;
    const wchar_t* target;
    const wchar_t* staged;
};

// Rows show that an Install entry with an empty target part gives Package, that spaces around the
// parts are trimmed, that the number is read from the parentheses (12 in "Register File (12)") and
// that each rejected row has Number -1.
const Case kCases[] = {
    {L"Delete File (0)", L"C:\\P\\old.dll|_DELETEFILE", EFinalizeKind::Delete, 0, L"C:\\P\\old.dll", L""},
    {L"Install File (3)", L"C:\\P\\a.dat|C:\\P\\Setup\\a.dat", EFinalizeKind::Install, 3, L"C:\\P\\a.dat",
     L"C:\\P\\Setup\\a.dat"},
    {L"Install File (1)", L"|C:\\P\\Setup\\Prism Vis.qbp", EFinalizeKind::Package, 1, L"",
     L"C:\\P\\Setup\\Prism Vis.qbp"},
    {L"Install File (2)", L"  |C:\\P\\Setup\\x.qbp ", EFinalizeKind::Package, 2, L"", L"C:\\P\\Setup\\x.qbp"},
    {L"Register File (12)", L"C:\\P\\x64\\m.dll|_REGISTERFILE", EFinalizeKind::Register, 12, L"C:\\P\\x64\\m.dll", L""},
    // Entries that do not fit their name ask for nothing.
    {L"Install File (0)", L"C:\\P\\a.dat", EFinalizeKind::Invalid, -1, L"", L""},
    {L"Install File (0)", L"C:\\P\\a.dat|", EFinalizeKind::Invalid, -1, L"", L""},
    {L"Install File (0)", L"C:\\P\\a.dat|_DELETEFILE", EFinalizeKind::Invalid, -1, L"", L""},
    {L"Delete File (0)", L"C:\\P\\a.dat|C:\\P\\Setup\\a.dat", EFinalizeKind::Invalid, -1, L"", L""},
    {L"Delete File (0)", L"|_DELETEFILE", EFinalizeKind::Invalid, -1, L"", L""},
    {L"Register File (0)", L"C:\\P\\m.dll|_DELETEFILE", EFinalizeKind::Invalid, -1, L"", L""},
    {L"Register File (0)", L"|_REGISTERFILE", EFinalizeKind::Invalid, -1, L"", L""},
    // Names that are none of the three, or carry no plain number.
    {L"Install File", L"C:\\P\\a.dat|C:\\P\\Setup\\a.dat", EFinalizeKind::Invalid, -1, L"", L""},
    {L"Install File (x)", L"C:\\P\\a.dat|C:\\P\\Setup\\a.dat", EFinalizeKind::Invalid, -1, L"", L""},
    {L"Install File (-1)", L"C:\\P\\a.dat|C:\\P\\Setup\\a.dat", EFinalizeKind::Invalid, -1, L"", L""},
    {L"install file (0)", L"C:\\P\\a.dat|C:\\P\\Setup\\a.dat", EFinalizeKind::Invalid, -1, L"", L""},
    {L"Copy File (0)", L"C:\\P\\a.dat|C:\\P\\Setup\\a.dat", EFinalizeKind::Invalid, -1, L"", L""},
};

}  // namespace

// Parses every row and compares its result with what the row expects.
TEST(FinalizeRulesTest, EachValueAsksForWhatItsNameAndEntrySay)
{
    for (const Case& c : kCases) {
        const CFinalizeOperation op = VLParseFinalizeValue(c.name, c.entry);
        const std::wstring row = std::wstring(c.name) + L" = " + c.entry;
        // The row text is narrowed one character at a time, which keeps these ASCII rows readable
        // in failure messages.
        EXPECT_EQ(op.Kind, c.kind) << std::string(row.begin(), row.end());
        EXPECT_EQ(op.Number, c.number) << std::string(row.begin(), row.end());
        // The value name is kept even when the row is rejected, so the name still appears in any
        // later ordering.
        EXPECT_TRUE(op.ValueName == c.name);
        // Target and staged paths are only checked for accepted rows, because the table gives them
        // no meaning for rejected ones.
        if (c.kind != EFinalizeKind::Invalid) {
            EXPECT_TRUE(op.Target == c.target) << std::string(row.begin(), row.end());
            EXPECT_TRUE(op.Staged == c.staged) << std::string(row.begin(), row.end());
        }
    }
}

// Checks that ordering works on the parsed numbers and kinds, not on the order in which the values
// are read.
TEST(FinalizeRulesTest, DeletionsComeFirstRegistrationsLastEachByItsNumber)
{
    // As the registry may list them: not in numeric order ("10" before "2").
    const wchar_t* values[][2] = {
        {L"Register File (0)", L"C:\\P\\r0.dll|_REGISTERFILE"},
        {L"Install File (10)", L"C:\\P\\i10.dat|C:\\P\\Setup\\i10.dat"},
        {L"Bogus", L"x|y"},
        {L"Install File (2)", L"|C:\\P\\Setup\\p2.qbp"},
        {L"Delete File (1)", L"C:\\P\\d1.dll|_DELETEFILE"},
        {L"Install File (0)", L"C:\\P\\i0.dat|C:\\P\\Setup\\i0.dat"},
        {L"Delete File (0)", L"C:\\P\\d0.dll|_DELETEFILE"},
    };
    std::vector<CFinalizeOperation> ops;
    for (const auto& value : values)
        ops.push_back(VLParseFinalizeValue(value[0], value[1]));
    // Sorts the vector in place.
    VLOrderFinalizeOperations(ops);
    // Deletions, then installs, then registrations, each in numeric order (0, 2, 10, not the text
    // order "10" before "2"). The Package entry "Install File (2)" sorts among the installs, and
    // the rejected "Bogus" goes last.
    const wchar_t* want[] = {L"Delete File (0)",
                             L"Delete File (1)",
                             L"Install File (0)",
                             L"Install File (2)",
                             L"Install File (10)",
                             L"Register File (0)",
                             L"Bogus"};
    // Stops here on a size mismatch, so the loop below never indexes past want.
    ASSERT_EQ(ops.size(), std::size(want));
    for (size_t i = 0; i < ops.size(); ++i)
        EXPECT_TRUE(ops[i].ValueName == want[i]) << i;
}

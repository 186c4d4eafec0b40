/*
 * Turns one name and entry pair of the finalize section into a CFinalizeOperation, and sorts a
 * list of them into the order they are carried out. VLParseFinalizeValue splits the entry at its
 * first bar. It then picks the kind from whichever base name carries a number, and checks the
 * entry against that kind. VLOrderFinalizeOperations sorts by Rank and then by that number.
 * Nothing here touches files or the registry.
 */
#include "FinalizeOperation.h"

#include "DeferredOperations.h"

#include <algorithm>

namespace {

// "<base> (<n>)" with a plain decimal n; -1 otherwise.
int NumberAfter(const VLString& name, const wchar_t* base)
{
    const VLString prefix = VLString(base) + L" (";
    if (!name.StartsWith(prefix) || name.GetLast() != L')')
        return -1;
    // With base "X", the name "X (12)" has the prefix "X (" of length 3, so the digits are Mid(3,
    // 6 - 3 - 1) = "12".
    const VLString digits = name.Mid(prefix.GetLength(), name.GetLength() - prefix.GetLength() - 1);
    // At most nine digits keeps the value below 1,000,000,000, inside int. A sign, space or plus
    // fails the digit loop.
    if (digits.IsEmpty() || digits.GetLength() > 9)
        return -1;
    for (int i = 0; i < digits.GetLength(); ++i)
        if (digits[i] < L'0' || digits[i] > L'9')
            return -1;
    return digits.ToInt();
}

// Install and Package share a rank, so they interleave by number. Invalid sorts after everything.
int Rank(EFinalizeKind kind)
{
    switch (kind) {
    case EFinalizeKind::Delete:
        return 0;
    case EFinalizeKind::Install:
    case EFinalizeKind::Package:
        return 1;
    case EFinalizeKind::Register:
        return 2;
    case EFinalizeKind::Invalid:
        break;
    }
    return 3;
}

}  // namespace

CFinalizeOperation VLParseFinalizeValue(const VLString& name, const VLString& entry)
{
    CFinalizeOperation op;
    op.ValueName = name;
    // Only the first bar splits, so any later bar stays part of the staged path.
    const int bar = entry.Find(L'|');
    if (bar < 0)
        return op;
    VLString target = entry.Left(bar);
    VLString rest = entry.Mid(bar + 1);
    target.Trim();
    rest.Trim();

    // The first base that matches decides the kind. A Delete name with a wrong entry stays Invalid
    // and is not tried against the other bases.
    int number = NumberAfter(name, VLDeferred::kDeleteFileName);
    if (number >= 0) {
        if (rest == VLDeferred::kDeleteMark && !target.IsEmpty()) {
            op.Kind = EFinalizeKind::Delete;
            op.Target = target;
        }
    } else if ((number = NumberAfter(name, VLDeferred::kInstallFileName)) >= 0) {
        if (!rest.IsEmpty() && rest != VLDeferred::kDeleteMark && rest != VLDeferred::kRegisterMark) {
            op.Kind = target.IsEmpty() ? EFinalizeKind::Package : EFinalizeKind::Install;
            op.Target = target;
            op.Staged = rest;
        }
    } else if ((number = NumberAfter(name, VLDeferred::kRegisterFileName)) >= 0) {
        if (rest == VLDeferred::kRegisterMark && !target.IsEmpty()) {
            op.Kind = EFinalizeKind::Register;
            op.Target = target;
        }
    }
    // Number is kept only for a valid kind, so every Invalid operation carries -1.
    if (op.Kind != EFinalizeKind::Invalid)
        op.Number = number;
    return op;
}

void VLOrderFinalizeOperations(std::vector<CFinalizeOperation>& operations)
{
    // stable_sort keeps the input order of entries with equal rank and number, such as duplicate
    // numbers or all the Invalid values.
    std::stable_sort(operations.begin(), operations.end(),
                     [](const CFinalizeOperation& a, const CFinalizeOperation& b) {
                         const int rankA = Rank(a.Kind), rankB = Rank(b.Kind);
                         if (rankA != rankB)
                             return rankA < rankB;
                         return a.Number < b.Number;
                     });
}

const wchar_t* VLFinalizeKindName(EFinalizeKind kind)
{
    switch (kind) {
    case EFinalizeKind::Delete:
        return L"delete";
    case EFinalizeKind::Install:
        return L"install";
    case EFinalizeKind::Package:
        return L"install package";
    case EFinalizeKind::Register:
        return L"register";
    case EFinalizeKind::Invalid:
        break;
    }
    return L"invalid";
}

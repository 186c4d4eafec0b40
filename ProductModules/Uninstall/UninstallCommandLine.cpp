/*
 * Splits a raw command line into arguments after first skipping the program's own name. The rest
 * is cut at blanks and tabs; double quotes group text and are dropped.
 */
#include "UninstallCommandLine.h"

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

}  // namespace

VLStringArray VLUninstallArguments(const VLString& commandLine, const VLString& modulePath)
{
    const wchar_t* p = commandLine.GetString();
    while (IsBlank(*p))
        ++p;
    const int moduleLength = modulePath.GetLength();
    // An unterminated quote consumes the whole line, which leaves no arguments.
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"')
            ++p;
        if (*p)
            ++p;
    } else if (moduleLength > 0 && VLString(p).Left(moduleLength).CompareNoCase(modulePath) == 0 &&
               (p[moduleLength] == 0 || IsBlank(p[moduleLength]))) {
        // The unquoted module path is matched whole, case ignored, and only when a blank or the
        // end follows it. For example, "C:\Program Files\X\U.exe /S" yields ["/S"].
        p += moduleLength;
    } else {
        while (*p && !IsBlank(*p))
            ++p;
    }

    VLStringArray arguments;
    while (*p) {
        while (IsBlank(*p))
            ++p;
        if (!*p)
            break;
        VLString argument;
        bool quoted = false;
        // Quotes toggle grouping anywhere in a token, so /D="a b" becomes the single argument /D=a
        // b.
        for (; *p && (quoted || !IsBlank(*p)); ++p) {
            if (*p == L'"')
                quoted = !quoted;
            else
                argument += *p;
        }
        arguments.Add(argument);
    }
    return arguments;
}

bool VLIsSilentUninstall(const VLStringArray& arguments)
{
    for (int i = 0; i < arguments.GetCount(); ++i) {
        if (arguments[i].EqualsNoCase(L"/S"))
            return true;
    }
    return false;
}

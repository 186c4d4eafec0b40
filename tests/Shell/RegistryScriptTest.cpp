// The registry script engine on the real registry of the test prefix: edge
// cases of the line format, token replacement, the art lookup and the
// second registry view of AutoPlay lines.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CArtFileLookup.h"
#include "CRegistryScript.h"
#include "RegistryProbe.h"

namespace {

// Each root gets this key, and ClearTestKeys removes it from all of them, so every case starts
// with no values under the test key.
const wchar_t kTestKey[] = L"Software\\VLScriptTest";

// One value to read back after a run: the root, a key path relative to it, and the value name. It
// is compared by equality with a ProbeValue that is a text, a number or Missing.
struct Expect {
    HKEY root;
    const wchar_t* key;
    const wchar_t* name;  // null: the key's unnamed value
    ProbeValue want;
};

// A value written under the test key before the script runs. An empty name (as opposed to null)
// means the unnamed value. REG_DWORD takes its data from number, and any other type takes it from
// text.
struct Pre {
    const wchar_t* name;  // null: no value set up
    DWORD type;
    const wchar_t* text;
    DWORD number;
};

// A single scenario: its SCOPED_TRACE label, at most one seeded value, the script lines fed to Run
// in order, and the values expected afterwards.
struct Case {
    const char* what;
    Pre pre;  // set up under HKCU\Software\VLScriptTest before the run
    std::vector<const wchar_t*> lines;
    std::vector<Expect> expects;
};

// A failing delete of an absent tree is ignored. The 32-bit view of HKLM\Software is opened
// explicitly with KEY_WOW64_32KEY so that values the AutoPlay test writes into that view are
// removed too.
void ClearTestKeys()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kTestKey);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kTestKey);
    HKEY wow = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, &wow) == ERROR_SUCCESS) {
        RegDeleteTreeW(wow, L"VLScriptTest");
        RegCloseKey(wow);
    }
}

// A null name seeds nothing, which is what the cases built with none rely on.
void SetUpValue(const Pre& pre)
{
    if (!pre.name)
        return;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // An empty name becomes null, which RegSetValueExW takes as the key's unnamed value. The
    // "DELETE of Default" case seeds its value this way.
    const wchar_t* name = *pre.name ? pre.name : nullptr;
    // Text sizes include the terminating null: "old" gives (3 + 1) * 2 = 8 bytes, and "" gives 2
    // bytes. That yields an empty but present REG_SZ, which the CREATE-over-empty case needs.
    if (pre.type == REG_DWORD)
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&pre.number), sizeof pre.number);
    else
        RegSetValueExW(key, name, 0, pre.type, reinterpret_cast<const BYTE*>(pre.text),
                       static_cast<DWORD>((wcslen(pre.text) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// Every token value is empty and there is no findArt callback, so substitution cannot change the
// line-format cases. The [CUSTOMART] case below shows that such a token then becomes empty.
CScriptTokens NoTokens()
{
    return CScriptTokens{};
}

}  // namespace

// The lower-case root case shows that the script's root starts as HKEY_CLASSES_ROOT. Only the
// exact upper-case name switches it, and the root then carries over to the following lines.
TEST(RegistryScript, LineFormatEdgeCases)
{
    const wchar_t* K = kTestKey;
    const HKEY CU = HKEY_CURRENT_USER;
    const HKEY CR = HKEY_CLASSES_ROOT;
    const Pre none{nullptr, 0, nullptr, 0};
    // At 300 characters this name is beyond the 255-character limit on a registry key name, so the
    // line is well formed but its key cannot be created.
    const std::wstring longName(300, L'x');  // longer than a key name may be
    const std::wstring badKeyLine = std::wstring(K) + L"\\" + longName + L"|v|x|STRING|MODIFY";

    // These cases pin the rules. A line needs exactly five fields. DWORD data skips leading white
    // space, takes a sign and stops at the first non-digit, so "  -12x" stores 0xFFFFFFF4 and
    // "abc" stores 0. Values beyond the range saturate at 2147483647. Only the exact word STRING
    // writes a text. For a STRING line, CREATE writes only over an absent value or an empty text.
    // For a DWORD line, CREATE keeps an existing number but replaces a text.
    const Case cases[] = {
        {"a root line switches the root",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|x|STRING|MODIFY"},
         {{CU, K, L"v", ProbeValue::Text(L"x")}, {CR, K, L"v", ProbeValue::Missing()}}},
        {"a lower-case root line is an entry line with one field: skipped, root stays",
         none,
         {L"hkey_current_user", L"Software\\VLScriptTest|v|x|STRING|MODIFY"},
         {{CR, K, L"v", ProbeValue::Text(L"x")}, {CU, K, L"v", ProbeValue::Missing()}}},
        {"an empty line is skipped and keeps the root",
         none,
         {L"HKEY_CURRENT_USER", L"", L"Software\\VLScriptTest|v|x|STRING|MODIFY"},
         {{CU, K, L"v", ProbeValue::Text(L"x")}}},
        {"four fields: skipped",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|x|STRING"},
         {{CU, K, L"v", ProbeValue::Missing()}}},
        {"six fields: skipped",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|x|STRING|MODIFY|"},
         {{CU, K, L"v", ProbeValue::Missing()}}},
        {"\"Default\" is the unnamed value",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|Default|x|STRING|MODIFY"},
         {{CU, K, nullptr, ProbeValue::Text(L"x")}, {CU, K, L"Default", ProbeValue::Missing()}}},
        {"\"default\" names a value literally",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|default|x|STRING|MODIFY"},
         {{CU, K, L"default", ProbeValue::Text(L"x")}, {CU, K, nullptr, ProbeValue::Missing()}}},
        {"an empty name is the unnamed value",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest||x|STRING|MODIFY"},
         {{CU, K, nullptr, ProbeValue::Text(L"x")}}},
        {"empty data writes an empty text",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v||STRING|MODIFY"},
         {{CU, K, L"v", ProbeValue::Text(L"")}}},
        {"double quotes are written as they stand",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|\"C:\\a b.exe\" /Play \"%L\"|STRING|MODIFY"},
         {{CU, K, L"v", ProbeValue::Text(L"\"C:\\a b.exe\" /Play \"%L\"")}}},
        {"DWORD 65536",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|65536|DWORD|MODIFY"},
         {{CU, K, L"v", ProbeValue::Number(65536)}}},
        {"DWORD data \"abc\" writes 0",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|abc|DWORD|MODIFY"},
         {{CU, K, L"v", ProbeValue::Number(0)}}},
        {"DWORD with white space, sign and trailing text",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|  -12x|DWORD|MODIFY"},
         {{CU, K, L"v", ProbeValue::Number(0xFFFFFFF4u)}}},
        {"DWORD beyond the range is held",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|99999999999|DWORD|MODIFY"},
         {{CU, K, L"v", ProbeValue::Number(2147483647u)}}},
        {"any type but STRING writes a number",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|7|string|MODIFY"},
         {{CU, K, L"v", ProbeValue::Number(7)}}},
        {"CREATE over an empty text overwrites it",
         {L"v", REG_SZ, L"", 0},
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|new|STRING|CREATE"},
         {{CU, K, L"v", ProbeValue::Text(L"new")}}},
        {"CREATE over a non-empty text keeps it",
         {L"v", REG_SZ, L"old", 0},
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|new|STRING|CREATE"},
         {{CU, K, L"v", ProbeValue::Text(L"old")}}},
        {"CREATE of a missing text writes it",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|new|STRING|CREATE"},
         {{CU, K, L"v", ProbeValue::Text(L"new")}}},
        {"CREATE of a text over a number keeps the number",
         {L"v", REG_DWORD, nullptr, 5},
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|new|STRING|CREATE"},
         {{CU, K, L"v", ProbeValue::Number(5)}}},
        {"CREATE of a number over a number keeps it",
         {L"v", REG_DWORD, nullptr, 5},
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|9|DWORD|CREATE"},
         {{CU, K, L"v", ProbeValue::Number(5)}}},
        {"CREATE of a number over a text replaces it",
         {L"v", REG_SZ, L"7", 0},
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v|9|DWORD|CREATE"},
         {{CU, K, L"v", ProbeValue::Number(9)}}},
        {"DELETE removes the value",
         {L"v", REG_SZ, L"old", 0},
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|v||STRING|DELETE"},
         {{CU, K, L"v", ProbeValue::Missing()}}},
        {"DELETE of \"Default\" removes the unnamed value",
         {L"", REG_SZ, L"old", 0},
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest|Default||STRING|DELETE"},
         {{CU, K, nullptr, ProbeValue::Missing()}}},
        {"DELETE in a missing key leaves the key behind, empty",
         none,
         {L"HKEY_CURRENT_USER", L"Software\\VLScriptTest\\Sub|v||STRING|DELETE"},
         {{CU, L"Software\\VLScriptTest\\Sub", L"v", ProbeValue::Missing()}}},
        {"a key that cannot be created is skipped and the run goes on",
         none,
         {L"HKEY_CURRENT_USER", badKeyLine.c_str(), L"Software\\VLScriptTest|after|x|STRING|MODIFY"},
         {{CU, K, L"after", ProbeValue::Text(L"x")}}},
    };

    // SCOPED_TRACE tags every failure inside this iteration with the case's description.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The keys are cleared before seeding, so values from the previous case can neither
        // satisfy nor break this one.
        ClearTestKeys();
        SetUpValue(c.pre);
        VLStringArray lines;
        for (const wchar_t* line : c.lines)
            lines.Add(VLString(line));
        // A fresh script for each case. Run walks the lines in order and never writes the root
        // lines themselves.
        CRegistryScript(NoTokens()).Run(lines);
        // Describe appends the root, key and name to a failure message, because several expects
        // can share a case.
        for (const Expect& e : c.expects)
            EXPECT_EQ(ReadProbe(e.root, e.key, e.name), e.want) << Describe(e.root, e.key, e.name);
    }
    // The key of a DELETE line exists afterwards (opened by create-or-open).
    ClearTestKeys();
    // This is checked on its own because an Expect only compares values, while KeyExists checks
    // the key itself.
    VLStringArray deleteLines;
    deleteLines.Add(L"HKEY_CURRENT_USER");
    deleteLines.Add(L"Software\\VLScriptTest\\Sub|v||STRING|DELETE");
    CRegistryScript(NoTokens()).Run(deleteLines);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\VLScriptTest\\Sub"));
    // The test keys are removed again so the following tests see a clean registry.
    ClearTestKeys();
}

// Each '|' separates two fields, so n pipes give n + 1 fields and empty fields are kept. An empty
// line is a single empty field, which is why it can never reach the five fields an entry line
// needs.
TEST(RegistryScript, SplitKeepsEmptyFields)
{
    struct Case {
        const wchar_t* line;
        int count;
    };
    const Case cases[] = {
        {L"a|b|c|d|e", 5}, {L"||||", 5}, {L"a|b|c|d|e|", 6}, {L"a|b|c|d", 4}, {L"", 1}, {L"abc", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRegistryScript::SplitFields(VLString(c.line)).GetCount(), c.count) << VLString(c.line).ToUtf8();
    // The indices show that empty fields keep their positions: "k||d||MODIFY" splits into k, "",
    // d, "", MODIFY.
    VLStringArray f = CRegistryScript::SplitFields(VLString(L"k||d||MODIFY"));
    ASSERT_EQ(f.GetCount(), 5);
    EXPECT_EQ(f[1], L"");
    EXPECT_EQ(f[3], L"");
    EXPECT_EQ(f[4], L"MODIFY");
}

TEST(RegistryScript, TokensAreReplacedInOrderAndOnce)
{
    // [AUTOPLAYKEY] has no field here. It always expands to Explorer's AutoplayHandlers key path,
    // as the first case shows.
    CScriptTokens t;
    t.installDir = L"C:\\Prog\\";
    t.systemDir = L"C:\\Windows\\system32\\";
    t.currentDir = L"D:\\Package\\";
    t.productName = L"Name [PRODUCTNAME]";  // a value is not searched again for its own token
    t.productWithVersion = L"Name.22";
    t.exePath = L"C:\\Prog\\Main.exe";
    t.launcherPath = L"C:\\Prog\\[LAUNCHERNAME]";  // later tokens do apply to earlier values
    t.launcherName = L"Launch.exe";
    // Substitute is called directly, without Run, so this test touches no registry key.
    CRegistryScript script(t);

    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    };
    // Every occurrence of a token is replaced, as the doubled [INSTALLDIR] shows. [LAUNCHERPATH]
    // first becomes C:\Prog\[LAUNCHERNAME] and then C:\Prog\Launch.exe, because the launcher name
    // is replaced after the launcher path.
    const Case cases[] = {
        {L"[AUTOPLAYKEY]x", L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\x"},
        {L"[INSTALLDIR]a|[INSTALLDIR]b", L"C:\\Prog\\a|C:\\Prog\\b"},
        {L"[SYSTEMDIR]|[CURRENTDIR]", L"C:\\Windows\\system32\\|D:\\Package\\"},
        {L"[PRODUCTNAME]", L"Name [PRODUCTNAME]"},
        {L"[PRODUCTWITHVERSION].File", L"Name.22.File"},
        {L"[EXEPATH]", L"C:\\Prog\\Main.exe"},
        {L"[LAUNCHERPATH]", L"C:\\Prog\\Launch.exe"},
        {L"[productname] [Exepath]", L"[productname] [Exepath]"},  // tokens are case-sensitive
        {L"[CUSTOMART]x.ico", L""},                                // no art lookup: empty
    };
    // The input is printed as UTF-8 so a failure shows which line went wrong.
    for (const Case& c : cases)
        EXPECT_EQ(script.Substitute(VLString(c.in)), c.out) << VLString(c.in).ToUtf8();
}

TEST(RegistryScript, ArtTokenResolvesTheFirstNameOnly)
{
    // The fixture supplies the folder tree the lookup searches. Folder returns a full path ending
    // in a backslash, as the concatenations below rely on.
    ArtFixture art;
    CScriptTokens t;
    CArtFileLookup lookup = art.Lookup();
    // The lambda holds its own copy of the lookup, so the callback stays usable after this local
    // goes out of scope.
    t.findArt = [lookup](const VLString& name) { return lookup.Find(name); };
    CRegistryScript script(t);

    const VLString custom = art.Folder(L"Program\\Data\\Custom Art\\");
    const VLString def = art.Folder(L"Program\\Data\\Default Art\\");
    struct Case {
        VLString in;
        VLString out;
    };
    // Only the first [CUSTOMART] and its name are resolved. The name runs from the end of the
    // token to the next double quote, or, when unquoted, to the next '|'. Every occurrence of that
    // same token and name is then replaced. In the third case both copies of both.ico resolve,
    // while fileimage.ico keeps its token.
    const Case cases[] = {
        // Custom art wins over default art.
        {L"k|Default|\"[CUSTOMART]both.ico\"|STRING|MODIFY", L"k|Default|\"" + custom + L"both.ico\"|STRING|MODIFY"},
        {L"k|Default|\"[CUSTOMART]fileimage.ico\",1|STRING|MODIFY",
         L"k|Default|\"" + def + L"fileimage.ico\",1|STRING|MODIFY"},
        // Every occurrence of the first token and name; a second name stays.
        {L"\"[CUSTOMART]both.ico\" \"[CUSTOMART]both.ico\" \"[CUSTOMART]fileimage.ico\"",
         L"\"" + custom + L"both.ico\" \"" + custom + L"both.ico\" \"[CUSTOMART]fileimage.ico\""},
        // A missing file resolves to nothing.
        {L"\"[CUSTOMART]none.ico\"", L"\"\""},
        // Without a closing quote the name ends with its field.
        {L"k|Default|[CUSTOMART]fileimage.ico|STRING|MODIFY", L"k|Default|" + def + L"fileimage.ico|STRING|MODIFY"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script.Substitute(c.in), c.out) << c.in.ToUtf8();
}

// The search order is the program's Custom Art, then the program's Default Art, then the package's
// Default Art. An empty name, an absent file or a folder with the file's name gives an empty
// string.
TEST(ArtFileLookup, CustomBeforeDefaultAndFoldersInOrder)
{
    ArtFixture art;
    CArtFileLookup lookup = art.Lookup();
    EXPECT_EQ(lookup.Find(L"both.ico"), art.Folder(L"Program\\Data\\Custom Art\\") + L"both.ico");
    EXPECT_EQ(lookup.Find(L"fileimage.ico"), art.Folder(L"Program\\Data\\Default Art\\") + L"fileimage.ico");
    // Only in the package: found there.
    EXPECT_EQ(lookup.Find(L"package.ico"), art.Folder(L"Package\\Quenbox\\Data\\Default Art\\") + L"package.ico");
    EXPECT_EQ(lookup.Find(L"none.ico"), L"");
    EXPECT_EQ(lookup.Find(L""), L"");
    // A folder named like the file is not an art file.
    EXPECT_EQ(lookup.Find(L"folder.ico"), L"");

    // With no program folder, the package's own art is used.
    CArtFileLookup packageOnly = CArtFileLookup::ForProduct(L"", art.Folder(L"Package"));
    EXPECT_EQ(packageOnly.Find(L"fileimage.ico"),
              art.Folder(L"Package\\Quenbox\\Data\\Default Art\\") + L"fileimage.ico");
}

TEST(RegistryScript, AutoplayLinesGoToBothViewsOn64BitWindows)
{
    // The AutoPlay key itself is shared by both views on current Windows (and
    // under Wine), so a view of its own cannot be seen there; the token is
    // placed below a redirected key instead, which marks the line just the same.
    const wchar_t* autoplayKey =
        L"Software\\VLScriptTest\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\x";
    // One root line and two entries. Only the second line carries [AUTOPLAYKEY], so only it should
    // reach the second view.
    VLStringArray lines;
    lines.Add(L"HKEY_LOCAL_MACHINE");
    lines.Add(L"Software\\VLScriptTest\\[AUTOPLAYKEY]x|v|x|STRING|MODIFY");
    lines.Add(L"Software\\VLScriptTest|w|y|STRING|MODIFY");

    // The flag passed to SetWindows64 decides whether a second view is written, so both branches
    // can be checked on the same host.
    for (bool windows64 : {true, false}) {
        SCOPED_TRACE(windows64 ? "64-bit Windows" : "32-bit Windows");
        // Clearing between iterations matters here: the 64-bit run writes the other view, and the
        // 32-bit run then expects that view to be Missing.
        ClearTestKeys();
        CRegistryScript script(NoTokens());
        script.SetWindows64(windows64);
        script.Run(lines);

        // The program's own view always gets both lines.
        const REGSAM own = sizeof(void*) == 8 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
        const REGSAM other = sizeof(void*) == 8 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
        EXPECT_EQ(ReadProbe(HKEY_LOCAL_MACHINE, autoplayKey, L"v", own), ProbeValue::Text(L"x"));
        EXPECT_EQ(ReadProbe(HKEY_LOCAL_MACHINE, kTestKey, L"w", own), ProbeValue::Text(L"y"));
        // The other view only gets the AutoPlay line, and only on 64-bit Windows.
        EXPECT_EQ(ReadProbe(HKEY_LOCAL_MACHINE, autoplayKey, L"v", other),
                  windows64 ? ProbeValue::Text(L"x") : ProbeValue::Missing());
        // The line without the token never reaches the other view, whichever way the flag is set.
        EXPECT_EQ(ReadProbe(HKEY_LOCAL_MACHINE, kTestKey, L"w", other), ProbeValue::Missing());
    }
    // Removes what the last iteration wrote in both views.
    ClearTestKeys();
}

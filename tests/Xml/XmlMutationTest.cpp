// Seeded, bounded mutations of one real example of every XML document the
// installer reads. The parser must never crash, hang or read outside the
// text: each text is placed against an inaccessible page (once ending at it,
// once starting after it) and parsed in place with SetDocView, so a read one
// unit past either end faults. Edits on well-formed results must agree with
// a fresh parse of the edited text.

#include "VLFileName.h"
#include "VLPropertyMap.h"
#include "VLTestMutation.h"
#include "VLXmlDocument.h"
#include "XmlWalk.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vltest::GuardedText;
using vltest::MutationRandom;

// The constructor of this namespace-scope object runs during static initialisation, before any
// test, and registers crash reporting under this binary's name.
const struct CrashReporter {
    CrashReporter() { vltest::ReportCrashesAs("XmlMutationTest"); }
} s_crashReporter;

const wchar_t kInstallXml[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
    L"<VLIC version=\"1.0\">\r\n"
    L"  <Settings>\r\n"
    L"    <SupportFiles>..\\Extras</SupportFiles>\r\n"
    L"    <AllowDowngrade>0</AllowDowngrade>\r\n"
    L"    <BundledMedia>Media\\</BundledMedia>\r\n"
    L"  </Settings>\r\n"
    L"  <General><MegaSkin>Auralis</MegaSkin><MegaSkinStyles>Standard;Dark</MegaSkinStyles></General>\r\n"
    L"  <Installer><PromoCount>3</PromoCount><PromoMinimumMilliseconds>4000</PromoMinimumMilliseconds></Installer>\r\n"
    L"  <Product><InstallToPath>C:\\Program Files\\Velmora\\Auralis 22\\</InstallToPath>\r\n"
    L"    <ObsoleteFiles>old.dll;older.exe</ObsoleteFiles></Product>\r\n"
    L"  <DefaultSettings><Volume>80</Volume><Language>en &amp; de</Language></DefaultSettings>\r\n"
    L"  <Features><Feature Id=\"176\">1</Feature></Features>\r\n"
    L"</VLIC>\r\n";

const wchar_t kSkinMainXml[] =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    L"<!DOCTYPE QBMS [<!ELEMENT QBMS ANY><!ATTLIST QBMS version CDATA #REQUIRED><!-- skin -->]>\r\n"
    L"<QBMS version=\"3.0\" style='Standard'>\r\n"
    L"  <MAINFRAME Width=\"640\" Height=\"480\" Image=\"frame.png\">\r\n"
    L"    <Button Id=\"1\" Tip=\"Play &gt; now\" x=10 y=20/>\r\n"
    L"    <Text Font=\"Segoe UI\"><![CDATA[<b>Auralis</b> & friends]]></Text>\r\n"
    L"    <?skin-tool rebuild?>\r\n"
    L"  </MAINFRAME>\r\n"
    L"</QBMS>\r\n";

const wchar_t kPackageQbp[] =
    L"<QBPF version=\"2.0\">\r\n"
    L"  <Package>\r\n"
    L"    <Action>INSTALLPLUGIN | RUNPROGRAM</Action>\r\n"
    L"    <Name>Visualiser Pack</Name>\r\n"
    L"    <URL>http://downloads.example/vis.zip</URL>\r\n"
    L"    <Version>1.2</Version>\r\n"
    L"    <HasActions>1</HasActions>\r\n"
    L"  </Package>\r\n"
    L"  <Actions>\r\n"
    L"    <FileEntry><File>*.*</File><FileType>Data</FileType>\r\n"
    L"      <Action><Command>COPY</Command><Param>[PROGRAMPATH]\\Plugins</Param></Action>\r\n"
    L"      <Action><Command>REGISTRY</Command><Param>HKEY_CURRENT_USER|Software\\X|v|1</Param></Action>\r\n"
    L"    </FileEntry>\r\n"
    L"  </Actions>\r\n"
    L"</QBPF>\r\n";

const wchar_t kFileAssociations[] =
    L"<QBFA version=\"1.0\">\r\n"
    L"  <DescriptionTypes>\r\n"
    L"    <Audio>MP3 audio (mp3);Wave (wav,wave);flac</Audio>\r\n"
    L"    <Video>Video (avi,mkv)</Video>\r\n"
    L"  </DescriptionTypes>\r\n"
    L"  <DefaultFileTypes>mp3;flac;avi</DefaultFileTypes>\r\n"
    L"  <QBTypes>mp3;wav</QBTypes>\r\n"
    L"  <MimeAssociations>\r\n"
    L"    <Audio><Type Name=\"mp3\">audio/mpeg;audio/mp3</Type><Type Name='wav'>audio/wav</Type></Audio>\r\n"
    L"    <Video><Type Name=\"avi\">video/avi</Type></Video>\r\n"
    L"  </MimeAssociations>\r\n"
    L"  <!-- end of catalogue -->\r\n"
    L"</QBFA>\r\n";

// Serialises a property map whose key and values need escaping ('&', a quote in a name, angle
// brackets, apostrophes, CRLF) under the given root. The XMLFN form is later read back through
// VLFileName.
std::wstring PropertyMapForm(const wchar_t* root)
{
    VLPropertyMap map;
    map.Set(L"Filename", L"C:\\Music\\a & b.mp3");
    map.Set(L"Library Path", L"D:\\Library\\");
    map.Set(L"Quote\"d", L"<tag> 'x' \r\n next");
    VLString text = map.ToXML(root, 1.0);
    return std::wstring(text.GetString(), static_cast<size_t>(text.GetLength()));
}


// Parses the text in place against both guards, exercises it, and for
// well-formed documents checks that edits keep the index true to the text.
void Check(const std::wstring& text, uint32_t seed, const char* what)
{
    // true puts the last unit right before the inaccessible page, and false puts the first unit
    // right after it, so an overread at either end faults.
    for (bool endAtGuard : {true, false}) {
        GuardedText guarded(text, endAtGuard);
        // A null pointer means the guarded allocation could not be set up.
        ASSERT_NE(guarded.Text(), nullptr);
        VLXmlDocument doc;
        bool wellFormed = doc.SetDocView(guarded.Text(), guarded.Length());
        size_t visited = Exercise(doc);
        // Every indexed element must be reachable: the count Exercise returns has to equal the
        // element count.
        ASSERT_EQ(visited, doc.GetElementCount()) << what << " seed " << seed;
        // Edits run once per text, only on the end-at-guard pass, and only when the text is
        // well-formed and has an element below the root.
        if (!wellFormed || !endAtGuard || doc.GetElementCount() < 2)
            continue;
        doc.ResetPos();
        // Below the root, so the added sibling keeps the document well-formed.
        std::wstring path = L"//*[" + std::to_wstring(2 + seed % (doc.GetElementCount() - 1)) + L"]";
        ASSERT_TRUE(doc.FindElem(path.c_str()));
        ASSERT_TRUE(doc.SetAttrib(L"Mut", L"v<&\"'"));
        ASSERT_TRUE(doc.AddElem(L"Added", L"d & e"));
        VLXmlDocument fresh(doc.GetDoc());
        ASSERT_TRUE(fresh.IsWellFormed()) << what << " seed " << seed;
        // The index-derived signature of the edited document must match one built from a fresh
        // parse of its text.
        ASSERT_EQ(Signature(doc), Signature(fresh)) << what << " seed " << seed;
        // Removing an element shifts everything after it back.
        doc.ResetPos();
        // The same path finds the element again after the reset, now carrying the added attribute.
        ASSERT_TRUE(doc.FindElem(path.c_str()));
        ASSERT_TRUE(doc.RemoveElem());
        VLXmlDocument removed(doc.GetDoc());
        ASSERT_EQ(Signature(doc), Signature(removed)) << what << " seed " << seed;
    }
}

struct Sample {
    const char* name;
    std::wstring text;
};

std::vector<Sample> Samples()
{
    return {
        {"Install.xml", kInstallXml},         {"main.xml", kSkinMainXml},
        {"package.qbp", kPackageQbp},         {"FileAssociations.xml", kFileAssociations},
        {"XMLPH", PropertyMapForm(L"XMLPH")}, {"XMLFN", PropertyMapForm(L"XMLFN")},
    };
}

TEST(XmlMutation, SamplesParseCleanly)
{
    for (const Sample& s : Samples()) {
        VLXmlDocument doc(s.text.c_str());
        EXPECT_TRUE(doc.IsWellFormed()) << s.name << ": " << std::string(doc.GetError().ToUtf8());
        Check(s.text, 1, s.name);
    }
    // The file name form reads back through the file name object.
    VLFileName name(PropertyMapForm(L"XMLFN").c_str());
    // GetPath must return the "Filename" value set in PropertyMapForm, with its ampersand decoded.
    EXPECT_EQ(std::wstring(name.GetPath().GetString()), L"C:\\Music\\a & b.mp3");
}

TEST(XmlMutation, EveryTruncation)
{
    for (const Sample& s : Samples()) {
        // Every prefix, from empty to full. The length doubles as the seed, so the edited element
        // differs from prefix to prefix.
        for (size_t length = 0; length <= s.text.size(); ++length)
            Check(s.text.substr(0, length), static_cast<uint32_t>(length), s.name);
    }
}

TEST(XmlMutation, InsertedDeletedAndReplacedUnits)
{
    for (const Sample& s : Samples()) {
        for (uint32_t seed = 1; seed <= 1500; ++seed) {
            MutationRandom rnd(seed);
            std::wstring text = s.text;
            // Mutations draw on units that carry meaning in markup, so most edits change how the
            // text tokenizes.
            vltest::MutateText(text, rnd, L"<>/!?-[]&;\"'= \r\nCDx#");
            Check(text, seed, s.name);
            // ASSERT failures inside Check only return from Check, so the loop stops here instead
            // of repeating the failure for every remaining seed.
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(XmlMutation, DeepNesting)
{
    const size_t depth = 100000;
    std::wstring open, close;
    for (size_t i = 0; i < depth; ++i) {
        open += L"<a>";
        close += L"</a>";
    }
    // Balanced: the innermost element is reachable at its depth.
    std::wstring balanced = open + L"x" + close;
    VLXmlDocument doc;
    GuardedText guarded(balanced, true);
    ASSERT_TRUE(doc.SetDocView(guarded.Text(), guarded.Length()));
    EXPECT_EQ(Exercise(doc), depth);
    doc.ResetPos();
    // In document order, the 100000th "a" is the innermost one, at level 100000.
    ASSERT_TRUE(doc.FindElem(L"//a[100000]"));
    EXPECT_EQ(std::wstring(doc.GetData().GetString()), L"x");
    EXPECT_EQ(doc.GetLevel(), static_cast<int>(depth));

    // Never ended: every element is cut back and the chain flattened.
    Check(open, 2, "unclosed");
    VLXmlDocument unclosed(open.c_str());
    EXPECT_EQ(unclosed.GetElementCount(), depth);
    unclosed.ResetPos();
    // Under the cut-back rule all 100000 elements become root-level siblings, so the last one is
    // at level 1.
    ASSERT_TRUE(unclosed.FindElem(L"a[100000]"));
    EXPECT_EQ(unclosed.GetLevel(), 1);

    // Lone end tags below deep nesting, and mis-nested pairs.
    std::wstring lone = open;
    for (size_t i = 0; i < depth; ++i)
        lone += L"</b>";
    Check(lone, 3, "lone end tags");
    std::wstring pairs;
    // 50000 "<a><b>" pairs closed only by "</a>" tags, which gives 100000 elements.
    for (size_t i = 0; i < depth / 2; ++i)
        pairs += L"<a><b>";
    for (size_t i = 0; i < depth / 2; ++i)
        pairs += L"</a>";
    Check(pairs, 4, "mis-nested");
    VLXmlDocument mis(pairs.c_str());
    EXPECT_EQ(mis.GetElementCount(), depth);
    // Deep nesting of every other kind of markup.
    std::wstring mixed;
    // 25000 repetitions, each leaving an "a" open with an attribute, a comment, a CDATA section
    // and a processing instruction inside.
    for (size_t i = 0; i < depth / 4; ++i)
        mixed += L"<a x='1'><!--c--><![CDATA[d]]><?p?>";
    Check(mixed, 5, "mixed");
}

TEST(XmlMutation, HugeAttributeValues)
{
    const std::wstring value(10 * 1000 * 1000, L'v');
    struct Case {
        std::wstring text;
        bool wellFormed;
    };
    // A 10 million unit value in double quotes, without quotes, cut off at the end, and opened
    // with ' but followed by ", which does not close it.
    const Case cases[] = {
        {L"<r a=\"" + value + L"\" b='2'>t</r>", true},
        {L"<r a=" + value + L">t</r>", true},
        {L"<r a=\"" + value, false},
        {L"<r a='" + value + L"\">t</r>", false},
    };
    for (const Case& c : cases) {
        GuardedText guarded(c.text, true);
        VLXmlDocument doc;
        EXPECT_EQ(doc.SetDocView(guarded.Text(), guarded.Length()), c.wellFormed);
        Exercise(doc);
        doc.ResetPos();
        if (c.wellFormed) {
            ASSERT_TRUE(doc.FindElem(L"r"));
            EXPECT_EQ(doc.GetAttrib(L"a").GetLength(), static_cast<int>(value.size()));
            EXPECT_EQ(std::wstring(doc.GetData().GetString()), L"t");
        }
    }
}

TEST(XmlMutation, EveryCodeUnitInNames)
{
    // Each of the 65536 units is tried as the first unit of one tag name and the second unit of
    // another. SetDocView takes an explicit length, so even unit 0 stays inside the text.
    for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const wchar_t c = static_cast<wchar_t>(unit);
        std::wstring text = L"<r><";
        text += c;
        text += L"n a='1'>t</";
        text += c;
        text += L"n><n";
        text += c;
        text += L" b='2'/></r>";
        GuardedText guarded(text, true);
        VLXmlDocument doc;
        doc.SetDocView(guarded.Text(), guarded.Length());
        ASSERT_EQ(Exercise(doc), doc.GetElementCount()) << unit;
        // A unit that may start a name keeps the first child intact.
        bool startsName =
            (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L':' || c == L'_' || unit >= 0x7B;
        if (startsName) {
            doc.ResetPos();
            ASSERT_TRUE(doc.FindElem(L"/r/*")) << unit;
            VLString name = doc.GetTagName();
            // The name must be the tested unit followed by 'n', which is two units.
            ASSERT_EQ(name.GetLength(), 2) << unit;
            EXPECT_EQ(name.GetString()[0], c);
            EXPECT_EQ(std::wstring(doc.GetAttrib(L"a").GetString()), L"1") << unit;
            EXPECT_EQ(std::wstring(doc.GetData().GetString()), L"t") << unit;
        }
    }
}

}  // namespace

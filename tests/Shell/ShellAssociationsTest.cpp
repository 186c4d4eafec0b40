// Associating extensions, MIME types, URL protocols and disc types with the
// product and handing them back, on the registry of the test prefix; the
// product types and the default-programs entry the applied registration
// writes after its script.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "CFileAssociationCatalog.h"
#include "CShellRegistration.h"
#include "RegistryProbe.h"
#include "ShellProductRegistration.h"
#include "VLTestFiles.h"

namespace {

// Short names for the three roots these tests read and write.
const HKEY CR = HKEY_CLASSES_ROOT;
const HKEY CU = HKEY_CURRENT_USER;
const HKEY LM = HKEY_LOCAL_MACHINE;
// Explorer's per-user choices for each extension. Tests append the extension with its dot, for
// example FileExts\.mp3.
const std::wstring kFileExts = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
// The MIME database under HKCR. Tests append the content type, for example Content
// Type\audio/mpeg.
const std::wstring kMimeDatabase = L"Mime\\Database\\Content Type\\";
// Ends in a backslash so the launcher and main program paths can be appended directly. Commands
// are expected to use kLauncher whenever the identity has a launcher.
const std::wstring kProgramFolder = L"C:\\Program Files\\Assoc Test\\";
const std::wstring kLauncher = kProgramFolder + L"Assoc Launcher.exe";

// The process's catalogue: mp3 and dat have MIME types; mp3, mp2 and mpl
// are the supported extensions (mp2 through its entry).
const char kCatalogue[] = "<?xml version=\"1.0\"?>\n<QBFA version=\"1.0\">\n<DescriptionTypes>"
                          "<Audio>MPEG Audio (mp3,mp2);Wave (wav)</Audio><Playlist>Playlist (mpl)</Playlist>"
                          "</DescriptionTypes><QBTypes>mp3;mpl</QBTypes>"
                          "<MimeAssociations><Audio><Record Name=\"mp3\">audio/mpeg;audio/x-vltest-mp3</Record>"
                          "<Record Name=\"dat\">application/x-vltest-dat</Record></Audio></MimeAssociations>\n"
                          "</QBFA>\n";

// The process id keeps test processes running at the same time out of each other's folders. The
// trailing backslash lets subfolders be appended directly.
std::wstring CatalogueFolder()
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"VLAssocTest" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
}

// Builds the process's catalogue from the fixture before any test of this
// program asks for it (an applied registration in another test would
// otherwise build it from nothing).
class CatalogueEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::wstring folder = CatalogueFolder();
        vltest::MakeFolders(folder + L"Default Resources\\");
        ASSERT_TRUE(vltest::WriteText(folder + L"Default Resources\\FileAssociations.xml", kCatalogue));
        CFileAssociationCatalog::Source source;
        source.resources.AddDataFolder(folder.c_str());
        CFileAssociationCatalog::SetSource(std::move(source));
        ASSERT_TRUE(CFileAssociationCatalog::Get().IsLoaded())
            << CFileAssociationCatalog::Get().GetLoadFailure().ToUtf8();
    }
    // Runs once after all tests and removes the catalogue and the art written under the same
    // folder.
    void TearDown() override { vltest::DeleteTree(CatalogueFolder()); }
};
::testing::Environment* const g_catalogue = ::testing::AddGlobalTestEnvironment(new CatalogueEnvironment);

// The fields combine into the names the tests expect. "Assoc Test" without its space, a dot and
// "22" give the AssocTest.22 prefix of the ProgIDs (AssocTest.22.File) and of the backup values
// (AssocTest.22.Default.BAK). Without a launcher, commands point at the program folder plus
// Assoc.exe, and SetDiscHandler refuses.
CShellIdentity Identity(bool withLauncher = true)
{
    CShellIdentity id;
    id.productName = L"Assoc Test";
    id.versionDesignation = L"22";
    // The pointer comes from a namespace-level string that is never changed, so it stays valid for
    // the whole run.
    id.programFolder = kProgramFolder.c_str();
    id.mainProgramName = L"Assoc.exe";
    if (withLauncher) {
        id.launcherName = L"Assoc Launcher.exe";
        id.launcherPath = kLauncher.c_str();
    }
    // This extension appears lower-cased with a dot, as .vltx, in the MIME and product-type tests.
    id.productExtension = L"VLTX";
    id.clientName = L"VL Assoc Test";
    return id;
}

// A registration whose destruction never applies the whole registry script:
// these tests look at one primitive at a time.
class Registration {
public:
    // By default each wrapper gets a fresh identity with a launcher.
    explicit Registration(CShellIdentity id = Identity()) : m_registration(std::move(id)) {}
    // The destructor body runs before the member is destroyed, so both flags are already off when
    // the wrapped registration's own destructor runs.
    ~Registration()
    {
        m_registration.SetApply(false);
        m_registration.SetNotify(false);
    }
    // Copying is disabled because each wrapper owns exactly one registration.
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    // Lets tests call the registration's members as reg->X.
    CShellRegistration* operator->() { return &m_registration; }
    // For the free functions that take the registration by reference.
    CShellRegistration& Get() { return m_registration; }

private:
    CShellRegistration m_registration;
};

// A failure on an absent key is ignored, since the only goal is a clean start.
void DeleteKey(HKEY root, const std::wstring& key)
{
    ::RegDeleteTreeW(root, key.c_str());
}

}  // namespace

TEST(ShellAssociations, ExtensionFormsAndTheirKeys)
{
    struct Case {
        const wchar_t* given;
        const wchar_t* key;
    };
    // An extension may be given with or without its dot. The key always has exactly one leading
    // dot.
    const Case cases[] = {
        {L"vlta", L".vlta"},
        {L".vltb", L".vltb"},
        {L"vl.tc", L".vl.tc"},  // a dot inside is still an extension without its dot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(VLString(c.given).ToUtf8());
        // Both the class key and Explorer's per-user key are cleared, so no earlier value gets
        // backed up.
        DeleteKey(CR, c.key);
        DeleteKey(CU, kFileExts + c.key);
        Registration reg;
        EXPECT_FALSE(reg->IsAssociated(c.given));

        // Installing sets both apply and notify, and writes the ProgID AssocTest.22.File as the
        // key's unnamed value.
        EXPECT_TRUE(reg->RegisterExtension(c.given, true));
        EXPECT_TRUE(reg->GetApply());
        EXPECT_TRUE(reg->GetNotify());
        EXPECT_EQ(ReadProbe(CR, c.key, nullptr), ProbeValue::Text(L"AssocTest.22.File"));
        // Empty perceived and content types, and no backups of values that were not there.
        EXPECT_EQ(ReadProbe(CR, c.key, L"PerceivedType"), ProbeValue::Text(L""));
        EXPECT_EQ(ReadProbe(CR, c.key, L"Content Type"), ProbeValue::Text(L""));
        // Three values means the unnamed value, PerceivedType and Content Type. There are no .BAK
        // values because the key held nothing beforehand.
        EXPECT_EQ(CountValues(CR, c.key), 3);
        // Explorer's per-user key is changed only when it is there.
        EXPECT_FALSE(KeyExists(CU, (kFileExts + c.key).c_str()));
        EXPECT_TRUE(reg->IsAssociated(c.given));
        EXPECT_TRUE(reg->IsAssociated(c.key));

        // A second registration does the removal, which shows that the association found in the
        // registry is enough to hand it back. Removal sets notify but not apply.
        Registration handBack;
        EXPECT_TRUE(handBack->RegisterExtension(c.given, false));
        EXPECT_FALSE(handBack->GetApply());
        EXPECT_TRUE(handBack->GetNotify());
        // The product's values are gone but the key itself stays, hence the DeleteKey at the end
        // of the iteration.
        EXPECT_EQ(CountValues(CR, c.key), 0);
        EXPECT_FALSE(handBack->IsAssociated(c.given));
        DeleteKey(CR, c.key);
    }

    Registration reg;
    // An empty extension is rejected before any flag is raised.
    EXPECT_FALSE(reg->RegisterExtension(L"", true));
    EXPECT_FALSE(reg->GetNotify());
    EXPECT_FALSE(reg->IsAssociated(L""));
}

TEST(ShellAssociations, ForeignExtensionRoundTrip)
{
    const std::wstring explorer = kFileExts + L".mp3";
    const std::wstring mimeMpeg = kMimeDatabase + L"audio/mpeg";
    const std::wstring mimeOwn = kMimeDatabase + L"audio/x-vltest-mp3";
    DeleteKey(CR, L".mp3");
    DeleteKey(CU, explorer);
    DeleteKey(CR, mimeOwn);
    // The foreign state: a ProgID and a perceived type on .mp3, Explorer's per-user Progid, and
    // the product's second MIME type already pointing elsewhere with a CLSID.
    ASSERT_TRUE(WriteProbeText(CR, L".mp3", nullptr, L"ForeignPlayer.mp3"));
    ASSERT_TRUE(WriteProbeText(CR, L".mp3", L"PerceivedType", L"audio"));
    ASSERT_TRUE(WriteProbeText(CU, explorer.c_str(), L"Progid", L"ForeignPlayer.mp3"));
    ASSERT_TRUE(WriteProbeText(CR, mimeOwn.c_str(), L"Extension", L".foreign"));
    ASSERT_TRUE(WriteProbeText(CR, mimeOwn.c_str(), L"CLSID", L"{00000000-0000-0000-0000-000000000001}"));
    // These snapshots are compared byte for byte after the hand-back. The audio/mpeg snapshot is
    // taken only after it is seeded.
    const ProbeValues extensionBefore = ReadAllProbes(CR, L".mp3");
    const ProbeValues explorerBefore = ReadAllProbes(CU, explorer.c_str());
    // audio/mpeg already maps to .mp3, so the install leaves it unchanged: no backup and no CLSID,
    // as the checks at 533–534 confirm.
    ASSERT_TRUE(WriteProbeText(CR, mimeMpeg.c_str(), L"Extension", L".mp3"));
    const ProbeValues mpegBefore = ReadAllProbes(CR, mimeMpeg.c_str());
    const ProbeValues ownBefore = ReadAllProbes(CR, mimeOwn.c_str());

    Registration reg;
    EXPECT_FALSE(reg->IsAssociated(L"mp3"));
    // Twice: the second run finds the product's own values and backs up nothing more.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("install run " + std::to_string(run));
        EXPECT_TRUE(reg->RegisterExtension(L"mp3", true));
        // A backup is named by prefix, value name and .BAK, and the unnamed value is saved as
        // Default. Content Type had no previous value, so it has no backup.
        EXPECT_EQ(ReadAllProbes(CR, L".mp3"), (ProbeValues{
                                                  {L"", ProbeValue::Text(L"AssocTest.22.File")},
                                                  {L"PerceivedType", ProbeValue::Text(L"")},
                                                  {L"Content Type", ProbeValue::Text(L"")},
                                                  {L"AssocTest.22.Default.BAK", ProbeValue::Text(L"ForeignPlayer.mp3")},
                                                  {L"AssocTest.22.PerceivedType.BAK", ProbeValue::Text(L"audio")},
                                              }));
        // Explorer's key existed, so its Progid is replaced and the foreign one saved.
        EXPECT_EQ(ReadAllProbes(CU, explorer.c_str()),
                  (ProbeValues{{L"Progid", ProbeValue::Text(L"AssocTest.22.File")},
                               {L"AssocTest.22.Progid.BAK", ProbeValue::Text(L"ForeignPlayer.mp3")}}));
        // In the product's MIME key, Extension is replaced and CLSID is removed, and both old
        // values are kept as backups.
        EXPECT_EQ(
            ReadAllProbes(CR, mimeOwn.c_str()),
            (ProbeValues{{L"Extension", ProbeValue::Text(L".mp3")},
                         {L"AssocTest.22.Extension.BAK", ProbeValue::Text(L".foreign")},
                         {L"AssocTest.22.CLSID.BAK", ProbeValue::Text(L"{00000000-0000-0000-0000-000000000001}")}}));
        EXPECT_EQ(ReadProbe(CR, mimeMpeg.c_str(), L"Extension"), ProbeValue::Text(L".mp3"));
        EXPECT_EQ(ReadProbe(CR, mimeMpeg.c_str(), L"CLSID"), ProbeValue::Missing());
        EXPECT_TRUE(reg->IsAssociated(L"mp3"));
    }

    // Handing back puts every foreign value back, byte for byte, and leaves no backup.
    Registration handBack;
    // The dotted form is given here to show that removal accepts it too.
    EXPECT_TRUE(handBack->RegisterExtension(L".mp3", false));
    EXPECT_EQ(ReadAllProbes(CR, L".mp3"), extensionBefore);
    EXPECT_EQ(ReadAllProbes(CU, explorer.c_str()), explorerBefore);
    EXPECT_EQ(ReadAllProbes(CR, mimeMpeg.c_str()), mpegBefore);
    EXPECT_EQ(ReadAllProbes(CR, mimeOwn.c_str()), ownBefore);
    EXPECT_FALSE(handBack->IsAssociated(L"mp3"));

    // Explorer's choice changed by another program after the install stays.
    EXPECT_TRUE(reg->RegisterExtension(L"mp3", true));
    // Another program changes Explorer's choice between install and removal.
    ASSERT_TRUE(WriteProbeText(CU, explorer.c_str(), L"Progid", L"Intruder.mp3"));
    EXPECT_TRUE(handBack->RegisterExtension(L"mp3", false));
    // Only the intruder's Progid is left: it is not overwritten, and the product's backup value is
    // dropped. The class key is still restored.
    EXPECT_EQ(ReadAllProbes(CU, explorer.c_str()), (ProbeValues{{L"Progid", ProbeValue::Text(L"Intruder.mp3")}}));
    EXPECT_EQ(ReadAllProbes(CR, L".mp3"), extensionBefore);

    // The .mp3 and audio/mpeg keys stay behind; only the keys this test created from nothing are
    // removed.
    DeleteKey(CR, mimeOwn);
    DeleteKey(CU, explorer);
}

// dat has a MIME type in the catalogue but is not a supported extension.
TEST(ShellAssociations, DatGetsOnlyItsMimeTypes)
{
    const std::wstring mime = kMimeDatabase + L"application/x-vltest-dat";
    DeleteKey(CR, L".dat");
    DeleteKey(CR, mime);
    ASSERT_TRUE(WriteProbeText(CR, L".dat", nullptr, L"Foreign.dat"));
    const ProbeValues before = ReadAllProbes(CR, L".dat");

    Registration reg;
    // The call returns false and apply stays off, yet the MIME type is still written with
    // Extension .dat, while the .dat key keeps its foreign ProgID.
    EXPECT_FALSE(reg->RegisterExtension(L"dat", true));
    EXPECT_FALSE(reg->GetApply());
    EXPECT_EQ(ReadAllProbes(CR, L".dat"), before);
    EXPECT_EQ(ReadAllProbes(CR, mime.c_str()), (ProbeValues{{L"Extension", ProbeValue::Text(L".dat")}}));
    EXPECT_FALSE(reg->IsAssociated(L"dat"));
    DeleteKey(CR, mime);
}

TEST(ShellAssociations, HandingBackWhatWasNeverThereCreatesNothing)
{
    const std::wstring mime = kMimeDatabase + L"audio/x-vltest-never";
    DeleteKey(CR, L".vltnever");
    DeleteKey(CR, mime);
    DeleteKey(CR, L"vltnever");
    Registration reg;
    // Removing something that was never installed still reports success, and creates none of the
    // three keys.
    EXPECT_TRUE(reg->RegisterExtension(L"vltnever", false));
    EXPECT_TRUE(reg->RegisterMimeType(L"audio/x-vltest-never", false));
    // RegisterProtocol's result is not checked; the test only looks at whether the key exists.
    reg->RegisterProtocol(L"vltnever", false, L"/Protocol");
    EXPECT_FALSE(KeyExists(CR, L".vltnever"));
    EXPECT_FALSE(KeyExists(CR, mime.c_str()));
    EXPECT_FALSE(KeyExists(CR, L"vltnever"));
}

TEST(ShellAssociations, MimeTypes)
{
    Registration reg;
    // Rejected before anything is written.
    for (const wchar_t* type : {L"", L"audio", L"audio/"}) {
        SCOPED_TRACE(VLString(type).ToUtf8());
        EXPECT_FALSE(reg->RegisterMimeType(type, true, L".vltx"));
        // The empty type has no key of its own to check.
        if (*type) {
            EXPECT_FALSE(KeyExists(CR, (kMimeDatabase + type).c_str()));
        }
    }

    struct Case {
        const wchar_t* extension;
        const wchar_t* want;
    };
    // A given extension is lower-cased. An empty one falls back to the product's extension, so
    // "VLTX" becomes ".vltx".
    const Case cases[] = {
        {L".MP3", L".mp3"}, {L"", L".vltx"},  // the product's extension
    };
    const std::wstring key = kMimeDatabase + L"audio/x-vltest-mime";
    for (const Case& c : cases) {
        SCOPED_TRACE(VLString(c.extension).ToUtf8());
        DeleteKey(CR, key);
        // Two values the install takes over and one value it must leave alone.
        ASSERT_TRUE(WriteProbeText(CR, key.c_str(), L"Extension", L".foreign"));
        ASSERT_TRUE(WriteProbeText(CR, key.c_str(), L"CLSID", L"{00000000-0000-0000-0000-000000000002}"));
        ASSERT_TRUE(WriteProbeText(CR, key.c_str(), L"Other", L"kept"));
        const ProbeValues before = ReadAllProbes(CR, key.c_str());

        EXPECT_TRUE(reg->RegisterMimeType(L"audio/x-vltest-mime", true, c.extension));
        // Extension is replaced and CLSID removed, both are backed up, and the unrelated value
        // Other is kept.
        EXPECT_EQ(
            ReadAllProbes(CR, key.c_str()),
            (ProbeValues{{L"Extension", ProbeValue::Text(c.want)},
                         {L"Other", ProbeValue::Text(L"kept")},
                         {L"AssocTest.22.Extension.BAK", ProbeValue::Text(L".foreign")},
                         {L"AssocTest.22.CLSID.BAK", ProbeValue::Text(L"{00000000-0000-0000-0000-000000000002}")}}));
        EXPECT_TRUE(reg->RegisterMimeType(L"audio/x-vltest-mime", false, c.extension));
        // Removal restores exactly the seeded values and leaves no backup behind.
        EXPECT_EQ(ReadAllProbes(CR, key.c_str()), before);
    }
    DeleteKey(CR, key);
}

TEST(ShellAssociations, Protocols)
{
    struct Case {
        bool withLauncher;
        std::wstring program;
    };
    // With a launcher the command runs the launcher; without one it runs Assoc.exe from the
    // program folder.
    const Case cases[] = {
        {true, kLauncher},
        {false, kProgramFolder + L"Assoc.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withLauncher ? "launcher" : "main program");
        DeleteKey(CR, L"vltproto");
        Registration reg(Identity(c.withLauncher));
        // Only the part before "://" names the protocol, so this writes the vltproto key. The
        // command quotes the program, then adds the switch and the quoted %L.
        reg->RegisterProtocol(L"vltproto://anything/at/all", true, L"/Protocol");
        EXPECT_EQ(ReadAllProbes(CR, L"vltproto"), (ProbeValues{{L"", ProbeValue::Text(L"URL: vltproto Protocol")},
                                                               {L"URL Protocol", ProbeValue::Text(L"")}}));
        EXPECT_EQ(ReadAllProbes(CR, L"vltproto\\shell\\open\\command"),
                  (ProbeValues{{L"", ProbeValue::Text(L"\"" + c.program + L"\" /Protocol \"%L\"")}}));

        // A protocol key the product created from nothing is deleted entirely on removal, unlike
        // the foreign key below.
        reg->RegisterProtocol(L"vltproto", false, L"/Protocol");
        EXPECT_FALSE(KeyExists(CR, L"vltproto"));
    }

    // A foreign protocol is backed up and put back; its key stays.
    DeleteKey(CR, L"vltproto");
    ASSERT_TRUE(WriteProbeText(CR, L"vltproto", nullptr, L"URL:Foreign"));
    ASSERT_TRUE(WriteProbeText(CR, L"vltproto", L"URL Protocol", L""));
    ASSERT_TRUE(WriteProbeText(CR, L"vltproto", L"EditFlags", L"2"));
    ASSERT_TRUE(WriteProbeText(CR, L"vltproto\\shell\\open\\command", nullptr, L"foreign.exe %1"));
    const ProbeValues protocolBefore = ReadAllProbes(CR, L"vltproto");
    const ProbeValues commandBefore = ReadAllProbes(CR, L"vltproto\\shell\\open\\command");
    // A fresh registration installs over the foreign protocol. Both the protocol key and its
    // command key get their unnamed value backed up as AssocTest.22.Default.BAK.
    Registration reg;
    reg->RegisterProtocol(L"vltproto", true, L"/Protocol");
    EXPECT_EQ(ReadProbe(CR, L"vltproto", nullptr), ProbeValue::Text(L"URL: vltproto Protocol"));
    EXPECT_EQ(ReadProbe(CR, L"vltproto", L"AssocTest.22.Default.BAK"), ProbeValue::Text(L"URL:Foreign"));
    EXPECT_EQ(ReadProbe(CR, L"vltproto\\shell\\open\\command", L"AssocTest.22.Default.BAK"),
              ProbeValue::Text(L"foreign.exe %1"));
    reg->RegisterProtocol(L"vltproto", false, L"/Protocol");
    // The whole value sets, EditFlags included, must match the state before the install.
    EXPECT_EQ(ReadAllProbes(CR, L"vltproto"), protocolBefore);
    EXPECT_EQ(ReadAllProbes(CR, L"vltproto\\shell\\open\\command"), commandBefore);
    DeleteKey(CR, L"vltproto");
}

TEST(ShellAssociations, EmptyProtocolNameWritesNothing)
{
    // Both "" and "://x" give an empty protocol name, which would make HKCR's root the protocol
    // key. The root's values and the shell key are therefore compared before and after.
    const ProbeValues rootBefore = ReadAllProbes(CR, L"");
    const bool shellBefore = KeyExists(CR, L"shell");
    Registration reg;
    for (const wchar_t* protocol : {L"", L"://x"}) {
        for (bool install : {true, false}) {
            SCOPED_TRACE(VLString(protocol).ToUtf8() + (install ? " install" : " remove"));
            reg->RegisterProtocol(protocol, install, L"/Protocol");
            EXPECT_EQ(ReadAllProbes(CR, L""), rootBefore);
            EXPECT_EQ(KeyExists(CR, L"shell"), shellBefore);
        }
    }
}

TEST(ShellAssociations, DiscHandlers)
{
    struct Case {
        const wchar_t* type;
        const wchar_t* key;
        const wchar_t* commandSwitch;
        bool testable;  // IsAssociated knows the type
    };
    const Case cases[] = {
        {L"dvdvideodisc", L"DVD\\shell\\play\\command", L"/DVDVideo", true},
        {L"bluraydisc", L"Bluray\\shell\\play\\command", L"/Bluray", false},
        {L"CDAudioDisc", L"AudioCD\\shell\\play\\command", L"/AudioCD", true},
    };
    // Named because SetDiscHandler takes a pointer, and a null pointer only queries without
    // changing anything.
    const bool install = true;
    const bool remove = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(VLString(c.type).ToUtf8());
        const std::wstring foreign = L"\"C:\\Foreign\\Disc Player.exe\" %1";
        const std::wstring ours = L"\"" + kLauncher + L"\" " + c.commandSwitch + L" \"%L\"";
        DeleteKey(CR, c.key);
        ASSERT_TRUE(WriteProbeText(CR, c.key, nullptr, foreign));
        const ProbeValues before = ReadAllProbes(CR, c.key);

        Registration reg;
        bool own = true;
        // The query succeeds and reports that the current command is not the product's, without
        // writing anything and without raising notify.
        EXPECT_TRUE(reg->SetDiscHandler(c.type, nullptr, &own));
        EXPECT_FALSE(own);
        EXPECT_FALSE(reg->GetNotify());  // only a test
        // Twice: the second run finds its own command and keeps the foreign backup.
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE("install run " + std::to_string(run));
            // own tells whether the command found before this call was the product's: false on the
            // first run, with the foreign command in place, and true on the second.
            EXPECT_TRUE(reg->SetDiscHandler(c.type, &install, &own));
            EXPECT_EQ(own, run == 2);
            // Disc backups are named AssocTest.22FileAssoc.BAK, with no dot before FileAssoc, and
            // the second run does not overwrite the foreign backup.
            EXPECT_EQ(ReadAllProbes(CR, c.key),
                      (ProbeValues{{L"", ProbeValue::Text(ours)},
                                   {L"AssocTest.22FileAssoc.BAK", ProbeValue::Text(foreign)}}));
        }
        EXPECT_TRUE(reg->GetApply());
        if (c.testable) {
            EXPECT_TRUE(reg->IsAssociated(c.type));
        }

        // Removal reports that the command was the product's and restores the foreign command.
        EXPECT_TRUE(reg->SetDiscHandler(c.type, &remove, &own));
        EXPECT_TRUE(own);
        EXPECT_EQ(ReadAllProbes(CR, c.key), before);

        // Another program's command set after the install is not replaced on removal.
        EXPECT_TRUE(reg->SetDiscHandler(c.type, &install, nullptr));
        ASSERT_TRUE(WriteProbeText(CR, c.key, nullptr, L"Intruder.exe %1"));
        EXPECT_TRUE(reg->SetDiscHandler(c.type, &remove, &own));
        // The intruder's command is not the product's, so own is false and the command is left in
        // place.
        EXPECT_FALSE(own);
        EXPECT_EQ(ReadProbe(CR, c.key, nullptr), ProbeValue::Text(L"Intruder.exe %1"));
        DeleteKey(CR, c.key);
    }

    // Without a launcher, or for another type, nothing is done.
    Registration noLauncher(Identity(false));
    EXPECT_FALSE(noLauncher->SetDiscHandler(L"dvdvideodisc", &install, nullptr));
    EXPECT_FALSE(noLauncher->GetApply());
    Registration reg;
    EXPECT_FALSE(reg->SetDiscHandler(L"hddvddisc", &install, nullptr));
    EXPECT_FALSE(reg->GetApply());
}

TEST(ShellProductRegistration, DefaultProgramsOnlyWhereThePanelExists)
{
    const std::wstring client = L"Software\\Clients\\Media\\VL Assoc Test";
    struct Case {
        int osVersionCode;
        const wchar_t* clientName;
        const wchar_t* keyLeftAlone;
    };
    // None of these cases may create the key a bad input would lead to, nor change
    // RegisteredApplications. The first two use OS codes that get no entry. A name with a
    // backslash would create VL Evil one level up, and an empty name would put Capabilities
    // directly under Media.
    const Case cases[] = {
        {1006, L"VL Assoc Test", L"Software\\Clients\\Media\\VL Assoc Test"},
        {2010, L"VL Assoc Test", L"Software\\Clients\\Media\\VL Assoc Test"},  // not NT
        {1010, L"VL Evil\\Name", L"Software\\Clients\\Media\\VL Evil"},
        {1010, L"", L"Software\\Clients\\Media\\Capabilities"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.osVersionCode) + " " + VLString(c.clientName).ToUtf8());
        DeleteKey(LM, client);
        DeleteKey(LM, L"Software\\Clients\\Media\\VL Evil");
        ::RegDeleteKeyValueW(LM, L"Software\\RegisteredApplications", c.clientName);
        const ProbeValues registeredBefore = ReadAllProbes(LM, L"Software\\RegisteredApplications");
        CShellIdentity id = Identity();
        id.clientName = c.clientName;
        Registration reg(id);
        RegisterDefaultPrograms(reg.Get(), c.osVersionCode);
        EXPECT_FALSE(KeyExists(LM, c.keyLeftAlone));
        EXPECT_EQ(ReadAllProbes(LM, L"Software\\RegisteredApplications"), registeredBefore);
    }
}

TEST(ShellProductRegistration, DefaultProgramsEntry)
{
    const std::wstring client = L"Software\\Clients\\Media\\VL Assoc Test";
    const std::wstring capabilities = client + L"\\Capabilities";
    const std::wstring artFolder = CatalogueFolder() + L"Art\\";
    const std::wstring icon = artFolder + L"Default Art\\Application.ico";
    vltest::MakeFolders(icon);
    ASSERT_TRUE(vltest::WriteText(icon, "icon"));

    // Both OS codes are expected to produce the same entry.
    for (int osVersionCode : {kFirstDefaultProgramsOs, 1100}) {
        SCOPED_TRACE(osVersionCode);
        DeleteKey(LM, client);
        // An earlier run listed an extension the catalogue no longer has.
        ASSERT_TRUE(WriteProbeText(LM, (capabilities + L"\\FileAssociations").c_str(), L".old", L"AssocTest.22.File"));
        CShellIdentity id = Identity();
        id.art.AddDataFolder(artFolder.c_str());
        Registration reg(id);
        RegisterDefaultPrograms(reg.Get(), osVersionCode);

        struct Row {
            std::wstring key;
            ProbeValues values;
        };
        // The open command runs the main program directly, not the launcher. The icon is found in
        // the identity's art folder. mp3 and mp2 map to .File, and mpl to .Playlist through its
        // Playlist description type. URL and MIME associations exist but are empty because the
        // identity lists neither.
        const Row rows[] = {
            {client, {{L"", ProbeValue::Text(L"VL Assoc Test")}}},
            {client + L"\\shell\\open\\command", {{L"", ProbeValue::Text(kProgramFolder + L"Assoc.exe")}}},
            {client + L"\\DefaultIcon", {{L"", ProbeValue::Text(icon)}}},
            {capabilities,
             {{L"ApplicationName", ProbeValue::Text(L"VL Assoc Test")},
              {L"ApplicationDescription", ProbeValue::Text(L"VL Assoc Test")}}},
            {capabilities + L"\\FileAssociations",
             {{L".mp3", ProbeValue::Text(L"AssocTest.22.File")},
              {L".mp2", ProbeValue::Text(L"AssocTest.22.File")},
              {L".mpl", ProbeValue::Text(L"AssocTest.22.Playlist")}}},
            {capabilities + L"\\URLAssociations", {}},
            {capabilities + L"\\MimeAssociations", {}},
        };
        for (const Row& r : rows)
            EXPECT_EQ(ReadAllProbes(LM, r.key.c_str()), r.values) << VLString(r.key.c_str()).ToUtf8();
        // The RegisteredApplications value holds the path of the Capabilities key under HKLM.
        EXPECT_EQ(ReadProbe(LM, L"Software\\RegisteredApplications", L"VL Assoc Test"), ProbeValue::Text(capabilities));
    }
    DeleteKey(LM, client);
    ::RegDeleteKeyValueW(LM, L"Software\\RegisteredApplications", L"VL Assoc Test");
}

TEST(ShellProductRegistration, ProductTypes)
{
    const std::wstring mime = kMimeDatabase + L"audio/x-sample";
    for (const wchar_t* key : {L".vltx", L"a", L"b"})
        DeleteKey(CR, key);
    DeleteKey(CR, mime);
    DeleteKey(CR, kMimeDatabase + L"text");
    const ProbeValues rootBefore = ReadAllProbes(CR, L"");

    CShellIdentity id = Identity();
    // "text" has no slash and is skipped, while audio/x-sample gets Extension .vltx.
    id.mimeTypes.Split(L"text;audio/x-sample", L";");
    // The empty middle entry is kept by Split, giving three protocols. It must write nothing,
    // which the root comparison at 855 checks.
    id.protocols.Split(L"a;;b", L";");
    ASSERT_EQ(id.protocols.GetCount(), 3);
    Registration reg(id);
    RegisterProductTypes(reg.Get());

    // The product's own extension gets the ProgID ending in .Mime.
    EXPECT_EQ(ReadProbe(CR, L".vltx", nullptr), ProbeValue::Text(L"AssocTest.22.Mime"));
    EXPECT_EQ(ReadAllProbes(CR, mime.c_str()), (ProbeValues{{L"Extension", ProbeValue::Text(L".vltx")}}));
    EXPECT_FALSE(KeyExists(CR, (kMimeDatabase + L"text").c_str()));
    for (const wchar_t* protocol : {L"a", L"b"}) {
        SCOPED_TRACE(VLString(protocol).ToUtf8());
        const std::wstring name = protocol;
        EXPECT_EQ(ReadAllProbes(CR, protocol), (ProbeValues{{L"", ProbeValue::Text(L"URL: " + name + L" Protocol")},
                                                            {L"URL Protocol", ProbeValue::Text(L"")}}));
        EXPECT_EQ(ReadProbe(CR, (name + L"\\shell\\open\\command").c_str(), nullptr),
                  ProbeValue::Text(L"\"" + kLauncher + L"\" /Protocol \"%L\""));
    }
    EXPECT_EQ(ReadAllProbes(CR, L""), rootBefore);

    // Cleans up the keys this test created so later runs start clean.
    for (const wchar_t* key : {L".vltx", L"a", L"b"})
        DeleteKey(CR, key);
    DeleteKey(CR, mime);
}

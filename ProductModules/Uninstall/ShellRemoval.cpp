/*
 * Undoes the product's shell registration in three parts. VLHandBackAssociations walks the given
 * types, plus the product's own extension, MIME types and protocols, and asks the registration to
 * unregister each one. It then deletes extension keys that this leaves empty.
 * VLRemoveScriptEntries replays the registry script that the registration builds. Lines inside
 * keys the product owns mark those keys for deletion as whole trees after the loop. Values in
 * shared keys are deleted only while they still hold the scripted data. VLRemoveDefaultPrograms
 * deletes the media client key and its RegisteredApplications value. The helpers treat a key that
 * cannot be opened as nothing to do.
 */
#include "ShellRemoval.h"

#include "CRegistryScript.h"
#include "CShellRegistration.h"
#include "FileAssociationSelection.h"
#include "VLRegistryKey.h"
#include "VLSystemInfo.h"

namespace {

// Deleting values and sub-keys needs write access on the key that holds them.
constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;
const wchar_t kFileExts[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
const wchar_t kAutoplayHandlers[] = L"AutoplayHandlers\\Handlers\\";
const wchar_t kKeyboardPlayers[] = L"SOFTWARE\\Microsoft\\Keyboard\\Native Media Players\\";

// `view` is OR'd into the access mask, so a registry-view flag selects which view is opened; 0
// keeps the default.
bool KeyExists(HKEY root, const VLString& path, REGSAM view = 0)
{
    VLRegistryKey key;
    return key.Open(root, path.GetString(), KEY_READ | view) == ERROR_SUCCESS;
}

// Only index 0 is probed: the key is empty exactly when both the value and the sub-key enumeration
// fail at the first index.
bool KeyIsEmpty(const VLRegistryKey& key)
{
    VLString name;
    return !key.EnumValueName(0, name) && !key.EnumKeyName(0, name);
}

// Deletes `path` with everything below it; a missing key is no failure.
void DeleteTree(HKEY root, const VLString& path, REGSAM view)
{
    // The tree is deleted from its parent. For example, "Applications\App.exe" gives parent
    // "Applications" and name "App.exe"; a path without a backslash gives an empty parent path.
    int slash = path.ReverseFind(L'\\');
    VLString parentPath = slash < 0 ? VLString() : path.Left(slash);
    VLString name = slash < 0 ? path : path.Mid(slash + 1);
    VLRegistryKey parent;
    if (parent.Open(root, parentPath.GetString(), kReadWrite | view) == ERROR_SUCCESS)
        (void)parent.DeleteKeyTree(name.GetString());
}

// Deletes the key when it holds neither values nor sub-keys.
void DeleteIfEmpty(HKEY root, const VLString& path, REGSAM view)
{
    VLRegistryKey key;
    if (key.Open(root, path.GetString(), KEY_READ | view) != ERROR_SUCCESS || !KeyIsEmpty(key))
        return;
    // The handle is closed before the tree is deleted, so this function holds no open handle on
    // the key being removed.
    key.Close();
    DeleteTree(root, path, view);
}

// An empty prefix matches nothing; a prefix longer than the text also fails.
bool StartsWithNoCase(const VLString& text, const VLString& prefix)
{
    return !prefix.IsEmpty() && text.GetLength() >= prefix.GetLength() &&
           text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}

// The key of the product's own that `path` lies in, removed whole; empty for
// a key other programs share.
VLString OwnSubtree(const VLString& path, const CShellRegistration& registration)
{
    // Checks run in order: a ProgID whose first component starts with the product-with-version and
    // a dot, then the launcher's Applications entry, then an AutoPlay handler, then the
    // media-keyboard entry. For example, with product-with-version "Prod22", the path
    // "Prod22.mp3\shell\open" returns "Prod22.mp3".
    const int firstSlash = path.Find(L'\\');
    const VLString first = firstSlash < 0 ? path : path.Left(firstSlash);
    if (StartsWithNoCase(first, registration.GetProductWithVersion() + L"."))
        return first;
    const VLString& launcher = registration.GetLauncherName();
    if (!launcher.IsEmpty()) {
        VLString applications = VLString(L"Applications\\") + launcher;
        if (path.EqualsNoCase(applications) || StartsWithNoCase(path, applications + L"\\"))
            return applications;
    }
    // The result is cut after the handler's own name: "...\AutoplayHandlers\Handlers\H\Sub"
    // becomes "...\AutoplayHandlers\Handlers\H". With no later backslash, the whole path is the
    // handler key.
    int handlers = path.FindNoCase(kAutoplayHandlers, 0, false);
    if (handlers >= 0) {
        int nameStart = handlers + static_cast<int>(wcslen(kAutoplayHandlers));
        int nameEnd = path.Find(L'\\', nameStart);
        return nameEnd < 0 ? path : path.Left(nameEnd);
    }
    const VLString& product = registration.GetIdentity().productName;
    VLString keyboard = VLString(kKeyboardPlayers) + product;
    // An empty product name would make `keyboard` the shared players key itself, so it is
    // excluded.
    if (!product.IsEmpty() && (path.EqualsNoCase(keyboard) || StartsWithNoCase(path, keyboard + L"\\")))
        return keyboard;
    return VLString();
}

// Deletes the value when it still holds what the line wrote, then the key when that left it empty.
void RemoveValue(HKEY root, const VLStringArray& fields, REGSAM view)
{
    // fields[0] is the key path, [1] the value name, [2] the scripted data and [3] its type. A
    // value changed since the script ran is left in place.
    VLRegistryKey key;
    if (key.Open(root, fields[0].GetString(), kReadWrite | view) != ERROR_SUCCESS)
        return;
    // "Default" or an empty name addresses the key's default value.
    const wchar_t* name = fields[1] == L"Default" || fields[1].IsEmpty() ? nullptr : fields[1].GetString();
    bool written;
    if (fields[3] == L"STRING") {
        written = key.HasStringValue(name) && key.ReadString(name).EqualsNoCase(fields[2].GetString());
    } else {
        DWORD number = 0;
        written = key.ReadDword(name, number) && number == CRegistryScript::ParseDword(fields[2]);
    }
    if (!written)
        return;
    (void)key.DeleteValue(name);
    bool empty = KeyIsEmpty(key);
    key.Close();
    if (empty)
        DeleteTree(root, fields[0], view);
}

// One subtree to delete. The view is part of the entry, so the same path is deleted separately in
// each registry view.
struct OwnTree {
    HKEY root;
    VLString path;
    REGSAM view;
};

}  // namespace

void VLHandBackAssociations(CShellRegistration& registration, const VLStringArray& typesIn)
{
    // The types are copied so the product extension can be appended without changing the caller's
    // array; it is added only when not already listed.
    VLStringArray types = typesIn;
    VLString productExtension = registration.GetProductExtension();
    productExtension.TrimLeft(L".");
    if (!productExtension.IsEmpty() && !types.Contains(productExtension, false))
        types.Add(productExtension);

    for (int i = 0; i < types.GetCount(); ++i) {
        VLString type = types[i];
        // Leading dots are trimmed, so ".mp3" and "mp3" name the same type; an entry made only of
        // dots is skipped.
        type.TrimLeft(L".");
        if (type.IsEmpty())
            continue;
        // Disc types have no extension key; they are unregistered through VLSetTypeAssociation
        // instead.
        if (VLIsDiscType(type)) {
            (void)VLSetTypeAssociation(registration, type, false);
            continue;
        }
        const VLString extension = VLString(L".") + type;
        const VLString explorer = VLString(kFileExts) + extension;
        // Skipping types with neither key keeps RegisterExtension from creating keys for a type
        // the machine never had.
        if (!KeyExists(HKEY_CLASSES_ROOT, extension) && !KeyExists(HKEY_CURRENT_USER, explorer))
            continue;
        (void)registration.RegisterExtension(type, false);
        // A key the product's association made is empty once it is handed back.
        DeleteIfEmpty(HKEY_CLASSES_ROOT, extension, 0);
        DeleteIfEmpty(HKEY_CURRENT_USER, explorer, 0);
    }

    const CShellIdentity& id = registration.GetIdentity();
    // MIME types are handed back only when their content-type key exists; protocols are
    // unregistered without a check.
    for (int i = 0; i < id.mimeTypes.GetCount(); ++i) {
        if (KeyExists(HKEY_CLASSES_ROOT, VLString(L"Mime\\Database\\Content Type\\") + id.mimeTypes[i]))
            (void)registration.RegisterMimeType(id.mimeTypes[i], false);
    }
    for (int i = 0; i < id.protocols.GetCount(); ++i)
        registration.RegisterProtocol(id.protocols[i], false, L"/Protocol");
}

void VLRemoveScriptEntries(const CShellRegistration& registration)
{
    const CRegistryScript script(registration.MakeTokens());
    const VLStringArray lines = registration.BuildScript();
    const bool windows64 = VLIsWindows64();
    const REGSAM otherView = CRegistryScript::SecondPassAccess() & VLRegistryKey::kViewMask;
    VLArray<OwnTree> trees;

    // The root carries across lines: a hive line switches it for every following entry, starting
    // from HKEY_CLASSES_ROOT.
    HKEY root = HKEY_CLASSES_ROOT;
    for (int i = 0; i < lines.GetCount(); ++i) {
        const VLString& line = lines[i];
        if (line == L"HKEY_CLASSES_ROOT" || line == L"HKEY_CURRENT_USER" || line == L"HKEY_LOCAL_MACHINE") {
            root = line == L"HKEY_CLASSES_ROOT"   ? HKEY_CLASSES_ROOT
                   : line == L"HKEY_CURRENT_USER" ? HKEY_CURRENT_USER
                                                  : HKEY_LOCAL_MACHINE;
            continue;
        }
        if (line.Find(L"CancelAutoplay", 0) >= 0)
            continue;  // the shell's shared list of cancelled AutoPlay handlers
        const VLStringArray fields = CRegistryScript::SplitFields(script.Substitute(line));
        // Only lines that split, after token substitution, into exactly five fields with a key
        // path are entries.
        if (fields.GetCount() != 5 || fields[0].IsEmpty())
            continue;
        // On 64-bit Windows, AutoPlay lines are processed in the default view and then in
        // `otherView`; all other lines use only the default view.
        const bool bothViews = windows64 && line.Find(L"[AUTOPLAYKEY]", 0) >= 0;
        const VLString own = OwnSubtree(fields[0], registration);
        for (REGSAM view : {REGSAM(0), otherView}) {
            if (view && !bothViews)
                continue;
            if (own.IsEmpty()) {
                RemoveValue(root, fields, view);
                continue;
            }
            bool listed = false;
            // The linear search keeps each root, view and path once, however many lines fall
            // inside that tree.
            for (int t = 0; t < trees.GetCount(); ++t)
                listed |= trees[t].root == root && trees[t].view == view && trees[t].path.EqualsNoCase(own);
            if (!listed)
                trees.Add(OwnTree{root, own, view});
        }
    }
    // Whole trees are deleted only after every line was read, each tree once.
    for (int t = 0; t < trees.GetCount(); ++t)
        DeleteTree(trees[t].root, trees[t].path, trees[t].view);
}

void VLRemoveDefaultPrograms(const CShellIdentity& identity)
{
    const VLString& name = identity.clientName;
    // A backslash would turn the client path into a different key under Clients\Media.
    if (name.IsEmpty() || name.Find(L'\\') >= 0)
        return;  // would reach outside the product's own client key
    const VLString clientPath = VLString(L"Software\\Clients\\Media\\") + name;
    DeleteTree(HKEY_LOCAL_MACHINE, clientPath, 0);
    VLRegistryKey registered;
    // The value is deleted only while it still points at this client's Capabilities key, so
    // another program registered under the same name keeps its entry.
    if (registered.Open(HKEY_LOCAL_MACHINE, L"Software\\RegisteredApplications", kReadWrite) == ERROR_SUCCESS &&
        registered.ReadString(name.GetString()).EqualsNoCase((clientPath + L"\\Capabilities").GetString()))
        (void)registered.DeleteValue(name.GetString());
}

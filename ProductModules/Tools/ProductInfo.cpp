/*
 * Answers questions about the product from two sources. The product document sits in the module
 * folder, and its keys such as Name2 or Text3 give names, texts and ';'-separated lists. The
 * optional Install.xml found above the module folder gives configuration values by element path.
 * Load must run first: it checks the product name and finds and parses Install.xml. If no
 * configuration is present, every value query returns its default. The class can also find the
 * product's running main window by its window class and close it.
 */
#include "ProductInfo.h"

#include "ToolsSinks.h"
#include "VLHandle.h"
#include "VLStringArray.h"

namespace {

constexpr const wchar_t* kMainWindowClass = L"QBFrame";

bool FileExists(const wchar_t* path)
{
    DWORD attributes = ::GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

VLString ParentFolder(const VLString& folder)
{
    VLString parent = folder;
    parent.TrimTrailingBackslashes();
    int slash = parent.ReverseFind(L'\\');
    // For "C:\Setup\Modules\" the trimmed text is "C:\Setup\Modules", so the result is
    // "C:\Setup\". A folder with no backslash gives an empty result.
    return slash >= 0 ? parent.Left(slash + 1) : VLString();
}

}  // namespace

bool CProductInfo::Load(const VLString& moduleFolder, const wchar_t* productName, VLString& error)
{
    if (!m_document.Load(moduleFolder + CProductDocument::kFileName, error))
        return false;
    // An empty or null product name accepts any document. Otherwise it must match Name2 or Name3,
    // ignoring case.
    if (productName != nullptr && productName[0] != 0 && m_document.Get(L"Name2").CompareNoCase(productName) != 0 &&
        m_document.Get(L"Name3").CompareNoCase(productName) != 0) {
        error = VLString::Format(L"The product \"%s\" is not known to this module.", productName);
        return false;
    }
    // Install.xml beside the installer (the module folder's parent), else one up.
    VLString installerFolder = ParentFolder(moduleFolder);
    m_configurationPath = installerFolder + L"Install.xml";
    if (!FileExists(m_configurationPath)) {
        m_configurationPath = ParentFolder(installerFolder) + L"Install.xml";
        // If the module folder has no parent, the second candidate would be just "Install.xml", a
        // relative path, so it is dropped.
        if (installerFolder.IsEmpty() || !FileExists(m_configurationPath))
            m_configurationPath.Empty();
    }
    // A missing or broken Install.xml leaves every value at its default.
    m_hasConfiguration = !m_configurationPath.IsEmpty() && m_configuration.Load(m_configurationPath);
    return true;
}

bool CProductInfo::GetName(int form, IVLTextSink& out)
{
    // Only forms 0 to 3 and 5 are answered.
    if (form < 0 || form > 5 || form == 4)
        return false;
    return Answer(VLString::Format(L"Name%d", form), out);
}

bool CProductInfo::Answer(const wchar_t* key, IVLTextSink& out)
{
    // A key that is absent gives false. A key that is present but empty still succeeds with empty
    // text.
    if (!m_document.Has(key))
        return false;
    SinkSet(out, m_document.Get(key));
    return true;
}

void CProductInfo::AnswerList(const wchar_t* key, IVLListSink& out)
{
    VLStringArray items;
    // For "a;;b" the sink gets "a" and "b". Empty items are skipped and each one is added with 0
    // as its third argument.
    items.Split(m_document.Get(key), L";", true);
    for (int i = 0; i < items.GetCount(); ++i)
        if (!items[i].IsEmpty())
            out.Add(items[i], items[i].GetLength(), 0);
}

bool CProductInfo::GetText(int number, IVLTextSink& out)
{
    return Answer(VLString::Format(L"Text%d", number), out);
}

bool CProductInfo::FindValue(const wchar_t* path, VLString& value)
{
    if (!m_hasConfiguration || path == nullptr)
        return false;
    // Each search starts again from the top of the document, so earlier lookups do not change
    // where this one looks.
    m_configuration.ResetPos();
    if (!m_configuration.FindElem(path))
        return false;
    value = m_configuration.GetData();
    return true;
}

bool CProductInfo::HasFeature(int number)
{
    VLString list;
    if (!FindValue(L"/*/Product/Features", list))
        return false;
    VLStringArray numbers;
    // For the list "3;7;12", feature 7 is present and feature 1 is not.
    numbers.Split(list, L";", true);
    for (int i = 0; i < numbers.GetCount(); ++i)
        if (!numbers[i].IsEmpty() && numbers[i].ToInt() == number)
            return true;
    return false;
}

void CProductInfo::GetValue(const wchar_t* path, const wchar_t* defaultValue, IVLTextSink& out)
{
    VLString value;
    // A value that was found but is empty also gives the default.
    if (FindValue(path, value) && !value.IsEmpty())
        SinkSet(out, value);
    else
        out.Set(defaultValue != nullptr ? defaultValue : L"", -1);
}

int CProductInfo::GetValueInt(const wchar_t* path, int defaultValue)
{
    VLString value;
    if (!FindValue(path, value))
        return defaultValue;
    // A value of only spaces counts as missing and gives the default.
    value.Trim();
    return value.IsEmpty() ? defaultValue : value.ToInt();
}

HWND CProductInfo::GetMainWindow()
{
    return ::FindWindowW(kMainWindowClass, nullptr);
}

bool CProductInfo::CloseRunning(DWORD timeoutMs)
{
    HWND window = GetMainWindow();
    if (window == nullptr)
        return true;
    // The copy is closed when its process has ended, not only its window:
    // until then its files are still in use.
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    VLUniqueHandleObj process;
    // The handle is opened before WM_CLOSE is posted, while the process surely still runs. The
    // installer's own process is never waited on.
    if (processId != 0 && processId != ::GetCurrentProcessId())
        process.Reset(::OpenProcess(SYNCHRONIZE, FALSE, processId));
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    // One deadline covers both waits. With 5000 ms and the window gone after 1200 ms, the process
    // wait gets about 3800 ms.
    const ULONGLONG until = ::GetTickCount64() + timeoutMs;
    while (::IsWindow(window)) {
        if (::GetTickCount64() >= until)
            return false;
        ::Sleep(50);
    }
    if (process.IsValid()) {
        const ULONGLONG now = ::GetTickCount64();
        const DWORD left = now < until ? static_cast<DWORD>(until - now) : 0;
        if (::WaitForSingleObject(process.Get(), left) != WAIT_OBJECT_0)
            return false;
    }
    // Another window of the same class, for example a second copy, also counts as not closed.
    return GetMainWindow() == nullptr;
}

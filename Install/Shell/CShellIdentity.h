#pragma once
// What the shell registration needs to know about the product: its names,
// programs and folders, the art lookup and the text translation.

#include "CArtFileLookup.h"
#include "CShellScript.h"
#include "VLString.h"
#include "VLStringArray.h"

struct IVLProductInfo;
struct IVLLanguage;

class VLToolsHost;

struct CShellIdentity {
    VLString productName;         // name form 2: family name without version
    VLString versionDesignation;  // appended to the ProgID stem after "."
    VLString launcherPath;        // full path; may be empty
    VLString launcherName;        // may be empty
    VLString mainProgramName;     // file name of the main program
    VLString productExtension;    // "." is put in front when missing
    VLString programFolder;       // the installed product's folder ([INSTALLDIR])
    VLString clientName;          // name form 5: the default-programs client name
    VLStringArray mimeTypes;      // the product's own MIME types
    VLStringArray protocols;      // the product's URL protocols
    CArtFileLookup art;           // resolves [CUSTOMART]
    CTranslateFn translate;       // the AutoPlay "Action" texts; none: as written

    // Fills the identity from the product tools module's host. `tools` must
    // outlive the identity (the translation asks it). `programFolder` is the
    // installed product's folder, `installerFolder` the package's; both with
    // or without a trailing backslash. A launcher path the module gives
    // relative to the program folder is made full. Without a language
    // service texts stay untranslated; without product information the
    // product values stay empty.
    static CShellIdentity FromProduct(const VLToolsHost& tools, const VLString& programFolder,
                                      const VLString& installerFolder);
};

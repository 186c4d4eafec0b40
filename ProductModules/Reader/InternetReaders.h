#pragma once
// Makers of the internet readers, so that one source file can reach both
// without including winhttp.h and wininet.h together (they clash).

#include "VLReaderInterface.h"

IVLReader* VLNewHttpReader(const wchar_t* address);  // http://, https://
IVLReader* VLNewFtpReader(const wchar_t* address);   // ftp://

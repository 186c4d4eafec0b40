#pragma once
// Makers of the internet readers, so that the module's entries need not
// include wininet.h.

#include "VLReaderInterface.h"

IVLReader* VLNewHttpReader(const wchar_t* address);  // http://, https://
IVLReader* VLNewFtpReader(const wchar_t* address);   // ftp://

#pragma once
// The functions table a Girder 3 remote-control plug-in receives from its
// host through "gir_open", and the plug-in's entries, as this installer
// serves and calls them (ANSI texts).

#include <cstdint>

struct VLGirderFunctions {
    int Size;  // sizeof(VLGirderFunctions): 112
    // The plug-in reports an event (text, optional payload, device number).
    int (*ReportEvent)(const char* eventText, void* payload, int payloadSize, int device);
    // Copies source into target, at most targetSize - 1 characters and the terminator.
    int (*CopyText)(char* target, int targetSize, const char* source);
    // A numeric host variable; the installer holds none.
    double (*GetNumber)(const char* name);
    // Host services the installer does not offer: they do nothing and return 0.
    int (*Reserved[10])();
};
constexpr int kVLGirderTableSize = 112;
static_assert(sizeof(VLGirderFunctions) == kVLGirderTableSize, "the size the plug-ins are built against");

using VLGirderOpenFn = int (*)(int major, int minor, int micro, VLGirderFunctions* functions);
using VLGirderIntFn = int (*)();
using VLGirderRequestedApiFn = int (*)(int maxApi);
using VLGirderTextFn = void (*)(char* buffer, int size);

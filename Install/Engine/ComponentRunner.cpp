/*
 * Implements the component runner interface by handing each request to the shared registration and
 * program-start helpers; the runner keeps no state of its own.
 */
#include "ComponentRunner.h"

#include "VLRunProgram.h"
#include "VLServerRegistration.h"

bool CWin32ComponentRunner::RegisterInProcess(const VLString& path)
{
    return RegisterServerInProcess(path);
}

bool CWin32ComponentRunner::RegisterWithRegSvr32x64(const VLString& path)
{
    RegisterServerByRegSvr32(path, true, true);
    return true;  // RegSvr32's exit code is not examined
}

bool CWin32ComponentRunner::UnregisterWithRegSvr32x86(const VLString& path)
{
    return UnregisterServerByRegSvr32x86(path);
}

bool CWin32ComponentRunner::RunAndWait(const VLString& program, const VLString& argument, int timeoutMs)
{
    // The argument goes in as one parameter, the program runs hidden at normal priority, timeoutMs
    // is passed through unchanged, and RunProgram's answer is returned as is.
    VLRunProgramOptions options;
    options.File = program;
    options.Parameters.Add(argument);
    options.ShowWindow = false;
    options.Wait = true;
    options.TimeoutMs = timeoutMs;
    options.PriorityClass = NORMAL_PRIORITY_CLASS;
    return RunProgram(options);
}

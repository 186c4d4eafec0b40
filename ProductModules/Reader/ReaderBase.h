#pragma once
// What every reader of the module shares: request settings, the response
// values and the stop flag.

#include "VLReaderInterface.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

class CReaderBase : public IVLReader {
public:
    void Release() override { delete this; }
    void SetTimeout(DWORD milliseconds) override { m_timeout = milliseconds; }
    void SetPostData(const void* data, DWORD length) override;
    void SetOptions(const wchar_t* options) override;
    void Stop() override { m_stopped.store(true); }
    bool GetValue(const wchar_t* name, IVLTextSink& out) override;

    // Splits "NAME=value|NAME=value" ("\|" and "\\" escape) into pairs.
    static std::vector<std::pair<std::wstring, std::wstring>> ParseOptions(const wchar_t* options);

protected:
    virtual ~CReaderBase() = default;

    // The option's value; empty when it is not set.
    std::wstring GetOption(const wchar_t* name) const;
    // RANGE_START as a number; 0 when absent or not a number.
    LONGLONG GetRangeStart() const;
    void SetValue(const wchar_t* name, std::wstring value);
    bool IsStopped() const { return m_stopped.load(); }

    DWORD m_timeout = 0;
    std::vector<unsigned char> m_postData;

private:
    std::atomic<bool> m_stopped{false};
    std::vector<std::pair<std::wstring, std::wstring>> m_options;
    std::vector<std::pair<std::wstring, std::wstring>> m_values;
};

#pragma once
// Called by a cancel helper (a Cancel button, a watching thread) from any
// thread to cancel running work.

class ICancelHelperCallback {
public:
    virtual void OnCancelRequested() = 0;

protected:
    ~ICancelHelperCallback() = default;
};

#pragma once
// What a wait message tells the work it shows: the user cancelled it.

class IVLWaitMessageCallback {
public:
    virtual void OnWaitMessageCancel() = 0;

protected:
    ~IVLWaitMessageCallback() = default;
};

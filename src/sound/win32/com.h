// Owners of the system's resources, for the two back ends.
#pragma once

#include <objbase.h>
#include <windows.h>
#include <wrl/client.h>

#include <memory>

using Microsoft::WRL::ComPtr;

/// Keeps COM started on this thread. As a first member it outlives the objects in the others.
class ComApartment {
public:
    ComApartment() : started_(SUCCEEDED(CoInitialize(nullptr))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (started_) CoUninitialize();
    }

    explicit operator bool() const { return started_; }

private:
    bool started_;
};

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

struct TaskMemoryFreer {
    void operator()(void* block) const { CoTaskMemFree(block); }
};

/// A block that a COM call allocated for its caller.
template <typename T>
using TaskMemory = std::unique_ptr<T, TaskMemoryFreer>;

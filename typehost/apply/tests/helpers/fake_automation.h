// Test support: a small automation object standing in for an application's object model. It
// answers property reads with child objects (or a chosen failure), and records every read, set
// and method call it receives.
#pragma once

#include <windows.h>

#include <oaidl.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apply/win/com_ref.h"

namespace typehost::testing_support {

// Receives one line per event: "get Selection", "put Name=Arial", "call DoScript(C:\x.jsx,3)".
class Recorder {
public:
    virtual ~Recorder() = default;
    virtual void Record(const std::string& line) = 0;
    // Every object of a chain is gone: all references handed out were released.
    virtual void AllObjectsReleased() {}
    void ObjectCreated() { ++liveObjects_; }
    void ObjectDestroyed() {
        if (--liveObjects_ == 0) {
            AllObjectsReleased();
        }
    }

private:
    std::atomic<int> liveObjects_{0};
};

// How a property read fails.
enum class ReadFailure {
    UnknownName,  // GetIDsOfNames does not know the name
    Error,        // Invoke returns E_FAIL
    NoObject,     // S_OK with an empty value
    NotAnObject,  // S_OK with a text value
};

class FakeAutomationObject final : public IDispatch {
public:
    // offersDispatch false: an object that answers only IUnknown.
    static ComRef<FakeAutomationObject> Create(std::shared_ptr<Recorder> recorder,
                                               bool offersDispatch = true);

    void SetObjectProperty(const std::wstring& name, const ComRef<FakeAutomationObject>& value);
    void FailProperty(const std::wstring& name, ReadFailure failure);
    // The current reference count (read by adding and dropping one).
    ULONG References();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO*, UINT*) override;

private:
    FakeAutomationObject(std::shared_ptr<Recorder> recorder, bool offersDispatch);
    ~FakeAutomationObject();

    std::shared_ptr<Recorder> recorder_;
    bool offersDispatch_;
    std::atomic<ULONG> references_{1};
    std::vector<std::wstring> names_;                      // DISPID n is names_[n - 1]
    std::map<std::wstring, IDispatch*> objectProperties_;  // each holds one reference
    std::map<std::wstring, ReadFailure> failures_;
};

// An application object and the objects below it: path[i] read from objects[i] gives
// objects[i + 1]. With failAt, objects[failAt] fails its read of path[failAt].
struct FakeChain {
    ComRef<FakeAutomationObject> application;
    std::vector<FakeAutomationObject*> objects;  // borrowed; application first
};
FakeChain BuildFakeChain(const std::shared_ptr<Recorder>& recorder,
                         const std::vector<std::wstring>& path, int failAt = -1,
                         ReadFailure failure = ReadFailure::Error);

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

}  // namespace typehost::testing_support

/*
 * Implements the fake IDispatch object that automation tests drive, plus the chain builder and the
 * UTF-8 conversions used to log and parse names. A name gets a DISPID the first time GetIDsOfNames
 * sees it. Invoke later uses that id to route the call to a property write, a property read or a
 * method call, and reports each to the shared Recorder as one line. Property reads answer with a
 * child object the parent holds a reference to, or with the failure FailProperty set for that
 * name. Each object tells the recorder when it is built and when it is destroyed, so the recorder
 * knows when the last reference has been released.
 */
#include "apply/tests/helpers/fake_automation.h"

#include <oleauto.h>

#include <algorithm>
#include <utility>

namespace typehost::testing_support {

// Sizes the output with a first conversion call and fills it with a second. The explicit length
// keeps the terminator out of the result. Empty input returns early because the conversion call
// rejects a zero length.
std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::wstring FromUtf8(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

namespace {

// Renders a logged argument. A BSTR gives its text. Other types are converted to BSTR, so an
// integer 3 gives "3". If conversion fails, the result is "<vt N>" with the variant type number.
std::string Describe(const VARIANT& value) {
    if (value.vt == VT_BSTR) {
        return value.bstrVal == nullptr ? std::string() : ToUtf8(value.bstrVal);
    }
    VARIANT text;
    VariantInit(&text);
    std::string described = "<vt " + std::to_string(value.vt) + ">";
    if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR))) {
        described = ToUtf8(text.bstrVal);
    }
    VariantClear(&text);
    return described;
}

}  // namespace

ComRef<FakeAutomationObject> FakeAutomationObject::Create(std::shared_ptr<Recorder> recorder,
                                                          bool offersDispatch) {
    // A COM object owns itself through its reference count; the holder takes the first one.
    return ComRef<FakeAutomationObject>(
        new FakeAutomationObject(std::move(recorder), offersDispatch));
}

FakeAutomationObject::FakeAutomationObject(std::shared_ptr<Recorder> recorder, bool offersDispatch)
    : recorder_(std::move(recorder)), offersDispatch_(offersDispatch) {
    recorder_->ObjectCreated();
}

// Releasing the held children first may destroy them, so their ObjectDestroyed calls come before
// this object's own.
FakeAutomationObject::~FakeAutomationObject() {
    for (auto& [name, value] : objectProperties_) {
        value->Release();
    }
    recorder_->ObjectDestroyed();
}

void FakeAutomationObject::SetObjectProperty(const std::wstring& name,
                                             const ComRef<FakeAutomationObject>& value) {
    // The new value is referenced before the old one is released, so setting a name again to the
    // same object never drops its count to zero.
    value->AddRef();
    if (auto old = objectProperties_.find(name); old != objectProperties_.end()) {
        old->second->Release();
    }
    objectProperties_[name] = value.Get();
}

void FakeAutomationObject::FailProperty(const std::wstring& name, ReadFailure failure) {
    failures_[name] = failure;
}

// Adding then dropping one reference returns the count as it stands, for example 1 for an object
// held only by its creator.
ULONG FakeAutomationObject::References() {
    AddRef();
    return Release();
}

HRESULT FakeAutomationObject::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    // IUnknown is always answered, and IDispatch only when offersDispatch is set. Both hand out
    // the same IDispatch pointer, so identity comparisons match.
    if (IsEqualIID(iid, IID_IUnknown) || (offersDispatch_ && IsEqualIID(iid, IID_IDispatch))) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG FakeAutomationObject::AddRef() {
    return ++references_;
}

// The decremented value is kept in a local so the returned count and the delete decision come from
// one atomic step.
ULONG FakeAutomationObject::Release() {
    const ULONG left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT FakeAutomationObject::GetTypeInfoCount(UINT* count) {
    *count = 0;
    return S_OK;
}

HRESULT FakeAutomationObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    *info = nullptr;
    return E_NOTIMPL;
}

// Serves only single-name lookups. A new name is appended to names_ and gets its position plus
// one: the first name asked for is 1, the second 2, and a repeat lookup returns the same id. Zero
// and negative ids are never given out.
HRESULT FakeAutomationObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) {
    if (count != 1) {
        return DISP_E_UNKNOWNNAME;
    }
    const std::wstring name(names[0]);
    // A name failed as UnknownName is refused here, before it can get an id.
    if (auto failure = failures_.find(name);
        failure != failures_.end() && failure->second == ReadFailure::UnknownName) {
        recorder_->Record("unknown " + ToUtf8(name));
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    auto known = std::find(names_.begin(), names_.end(), name);
    if (known == names_.end()) {
        known = names_.insert(names_.end(), name);
    }
    ids[0] = static_cast<DISPID>(known - names_.begin()) + 1;
    return S_OK;
}

HRESULT FakeAutomationObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO*, UINT*) {
    // Only ids handed out by this object's GetIDsOfNames are accepted.
    if (id < 1 || static_cast<std::size_t>(id) > names_.size()) {
        return DISP_E_MEMBERNOTFOUND;
    }
    const std::wstring& name = names_[static_cast<std::size_t>(id) - 1];
    const std::string name8 = ToUtf8(name);
    if ((flags & DISPATCH_PROPERTYPUT) != 0) {
        // A put must carry exactly one argument, named DISPID_PROPERTYPUT. The value is logged but
        // not stored, so a later read doesn't see it.
        const bool namedPut =
            parameters->cNamedArgs == 1 && parameters->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
        if (parameters->cArgs != 1 || !namedPut) {
            recorder_->Record("bad put " + name8);
            return DISP_E_PARAMNOTOPTIONAL;
        }
        recorder_->Record("put " + name8 + "=" + Describe(parameters->rgvarg[0]));
        return S_OK;
    }
    const auto property = objectProperties_.find(name);
    const auto failure = failures_.find(name);
    const bool isProperty = property != objectProperties_.end() || failure != failures_.end();
    // Reads are served only for names that have a child object or a chosen failure. Other names
    // fall through to the method branch.
    if ((flags & DISPATCH_PROPERTYGET) != 0 && isProperty) {
        recorder_->Record("get " + name8);
        if (result != nullptr) {
            VariantInit(result);
        }
        // Each failure mode returns inside the switch, so a failed name never reaches the child
        // lookup below. NoObject leaves the result as VT_EMPTY from VariantInit.
        if (failure != failures_.end()) {
            switch (failure->second) {
                case ReadFailure::Error:
                case ReadFailure::UnknownName:
                    return E_FAIL;
                case ReadFailure::NoObject:
                    return S_OK;
                case ReadFailure::NotAnObject:
                    if (result != nullptr) {
                        result->vt = VT_BSTR;
                        result->bstrVal = SysAllocString(L"plain text");
                    }
                    return S_OK;
            }
        }
        // The caller receives its own reference to the child.
        if (result != nullptr) {
            property->second->AddRef();
            result->vt = VT_DISPATCH;
            result->pdispVal = property->second;
        }
        return S_OK;
    }
    // A caller passing both the method and get flags reaches here only for a name that isn't a
    // property.
    if ((flags & DISPATCH_METHOD) != 0) {
        std::string call = "call " + name8 + "(";
        // For DoScript(path, 3), rgvarg[1] holds the path and rgvarg[0] the 3, giving "call
        // DoScript(path,3)".
        for (UINT i = parameters->cArgs; i > 0; --i) {  // arguments arrive last to first
            call += Describe(parameters->rgvarg[i - 1]);
            call += i > 1 ? "," : "";
        }
        recorder_->Record(call + ")");
        return S_OK;
    }
    // Reached when the call has no put flag, no get flag on a property and no method flag.
    recorder_->Record("missing " + name8);
    return DISP_E_MEMBERNOTFOUND;
}

// Each depth takes the last object added as its parent. With path {Selection, Font} and failAt 1,
// the application gets a Selection child, that child fails its Font read, and objects ends as
// {application, child}. A failAt of -1 matches no depth.
FakeChain BuildFakeChain(const std::shared_ptr<Recorder>& recorder,
                         const std::vector<std::wstring>& path, int failAt, ReadFailure failure) {
    FakeChain chain;
    chain.application = FakeAutomationObject::Create(recorder);
    chain.objects.push_back(chain.application.Get());
    for (std::size_t depth = 0; depth < path.size(); ++depth) {
        FakeAutomationObject* parent = chain.objects.back();
        if (static_cast<int>(depth) == failAt) {
            parent->FailProperty(path[depth], failure);
            break;
        }
        const auto child = FakeAutomationObject::Create(recorder);
        parent->SetObjectProperty(path[depth], child);
        // The raw pointer stays valid because the parent holds a reference to the child.
        chain.objects.push_back(child.Get());
    }
    return chain;
}

}  // namespace typehost::testing_support

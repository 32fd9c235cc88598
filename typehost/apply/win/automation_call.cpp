#include "apply/win/automation_call.h"

#include <vector>

namespace typehost {

HRESULT AutomationCall(WORD kind, VARIANT* result, IDispatch* object, const wchar_t* name,
                       std::span<const VARIANT> arguments) {
    if (object == nullptr) {
        return E_FAIL;
    }
    DISPID dispatchId = 0;
    auto* names = const_cast<LPOLESTR>(name);  // GetIDsOfNames does not write the names
    const HRESULT lookup =
        object->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &dispatchId);
    if (FAILED(lookup)) {
        return lookup;
    }
    // IDispatch takes positional arguments last to first. The copies are shallow: the caller
    // keeps ownership of whatever the arguments hold.
    std::vector<VARIANT> positional(arguments.rbegin(), arguments.rend());
    positional.emplace_back();  // one spare slot, so data() is never null
    DISPID namedPut = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{};
    parameters.rgvarg = positional.data();
    parameters.cArgs = static_cast<UINT>(arguments.size());
    if ((kind & DISPATCH_PROPERTYPUT) != 0) {
        parameters.rgdispidNamedArgs = &namedPut;
        parameters.cNamedArgs = 1;
    }
    return object->Invoke(dispatchId, IID_NULL, LOCALE_SYSTEM_DEFAULT, kind, &parameters, result,
                          nullptr, nullptr);
}

ComRef<IDispatch> ReadObjectProperty(ComRef<IDispatch> object, const wchar_t* name) {
    OwnedVariant value;
    const HRESULT read = AutomationCall(DISPATCH_PROPERTYGET, value.Get(), object.Get(), name);
    object.Reset();
    // Only a dispatch value is an object; any other kind of value must not be taken for one.
    if (read != S_OK || value.Get()->vt != VT_DISPATCH || value.Get()->pdispVal == nullptr) {
        return {};
    }
    // The variant's reference moves to the holder instead of being released by the variant.
    ComRef<IDispatch> next(value.Get()->pdispVal);
    value.Get()->vt = VT_EMPTY;
    value.Get()->pdispVal = nullptr;
    return next;
}

}  // namespace typehost

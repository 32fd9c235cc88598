// Late-bound property access through IDispatch: no type library, no generated wrappers.
#pragma once

#include <windows.h>

#include <oaidl.h>

#include <span>

#include "apply/win/com_ref.h"

namespace typehost {

// Reads (DISPATCH_PROPERTYGET) or sets (DISPATCH_PROPERTYPUT) the property `name` of `object`.
// `result` receives a read value and may be null for a set. Arguments are given in their natural
// order. E_FAIL for a null object; otherwise the result of GetIDsOfNames or Invoke.
HRESULT AutomationCall(WORD kind, VARIANT* result, IDispatch* object, const wchar_t* name,
                       std::span<const VARIANT> arguments = {});

// Reads an object-valued property and gives up `object` (released whatever happens, so a chain of
// reads holds one object at a time). Empty when the call fails or delivers no object.
ComRef<IDispatch> ReadObjectProperty(ComRef<IDispatch> object, const wchar_t* name);

}  // namespace typehost

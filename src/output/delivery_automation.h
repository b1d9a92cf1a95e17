// Late-bound automation helpers shared by the Word and Outlook hand-overs.
#pragma once

#include <initializer_list>

#include "win/com.h"

namespace velkaro::automation {

// The object a running server registered for `progId` in the running-object table, or null.
win::ComPtr<IDispatch> GetRunning(const wchar_t* progId);
// A new instance of the server registered for `progId`, or null.
win::ComPtr<IDispatch> Create(const wchar_t* progId);

// Calls `name` (a property get or a method) and hands out the object it returns. Fails with
// E_NOINTERFACE when the result is not an object.
HRESULT GetObject(IDispatch* object, const wchar_t* name, WORD flags, win::ComPtr<IDispatch>& out,
                  std::initializer_list<const VARIANT*> args = {});
HRESULT Put(IDispatch* object, const wchar_t* name, const VARIANT* value);
HRESULT Call(IDispatch* object, const wchar_t* name, std::initializer_list<const VARIANT*> args = {});

// An omitted optional argument.
const VARIANT* Missing();

}  // namespace velkaro::automation

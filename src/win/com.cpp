// Late-bound automation calls through IDispatch.
#include "win/com.h"

#include <vector>

namespace win {

HRESULT Invoke(IDispatch* object, const wchar_t* name, WORD flags, VARIANT* result,
               std::initializer_list<const VARIANT*> args) {
    if (!object) return E_POINTER;
    DISPID id = 0;
    LPOLESTR member = const_cast<LPOLESTR>(name);
    HRESULT hr = object->GetIDsOfNames(IID_NULL, &member, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) return hr;

    // IDispatch takes its arguments last to first.
    std::vector<VARIANT> reversed;
    reversed.reserve(args.size());
    // Each VARIANT is copied bit for bit without VariantCopy, so the caller keeps ownership of
    // what the arguments hold and must keep it alive for the call.
    for (auto it = std::rbegin(args); it != std::rend(args); ++it) reversed.push_back(**it);
    DISPPARAMS params{};
    params.cArgs = static_cast<UINT>(reversed.size());
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    DISPID named = DISPID_PROPERTYPUT;
    // A property put carries its value as the one named argument DISPID_PROPERTYPUT, as IDispatch
    // requires.
    if (flags & DISPATCH_PROPERTYPUT) {
        params.cNamedArgs = 1;
        params.rgdispidNamedArgs = &named;
    }
    EXCEPINFO info{};
    UINT argError = 0;
    // The result starts empty, so the caller can clear it whether or not Invoke filled it.
    if (result) ::VariantInit(result);
    hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &info, &argError);
    ::SysFreeString(info.bstrSource);
    ::SysFreeString(info.bstrDescription);
    ::SysFreeString(info.bstrHelpFile);
    return hr;
}

ComPtr<IDispatch> DispatchOf(const VARIANT* v) {
    ComPtr<IDispatch> d;
    if (v && v->vt == VT_DISPATCH && v->pdispVal) {
        // AddRef before Attach gives the returned pointer a reference of its own, while the
        // VARIANT keeps the one it holds.
        v->pdispVal->AddRef();
        d = ComPtr<IDispatch>::Attach(v->pdispVal);
    }
    return d;
}

}  // namespace win

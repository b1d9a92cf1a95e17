// Finding, starting and driving automation servers by name.
#include "output/delivery_automation.h"

namespace velkaro::automation {

// Three steps, each giving null when it fails: the ProgID to its CLSID, the active object from the
// running-object table, then its IDispatch; a success that hands back no object also gives null.
win::ComPtr<IDispatch> GetRunning(const wchar_t* progId) {
    CLSID clsid{};
    if (FAILED(::CLSIDFromProgID(progId, &clsid))) return {};
    win::ComPtr<IUnknown> unknown;
    if (FAILED(::GetActiveObject(clsid, nullptr, unknown.put())) || !unknown) return {};
    win::ComPtr<IDispatch> dispatch;
    if (FAILED(unknown->QueryInterface(IID_IDispatch, dispatch.put_void()))) return {};
    return dispatch;
}

win::ComPtr<IDispatch> Create(const wchar_t* progId) {
    CLSID clsid{};
    if (FAILED(::CLSIDFromProgID(progId, &clsid))) return {};
    win::ComPtr<IDispatch> dispatch;
    // CLSCTX_SERVER accepts an in-process, local or remote server, whichever is registered.
    if (FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch, dispatch.put_void()))) return {};
    return dispatch;
}

HRESULT GetObject(IDispatch* object, const wchar_t* name, WORD flags, win::ComPtr<IDispatch>& out,
                  std::initializer_list<const VARIANT*> args) {
    // Cleared first, so that every failure leaves `out` null.
    out.reset();
    win::Variant result;
    const HRESULT hr = win::Invoke(object, name, flags, result.put(), args);
    if (FAILED(hr)) return hr;
    out = win::DispatchOf(result.get());
    return out ? S_OK : E_NOINTERFACE;
}

HRESULT Put(IDispatch* object, const wchar_t* name, const VARIANT* value) {
    return win::Invoke(object, name, DISPATCH_PROPERTYPUT, nullptr, {value});
}

HRESULT Call(IDispatch* object, const wchar_t* name, std::initializer_list<const VARIANT*> args) {
    // The method's return value is taken and dropped; only the HRESULT reaches the caller.
    win::Variant ignored;
    return win::Invoke(object, name, DISPATCH_METHOD, ignored.put(), args);
}

const VARIANT* Missing() {
    // Built once: VT_ERROR with DISP_E_PARAMNOTFOUND is how automation marks an optional argument
    // as omitted.
    static const VARIANT missing = [] {
        VARIANT v;
        ::VariantInit(&v);
        v.vt = VT_ERROR;
        v.scode = DISP_E_PARAMNOTFOUND;
        return v;
    }();
    return &missing;
}

}  // namespace velkaro::automation

// The Active Accessibility object of a control that describes itself: one COM object per
// request, over the system's standard object of the window's client area.
#include "win/accessible.h"

#include <oleacc.h>

#include <atomic>

#include "win/window.h"

namespace win {

namespace {

// The interface ids, spelled out so that nothing depends on a data import of oleacc.
constexpr GUID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kIidDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID kIidAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// True only for a 4-byte integer equal to CHILDID_SELF; the control describes itself as one
// element, so every other child id is turned away with E_INVALIDARG by the methods below.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// An empty text gives a null BSTR, which Text reports as S_FALSE; any other text is copied into a
// new BSTR that the caller frees under the COM rules for out strings.
BSTR Bstr(const std::wstring& s) { return s.empty() ? nullptr : ::SysAllocStringLen(s.data(), static_cast<UINT>(s.size())); }

// Name, keyboard shortcut, default action, role and state come from the control's Window through
// DescribeAccessible, which is asked again on every call, so a control whose window is gone
// answers RPC_E_DISCONNECTED; everything else is forwarded to the standard client object it wraps.
class ControlAccessible final : public IAccessible {
public:
    // Takes over the one reference to `standard` that the caller hands in; the window handle is
    // not owned.
    ControlAccessible(HWND hwnd, IAccessible* standard) : hwnd_(hwnd), standard_(standard) {}
    ControlAccessible(const ControlAccessible&) = delete;
    ControlAccessible& operator=(const ControlAccessible&) = delete;

    // --- IUnknown ---
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        // These three ids are answered by this object itself, and each answer adds one reference.
        if (IsEqualGUID(iid, kIidUnknown) || IsEqualGUID(iid, kIidDispatch) || IsEqualGUID(iid, kIidAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // The standard object's other faces (IOleWindow, IEnumVARIANT) serve as they are.
        return standard_->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count returned is taken from the decrement itself, so it is never read after the
        // object has been deleted.
        const ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }

    // --- IDispatch: no type information; readers use the interface itself ---
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        // A count of 0 tells automation clients there is no type information, which matches the
        // E_NOTIMPL answers below.
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // --- IAccessible: what the control says of itself ---
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return Text(child, name, [](const AccessibleFacts& f) { return f.name; });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return Text(child, keys, [](const AccessibleFacts& f) { return f.shortcut; });
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return Text(child, action, [](const AccessibleFacts& f) { return f.defaultAction; });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        ::VariantInit(role);
        AccessibleFacts f;
        if (!IsSelf(child)) return E_INVALIDARG;
        if (!Facts(f)) return RPC_E_DISCONNECTED;
        role->vt = VT_I4;
        role->lVal = f.role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        ::VariantInit(state);
        AccessibleFacts f;
        if (!IsSelf(child)) return E_INVALIDARG;
        if (!Facts(f)) return RPC_E_DISCONNECTED;
        // Focusable is always added and then corrected from the live window. For example, facts
        // state 0 on a visible, enabled window that has the focus gives FOCUSABLE|FOCUSED, while a
        // disabled window gives UNAVAILABLE without FOCUSABLE.
        long s = f.state | STATE_SYSTEM_FOCUSABLE;
        if (!::IsWindowVisible(hwnd_)) s |= STATE_SYSTEM_INVISIBLE;
        if (!::IsWindowEnabled(hwnd_)) s = (s | STATE_SYSTEM_UNAVAILABLE) & ~STATE_SYSTEM_FOCUSABLE;
        if (::GetFocus() == hwnd_) s |= STATE_SYSTEM_FOCUSED;
        state->vt = VT_I4;
        state->lVal = s;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (!IsSelf(child)) return E_INVALIDARG;
        // The window is looked up on every call; a false from DoDefaultAction becomes
        // DISP_E_MEMBERNOTFOUND, meaning the control has no default action.
        Window* w = Window::FromOwnHandle(hwnd_);
        if (!w) return RPC_E_DISCONNECTED;
        return w->DoDefaultAction() ? S_OK : DISP_E_MEMBERNOTFOUND;
    }

    // --- IAccessible: the rest is the standard object's ---
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return standard_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return standard_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return standard_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override { return standard_->get_accFocus(focus); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return standard_->get_accSelection(selection);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return standard_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT child) override {
        return standard_->accLocation(x, y, w, h, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long dir, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(dir, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    // Clients cannot set a name or a value.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // The destructor is private, so only Release deletes the object; it gives back the reference
    // to the standard object.
    ~ControlAccessible() { standard_->Release(); }

    // False when the handle no longer maps to one of this program's windows or when that window
    // declines to describe itself.
    bool Facts(AccessibleFacts& f) const {
        const Window* w = Window::FromOwnHandle(hwnd_);
        return w && w->DescribeAccessible(f);
    }

    template <typename Pick>
    HRESULT Text(const VARIANT& child, BSTR* out, Pick pick) const {
        // The output is cleared first, so no failure path leaves a pointer the caller would free.
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!IsSelf(child)) return E_INVALIDARG;
        AccessibleFacts f;
        if (!Facts(f)) return RPC_E_DISCONNECTED;
        *out = Bstr(pick(f));
        return *out ? S_OK : S_FALSE;
    }

    // Starts at 1 for the reference held by the creator, AnswerGetObject; the count is atomic
    // because clients may call AddRef and Release from other threads.
    std::atomic<ULONG> refs_{1};
    HWND hwnd_;
    IAccessible* standard_;  // owned
};

}  // namespace

LRESULT AnswerGetObject(HWND hwnd, WPARAM wp, LPARAM lp) {
    // Object ids are negative 32-bit values (OBJID_CLIENT is -4), so lp is cut to its low 32 bits
    // and read as signed before the comparison; a 64-bit lp compared as it stands would never
    // match.
    if (static_cast<LONG>(static_cast<DWORD>(lp)) != OBJID_CLIENT) return 0;
    const Window* w = Window::FromOwnHandle(hwnd);
    // The probe runs before any COM object is made: a window that does not describe itself gets 0
    // here, and no wrapper is created for it.
    AccessibleFacts probe;
    if (!w || !w->DescribeAccessible(probe)) return 0;
    void* raw = nullptr;
    if (FAILED(::CreateStdAccessibleObject(hwnd, OBJID_CLIENT, kIidAccessible, &raw)) || !raw) return 0;
    auto* object = new ControlAccessible(hwnd, static_cast<IAccessible*>(raw));
    const LRESULT result = ::LresultFromObject(kIidAccessible, wp, object);
    // LresultFromObject takes its own reference, so dropping the creator's reference here leaves
    // the object alive only as long as the client holds it.
    object->Release();  // the result holds its own reference
    // A negative result is an error code from LresultFromObject and is answered as 0.
    return result < 0 ? 0 : result;
}

void NotifyAccessibleChange(HWND hwnd, bool nameChanged) {
    // A null handle is ignored. The event concerns the client object itself, so a screen reader
    // asks again through get_accName or get_accState.
    if (hwnd) ::NotifyWinEvent(nameChanged ? EVENT_OBJECT_NAMECHANGE : EVENT_OBJECT_STATECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace win

// In-process automation server that stands in for Word ("Word.Application") and Outlook
// ("Outlook.Application") in tests. It offers the members the program uses, by name through
// IDispatch, and logs every call with its arguments (see double_log.h).
//
// Behaviour modelled after the real servers where the program depends on it:
//  - Word's Selection is only available while a document is open (Documents.Add opens one);
//  - properties answer only property calls and methods only method calls;
//  - members named in VELKARO_DOUBLE_FAIL ("Object.Member;...") fail with DISP_E_EXCEPTION.
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <atomic>
#include <cwctype>
#include <string>
#include <vector>

#include "doubles/double_log.h"
#include "doubles/office_double_ids.h"

namespace {

// Count of Object instances alive, raised in every constructor and lowered in every destructor,
// read back through LiveObjects.
std::atomic<long> g_objects{0};

// Renders one argument for the log: strings quoted, numbers and booleans as text, objects as
// "<object>", and other types by their VARTYPE number.
std::string Describe(const VARIANT& v) {
    switch (v.vt) {
    case VT_EMPTY: return "<empty>";
    case VT_BSTR: {
        // Line feeds are written as \n so that one call stays one log line.
        std::string text = doubles::Utf8(v.bstrVal ? std::wstring(v.bstrVal, ::SysStringLen(v.bstrVal)) : L"");
        // Each escape is two characters long, so the search resumes past both; e.g. "a" LF "b"
        // becomes "a\nb" and the next search starts after the n.
        for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.replace(at, 1, "\\n");
        return "\"" + text + "\"";
    }
    case VT_I2: return std::to_string(v.iVal);
    case VT_I4: return std::to_string(v.lVal);
    case VT_R4: { char b[32]; snprintf(b, sizeof b, "%g", v.fltVal); return b; }
    case VT_R8: { char b[32]; snprintf(b, sizeof b, "%g", v.dblVal); return b; }
    case VT_BOOL: return v.boolVal ? "True" : "False";
    // A VT_ERROR holding DISP_E_PARAMNOTFOUND is how callers mark an omitted optional argument.
    case VT_ERROR: return v.scode == DISP_E_PARAMNOTFOUND ? "<missing>" : "<error>";
    case VT_DISPATCH: return "<object>";
    default: return "<vt " + std::to_string(v.vt) + ">";
    }
}

// List and name are both wrapped in semicolons so only whole entries match: with "MailItem.Send"
// the list becomes ";MailItem.Send;", which contains ";MailItem.Send;" but not ";Item.Send;".
// Matching is case-sensitive, and the variable is read on every call, so a test may change it
// between calls.
bool Fails(const std::string& qualifiedName) {
    std::string list = ";";
    list.append(doubles::Utf8(doubles::Environment(L"VELKARO_DOUBLE_FAIL"))).append(";");
    std::string wanted = ";";
    wanted.append(qualifiedName).append(";");
    return list.find(wanted) != std::string::npos;
}

// Whether a member answers property calls or method calls; Invoke refuses the other kind.
enum class Kind { Property, Method };
struct Member {
    const wchar_t* name;
    Kind kind;
};

// One automation object: a class name for the log, its members, and what the calls do.
class Object : public IDispatch {
public:
    // The object starts with one reference, owned by whoever created it.
    Object(const char* className, std::vector<Member> members) : class_(className), members_(std::move(members)) {
        ++g_objects;
    }
    virtual ~Object() { --g_objects; }

    // Each successful query adds a reference that the caller must release.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    // The last release deletes the object, which also lowers g_objects.
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG n = --refs_;
        if (n == 0) delete this;
        return n;
    }
    // No type information is offered, so callers must bind by name through GetIDsOfNames.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // A member's DISPID is its index in members_ plus one, so 0 and negative ids never name a
    // member; e.g. Selection maps "typetext" case-insensitively to 4. Unknown names are logged as
    // Class.?Name, showing members the program asked for that the double lacks.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        HRESULT hr = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            if (i > 0) {  // named arguments are not offered
                hr = DISP_E_UNKNOWNNAME;
                continue;
            }
            for (size_t m = 0; m < members_.size(); ++m)
                if (::_wcsicmp(members_[m].name, names[i]) == 0) ids[i] = static_cast<DISPID>(m + 1);
            if (ids[i] == DISPID_UNKNOWN) {
                doubles::Log(class_ + ".?" + doubles::Utf8(names[i]));
                hr = DISP_E_UNKNOWNNAME;
            }
        }
        return hr;
    }
    // Validates id, call kind and named arguments, builds one log line, then either fails on
    // request or runs the member and logs the line, marked "-> refused" when Run fails.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                        UINT*) override {
        if (id < 1 || static_cast<size_t>(id) > members_.size()) return DISP_E_MEMBERNOTFOUND;
        const Member& member = members_[id - 1];
        // Arguments arrive last to first; named arguments other than the put value are refused.
        std::vector<VARIANT> args;
        const UINT positional = params ? params->cArgs : 0;
        // Reversing rgvarg restores first-to-last order: f(a, b) arrives as {b, a} and args
        // becomes {a, b}. cArgs includes the named put value at rgvarg[0], so for a put it ends up
        // last, which is why the log uses args.back().
        for (UINT i = positional; i > 0; --i) args.push_back(params->rgvarg[i - 1]);
        const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
        // A put may carry its single named value; any other named argument is refused.
        if (params && params->cNamedArgs > (put ? 1u : 0u)) return DISP_E_NONAMEDARGS;
        if (member.kind == Kind::Method && !(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        // A call flagged only DISPATCH_PROPERTYPUTREF does not pass this check for a property.
        if (member.kind == Kind::Property && !(flags & (DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT)))
            return DISP_E_MEMBERNOTFOUND;

        const std::string qualified = class_ + "." + doubles::Utf8(member.name);
        std::string line = qualified;
        if (put) {
            line += " = " + (args.empty() ? std::string("?") : Describe(args.back()));
        } else if (member.kind == Kind::Method) {
            line += "(";
            for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + Describe(args[i]);
            line += ")";
        }
        line += Annotate(member.name, args);
        // Checked after validation, so only well-formed calls can be made to fail, and before Run,
        // so a failed call has no effect such as counting a document or creating an object.
        if (Fails(qualified)) {
            doubles::Log(line + " -> failed");
            if (info) {
                *info = EXCEPINFO{};
                info->scode = E_FAIL;
            }
            return DISP_E_EXCEPTION;
        }
        VARIANT ignored;
        ::VariantInit(&ignored);
        // A scratch VARIANT stands in when the caller wants no result, so Run always has somewhere
        // to write.
        VARIANT* out = result ? result : &ignored;
        ::VariantInit(out);
        const HRESULT hr = Run(member.name, put, args, out);
        doubles::Log(line + (FAILED(hr) ? " -> refused" : ""));
        ::VariantClear(&ignored);
        return hr;
    }

protected:
    // Carries out a call; `out` receives the result of a get or a method.
    virtual HRESULT Run(const std::wstring& member, bool put, const std::vector<VARIANT>& args, VARIANT* out) = 0;
    // Extra facts for the log line.
    virtual std::string Annotate(const std::wstring&, const std::vector<VARIANT>&) { return {}; }

    // The new object's initial reference passes into the VARIANT, so the caller clearing its
    // result destroys the object.
    static HRESULT Give(IDispatch* object, VARIANT* out) {
        out->vt = VT_DISPATCH;
        out->pdispVal = object;  // carries the reference of its creation
        return S_OK;
    }
    static bool Is(const std::wstring& a, const wchar_t* b) { return ::_wcsicmp(a.c_str(), b) == 0; }

private:
    std::string class_;
    std::vector<Member> members_;
    std::atomic<ULONG> refs_{1};
};

// Objects that only take calls and hand out nothing.
class Leaf : public Object {
public:
    using Object::Object;
protected:
    // Accepts every call; out stays VT_EMPTY from Invoke's VariantInit.
    HRESULT Run(const std::wstring&, bool, const std::vector<VARIANT>&, VARIANT*) override { return S_OK; }
};

// --- Word ----------------------------------------------------------------------------------

class InlineShapes : public Leaf {
public:
    InlineShapes() : Leaf("InlineShapes", {{L"AddPicture", Kind::Method}}) {}
protected:
    // Notes whether the file named by the first argument exists at call time, so the test can see
    // whether the picture was written before it was inserted.
    std::string Annotate(const std::wstring&, const std::vector<VARIANT>& args) override {
        if (args.empty() || args[0].vt != VT_BSTR) return {};
        return doubles::FileExists(args[0].bstrVal) ? " {file present}" : " {file missing}";
    }
};

class Selection : public Object {
public:
    Selection()
        : Object("Selection", {{L"InlineShapes", Kind::Property},
                               {L"TypeParagraph", Kind::Method},
                               {L"Font", Kind::Property},
                               {L"TypeText", Kind::Method},
                               {L"MoveRight", Kind::Method}}) {}
protected:
    // Every Selection member refuses puts; InlineShapes and Font hand out a new object on each
    // get, and the methods do nothing.
    HRESULT Run(const std::wstring& member, bool put, const std::vector<VARIANT>&, VARIANT* out) override {
        if (put) return DISP_E_MEMBERNOTFOUND;
        if (Is(member, L"InlineShapes")) return Give(new InlineShapes, out);
        if (Is(member, L"Font"))
            return Give(new Leaf("Font", {{L"Name", Kind::Property}, {L"Size", Kind::Property}, {L"Color", Kind::Property}}),
                        out);
        return S_OK;
    }
};

class WordApplication : public Object {
public:
    WordApplication()
        : Object("Application", {{L"Documents", Kind::Property}, {L"Visible", Kind::Property}, {L"Selection", Kind::Property}}) {}

private:
    class Documents : public Object {
    public:
        // Holds a reference on the application so that documents_ stays valid as long as this
        // collection lives.
        explicit Documents(WordApplication* app) : Object("Documents", {{L"Add", Kind::Method}}), app_(app) {
            app_->AddRef();
        }
        ~Documents() override { app_->Release(); }
    protected:
        // Add, the only member, counts an open document on the application and returns a new
        // Document with no members.
        HRESULT Run(const std::wstring&, bool, const std::vector<VARIANT>&, VARIANT* out) override {
            ++app_->documents_;
            return Give(new Leaf("Document", {}), out);
        }
    private:
        WordApplication* app_;
    };

    // Visible takes gets and puts and does nothing; any other put is refused, and Documents yields
    // a new collection on each get.
    HRESULT Run(const std::wstring& member, bool put, const std::vector<VARIANT>&, VARIANT* out) override {
        if (Is(member, L"Visible")) return S_OK;
        if (put) return DISP_E_MEMBERNOTFOUND;
        if (Is(member, L"Documents")) return Give(new Documents(this), out);
        // Like Word: no selection without an open document.
        if (documents_ == 0) return DISP_E_EXCEPTION;
        return Give(new Selection, out);
    }

    // Number of Documents.Add calls; never lowered, so once a document is added, Selection stays
    // available.
    int documents_ = 0;
};

// --- Outlook -------------------------------------------------------------------------------

class MailItem : public Object {
public:
    MailItem()
        : Object("MailItem", {{L"To", Kind::Property},
                              {L"CC", Kind::Property},
                              {L"BCC", Kind::Property},
                              {L"Subject", Kind::Property},
                              {L"Body", Kind::Property},
                              {L"Attachments", Kind::Property},
                              {L"Display", Kind::Method},
                              {L"Send", Kind::Method}}) {}
protected:
    // Only Attachments yields an object, new on each get; the other properties take gets and puts
    // without keeping values, so gets come back empty, and Display and Send only log.
    HRESULT Run(const std::wstring& member, bool put, const std::vector<VARIANT>&, VARIANT* out) override {
        if (Is(member, L"Attachments")) {
            if (put) return DISP_E_MEMBERNOTFOUND;
            return Give(new Leaf("Attachments", {{L"Add", Kind::Method}}), out);
        }
        return S_OK;
    }
};

class OutlookApplication : public Object {
public:
    OutlookApplication() : Object("Application", {{L"CreateItem", Kind::Method}}) {}
protected:
    // CreateItem needs exactly one argument, of any value, and returns a new MailItem.
    HRESULT Run(const std::wstring&, bool, const std::vector<VARIANT>& args, VARIANT* out) override {
        if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
        return Give(new MailItem, out);
    }
};

// --- class objects -------------------------------------------------------------------------

template <typename Application>
class Factory : public IClassFactory {
public:
    explicit Factory(const char* progId) : progId_(progId) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Factories are globals, so references are not counted and Release never deletes.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }  // static lifetime
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // The application's initial reference is dropped after QueryInterface, so on success the
    // caller holds the only reference, and on failure the object is deleted at once; creation is
    // logged only on success.
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* app = new Application;
        const HRESULT hr = app->QueryInterface(iid, out);
        app->Release();
        if (SUCCEEDED(hr)) doubles::Log(std::string(progId_) + " created");
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
private:
    const char* progId_;
};

Factory<WordApplication> g_wordFactory("Word.Application");
Factory<OutlookApplication> g_outlookFactory("Outlook.Application");

}  // namespace

// Maps each double's class id to its factory, whose QueryInterface answers IUnknown or
// IClassFactory; any other class id fails with CLASS_E_CLASSNOTAVAILABLE.
extern "C" __declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (clsid == doubles::kWordDoubleClsid) return g_wordFactory.QueryInterface(iid, out);
    if (clsid == doubles::kOutlookDoubleClsid) return g_outlookFactory.QueryInterface(iid, out);
    *out = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Objects alive now: the test checks that the program released everything it was given.
extern "C" __declspec(dllexport) long WINAPI LiveObjects() { return g_objects; }

// Stays loaded for the test process's lifetime: the test keeps objects across calls.
extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() { return S_FALSE; }

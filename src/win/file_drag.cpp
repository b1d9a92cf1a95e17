#include "win/file_drag.h"

#include <shlobj.h>

#include <cstring>
#include <utility>

#include "win/com.h"
#include "win/handles.h"

namespace win {

namespace {

FileDragFunction& Override() {
    static FileDragFunction drag;
    return drag;
}

// One file name as a file list, for any drop target.
class FileDropData final : public IDataObject {
public:
    explicit FileDropData(const std::wstring& path) {
        // DROPFILES, then the path, a NUL and the list's closing NUL.
        const size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
        drop_.reset(::GlobalAlloc(GHND, bytes));
        if (auto* p = static_cast<BYTE*>(drop_ ? ::GlobalLock(drop_.get()) : nullptr)) {
            auto* files = reinterpret_cast<DROPFILES*>(p);
            files->pFiles = sizeof(DROPFILES);
            files->fWide = TRUE;
            std::memcpy(p + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
            ::GlobalUnlock(drop_.get());
        }
        bytes_ = bytes;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *out = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG n = --refs_;
        if (!n) delete this;
        return n;
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
        if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
        HGLOBAL copy = ::GlobalAlloc(GHND, bytes_);
        if (!copy) return E_OUTOFMEMORY;
        const void* src = ::GlobalLock(drop_.get());
        void* dst = ::GlobalLock(copy);
        std::memcpy(dst, src, bytes_);
        ::GlobalUnlock(copy);
        ::GlobalUnlock(drop_.get());
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = copy;
        m->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override {
        return f && f->cfFormat == CF_HDROP && (f->tymed & TYMED_HGLOBAL) && drop_ ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (direction != DATADIR_GET) return E_NOTIMPL;
        FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return ::SHCreateStdEnumFmtEtc(1, &f, out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    ~FileDropData() = default;
    ULONG refs_ = 1;
    GlobalMemory drop_;
    size_t bytes_ = 0;
};

// The drag goes on while the left button is down; Escape cancels it.
class DropSource : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDropSource) {
            *out = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the stack of the drag
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return keys & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

}  // namespace

DWORD DragFileOut(const std::wstring& path) {
    const ComPtr<IDataObject> data = ComPtr<IDataObject>::Attach(new FileDropData(path));
    DropSource source;
    DWORD effect = DROPEFFECT_NONE;
    if (Override()) {
        Override()(data.get(), &source, DROPEFFECT_COPY, &effect);
    } else {
        const HRESULT ole = ::OleInitialize(nullptr);
        ::DoDragDrop(data.get(), &source, DROPEFFECT_COPY, &effect);
        if (SUCCEEDED(ole)) ::OleUninitialize();
    }
    return effect;
}

void SetFileDragForTesting(FileDragFunction drag) { Override() = std::move(drag); }

}  // namespace win

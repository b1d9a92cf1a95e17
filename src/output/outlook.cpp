// One mail item through Outlook's automation object.
//
// When Outlook is already running, every step is tried and failures pass unnoticed (the user
// sees the item, or what could be filled in). When it had to be started, the first failing
// step ends the action with a numbered message, so a missing Outlook is told apart from one
// that refused a detail.
#include <string>

#include "base/messages.h"
#include "output/delivery.h"
#include "output/delivery_automation.h"
#include "text/text.h"

namespace velkaro {

namespace {

enum OutlookStep : int {
    kStepCreateApp = 50,
    kStepCreateItem = 60,
    kStepTo = 70,
    kStepCc = 80,
    kStepBcc = 90,
    kStepSubject = 100,
    kStepBody = 110,
    kStepAttachment = 130,
    kStepDisplay = 150,
    kStepSend = 170,
};

constexpr long kMailItem = 0;
constexpr long kAttachByValue = 1;

void ReportFailure(int step) {
    ShowMessage(TxFill(TextId::OutlookFailed, {std::to_wstring(step)}), MB_OK);
}

// The item steps; returns the step that failed when `strict`, else 0 after trying them all.
int FillAndShow(IDispatch* outlook, bool strict, const std::wstring& to, const std::wstring& cc,
                const std::wstring& bcc, const std::wstring& subject, const std::wstring& body,
                const std::wstring& attachment, bool display) {
    using namespace automation;
    auto failed = [strict](HRESULT hr) { return strict && FAILED(hr); };

    win::ComPtr<IDispatch> item;
    if (failed(GetObject(outlook, L"CreateItem", DISPATCH_METHOD, item, {win::Variant(kMailItem).get()})))
        return kStepCreateItem;

    const struct {
        const wchar_t* property;
        const std::wstring& value;
        int step;
    } addressing[] = {{L"To", to, kStepTo}, {L"CC", cc, kStepCc}, {L"BCC", bcc, kStepBcc},
                      {L"Subject", subject, kStepSubject}};
    for (const auto& field : addressing) {
        if (!field.value.empty() && failed(Put(item.get(), field.property, win::Variant(field.value).get())))
            return field.step;
    }

    if (!attachment.empty()) {
        win::ComPtr<IDispatch> attachments;
        HRESULT hr = GetObject(item.get(), L"Attachments", DISPATCH_PROPERTYGET, attachments);
        if (SUCCEEDED(hr)) {
            const win::Variant source(attachment), type(kAttachByValue), displayName(attachment);
            hr = Call(attachments.get(), L"Add", {source.get(), type.get(), Missing(), displayName.get()});
        }
        if (failed(hr)) return kStepAttachment;
    }

    if (!body.empty() && failed(Put(item.get(), L"Body", win::Variant(L"\n" + body + L"\n").get())))
        return kStepBody;

    if (display) {
        if (failed(Call(item.get(), L"Display"))) return kStepDisplay;
    } else {
        if (failed(Call(item.get(), L"Send"))) return kStepSend;
    }
    return 0;
}

}  // namespace

void SendWithOutlook(const std::wstring& to, const std::wstring& cc, const std::wstring& bcc,
                     const std::wstring& subject, const std::wstring& body, const std::wstring& attachment,
                     bool display) {
    win::ComApartment apartment;
    win::ComPtr<IDispatch> outlook = automation::GetRunning(L"Outlook.Application");
    if (outlook) {
        FillAndShow(outlook.get(), false, to, cc, bcc, subject, body, attachment, display);
        return;
    }
    outlook = automation::Create(L"Outlook.Application");
    if (!outlook) {
        ReportFailure(kStepCreateApp);
        return;
    }
    if (const int step = FillAndShow(outlook.get(), true, to, cc, bcc, subject, body, attachment, display))
        ReportFailure(step);
}

}  // namespace velkaro

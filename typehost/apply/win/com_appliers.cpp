/*
 * Reaches an application's automation object by program identifier, walks a chain of object-valued
 * properties down to a font object, and sets the family on one or more of its properties.
 * ReachApplication covers the first steps: the CLSID lookup, then GetActiveObject and
 * QueryInterface for a running instance, or CoCreateInstance for a local server. Apply keeps
 * counting steps through the property path, so a failure reply names the exact step. For example,
 * with Word, Selection is step 3 and Font is step 4. For CorelDraw, ActiveShape is step 2 and
 * Story is step 4. ApplyThroughAutomation holds one route per application.
 */
#include "apply/win/com_appliers.h"

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <new>
#include <span>
#include <utility>

#include "apply/portable/apply_replies.h"
#include "apply/win/automation_call.h"
#include "apply/win/com_ref.h"
#include "portable/reply.h"

namespace typehost {
namespace {

// A local-server route has one step fewer, because CoCreateInstance asks for IDispatch directly
// and needs no QueryInterface.
enum class Reach {
    RunningInstance,  // the instance the application registered as active
    LocalServer,      // a new instance from the application's local server
};

struct ComRoute {
    const wchar_t* programId;
    ReplyCode code;
    Reach reach;
    // These spans view the static arrays in ApplyThroughAutomation, so they stay valid after the
    // route is built.
    std::span<const wchar_t* const> pathToFont;  // object-valued properties, read in turn
    std::span<const wchar_t* const> fontSets;    // set to the family, in this order
};

// A BSTR argument owned for the duration of the sets.
class FamilyArgument {
public:
    // A failed allocation throws instead of passing a null BSTR, so no set ever receives an empty
    // value.
    explicit FamilyArgument(const std::wstring& family) {
        value_.Get()->vt = VT_BSTR;
        value_.Get()->bstrVal = SysAllocString(family.c_str());
        if (value_.Get()->bstrVal == nullptr) {
            throw std::bad_alloc();
        }
    }
    [[nodiscard]] const VARIANT& Get() const { return *value_.Get(); }

private:
    OwnedVariant value_;
};

// Steps 0 to 2 for an active instance, 0 and 1 for a local server; the object, or the failing
// step's number.
struct Reached {
    ComRef<IDispatch> application;
    // -1 means every step succeeded; any other value is the step number for StepFailureReply.
    int failedStep = -1;
    // The step number the first property read will report if it fails.
    int nextStep = 0;
};

Reached ReachApplication(const ComRoute& route) {
    Reached reached;
    CLSID classId{};
    if (CLSIDFromProgID(route.programId, &classId) != S_OK) {
        reached.failedStep = 0;
        return reached;
    }
    if (route.reach == Reach::LocalServer) {
        const HRESULT created = CoCreateInstance(classId, nullptr, CLSCTX_LOCAL_SERVER,
                                                 IID_IDispatch, reached.application.ReceiveVoid());
        if (created != S_OK || !reached.application) {
            reached.application.Reset();
            reached.failedStep = 1;
        }
        // nextStep is set even on failure; Apply checks failedStep first, so the value is
        // harmless.
        reached.nextStep = 2;
        return reached;
    }
    ComRef<IUnknown> instance;
    // Fails when no instance is registered in the running object table, for example when the
    // application is not running.
    if (GetActiveObject(classId, nullptr, instance.Receive()) != S_OK || !instance) {
        reached.failedStep = 1;
        return reached;
    }
    const HRESULT query =
        instance->QueryInterface(IID_IDispatch, reached.application.ReceiveVoid());
    // Only the IDispatch reference is kept; the IUnknown one is released right after the query.
    instance.Reset();
    if (query != S_OK || !reached.application) {
        reached.application.Reset();
        reached.failedStep = 2;
    }
    reached.nextStep = 3;
    return reached;
}

const char* Apply(const ComRoute& route, const std::wstring& family) {
    // The result is not needed: S_FALSE (already initialised) and RPC_E_CHANGED_MODE (the host
    // made this thread multi-threaded) both leave COM usable on this thread.
    (void)CoInitialize(nullptr);

    Reached reached = ReachApplication(route);
    if (reached.failedStep >= 0) {
        return StepFailureReply(route.code, reached.failedStep);
    }
    ComRef<IDispatch> current = std::move(reached.application);
    int step = reached.nextStep;
    for (const wchar_t* property : route.pathToFont) {
        // ReadObjectProperty releases the previous object, so at most one object along the path is
        // held.
        current = ReadObjectProperty(std::move(current), property);
        if (!current) {
            return StepFailureReply(route.code, step);
        }
        ++step;
    }
    // The application decides what it accepts; a rejected name is not an error of ours.
    const FamilyArgument argument(family);
    // Every listed property gets the same BSTR. PowerPoint and WPS Presentation set Name and then
    // NameFarEast, so both Latin and East Asian text change. Failures are ignored.
    for (const wchar_t* property : route.fontSets) {
        (void)AutomationCall(DISPATCH_PROPERTYPUT, nullptr, current.Get(), property,
                             {&argument.Get(), 1});
    }
    return kEmptyReply;
}

}  // namespace

const char* ApplyThroughAutomation(AutomatedApplication application, const std::wstring& family) {
    // These arrays are static constexpr because ComRoute only views them through spans.
    static constexpr const wchar_t* kSelectionFont[] = {L"Selection", L"Font"};
    static constexpr const wchar_t* kWindowTextRangeFont[] = {L"ActiveWindow", L"Selection",
                                                              L"TextRange", L"Font"};
    static constexpr const wchar_t* kWindowSelectionFont[] = {L"ActiveWindow", L"Selection",
                                                              L"Font"};
    static constexpr const wchar_t* kShapeStory[] = {L"ActiveShape", L"Text", L"Story"};
    static constexpr const wchar_t* kName[] = {L"Name"};
    static constexpr const wchar_t* kLatinThenEastAsianName[] = {L"Name", L"NameFarEast"};
    static constexpr const wchar_t* kFont[] = {L"Font"};

    switch (application) {
        case AutomatedApplication::Word:
            return Apply({L"Word.Application", ReplyCode::Word, Reach::RunningInstance,
                          kSelectionFont, kName},
                         family);
        case AutomatedApplication::PowerPoint:
            return Apply({L"PowerPoint.Application", ReplyCode::PowerPoint, Reach::RunningInstance,
                          kWindowTextRangeFont, kLatinThenEastAsianName},
                         family);
        case AutomatedApplication::WpsWriter:
            return Apply({L"Kwps.Application", ReplyCode::WpsWriter, Reach::RunningInstance,
                          kWindowSelectionFont, kName},
                         family);
        case AutomatedApplication::WpsPresentation:
            return Apply({L"KWPP.Application", ReplyCode::WpsPresentation, Reach::RunningInstance,
                          kWindowTextRangeFont, kLatinThenEastAsianName},
                         family);
        case AutomatedApplication::CorelDraw:
            return Apply({L"CorelDRAW.Application", ReplyCode::CorelDraw, Reach::LocalServer,
                          kShapeStory, kFont},
                         family);
    }
    // Reached only for a value outside the enum, which gets the empty success reply.
    return kEmptyReply;
}

}  // namespace typehost

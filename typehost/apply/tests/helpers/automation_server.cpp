// Test helper: a local automation server standing in for an application that COM starts on
// request (CorelDRAW, or InDesign for the script host). Registered under LocalServer32 as
//   automation_server.exe CLSID LOG LABEL PATH FAILURE
// PATH is the comma-separated chain of object properties below the application ("-" for none),
// FAILURE "-" or DEPTH:MODE (MODE one of unknown, error, noobject, notanobject). Every event is
// appended to LOG as a line; the server leaves once every object it made has been released
// ("released"), or after a minute ("timeout").
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apply/tests/helpers/fake_automation.h"

namespace {

using typehost::testing_support::BuildFakeChain;
using typehost::testing_support::ReadFailure;
using typehost::testing_support::ToUtf8;

// Appends each event line to the log file, and ends the server's message loop once the last fake
// object is gone.
class FileRecorder final : public typehost::testing_support::Recorder {
public:
    FileRecorder(std::wstring path, DWORD thread) : path_(std::move(path)), thread_(thread) {}

    // Opens the log afresh for each line with append access, so lines from several server
    // processes and a reading test interleave whole. If the file can't be opened, the line is
    // dropped.
    void Record(const std::string& line) override {
        const HANDLE file =
            CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return;
        }
        const std::string text = line + "\n";
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }

    // Called by the base recorder when its live object count falls to zero. WM_QUIT makes
    // GetMessageW in main return 0, which ends its loop.
    void AllObjectsReleased() override {
        Record("released");
        // A thread message is used because main's loop reads the thread queue and has no window.
        PostThreadMessageW(thread_, WM_QUIT, 0, 0);
    }

private:
    std::wstring path_;
    DWORD thread_;
};

// Filled from the command line by ParseOptions. A failAt of -1 means no property read fails.
struct ServerOptions {
    CLSID classId{};
    std::wstring log;
    std::string label;
    std::vector<std::wstring> path;
    int failAt = -1;
    ReadFailure failure = ReadFailure::Error;
};

// Builds a fresh fake chain for each activation request and hands back the requested interface of
// that chain's application object.
class ChainFactory final : public IClassFactory {
public:
    ChainFactory(const ServerOptions& options, std::shared_ptr<FileRecorder> recorder)
        : options_(options), recorder_(std::move(recorder)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The factory lives for the whole of main.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Aggregation is refused because the fake objects cannot serve as inner objects.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        recorder_->Record("create " + options_.label);
        auto chain = BuildFakeChain(recorder_, options_.path, options_.failAt, options_.failure);
        // The reference QueryInterface adds belongs to the caller and keeps the application, and
        // through its properties the whole chain, alive. An interface the application doesn't
        // answer yields E_NOINTERFACE and no object.
        return chain.application->QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    // Refers to main's options, which outlive the factory.
    const ServerOptions& options_;
    std::shared_ptr<FileRecorder> recorder_;
};

// Needs the executable plus five arguments. Returns false when fewer are given or when the class
// id doesn't parse.
bool ParseOptions(ServerOptions& options) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 6) {
        return false;
    }
    const bool classIdRead = CLSIDFromString(arguments[1], &options.classId) == S_OK;
    options.log = arguments[2];
    options.label = ToUtf8(arguments[3]);
    const std::wstring path = arguments[4];
    const std::wstring failure = arguments[5];
    // Everything needed is copied into owned strings first, because the array from
    // CommandLineToArgvW is freed here.
    LocalFree(arguments);
    // For example, "Selection,Font" yields the two names Selection and Font, while "-" leaves the
    // path empty so the application has no child objects.
    if (path != L"-") {
        std::wstringstream names(path);
        for (std::wstring name; std::getline(names, name, L',');) {
            options.path.push_back(name);
        }
    }
    if (failure != L"-") {
        // For "1:noobject", failAt is 1 and the mode is NoObject. An unrecognised mode falls back
        // to Error, and so does a value with no colon, because the whole text is then taken as the
        // mode.
        const auto colon = failure.find(L':');
        options.failAt = std::stoi(failure.substr(0, colon));
        const std::wstring mode = failure.substr(colon + 1);
        options.failure = mode == L"unknown"       ? ReadFailure::UnknownName
                          : mode == L"noobject"    ? ReadFailure::NoObject
                          : mode == L"notanobject" ? ReadFailure::NotAnObject
                                                   : ReadFailure::Error;
    }
    return classIdRead;
}

}  // namespace

int main() {
    ServerOptions options;
    if (!ParseOptions(options)) {
        return 2;
    }
    if (FAILED(CoInitialize(nullptr))) {
        return 3;
    }
    // Created with this thread's id so the recorder can stop this thread's message loop.
    auto recorder = std::make_shared<FileRecorder>(options.log, GetCurrentThreadId());
    {
        // Scoped so the factory is revoked and destroyed before CoUninitialize.
        ChainFactory factory(options, recorder);
        DWORD cookie = 0;
        // Single-use registration: once one client has taken this class object, a further
        // activation starts a new server process.
        if (CoRegisterClassObject(options.classId, &factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE,
                                  &cookie) != S_OK) {
            recorder->Record("register failed");
            CoUninitialize();
            return 4;
        }
        // A windowless thread timer posts WM_TIMER to this queue after 60000 ms. This bounds the
        // server's life to a minute even if a client never releases its objects.
        SetTimer(nullptr, 0, 60000, nullptr);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            // Checked here because, with no window and no callback, nothing else would act on the
            // timer message.
            if (message.message == WM_TIMER) {
                recorder->Record("timeout");
                break;
            }
            DispatchMessageW(&message);
        }
        CoRevokeClassObject(cookie);
    }
    CoUninitialize();
    return 0;
}

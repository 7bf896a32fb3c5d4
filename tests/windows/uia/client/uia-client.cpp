// SPDX-License-Identifier: MIT
// A UI Automation client, as a Windows screen reader is one: it starts the program, walks the
// tree of its window Form1 from the window down, then presses Tab through the window's stops
// and Shift+Tab back, and writes what it found and each focus change it was told of:
//
//   == tree
//   Window "Form1"
//     List "CLIENTS"
//   ...
//   == focus
//   Tab: ListItem "FA21457 - 329.45 €"
//   ...
//   Shift+Tab: ...
//
// Every call has a time limit, watched from another thread; a call that does not return within it
// ends the client with exit status 3 and names the call. Exit status 1: a step failed (said on
// standard error); 0: all was written.
//
// Usage: uia-client.exe PROGRAM (a Windows path)
#include "FocusEvents.h"
#include "TimeLimit.h"

#include <uiautomation.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Never destroyed: the thread that watches it waits on it until the process ends.
TimeLimit &timeLimit = *new TimeLimit;
PROCESS_INFORMATION program{};
// The program's process, for the thread that watches the time limits to end it.
std::atomic<HANDLE> programProcess{nullptr};

// Standard output as bytes: the transcript is UTF-8, whatever the console's code page.
void writeLine(const std::string &line)
{
    const std::string bytes = line + "\n";
    DWORD written = 0;
    WriteFile(
        GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), DWORD(bytes.size()), &written, nullptr);
}

void check(HRESULT result, const std::string &what)
{
    if (FAILED(result) || result == S_FALSE) {
        char code[16];
        std::snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(result));
        throw std::runtime_error(what + " failed (HRESULT 0x" + code + ")");
    }
}

template<typename T>
class Com
{
public:
    Com() = default;
    Com(const Com &) = delete;
    Com &operator=(const Com &) = delete;
    ~Com()
    {
        if (m_pointer)
            m_pointer->Release();
    }
    T **put() { return &m_pointer; }
    T *operator->() const { return m_pointer; }
    T *get() const { return m_pointer; }

private:
    T *m_pointer = nullptr;
};

struct WindowSearch
{
    DWORD processId;
    HWND found;
};

// The program's visible top-level window captioned "Form1", or null.
HWND form1Of(DWORD processId)
{
    WindowSearch search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto *search = reinterpret_cast<WindowSearch *>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t caption[16] = {};
            GetWindowTextW(window, caption, 16);
            if (owner == search->processId && IsWindowVisible(window)
                && std::wstring(caption) == L"Form1") {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Polls for a sign of the program's state, never longer than the step's limit.
template<typename Sign>
bool waitFor(Sign sign, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!sign()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        Sleep(50);
    }
    return true;
}

void writeTree(IUIAutomationTreeWalker *walker, IUIAutomationElement *element, int depth)
{
    timeLimit.begin("reading an element's control type and name", 10s);
    writeLine(std::string(size_t(2 * depth), ' ') + describe(element));
    IUIAutomationElement *current = nullptr;
    timeLimit.begin("IUIAutomationTreeWalker::GetFirstChildElement", 10s);
    if (FAILED(walker->GetFirstChildElement(element, &current)))
        throw std::runtime_error("IUIAutomationTreeWalker::GetFirstChildElement failed");
    while (current) {
        writeTree(walker, current, depth + 1);
        IUIAutomationElement *next = nullptr;
        timeLimit.begin("IUIAutomationTreeWalker::GetNextSiblingElement", 10s);
        const HRESULT result = walker->GetNextSiblingElement(current, &next);
        current->Release();
        if (FAILED(result))
            throw std::runtime_error("IUIAutomationTreeWalker::GetNextSiblingElement failed");
        current = next;
    }
}

void press(WORD key, bool shift)
{
    INPUT inputs[4] = {};
    int count = 0;
    auto add = [&](WORD virtualKey, DWORD flags) {
        inputs[count].type = INPUT_KEYBOARD;
        inputs[count].ki.wVk = virtualKey;
        // With its scan code, as a keyboard gives it: Wine keeps Shift's state by it.
        inputs[count].ki.wScan = WORD(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
        inputs[count].ki.dwFlags = flags;
        ++count;
    };
    if (shift)
        add(VK_SHIFT, 0);
    add(key, 0);
    add(key, KEYEVENTF_KEYUP);
    if (shift)
        add(VK_SHIFT, KEYEVENTF_KEYUP);
    if (SendInput(UINT(count), inputs, sizeof(INPUT)) != UINT(count))
        throw std::runtime_error("SendInput did not take the keys");
}

void run(const std::wstring &path)
{
    timeLimit.begin("CoInitializeEx", 10s);
    check(CoInitializeEx(nullptr, COINIT_MULTITHREADED), "CoInitializeEx");

    timeLimit.begin("starting the program", 30s);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!CreateProcessW(path.c_str(),
                        commandLine.data(),
                        nullptr,
                        nullptr,
                        FALSE,
                        0,
                        nullptr,
                        nullptr,
                        &startup,
                        &program))
        throw std::runtime_error("the program could not be started (error "
                                 + std::to_string(GetLastError()) + ")");
    programProcess = program.hProcess;

    timeLimit.begin("waiting for the window Form1 in the foreground", 60s);
    HWND form1 = nullptr;
    if (!waitFor(
            [&] {
                return (form1 = form1Of(program.dwProcessId)) && GetForegroundWindow() == form1;
            },
            55s))
        throw std::runtime_error("no window Form1 of the program came to the foreground");

    Com<IUIAutomation> automation;
    timeLimit.begin("CoCreateInstance(CLSID_CUIAutomation)", 20s);
    check(CoCreateInstance(__uuidof(CUIAutomation),
                           nullptr,
                           CLSCTX_INPROC_SERVER,
                           __uuidof(IUIAutomation),
                           reinterpret_cast<void **>(automation.put())),
          "CoCreateInstance(CLSID_CUIAutomation)");

    Com<IUIAutomationElement> window;
    timeLimit.begin("IUIAutomation::ElementFromHandle", 20s);
    check(automation->ElementFromHandle(form1, window.put()), "IUIAutomation::ElementFromHandle");
    Com<IUIAutomationCondition> all;
    timeLimit.begin("IUIAutomation::CreateTrueCondition", 10s);
    check(automation->CreateTrueCondition(all.put()), "IUIAutomation::CreateTrueCondition");
    Com<IUIAutomationTreeWalker> walker;
    timeLimit.begin("IUIAutomation::CreateTreeWalker", 10s);
    check(automation->CreateTreeWalker(all.get(), walker.put()), "IUIAutomation::CreateTreeWalker");
    writeLine("== tree");
    writeTree(walker.get(), window.get(), 0);

    FocusEvents focus;
    timeLimit.begin("IUIAutomation::AddFocusChangedEventHandler", 20s);
    check(automation->AddFocusChangedEventHandler(nullptr, &focus),
          "IUIAutomation::AddFocusChangedEventHandler");

    // Tab through the eight stops, from the first list round to it again, then Shift+Tab back.
    // Each key waits for the focus to move, told by a focus change of another element than the
    // one it left, and a last Tab's move shows that UI Automation has delivered every event
    // that the keys before it raised. Each event is written with the key pressed last before it.
    struct Key
    {
        const char *name;
        bool shift;
    };
    std::vector<Key> keys(8, Key{"Tab", false});
    keys.insert(keys.end(), 8, Key{"Shift+Tab", true});
    std::vector<std::size_t> before;
    std::string at; // the element with the focus; none told yet
    for (std::size_t k = 0; k <= keys.size(); ++k) {
        const bool last = k == keys.size();
        const std::string name = (last ? std::string("the closing Tab") : std::string(keys[k].name))
                                 + " (key " + std::to_string(k + 1) + ")";
        before.push_back(focus.count());
        timeLimit.begin("pressing " + name, 10s);
        press(VK_TAB, !last && keys[k].shift);
        timeLimit.begin("waiting for the focus to move on " + name, 20s);
        std::string reached;
        if (!focus.waitForMoveFrom(at, before.back(), 15s, reached))
            throw std::runtime_error("the focus was not told to move from " + at + " on " + name);
        at = reached;
    }
    const std::vector<std::string> events = focus.events();
    writeLine("== focus");
    for (std::size_t k = 0; k < keys.size(); ++k)
        for (std::size_t e = before[k]; e < before[k + 1]; ++e)
            writeLine(std::string(keys[k].name) + ": " + events[e]);

    timeLimit.begin("IUIAutomation::RemoveAllEventHandlers", 20s);
    check(automation->RemoveAllEventHandlers(), "IUIAutomation::RemoveAllEventHandlers");

    timeLimit.begin("closing the window", 30s);
    PostMessageW(form1, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(program.hProcess, 25000) != WAIT_OBJECT_0)
        throw std::runtime_error("the program did not end after its window was closed");
    DWORD status = 0;
    GetExitCodeProcess(program.hProcess, &status);
    writeLine("== exit status " + std::to_string(status));
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fputs("usage: uia-client.exe PROGRAM\n", stderr);
        return 2;
    }
    const std::wstring path = argv[1];
    // Under Wine 10, a process that ends while one of its threads is ending may die of SIGSEGV:
    // the thread is sent the signal that ends it while glibc frees that thread's last memory, and
    // Wine's handler faults. So no thread of the client's ends before the client: the steps run
    // on the main thread, and the thread that watches their time limits never ends.
    std::thread([] {
        std::string hung;
        timeLimit.waitForHang(hung);
        std::fprintf(stderr, "uia-client: hung: %s\n", hung.c_str());
        std::fflush(stderr);
        if (const HANDLE process = programProcess)
            TerminateProcess(process, 3);
        // The step is stuck in Wine: nothing may wait for it.
        TerminateProcess(GetCurrentProcess(), 3);
    }).detach();
    int status = 0;
    try {
        run(path);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "uia-client: %s\n", error.what());
        status = 1;
    }
    timeLimit.end();
    if (status != 0 && program.hProcess)
        TerminateProcess(program.hProcess, 1);
    return status;
}

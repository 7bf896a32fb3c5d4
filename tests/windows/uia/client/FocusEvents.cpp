// SPDX-License-Identifier: MIT
#include "FocusEvents.h"

#include <array>
#include <utility>

namespace {

// The first conversion call only measures. With a length of -1 it counts the terminating zero too,
// so "€" measures 4 and the string gets 3 bytes. Null or empty text, and a failed measurement,
// give an empty string.
std::string utf8(const wchar_t *text)
{
    if (!text || !*text)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size > 0 ? size - 1 : 0), '\0');
    // The terminator lands on the string's own closing zero, which may be overwritten with a zero.
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// UI Automation's control types by the names its documentation gives them.
std::string controlTypeName(CONTROLTYPEID type)
{
    // The array's length must equal the number of rows: a spare slot would hold id 0 with a null
    // name, and type 0 would then build a string from null.
    static constexpr std::array<std::pair<CONTROLTYPEID, const char *>, 41> names{{
        {UIA_ButtonControlTypeId, "Button"},
        {UIA_CalendarControlTypeId, "Calendar"},
        {UIA_CheckBoxControlTypeId, "CheckBox"},
        {UIA_ComboBoxControlTypeId, "ComboBox"},
        {UIA_EditControlTypeId, "Edit"},
        {UIA_HyperlinkControlTypeId, "Hyperlink"},
        {UIA_ImageControlTypeId, "Image"},
        {UIA_ListItemControlTypeId, "ListItem"},
        {UIA_ListControlTypeId, "List"},
        {UIA_MenuControlTypeId, "Menu"},
        {UIA_MenuBarControlTypeId, "MenuBar"},
        {UIA_MenuItemControlTypeId, "MenuItem"},
        {UIA_ProgressBarControlTypeId, "ProgressBar"},
        {UIA_RadioButtonControlTypeId, "RadioButton"},
        {UIA_ScrollBarControlTypeId, "ScrollBar"},
        {UIA_SliderControlTypeId, "Slider"},
        {UIA_SpinnerControlTypeId, "Spinner"},
        {UIA_StatusBarControlTypeId, "StatusBar"},
        {UIA_TabControlTypeId, "Tab"},
        {UIA_TabItemControlTypeId, "TabItem"},
        {UIA_TextControlTypeId, "Text"},
        {UIA_ToolBarControlTypeId, "ToolBar"},
        {UIA_ToolTipControlTypeId, "ToolTip"},
        {UIA_TreeControlTypeId, "Tree"},
        {UIA_TreeItemControlTypeId, "TreeItem"},
        {UIA_CustomControlTypeId, "Custom"},
        {UIA_GroupControlTypeId, "Group"},
        {UIA_ThumbControlTypeId, "Thumb"},
        {UIA_DataGridControlTypeId, "DataGrid"},
        {UIA_DataItemControlTypeId, "DataItem"},
        {UIA_DocumentControlTypeId, "Document"},
        {UIA_SplitButtonControlTypeId, "SplitButton"},
        {UIA_WindowControlTypeId, "Window"},
        {UIA_PaneControlTypeId, "Pane"},
        {UIA_HeaderControlTypeId, "Header"},
        {UIA_HeaderItemControlTypeId, "HeaderItem"},
        {UIA_TableControlTypeId, "Table"},
        {UIA_TitleBarControlTypeId, "TitleBar"},
        {UIA_SeparatorControlTypeId, "Separator"},
        {UIA_SemanticZoomControlTypeId, "SemanticZoom"},
        {UIA_AppBarControlTypeId, "AppBar"},
    }};
    for (const auto &[id, name] : names)
        if (id == type)
            return name;
    return "ControlType" + std::to_string(type);
}

} // namespace

std::string describe(IUIAutomationElement *element)
{
    CONTROLTYPEID type = 0;
    BSTR name = nullptr;
    // The two properties are read independently, so an element that fails to give one is still
    // described by the other. The element must not be null.
    const bool typed = SUCCEEDED(element->get_CurrentControlType(&type));
    const bool named = SUCCEEDED(element->get_CurrentName(&name));
    std::string described = typed ? controlTypeName(type) : std::string("(no control type)");
    described += named ? " \"" + utf8(name) + "\"" : std::string(" (no name)");
    // The BSTR is the caller's to free, and utf8() has already copied it. Freeing null does
    // nothing, so a failed read needs no branch.
    SysFreeString(name);
    return described;
}

HRESULT STDMETHODCALLTYPE FocusEvents::QueryInterface(REFIID riid, void **object)
{
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IUIAutomationFocusChangedEventHandler)) {
        *object = static_cast<IUIAutomationFocusChangedEventHandler *>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE FocusEvents::AddRef()
{
    return ULONG(InterlockedIncrement(&m_references));
}

// The client owns its one handler for the whole run; UI Automation's references only count.
ULONG STDMETHODCALLTYPE FocusEvents::Release()
{
    return ULONG(InterlockedDecrement(&m_references));
}

HRESULT STDMETHODCALLTYPE FocusEvents::HandleFocusChangedEvent(IUIAutomationElement *sender)
{
    // Described before the lock is taken, because the property reads call into UI Automation and
    // would otherwise keep count() and waitForMoveFrom() blocked. A null sender is recorded too.
    std::string event = sender ? describe(sender) : std::string("(no element)");
    std::lock_guard lock(m_mutex);
    m_events.push_back(std::move(event));
    m_arrived.notify_all();
    return S_OK;
}

// run() takes this number before each key press as a mark into m_events. The list only grows, so a
// mark stays valid.
std::size_t FocusEvents::count()
{
    std::lock_guard lock(m_mutex);
    return m_events.size();
}

bool FocusEvents::waitForMoveFrom(const std::string &left,
                                  std::size_t seen,
                                  std::chrono::milliseconds limit,
                                  std::string &reached)
{
    std::unique_lock lock(m_mutex);
    // The condition is tested before the first wait, so a move that came earlier is not missed,
    // and m_mutex is free while waiting. With seen 3, event 3 equal to left and event 4 different,
    // reached gets event 4. A timeout leaves reached unchanged.
    return m_arrived.wait_for(lock, limit, [&] {
        for (std::size_t e = seen; e < m_events.size(); ++e) {
            if (m_events[e] != left) {
                reached = m_events[e];
                return true;
            }
        }
        return false;
    });
}

std::vector<std::string> FocusEvents::events()
{
    // The copy is made under the lock, so the caller can walk it while new events arrive.
    std::lock_guard lock(m_mutex);
    return m_events;
}

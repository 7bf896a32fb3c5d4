// SPDX-License-Identifier: MIT
#pragma once

#include <uiautomation.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

/*!
    UI Automation's focus-changed events as a screen reader receives them: each as the element's
    control type and name ("ListItem \"FA21457 - 329.45 €\""), in the order they come.
*/
class FocusEvents : public IUIAutomationFocusChangedEventHandler
{
public:
    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IUIAutomationFocusChangedEventHandler
    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement *sender) override;

    //! How many events came so far.
    std::size_t count();
    /*!
        Waits until an event after the first \a seen tells of another element than \a left (the
        focus has moved); false when none did within \a limit. Returns that event in \a reached.
    */
    bool waitForMoveFrom(const std::string &left,
                         std::size_t seen,
                         std::chrono::milliseconds limit,
                         std::string &reached);
    std::vector<std::string> events();

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::string> m_events;
    LONG m_references = 1;
};

//! An element as "ControlType \"Name\"", its name in UTF-8.
std::string describe(IUIAutomationElement *element);

// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

/*!
    Gives each step of the client a time limit. The thread that runs the steps names each one
    before it starts it (begin()); another thread watches (waitForHang()) and, when a step
    outlasts its limit, says which one hung. A call into Wine that never returns then ends the
    test with a message instead of holding it.
*/
class TimeLimit
{
public:
    //! A new step, \a what, that must be over within \a limit.
    void begin(std::string what, std::chrono::milliseconds limit);
    //! The steps are over: no limit holds any more.
    void end();
    /*!
        Returns once a step outlasts its limit, with \a hung set to that step and its limit.
        After end(), it never returns: the watching thread waits until the process ends.
    */
    void waitForHang(std::string &hung);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_step = "starting";
    std::chrono::milliseconds m_limit{0};
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
    bool m_ended = false;
};

// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

/*!
    Gives each step of the client a time limit. The steps run on a worker thread, which names
    each one before it starts it (begin()); the main thread watches (watch()) and, when a step
    outlasts its limit, says which one hung. A call into Wine that never returns then ends the
    test with a message instead of holding it.
*/
class TimeLimit
{
public:
    //! A new step, \a what, that must be over within \a limit.
    void begin(std::string what, std::chrono::milliseconds limit);
    //! The worker is done, with \a status as the client's exit status.
    void end(int status);
    /*!
        Waits for the worker's end and returns its status; returns -1 once a step outlasts its
        limit, with \a hung set to that step and its limit.
    */
    int watch(std::string &hung);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_step = "starting";
    std::chrono::milliseconds m_limit{0};
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
    bool m_ended = false;
    int m_status = 0;
};

// SPDX-License-Identifier: MIT
#include "TimeLimit.h"

// One mutex guards the step, its limit and its deadline; begin() and end() change them and wake
// the watcher, which then waits by the new state.
void TimeLimit::begin(std::string what, std::chrono::milliseconds limit)
{
    std::lock_guard lock(m_mutex);
    m_step = std::move(what);
    m_limit = limit;
    m_deadline = std::chrono::steady_clock::now() + limit;
    m_changed.notify_all();
}

void TimeLimit::end()
{
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

void TimeLimit::waitForHang(std::string &hung)
{
    std::unique_lock lock(m_mutex);
    // A timeout counts only if m_deadline, read again under the lock, has passed: begin() may have
    // moved it during the wait.
    for (;;) {
        if (m_ended) {
            m_changed.wait(lock);
        } else if (m_changed.wait_until(lock, m_deadline) == std::cv_status::timeout && !m_ended
                   && std::chrono::steady_clock::now() >= m_deadline) {
            hung = m_step + " (no answer within " + std::to_string(m_limit.count()) + " ms)";
            return;
        }
    }
}

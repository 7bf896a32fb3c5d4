// SPDX-License-Identifier: MIT
#pragma once

#include <exception>

/*!
    Where an error raised by a window's event handler goes. The windows know nothing of the
    application that runs them: the application installs itself here, and says whether a handler's
    error is caught and handed to it (while its event loop runs, which then goes on) or leaves the
    handler as it was raised (during start-up, which it ends). With nothing installed, errors
    leave the handler as raised.
*/
class HandlerErrors
{
public:
    //! True when a handler's error is to be caught and given to handle().
    virtual bool catchesErrors() const = 0;
    //! Takes an error a handler raised, once caught.
    virtual void handle(std::exception_ptr error) = 0;

    static void install(HandlerErrors *errors);
    static HandlerErrors *installed();

protected:
    HandlerErrors() = default;
    ~HandlerErrors() = default;
    HandlerErrors(const HandlerErrors &) = delete;
    HandlerErrors &operator=(const HandlerErrors &) = delete;
};

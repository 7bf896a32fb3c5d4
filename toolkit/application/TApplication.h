// SPDX-License-Identifier: MIT
#pragma once

#include "HandlerErrors.h"
#include "TForm.h"

#include <atomic>
#include <memory>
#include <vector>

class QApplication;

/*!
    The program's entry, which the program defines. The toolkit's main() runs it once the
    application object is ready, and takes the application's windows and widgets down after it
    returns; the process then ends with what Run() returned (0 when it never ran).
*/
void ProgramMain();

/*!
    The program's application object: starts the widgets, creates the windows it owns, and runs
    the event loop until the main window is closed.
*/
class TApplication final : private HandlerErrors
{
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    /*!
        Starts the widgets with the program's command line, which Qt reads its own options from.
        Does nothing when an application exists already.
    */
    void Initialize();

    /*!
        Constructs a window of class T (see TForm::construct) and keeps it until the end of the
        run. The first window created becomes the main window; its native window is created at
        once, still hidden.
    */
    template<typename T>
    void CreateForm(T *&reference)
    {
        beginForm(T::staticMetaObject);
        adopt(TForm::construct(reference));
    }

    /*!
        Shows the main window and handles events until it is closed, and returns what the event
        loop returned: 0 when the main window was closed, or the code QCoreApplication::exit()
        was given. That is also the program's exit status.
    */
    int Run();

    TForm *MainForm() const { return m_mainForm; }
    //! True while Run() handles events.
    bool Running() const { return m_running; }
    //! The exit status the program ends with when its entry returns: what Run() returned.
    int ExitCode() const { return m_exitCode; }

    /*!
        The span of a program's run, held by the toolkit's main() around the program's entry:
        the command line for Initialize() from its start, the windows and widgets taken down at
        its end.
    */
    class Lifetime
    {
    public:
        Lifetime(int &argc, char **argv);
        ~Lifetime();
        Lifetime(const Lifetime &) = delete;
        Lifetime &operator=(const Lifetime &) = delete;
    };

private:
    // The handlers' errors while the loop runs are reported, and the loop goes on.
    bool catchesErrors() const override { return m_running; }
    void handle(std::exception_ptr error) override;

    void beginForm(const QMetaObject &formClass);
    void adopt(std::unique_ptr<TForm> form);
    //! Deletes the windows, then the widgets they were made with.
    void finish();
    //! Ends the process with a report when the main window's native window is destroyed by
    //! another program.
    void endOnWindowLost();

    int *m_argc = nullptr;
    char **m_argv = nullptr;
    std::unique_ptr<QApplication> m_widgets;
    std::vector<std::unique_ptr<TForm>> m_forms;
    TForm *m_mainForm = nullptr;
    // Read by exit() and by Qt's messages, which any thread may write.
    std::atomic<bool> m_running = false;
    int m_exitCode = 0;
};

//! The program's one application object.
extern TApplication Application;

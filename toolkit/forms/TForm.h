// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <memory>
#include <type_traits>

/*!
    When true, constructing a window whose class has no embedded description fails with
    EResNotFound. When false (the default) the window is built empty and a line goes to the
    debug log.
*/
extern bool RequireDerivedFormResource;

/*!
    The base of every window. A derived class declares its controls as QObject-pointer
    properties and its event handlers as slots taking a `QObject *Sender`; its layout lives in a
    window description that construct() reads, binding controls and handlers by name.
*/
class TForm : public QWidget
{
    Q_OBJECT
    //! The window's place on the screen. A description keeps it in these two properties, where
    //! Qt Designer keeps and shows it; Designer keeps no position for a form's geometry.
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int Top READ Top WRITE setTop)

public:
    explicit TForm(QWidget *parent = nullptr);

    int Left() const { return x(); }
    void setLeft(int left) { move(left, y()); }
    int Top() const { return y(); }
    void setTop(int top) { move(x(), top); }

    /*!
        Constructs a window of class T: stores it in \a reference first, so that code run while
        the description loads already reaches it, then loads the description and raises the
        window's create event. On failure \a reference is reset to null and the error raised.
    */
    template<typename T>
    static std::unique_ptr<T> construct(T *&reference)
    {
        static_assert(std::is_base_of_v<TForm, T>, "a window class derives from TForm");
        auto form = std::make_unique<T>();
        reference = form.get();
        // Reset by unwinding, not by catching and rethrowing: an error that nothing catches must
        // reach the terminate handler as it was raised (MinGW's unwinder aborts on a rethrow).
        struct ResetOnError
        {
            T *&reference;
            bool constructed = false;
            ~ResetOnError()
            {
                if (!constructed)
                    reference = nullptr;
            }
        } guard{reference};
        form->initializeFromDescription();
        guard.constructed = true;
        return form;
    }

signals:
    //! The window's create event: raised once, after its description has been loaded.
    void Create();
    //! The window has been closed by the user or the program.
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void initializeFromDescription();
};

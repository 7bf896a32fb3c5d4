// SPDX-License-Identifier: MIT
// The payment entry window under input from a person, however odd: thousands of seeded random
// keys, texts, clicks, drags, wheel turns, resizes, calendar and list drop-downs; then hostile
// texts typed, pasted and composed into each field. The window goes on, warns of nothing, and
// keeps its sample lines and its layout.
#include "Brisquel_Unit.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QXmlStreamReader>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

// Each control's place and size in the window description, by name.
QHash<QString, QRect> describedGeometry()
{
    QFile file(u":/source/TFORM1.ui"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QRect> places;
    QXmlStreamReader xml(&file);
    QStringList widgets;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == "widget"_L1) {
            widgets.append(xml.attributes().value("name"_L1).toString());
        } else if (xml.isEndElement() && xml.name() == "widget"_L1) {
            widgets.removeLast();
        } else if (xml.isStartElement() && xml.name() == "property"_L1
                   && xml.attributes().value("name"_L1) == "geometry"_L1
                   && !places.contains(widgets.last())) {
            QRect rect;
            while (!(xml.isEndElement() && xml.name() == "rect"_L1) && !xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement())
                    continue;
                const auto name = xml.name().toString();
                if (name == "x"_L1)
                    rect.moveLeft(xml.readElementText().toInt());
                else if (name == "y"_L1)
                    rect.moveTop(xml.readElementText().toInt());
                else if (name == "width"_L1)
                    rect.setWidth(xml.readElementText().toInt());
                else if (name == "height"_L1)
                    rect.setHeight(xml.readElementText().toInt());
            }
            places.insert(widgets.last(), rect);
        }
    }
    return places;
}

void keyClick(QWindow *window, int key, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    // The press may destroy the window, for example by closing a drop-down. The guarded pointer
    // then turns null and the release is left out.
    const QPointer<QWindow> target(window);
    qt_handleKeyEvent(target, QEvent::KeyPress, key, modifiers, text);
    if (target)
        qt_handleKeyEvent(target, QEvent::KeyRelease, key, modifiers, text);
}

// Types \a text one character (or surrogate pair) at a time, as a keyboard would send it.
void typeText(QWindow *window, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate counts as a pair only with a low one right after it. "💶" is sent as one
        // text of two code units and i advances by two in all, while a lone surrogate is sent by
        // itself.
        const bool pair
            = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString typed = text.mid(i, pair ? 2 : 1);
        // Only the first code unit decides the key: "a" (0x61) gets key 0x41, and a space or "é"
        // gets key 0 and is carried by the text alone.
        const char16_t c = typed[0].unicode();
        // Printable ASCII has key codes of its own (upper case for letters); others have none.
        const int key = c > 0x20 && c < 0x7f ? QChar(c).toUpper().unicode() : 0;
        keyClick(window, key, Qt::NoModifier, typed);
        i += pair ? 1 : 0;
    }
}

void compose(const QString &text)
{
    // Commits the text with no preedit before it, straight to the focus object and past all key
    // handling. Without a focus object nothing is sent.
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text);
    if (QObject *focus = QGuiApplication::focusObject())
        QCoreApplication::sendEvent(focus, &event);
}

/*
    Drives the window with random input from a seeded generator. Each step is run from a
    zero timer, so that input goes on inside the event loops that controls run of their own
    (a menu's exec(), a drag) as a person's input would.
*/
class InputFuzzer : public QObject
{
public:
    // The window is held by reference and must outlive the fuzzer. The events are counted in calls
    // of act(), not in single Qt events: a drag counts as one.
    InputFuzzer(TForm1 &window, quint32 seed, int events)
        : m_window(window)
        , m_random(seed)
        , m_remaining(events)
    {}

    void run()
    {
        // The steps run inside this local loop until one of them finds no events left and quits
        // it. m_loop is reset afterwards because it points to a local object.
        QEventLoop loop;
        m_loop = &loop;
        QTimer::singleShot(0, this, &InputFuzzer::step);
        loop.exec();
        m_loop = nullptr;
        // Actions that were waiting in a nested event loop resume after the last step has tidied
        // up and may press or open something again, hence a second round.
        settle();
    }

    int sent() const { return m_sent; }
    //! What the last steps did, oldest first: enough to see what led to a failure.
    QString recent() const
    {
        QStringList lines(m_recent.cbegin(), m_recent.cend());
        return lines.join(u'\n');
    }

private:
    void step()
    {
        // Returning without a new timer ends the chain. Closing the drop-downs first lets event
        // loops nested inside run()'s loop return, so that the quit can take effect.
        if (m_remaining <= 0) {
            settle();
            if (m_loop)
                m_loop->quit();
            return;
        }
        // The next step is due even if one below opens an event loop of its own.
        QTimer::singleShot(0, this, &InputFuzzer::step);
        // Up to four actions per timer shot. The event loop gets its turn between the batches, so
        // that timers, repaints and posted events are handled too.
        for (int i = 0; i < 4 && m_remaining > 0; ++i, --m_remaining, ++m_sent)
            act();
    }

    // Gives 0 to n - 1, so n has to be positive; callers with a size that may be zero raise it to
    // 1 first.
    int below(int n) { return int(m_random.bounded(quint32(n))); }
    bool chance(int percent) { return below(100) < percent; }

    // Called before the action is carried out, so the action that causes a failure is already on
    // the list. The text is inserted last, so percent signs in it are not taken for place markers.
    void note(const QString &what)
    {
        m_recent.push_back(u"%1: %2"_s.arg(m_sent).arg(what));
        if (m_recent.size() > 40)
            m_recent.pop_front();
    }

    Qt::KeyboardModifiers modifiers()
    {
        // Repeated entries are weights: three of the ten choices are no modifier at all.
        static constexpr Qt::KeyboardModifiers choices[] = {
            Qt::NoModifier,
            Qt::NoModifier,
            Qt::NoModifier,
            Qt::ShiftModifier,
            Qt::ControlModifier,
            Qt::AltModifier,
            Qt::ControlModifier | Qt::ShiftModifier,
            Qt::MetaModifier,
            Qt::KeypadModifier,
            Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier,
        };
        return choices[below(int(std::size(choices)))];
    }

    QString randomText()
    {
        // Ranges of code units: ASCII, Latin-1, Arabic, Hebrew, combining marks, bidi and other
        // format characters, control characters, CJK, separators, surrogates on their own.
        static constexpr std::pair<char16_t, char16_t> ranges[] = {
            {0x20, 0x7e},
            {0xa0, 0xff},
            {0x600, 0x6ff},
            {0x5d0, 0x5ea},
            {0x300, 0x36f},
            {0x200b, 0x200f},
            {0x202a, 0x202e},
            {0x2066, 0x2069},
            {0x0, 0x1f},
            {0x7f, 0x9f},
            {0x4e00, 0x4e80},
            {0x2028, 0x2029},
            {0xd800, 0xdfff},
            {0xfff0, 0xffff},
        };
        // Sequences of several code units that picking single units from the ranges would hardly
        // ever produce.
        static const QString emoji[]
            = {u"💶"_s, u"👩🏽‍💻"_s, u"🏳️‍🌈"_s, u"🇫🇷"_s, u"\u0301\u0302\u0303"_s};
        QString text;
        for (int n = 1 + below(8); n > 0; --n) {
            if (chance(15)) {
                text += emoji[below(int(std::size(emoji)))];
                continue;
            }
            // Both ends of a range belong to it, hence the + 1: for 0x5d0 to 0x5ea, below(27)
            // gives 0 to 26. The sum is an int and is narrowed back to one code unit.
            const auto [first, last] = ranges[below(int(std::size(ranges)))];
            text += QChar(char16_t(first + below(last - first + 1)));
        }
        return text;
    }

    // A widget a person could aim at: a control, or a drop-down that is open.
    QWidget *randomTarget()
    {
        // findChildren() leaves out the window itself, which is used only if nothing else is
        // visible. A drop-down that is also a descendant of the window is listed twice and so
        // picked more often.
        QWidgetList targets;
        for (QWidget *widget : m_window.findChildren<QWidget *>()) {
            if (widget->isVisible())
                targets.append(widget);
        }
        if (QWidget *popup = QApplication::activePopupWidget()) {
            targets.append(popup);
            for (QWidget *widget : popup->findChildren<QWidget *>()) {
                if (widget->isVisible())
                    targets.append(widget);
            }
        }
        return targets.isEmpty() ? &m_window : targets[below(int(targets.size()))];
    }

    QPoint randomPoint()
    {
        // Seven points in ten fall inside a visible widget. The rest are spread over the window
        // and a margin of 40 pixels around it, so some miss the window altogether.
        if (chance(70)) {
            QWidget *target = randomTarget();
            return target->mapToGlobal(
                QPoint(below(qMax(1, target->width())), below(qMax(1, target->height()))));
        }
        const QRect frame = m_window.geometry().adjusted(-40, -40, 40, 40);
        return frame.topLeft() + QPoint(below(frame.width()), below(frame.height()));
    }

    // The window under \a global, or the one that holds the mouse while a drop-down is open.
    QWindow *windowAt(QPoint global)
    {
        // The order matters: an open drop-down takes the event even if the point lies outside it.
        // The main window is the last resort, for points over no window of the program.
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->window()->windowHandle();
        if (QWindow *window = QGuiApplication::topLevelAt(global))
            return window;
        return m_window.windowHandle();
    }

    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint global, Qt::KeyboardModifiers mods)
    {
        // The held buttons are updated before the event is sent, so a press reports its own button
        // as down and a release no longer does. This happens even when there is no window to send
        // to, so the state stays in step with the calls.
        if (type == QEvent::MouseButtonPress)
            m_buttons |= button;
        else if (type == QEvent::MouseButtonRelease)
            m_buttons &= ~button;
        const QPointer<QWindow> window(windowAt(global));
        if (!window)
            return;
        qt_handleMouseEvent(
            window, window->mapFromGlobal(global), global, m_buttons, button, type, mods, m_time);
    }

    Qt::MouseButton button()
    {
        static constexpr Qt::MouseButton buttons[]
            = {Qt::LeftButton, Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        return buttons[below(int(std::size(buttons)))];
    }

    QWindow *keyWindow()
    {
        // Without a focus window, for example just after a drop-down has closed, keys go to the
        // main window.
        QWindow *focus = QGuiApplication::focusWindow();
        return focus ? focus : m_window.windowHandle();
    }

    void act()
    {
        static constexpr int keys[] = {
            Qt::Key_A,       Qt::Key_C,      Qt::Key_V,        Qt::Key_X,         Qt::Key_Z,
            Qt::Key_Y,       Qt::Key_E,      Qt::Key_0,        Qt::Key_3,         Qt::Key_9,
            Qt::Key_Slash,   Qt::Key_Comma,  Qt::Key_Period,   Qt::Key_Minus,     Qt::Key_Space,
            Qt::Key_Return,  Qt::Key_Enter,  Qt::Key_Escape,   Qt::Key_Tab,       Qt::Key_Backtab,
            Qt::Key_Left,    Qt::Key_Right,  Qt::Key_Up,       Qt::Key_Down,      Qt::Key_Home,
            Qt::Key_End,     Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Backspace, Qt::Key_Delete,
            Qt::Key_Insert,  Qt::Key_F1,     Qt::Key_F2,       Qt::Key_F4,        Qt::Key_F10,
            Qt::Key_Menu,    Qt::Key_Clear,  Qt::Key_Undo,     Qt::Key_Copy,      Qt::Key_Paste,
            Qt::Key_unknown,
        };
        // The simulated clock moves on by 1 to 200 ms in three cases out of ten and by 1 to 2000
        // ms otherwise, so that successive clicks fall both inside and outside the double-click
        // interval.
        m_time += 1 + below(chance(30) ? 200 : 2000);
        // The bounds below are cumulative percentages: 34 keys, 8 texts, 16 clicks, 5 double
        // clicks, 7 wheel turns, 8 drags, 4 moves, 4 resizes, 7 calendar and 7 list actions. A
        // changed bound changes what a given seed replays.
        const int kind = below(100);
        if (kind < 34) {
            const int key = keys[below(int(std::size(keys)))];
            const Qt::KeyboardModifiers mods = modifiers();
            QString text;
            // Key codes in the ASCII range double as the character: Key_A gives "a", or "A" with
            // Shift. With Ctrl or Meta the text stays empty, as for a shortcut.
            if (key >= 0x20 && key < 0x7f && !(mods & (Qt::ControlModifier | Qt::MetaModifier)))
                text = mods & Qt::ShiftModifier ? QString(QChar(key))
                                                : QString(QChar(key)).toLower();
            note(u"key %1 modifiers %2"_s.arg(key, 0, 16).arg(mods.toInt(), 0, 16));
            keyClick(keyWindow(), key, mods, text);
        } else if (kind < 42) {
            const QString text = randomText();
            // Percent-encoding keeps control, bidi and combining characters from garbling the log.
            // Lone surrogates have no UTF-8 form, so the log does not show their exact value.
            note(u"text %1"_s.arg(QString::fromLatin1(text.toUtf8().toPercentEncoding())));
            // The same text arrives either as one key event carrying several characters or as an
            // input method's commit, two different paths into a field.
            if (chance(50))
                keyClick(keyWindow(), 0, Qt::NoModifier, text);
            else
                compose(text);
        } else if (kind < 58) {
            const QPoint at = randomPoint();
            const Qt::MouseButton which = button();
            const Qt::KeyboardModifiers mods = chance(80) ? Qt::NoModifier : modifiers();
            note(u"click %1 at %2,%3"_s.arg(which).arg(at.x()).arg(at.y()));
            mouse(QEvent::MouseButtonPress, which, at, mods);
            mouse(QEvent::MouseButtonRelease, which, at, mods);
        } else if (kind < 63) {
            const QPoint at = randomPoint();
            note(u"double click at %1,%2"_s.arg(at.x()).arg(at.y()));
            // No double-click event is sent as such: Qt derives it from two presses at the same
            // point that are only 20 ms apart.
            for (int i = 0; i < 2; ++i) {
                mouse(QEvent::MouseButtonPress, Qt::LeftButton, at, Qt::NoModifier);
                mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at, Qt::NoModifier);
                m_time += 20;
            }
        } else if (kind < 70) {
            const QPoint at = randomPoint();
            QWindow *window = windowAt(at);
            // Vertical turns are -240 to 240 in steps of 120, one notch of an ordinary wheel. One
            // event in five also has a sideways part of -120 to 120, which need not be whole
            // notches.
            const QPoint delta(chance(20) ? below(241) - 120 : 0, (below(5) - 2) * 120);
            note(u"wheel %1,%2 at %3,%4"_s.arg(delta.x()).arg(delta.y()).arg(at.x()).arg(at.y()));
            QWheelEvent wheel(window->mapFromGlobal(QPointF(at)),
                              QPointF(at),
                              QPoint(),
                              delta,
                              m_buttons,
                              chance(80) ? Qt::NoModifier : modifiers(),
                              Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(window, &wheel);
        } else if (kind < 78) {
            QPoint at = randomPoint();
            const Qt::MouseButton which = button();
            note(u"drag %1 from %2,%3"_s.arg(which).arg(at.x()).arg(at.y()));
            mouse(QEvent::MouseButtonPress, which, at, Qt::NoModifier);
            // One to five moves of up to 80 pixels each way, so a drag can leave the widget and
            // the window. The release comes at the last point reached, with the button that was
            // pressed.
            for (int moves = 1 + below(5); moves > 0; --moves) {
                at += QPoint(below(161) - 80, below(161) - 80);
                m_time += 10;
                mouse(QEvent::MouseMove, Qt::NoButton, at, Qt::NoModifier);
            }
            mouse(QEvent::MouseButtonRelease, which, at, Qt::NoModifier);
        } else if (kind < 82) {
            const QPoint at = randomPoint();
            note(u"move to %1,%2"_s.arg(at.x()).arg(at.y()));
            mouse(QEvent::MouseMove, Qt::NoButton, at, Qt::NoModifier);
        } else if (kind < 86) {
            // A third each: 0 to 11 pixels a side, 1500 to 2999, and 100 to 899. Zero is included
            // on purpose of the range, so the layout has to cope with an empty window.
            const int sort = below(3);
            const QSize size = sort == 0   ? QSize(below(12), below(12))
                               : sort == 1 ? QSize(1500 + below(1500), 1500 + below(1500))
                                           : QSize(100 + below(800), 100 + below(800));
            note(u"resize to %1x%2"_s.arg(size.width()).arg(size.height()));
            m_window.resize(size);
        } else if (kind < 93) {
            note(u"calendar"_s);
            TDateEdit *field = m_window.DateEdit1;
            // Cases 2 and 3 share the default, so closing is as likely as both ways of opening
            // together. The popup may not exist yet, hence the null check.
            switch (below(4)) {
            case 0:
                field->openCalendar();
                break;
            case 1:
                field->button()->click();
                break;
            default:
                if (TCalendarPopup *popup = field->calendarPopup())
                    popup->close();
            }
        } else {
            note(u"payment method list"_s);
            TComboBox *combo = m_window.ComboBox1;
            // Opens and closes the list both by direct calls and by keys. The keys go to whatever
            // window has the focus, which need not be the combo box's.
            switch (below(4)) {
            case 0:
                combo->showPopup();
                break;
            case 1:
                combo->hidePopup();
                break;
            case 2:
                keyClick(keyWindow(), Qt::Key_F4, Qt::NoModifier);
                break;
            default:
                keyClick(keyWindow(), Qt::Key_Down, Qt::AltModifier);
            }
        }
    }

    // Lets go of the mouse and closes whatever drop-down is still open.
    void settle()
    {
        // mouse() clears each button from m_buttons as it is released, so nothing is held when
        // this returns. A button left down would affect later events.
        for (const Qt::MouseButton held : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            if (m_buttons & held)
                mouse(QEvent::MouseButtonRelease, held, QCursor::pos(), Qt::NoModifier);
        }
        // Closing one drop-down can bring back another beneath it, hence the loop. The limit of
        // ten keeps one that refuses to close from hanging the test.
        for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i)
            QApplication::activePopupWidget()->close();
        m_window.ComboBox1->hidePopup();
    }

    TForm1 &m_window;
    // All choices come from this one generator, so adding, removing or reordering a draw changes
    // everything that follows it for the same seed.
    QRandomGenerator m_random;
    int m_remaining;
    int m_sent = 0;
    int m_time = 0;
    Qt::MouseButtons m_buttons;
    QEventLoop *m_loop = nullptr;
    std::deque<QString> m_recent;
};

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every row gets
// a fresh window along with newly recorded places and lines. The described geometry is read once
// and shared.
class WindowInputTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void randomInput();
    void hostileText_data();
    void hostileText();

private:
    void verifyIntact(const QString &context);
    QWidget *field(const QString &name) const;
    QString fieldText(const QString &name) const;

    std::unique_ptr<TForm1> m_window;
    QHash<QString, QRect> m_described;
    QHash<QWidget *, QRect> m_places;
    QList<QStringList> m_lines;
};

void WindowInputTest::initTestCase()
{
    RequireDerivedFormResource = true;
    m_described = describedGeometry();
    // With an empty hash verifyIntact() would skip each comparison with the description and still
    // pass.
    QVERIFY(!m_described.isEmpty());
}

void WindowInputTest::init()
{
    // Qt warns when it is misused; none of its warnings may show up, but for the offscreen
    // platform's notes on what it cannot do (grab the keyboard or mouse, raise a window).
    QTest::failOnWarning(QRegularExpression(u"^(?!This plugin does not support )"_s));
    m_window = TForm::construct(Form1);
    m_window->show();
    m_window->activateWindow();
    // Keys and focus depend on an active window, so input must not start earlier.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    // Only children of the window and of Panel1 are recorded; the inner parts of controls, such as
    // a combo box's editor, may move freely. The keys are raw pointers, so entries for the
    // previous window are dropped first.
    m_places.clear();
    for (QWidget *control : m_window->findChildren<QWidget *>()) {
        if (control->parentWidget() == m_window.get()
            || control->parentWidget() == m_window->Panel1)
            m_places.insert(control, control->geometry());
    }
    m_lines.clear();
    for (TListBox *list : {m_window->ListBox1, m_window->ListBox2, m_window->ListBox3}) {
        QStringList lines;
        for (int i = 0; i < list->Items.Count(); ++i)
            lines.append(list->Items[i]);
        // Empty lists would make the later comparison meaningless.
        QVERIFY(!lines.isEmpty());
        m_lines.append(lines);
    }
    // Compares the untouched window with its description, so that a mismatch here is not blamed on
    // the input.
    verifyIntact(u"at start"_s);
}

void WindowInputTest::cleanup()
{
    m_window.reset();
}

// The sample lines in order, each control where the description puts it (a caption takes the
// size of its text), and each control where it was at the start.
void WindowInputTest::verifyIntact(const QString &context)
{
    // A failing check returns from this function but not from its caller, so callers make it their
    // last statement.
    const QList<TListBox *> lists{m_window->ListBox1, m_window->ListBox2, m_window->ListBox3};
    for (qsizetype i = 0; i < lists.size(); ++i) {
        QStringList lines;
        for (int line = 0; line < lists[i]->Items.Count(); ++line)
            lines.append(lists[i]->Items[line]);
        QVERIFY2(lines == m_lines[i],
                 qPrintable(u"%1: %2 holds %3"_s.arg(
                     context, lists[i]->objectName(), lines.join(u" | "_s))));
    }
    for (auto it = m_places.cbegin(); it != m_places.cend(); ++it) {
        QWidget *control = it.key();
        const QString name = control->objectName();
        QVERIFY2(control->geometry() == it.value(),
                 qPrintable(u"%1: %2 (%3) moved"_s.arg(
                     context, name, QString::fromLatin1(control->metaObject()->className()))));
        // Controls that the description does not name are held only to their place at the start.
        if (!m_described.contains(name))
            continue;
        const QRect described = m_described.value(name);
        QCOMPARE(control->pos(), described.topLeft());
        if (!qobject_cast<TLabel *>(control))
            QCOMPARE(control->size(), described.size());
    }
}

void WindowInputTest::randomInput()
{
    // The value is read as a decimal number; text that is not one gives seed 0, not the default.
    const quint32 seed = qEnvironmentVariableIsSet("BRISQUEL_FUZZ_SEED")
                             ? quint32(qEnvironmentVariable("BRISQUEL_FUZZ_SEED").toULong())
                             : 20140707u;
    const int events = qEnvironmentVariableIsSet("BRISQUEL_FUZZ_EVENTS")
                           ? qEnvironmentVariableIntValue("BRISQUEL_FUZZ_EVENTS")
                           : 20000;
    // Printed before the input starts, so the seed is known even if the run crashes.
    qInfo("Random input from seed %u; BRISQUEL_FUZZ_SEED=%u replays it.", seed, seed);
    // The random resizes leave the window at any size, so the original one is restored, and
    // pending events are processed, before the layout is compared.
    const QSize size = m_window->size();

    InputFuzzer fuzzer(*m_window, seed, events);
    fuzzer.run();
    m_window->resize(size);
    QCoreApplication::processEvents();

    // Both %2 markers are filled by the one seed argument. The recent steps go in last because
    // their percent-encoded texts hold sequences such as %20, which a further arg() would take for
    // markers.
    const QString context = u"after %1 random events from seed %2 (BRISQUEL_FUZZ_SEED=%2 "
                            "replays them); the last ones:\n%3\n"_s.arg(fuzzer.sent())
                                .arg(seed)
                                .arg(fuzzer.recent());
    QVERIFY2(fuzzer.sent() == events, qPrintable(context));
    QVERIFY2(m_window->isVisible(), qPrintable(context));
    verifyIntact(context);
}

QWidget *WindowInputTest::field(const QString &name) const
{
    // The combo box is edited through an inner line edit; the other fields are found as line edits
    // by name. An unknown name gives null, which fieldText() does not check for.
    if (name == "ComboBox1"_L1)
        return m_window->ComboBox1->lineEdit();
    return m_window->findChild<QLineEdit *>(name);
}

QString WindowInputTest::fieldText(const QString &name) const
{
    return static_cast<QLineEdit *>(field(name))->text();
}

void WindowInputTest::hostileText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("how"); // typed, pasted or composed (an input method's commit)
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // the field's text afterwards

    QString megabyte;
    megabyte.reserve(1 << 20);
    // The phrase has 19 characters, so the loop overshoots: 55,188 whole copies make 1,048,572
    // code units, and truncating leaves "Paie" at the end.
    while (megabyte.size() < (1 << 20))
        megabyte += u"Paiement 1234,56 € "_s;
    megabyte.truncate(1 << 20);

    struct Sample
    {
        const char *name;
        QString text;
        QString typed; // what typing leaves, where it differs; empty: no keyboard types it
    };
    const QList<Sample> samples{
        {"right-to-left", u"مرحبا ٣٢٫٥٠ שלום"_s, {}},
        {"mixed direction",
         u"Paiement \u202Eabc\u202C 12,50 € \u2067אבג\u2069 \u200Fمبلغ\u200E 7"_s,
         {}},
        {"emoji", u"💶💳 👩🏽‍💻 🏳️‍🌈 🇫🇷 ❤️"_s, {}},
        {"combining characters", u"e"_s + QString(200, QChar(0x301)) + u"Z̴̡̛̗̀́̂̃ ñ"_s, {}},
        // Control characters come from a paste or an input method, not from typing.
        {"control characters and NUL", u"a\0b\x01c\td\ne\x1b[31mf\x7f\u0085g\u2028h"_s, u""_s},
        // Typing drops the characters that are not text.
        {"lone surrogates and non-characters",
         u"x\xd800y\xdfffz\xfffe\xffff\xfeff"_s,
         u"xyz\xfeff"_s},
    };
    const QStringList invalidDates{u"31/02/2024"_s,
                                   u"29/02/2023"_s,
                                   u"00/00/0000"_s,
                                   u"32/13/99999"_s,
                                   u"2024-13-45"_s,
                                   u"-1/-1/-1"_s,
                                   u"１２/０３/２０２４"_s,
                                   u"31/12/-9999"_s};

    // Each field gets 2 large rows and 17 sample rows, that is 6 samples in 3 ways less the one
    // that cannot be typed. With the 8 dates below that makes 65 rows. The large text is not
    // typed, as it would take over a million key clicks.
    for (const QString &field : {u"DateEdit1"_s, u"Edit1"_s, u"ComboBox1"_s}) {
        for (const QString &how : {u"pasted"_s, u"composed"_s}) {
            QTest::addRow("%s, 1 MiB, %s", qPrintable(field), qPrintable(how))
                << field << how << megabyte << megabyte;
        }
        for (const Sample &sample : samples) {
            for (const QString &how : {u"typed"_s, u"pasted"_s, u"composed"_s}) {
                const bool typed = how == "typed"_L1;
                // Null and empty differ here: a null typed means that typing leaves the whole
                // text, while an empty one that is not null leaves out the typed row.
                if (typed && sample.typed.isEmpty() && !sample.typed.isNull())
                    continue;
                const QString shown = typed && !sample.typed.isNull() ? sample.typed : sample.text;
                QTest::addRow("%s, %s, %s", qPrintable(field), sample.name, qPrintable(how))
                    << field << how << sample.text << shown;
            }
        }
    }
    for (const QString &date : invalidDates) {
        QTest::addRow("DateEdit1, invalid date %s, typed", qPrintable(date))
            << u"DateEdit1"_s << u"typed"_s << date << date;
    }
}

void WindowInputTest::hostileText()
{
    QFETCH(QString, field);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, shown);

    QWindow *window = m_window->windowHandle();
    // The other two fields' texts are kept to show at the end that no input strayed into them.
    QHash<QString, QString> others;
    for (const QString &other : {u"DateEdit1"_s, u"Edit1"_s, u"ComboBox1"_s}) {
        if (other != field)
            others.insert(other, fieldText(other));
    }
    const QString before = fieldText(field);
    // Confirming a text with Return must not add it to the list of choices.
    const int choices = m_window->ComboBox1->count();

    // The fetched variable field hides the method of the same name, hence this->.
    this->field(field)->setFocus(Qt::TabFocusReason);
    keyClick(window, Qt::Key_A, Qt::ControlModifier); // typing replaces what is selected
    if (how == "typed"_L1) {
        typeText(window, text);
    } else if (how == "pasted"_L1) {
        QGuiApplication::clipboard()->setText(text);
        keyClick(window, Qt::Key_V, Qt::ControlModifier);
    } else {
        compose(text);
    }
    // The first 200 code units are compared in encoded form to give a readable failure message.
    // Lone surrogates are not told apart in UTF-8, so the full comparison below is the one that
    // decides.
    QCOMPARE(
        fieldText(field).first(qMin(fieldText(field).size(), 200)).toUtf8().toPercentEncoding(),
        shown.first(qMin(shown.size(), 200)).toUtf8().toPercentEncoding());
    QCOMPARE(fieldText(field).size(), shown.size());
    QCOMPARE(fieldText(field), shown);

    // Moved through, drawn, confirmed: the text stays.
    keyClick(window, Qt::Key_End, Qt::NoModifier);
    // Shift+Home from the end selects the whole line, so the grab below also has to draw the text
    // as selected.
    keyClick(window, Qt::Key_Home, Qt::ShiftModifier);
    QVERIFY(!m_window->grab().isNull());
    keyClick(window, Qt::Key_Return, Qt::NoModifier);
    QCOMPARE(fieldText(field), shown);
    QCOMPARE(m_window->ComboBox1->count(), choices);

    if (field == "DateEdit1"_L1) {
        // Not a date: the calendar opens on today and closes leaving the text as it is.
        QVERIFY(!m_window->DateEdit1->Date().isValid());
        m_window->DateEdit1->button()->click();
        TCalendarPopup *calendar = m_window->DateEdit1->calendarPopup();
        QVERIFY(calendar && calendar->isVisible());
        QCOMPARE(calendar->calendar()->selectedDate(), QDate::currentDate());
        // Goes to the calendar's own window, not the main one. The closing may take a few turns of
        // the event loop, so the next line waits for it.
        keyClick(calendar->windowHandle(), Qt::Key_Escape, Qt::NoModifier);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(fieldText(field), shown);
    }
    if (field == "ComboBox1"_L1) {
        // The list holds no choices yet: it stays closed.
        m_window->ComboBox1->showPopup();
        m_window->ComboBox1->hidePopup();
        QCOMPARE(fieldText(field), shown);
    }
    // A paste over the selection has to count as one undo step: a single Ctrl+Z brings back the
    // text from before, and Ctrl+Shift+Z the pasted one. Focus is set again because the calendar
    // or list may have taken it.
    if (how == "pasted"_L1) {
        this->field(field)->setFocus(Qt::TabFocusReason);
        keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(fieldText(field), before);
        keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(fieldText(field), shown);
    }

    for (auto it = others.cbegin(); it != others.cend(); ++it)
        QCOMPARE(fieldText(it.key()), it.value());
    verifyIntact(QString::fromLatin1(QTest::currentDataTag()));
}

// Widgets and the clipboard need a full QApplication, so this test needs a platform plugin, if
// only the offscreen one.
QTEST_MAIN(WindowInputTest)
#include "WindowInputTest.moc"

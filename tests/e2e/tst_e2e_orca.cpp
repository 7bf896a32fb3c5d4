// SPDX-License-Identifier: MIT
// The built program heard through the Orca screen reader, as a user who cannot see the screen
// hears it: keys go in with xdotool, and what Orca says is read from its debug log. Run under
// with-xvfb.sh and with-orca.sh, which start Orca and everything it needs.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString brisquel = QStringLiteral(BRISQUEL_PATH);
constexpr int speechTimeoutMs = 30'000; // generous: the machine may be busy with other tests

// What the test expects Orca to say after a key: these utterances, in this order, each one
// within one of Orca's (Orca may say more in between, such as a selection it reports twice).
struct Step
{
    QString keys; // in xdotool's names; empty for what Orca says unprompted
    QStringList expected;
};

/*!
    Orca's debug log, followed while Orca writes it: what it speaks ("SPEECH OUTPUT" lines) and
    the keys it sees pressed, which divide what it speaks into the answers to each key.
*/
class OrcaLog
{
public:
    struct Entry
    {
        bool keyPress = false;
        QString text; // the key's name, or what Orca spoke
    };

    explicit OrcaLog(const QString &path)
        : m_file(path)
    {}

    //! Reads what Orca has written since the last call.
    void read()
    {
        if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly))
            return;
        m_pending += m_file.readAll();
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            parse(QString::fromUtf8(m_pending.left(end)));
            m_pending.remove(0, end + 1);
        }
    }

    const QList<Entry> &entries() const { return m_entries; }

    //! What Orca spoke from the first key pressed at or after \a from, or from \a from when
    //! \a afterKey is false.
    QStringList speechSince(qsizetype from, bool afterKey) const
    {
        QStringList speech;
        bool started = !afterKey;
        for (qsizetype i = from; i < m_entries.size(); ++i) {
            if (m_entries[i].keyPress)
                started = true;
            else if (started)
                speech.append(m_entries[i].text);
        }
        return speech;
    }

private:
    void parse(const QString &line)
    {
        // "12:00:00.000000 - SPEECH OUTPUT: 'Date text.'{'established': False}"
        static const QRegularExpression speech(u"SPEECH OUTPUT: '(.*)'\\s*[\\[{]"_s);
        // "vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT: 'Tab' (23) vvvvv"
        static const QRegularExpression key(
            u"^vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT: '(.*)' \\("_s);
        if (const auto match = speech.match(line); match.hasMatch())
            m_entries.append({false, match.captured(1)});
        else if (const auto match = key.match(line); match.hasMatch())
            m_entries.append({true, match.captured(1)});
    }

    QFile m_file;
    QByteArray m_pending;
    QList<Entry> m_entries;
};

// Whether \a expected are found, in order, each within one of \a spoken.
bool saysInOrder(const QStringList &spoken, const QStringList &expected)
{
    qsizetype next = 0;
    for (const QString &utterance : spoken) {
        if (next < expected.size() && utterance.contains(expected[next]))
            ++next;
    }
    return next == expected.size();
}

QString quoted(const QStringList &utterances)
{
    return u"\""_s + utterances.join(u"\" \""_s) + u"\""_s;
}

} // namespace

class tst_E2eOrca : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void speaksEachTabStopBothWays();
    void calendarFromTheKeyboard();

private:
    void run(const QList<Step> &steps);
    void startProgram();

    std::unique_ptr<OrcaLog> m_log;
    QProcess m_program;
};

void tst_E2eOrca::initTestCase()
{
    const QString logPath = qEnvironmentVariable("BRISQUEL_ORCA_LOG");
    QVERIFY2(!logPath.isEmpty(), "run under with-orca.sh");
    QVERIFY(QFileInfo(brisquel).isExecutable());
    m_log = std::make_unique<OrcaLog>(logPath);
    // Orca is ready once it has said that it is on.
    QVERIFY2(QTest::qWaitFor(
                 [this] {
                     m_log->read();
                     return !m_log->speechSince(0, false).isEmpty();
                 },
                 speechTimeoutMs),
             "Orca said nothing after starting; is speech-dispatcher running?");
}

void tst_E2eOrca::init()
{
    startProgram();
}

void tst_E2eOrca::cleanup()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.terminate();
        if (!m_program.waitForFinished(5'000)) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }
}

// Started as from a desktop where a screen reader runs: on the X server through Qt's xcb
// platform, whose accessibility bridge turns itself on because Orca is running.
void tst_E2eOrca::startProgram()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_QPA_PLATFORM"_s);
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(brisquel, {});
    QVERIFY2(m_program.waitForStarted(), qPrintable(m_program.errorString()));
}

// Presses each step's keys once Orca has said what the step before expects, and checks what
// Orca says in answer. Each step's transcript goes to the test's output.
void tst_E2eOrca::run(const QList<Step> &steps)
{
    m_log->read();
    for (const Step &step : steps) {
        const qsizetype from = m_log->entries().size();
        if (!step.keys.isEmpty()) {
            const int status
                = QProcess::execute(u"xdotool"_s, {u"key"_s, u"--clearmodifiers"_s, step.keys});
            QCOMPARE(status, 0);
        }
        QStringList spoken;
        const bool said = QTest::qWaitFor(
            [&] {
                m_log->read();
                spoken = m_log->speechSince(from, !step.keys.isEmpty());
                return saysInOrder(spoken, step.expected);
            },
            speechTimeoutMs);
        const QString key = step.keys.isEmpty() ? u"(window shown)"_s : step.keys;
        qInfo("%s: %s", qPrintable(key), qPrintable(quoted(spoken)));
        QVERIFY2(said,
                 qPrintable(u"after %1 Orca said %2, not %3"_s.arg(
                     key, quoted(spoken), quoted(step.expected))));
    }
}

// The eight stops: each with its label or caption, its role and its value; a list with its
// current line and the line's place in the list, as Orca is set to say it.
void tst_E2eOrca::speaksEachTabStopBothWays()
{
    const QList<QStringList> stops{
        {u"CLIENTS"_s, u"List with 6 items"_s, u"PHARMACIE DE LA PRAIRIE VERTE"_s, u"1 of 6"_s},
        {u"FACTURES"_s, u"List with 3 items"_s, u"FA21457 - 329.45 €"_s, u"1 of 3"_s},
        {u"PAIEMENTS"_s, u"List with 2 items"_s, u"Nouveau Paiement"_s, u"1 of 2"_s},
        {u"SYNCHRONISER push button"_s},
        {u"Date text"_s},
        {u"Montant text"_s, u"Edit1"_s},
        {u"Moyen de Paiement editable combo box"_s, u"ComboBox1"_s},
        {u"Ajouter Paiement push button"_s},
    };
    // The window opens in the first stop; Tab goes to the last, and Shift+Tab back.
    QList<Step> steps{{{}, QStringList{u"Form1 frame"_s} + stops.first()}};
    for (qsizetype i = 1; i < stops.size(); ++i)
        steps.append({u"Tab"_s, stops[i]});
    for (qsizetype i = stops.size() - 2; i >= 0; --i)
        steps.append({u"shift+Tab"_s, stops[i]});
    run(steps);
}

// Dates as the C locale the tests run in writes them: short in the field, in full in the
// calendar.
void tst_E2eOrca::calendarFromTheKeyboard()
{
    run({
        {{}, {u"Form1 frame"_s}},
        {u"Tab"_s, {u"FACTURES"_s}},
        {u"Tab"_s, {u"PAIEMENTS"_s}},
        {u"Tab"_s, {u"SYNCHRONISER"_s}},
        {u"Tab"_s, {u"Date text"_s}},
    });
    // A known day to open the calendar on, typed as the user would.
    QCOMPARE(QProcess::execute(u"xdotool"_s, {u"type"_s, u"15 Feb 2024"_s}), 0);
    run({
        {u"KP_Enter"_s, {u"Date"_s, u"15 Feb 2024"_s}}, // Orca's "where am I"
        {u"alt+Down"_s, {u"Calendar"_s, u"February 2024"_s, u"Thursday, 15 February 2024"_s}},
        {u"Right"_s, {u"Friday, 16 February 2024"_s}},
        {u"Page_Down"_s, {u"Saturday, 16 March 2024"_s}},
        {u"Return"_s, {u"Date text"_s, u"16 Mar 2024"_s}},
        {u"F4"_s, {u"Calendar"_s, u"March 2024"_s, u"Saturday, 16 March 2024"_s}},
        {u"Down"_s, {u"Saturday, 23 March 2024"_s}},
        {u"Escape"_s, {u"Date text"_s, u"16 Mar 2024"_s}},
    });
}

QTEST_GUILESS_MAIN(tst_E2eOrca)
#include "tst_e2e_orca.moc"

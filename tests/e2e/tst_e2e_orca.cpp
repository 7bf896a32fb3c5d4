// SPDX-License-Identifier: MIT
// The built program heard through the Orca screen reader, as a user who cannot see the screen
// hears it: keys go in with xdotool, and what Orca says is read from its debug log. Run under
// with-xvfb.sh and with-orca.sh, which start Orca and everything it needs.
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString brisquel = QStringLiteral(BRISQUEL_PATH);
constexpr int speechTimeoutMs = 30'000; // generous: the machine may be busy with other tests

// What Orca says, in the two languages the test runs in: the whole list of its utterances, in
// order, and nothing else.
struct Wording
{
    QStringList english;
    QStringList french;
};

// What Orca must say after a key: the same facts from every Orca, in the words of Orca 43, and
// in those of Orca 48 where it words them otherwise (it says a list's label, its role and its
// size in one sentence, a button "button", a panel without its role).
struct Step
{
    QString keys; // in xdotool's names; empty for what Orca says unprompted
    Wording orca43;
    std::optional<Wording> orca48 = std::nullopt;
    bool typed = false; // keys is a text, typed character by character
    // Orca 48 says a dialog's name and role twice when it presents the dialog twice between two
    // clearings of its generator's cache, every 2 s (generator.py keeps an empty list of text
    // that its dialog's speech then fills); the keys wait for a clearing, as a user who takes
    // more than an instant to open the dialog again.
    bool presentsDialog = false;
};

bool inFrench()
{
    return QLocale::system().language() == QLocale::French;
}

/*!
    The major version of the Orca that runs: "orca --version" prints "43.1" (Orca 43), "Orca
    version 48.1, AT-SPI2 version: 2.56.2" (Orca 48). 0 when it cannot be told.
*/
int orcaMajorVersion()
{
    QProcess orca;
    orca.start(u"orca"_s, {u"--version"_s});
    if (!orca.waitForFinished(20'000)) {
        orca.kill();
        orca.waitForFinished();
        return 0;
    }
    const QString version = QString::fromUtf8(orca.readAllStandardOutput()).trimmed();
    static const QRegularExpression major(u"(\\d+)\\.\\d+"_s);
    const QRegularExpressionMatch match = major.match(version);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

/*!
    Orca's debug log, followed while Orca writes it: what it speaks ("SPEECH OUTPUT" lines), the
    keys it sees pressed, which divide what it speaks into the answers to each key, and how far it
    has come with its work: each key press it has handled, and the events it has queued from
    applications against those it has handled. The lines are Orca's own (event_manager.py,
    input_event.py), alike in Orca 43 and 48 but for the end of an event's handling.
*/
class OrcaLog
{
public:
    enum class Kind { KeyPressed, KeyHandled, Speech, CaretMoved };
    struct Entry
    {
        Kind kind;
        QString text;   // the key's name, or what Orca spoke
        int offset = 0; // the caret's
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

    qsizetype size() const { return m_entries.size(); }

    //! The place of the first press of \a key at or after \a from; -1 while there is none.
    qsizetype keyPressAt(qsizetype from, const QString &key) const
    {
        for (qsizetype i = from; i < m_entries.size(); ++i) {
            if (m_entries[i].kind == Kind::KeyPressed && m_entries[i].text == key)
                return i;
        }
        return -1;
    }

    //! What Orca spoke between the entries \a from and \a to.
    QStringList speech(qsizetype from, qsizetype to) const
    {
        QStringList spoken;
        for (qsizetype i = from; i < qMin(to, m_entries.size()); ++i) {
            if (m_entries[i].kind == Kind::Speech)
                spoken.append(m_entries[i].text);
        }
        return spoken;
    }

    //! Orca has handled each key it saw pressed from \a from on.
    bool keysHandled(qsizetype from) const
    {
        qsizetype unhandled = 0;
        for (qsizetype i = from; i < m_entries.size(); ++i) {
            if (m_entries[i].kind == Kind::KeyPressed)
                ++unhandled;
            else if (m_entries[i].kind == Kind::KeyHandled)
                --unhandled;
        }
        return unhandled == 0;
    }

    //! Orca was told, from \a from on, that a caret came to \a offset.
    bool caretMovedTo(qsizetype from, int offset) const
    {
        for (qsizetype i = from; i < m_entries.size(); ++i) {
            if (m_entries[i].kind == Kind::CaretMoved && m_entries[i].offset == offset)
                return true;
        }
        return false;
    }

    //! How many times Orca has cleared its generator's cache (Orca 48: every 2 s).
    qsizetype cacheClearings() const { return m_cacheClearings; }

    //! Orca has handled every event it queued: its queue is empty, and it is not in an event.
    bool eventsHandled() const { return m_eventsHandled == m_eventsQueued; }
    QString eventsState() const
    {
        return u"handled %1 of the %2 events it queued"_s.arg(m_eventsHandled).arg(m_eventsQueued);
    }

private:
    void parse(const QString &line)
    {
        // "12:00:00.000000 - SPEECH OUTPUT: 'Date text.'{'established': False}"
        static const QRegularExpression speech(u"SPEECH OUTPUT: '(.*)'\\s*[\\[{]"_s);
        // "vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT: 'Tab' (23) vvvvv", and once handled "^^^^^
        // PROCESS ATSPI_KEY_PRESSED_EVENT: 'Tab' (23) ^^^^^". Its release is no sign: the
        // program does not tell it of every release (Return's, as the calendar closes).
        static const QRegularExpression key(
            u"^(vvvvv|\\^{5}) PROCESS ATSPI_KEY_PRESSED_EVENT: '(.*)' \\("_s);
        // An application's event put in Orca's queue; a caret's move tells its offset first:
        // Orca 43 "EVENT MANAGER: Queueing object:text-caret-moved [text | Date] (11,0,0) from
        // [application | brisquel]", Orca 48 "... for [text: 'Date'] in [...] (11, 0, 0)".
        static const QRegularExpression queued(
            u"EVENT MANAGER: Queueing (object:text-caret-moved .*\\((\\d+), ?-?\\d+,)?"_s);
        // The end of an event's handling: Orca 43 "^^^^^ PROCESS OBJECT EVENT focus: ^^^^^", Orca
        // 48 "^^^^^ FINISHED PRIORITY-2 OBJECT EVENT FOCUS: ^^^^^"; and events Orca 43 drops
        // unhandled from a queue flooded, "EVENT MANAGER: 12 events pruned. New size: 40".
        static const QRegularExpression handled(
            u"^\\^{5} (PROCESS|FINISHED PRIORITY-\\d+) OBJECT EVENT "_s);
        static const QRegularExpression pruned(u"EVENT MANAGER: (\\d+) events pruned"_s);
        if (const auto match = speech.match(line); match.hasMatch()) {
            m_entries.append({Kind::Speech, match.captured(1)});
        } else if (const auto match = key.match(line); match.hasMatch()) {
            const bool start = match.captured(1) == "vvvvv"_L1;
            m_entries.append({start ? Kind::KeyPressed : Kind::KeyHandled, match.captured(2)});
        } else if (const auto match = queued.match(line); match.hasMatch()) {
            ++m_eventsQueued;
            if (match.hasCaptured(2))
                m_entries.append({Kind::CaretMoved, {}, match.captured(2).toInt()});
        } else if (handled.match(line).hasMatch()) {
            ++m_eventsHandled;
        } else if (const auto match = pruned.match(line); match.hasMatch()) {
            m_eventsHandled += match.captured(1).toInt();
        } else if (line.endsWith(" - GENERATOR: Clearing cache."_L1)) {
            ++m_cacheClearings;
        }
    }

    QFile m_file;
    QByteArray m_pending;
    QList<Entry> m_entries;
    qsizetype m_eventsQueued = 0;
    qsizetype m_eventsHandled = 0;
    qsizetype m_cacheClearings = 0;
};

// The key Orca sees pressed first for xdotool's \a keys ("shift+Tab" presses Shift_L first), or
// for a text \a typed that starts with a digit or a small letter, whose key has its name.
QString firstKeyPressed(const QString &keys, bool typed)
{
    if (typed)
        return keys.left(1);
    const QString first = keys.section(u'+', 0, 0);
    if (first == "shift"_L1)
        return u"Shift_L"_s;
    if (first == "alt"_L1)
        return u"Alt_L"_s;
    return first;
}

QString quoted(const QStringList &utterances)
{
    if (utterances.isEmpty())
        return u"(nothing)"_s;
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
    void comboBoxListFromTheKeyboard();

private:
    bool run(const QList<Step> &steps);
    void pressKeys(const QString &keys, bool typed);
    void startProgram();
    void stopProgram();

    QStringList said(const Step &step) const;

    std::unique_ptr<OrcaLog> m_log;
    int m_orcaVersion = 0;
    bool m_programStarted = false; // in this Orca session
    qsizetype m_programStart = 0;  // Orca's log when the program started
    QProcess m_program;
};

void tst_E2eOrca::initTestCase()
{
    const QString logPath = qEnvironmentVariable("BRISQUEL_ORCA_LOG");
    QVERIFY2(!logPath.isEmpty(), "run under with-orca.sh");
    QVERIFY(QFileInfo(brisquel).isExecutable());
    m_log = std::make_unique<OrcaLog>(logPath);
    // with-orca.sh has waited until Orca runs; it has said that it is on.
    m_log->read();
    QVERIFY2(!m_log->speech(0, m_log->size()).isEmpty(),
             "Orca said nothing after starting; is speech-dispatcher running?");
    m_orcaVersion = orcaMajorVersion();
    QVERIFY2(m_orcaVersion > 0, "\"orca --version\" did not tell Orca's version");
    qInfo("Orca %d heard in %s", m_orcaVersion, inFrench() ? "French" : "English");
}

// What Orca says for the step, in its own version's words and the language of the test.
QStringList tst_E2eOrca::said(const Step &step) const
{
    const Wording &wording = m_orcaVersion >= 48 && step.orca48 ? *step.orca48 : step.orca43;
    return inFrench() ? wording.french : wording.english;
}

// What Orca says from here on is about the program. The program starts once in an Orca session:
// Orca 48.1 keeps the label it read for an object by the object's hash for as long as it runs
// (its periodic clearing of that cache clears another class's), and a new object can take the
// hash of one gone, so a program started again under the same Orca can be heard with the labels
// of the last one's objects ("Date CLIENTS List with 6 items"). CTest runs each test function in
// a session of its own.
void tst_E2eOrca::init()
{
    QVERIFY2(!m_programStarted,
             "the program already ran in this Orca session: run one test function at a time, "
             "each under with-orca.sh (as CTest does)");
    m_programStarted = true;
    m_log->read();
    m_programStart = m_log->size();
    startProgram();
}

void tst_E2eOrca::cleanup()
{
    stopProgram();
}

void tst_E2eOrca::stopProgram()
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

void tst_E2eOrca::pressKeys(const QString &keys, bool typed)
{
    const QStringList arguments = typed ? QStringList{u"type"_s, u"--"_s, keys}
                                        : QStringList{u"key"_s, u"--clearmodifiers"_s, keys};
    QCOMPARE(QProcess::execute(u"xdotool"_s, arguments), 0);
}

// Presses each step's keys once Orca has answered the step before and handled all it caused, as
// a user waits to hear a key answered before the next, and compares all that Orca says in answer
// to a key, up to the next key it sees, with what the step expects. Orca takes what follows a key
// as its answer: an event still to come or queued when the next key comes would be taken as the
// answer to that key (the caret moved by typing, handled after Down, as a line read). A Shift
// press, which neither Orca nor the program answers, closes the last answer. Each step's
// transcript goes to the test's output.
bool tst_E2eOrca::run(const QList<Step> &steps)
{
    struct Answer
    {
        QString keys;
        bool typed = false;
        QStringList expected;
        qsizetype start = -1; // in Orca's log
        bool afterCacheClearing = false;
    };
    QList<Answer> answers;
    for (const Step &step : steps)
        answers.append(
            {step.keys, step.typed, said(step), -1, step.presentsDialog && m_orcaVersion >= 48});
    answers.append({u"shift"_s, false, {}}); // the end of the last answer

    const auto key = [](const Answer &answer) {
        return answer.keys.isEmpty() ? u"(window shown)"_s
               : answer.typed        ? u"typing \"%1\""_s.arg(answer.keys)
                                     : answer.keys;
    };
    QString unfinished; // what Orca had not done of a step when its time ran out
    m_log->read();
    for (Answer &answer : answers) {
        if (answer.afterCacheClearing) {
            const qsizetype clearings = m_log->cacheClearings();
            if (!QTest::qWaitFor(
                    [&] {
                        m_log->read();
                        return m_log->cacheClearings() > clearings;
                    },
                    speechTimeoutMs)) {
                unfinished = u"!! %1: within %2 s, Orca did not clear its cache"_s.arg(key(answer))
                                 .arg(speechTimeoutMs / 1000);
                break;
            }
        }
        const qsizetype from = answer.keys.isEmpty() ? m_programStart : m_log->size();
        if (!answer.keys.isEmpty())
            pressKeys(answer.keys, answer.typed);
        // What Orca has still to do of the step: see its key, say as many things as expected
        // (or more), handle each key it saw pressed, be told of the caret after the text typed,
        // which the program tells last of typing, and handle all the events it queued.
        const auto pending = [&] {
            m_log->read();
            const QString first = firstKeyPressed(answer.keys, answer.typed);
            answer.start = answer.keys.isEmpty() ? from : m_log->keyPressAt(from, first);
            if (answer.start < 0)
                return QStringList{u"saw no press of %1"_s.arg(first)};
            QStringList left;
            if (const qsizetype said = m_log->speech(answer.start, m_log->size()).size();
                said < answer.expected.size())
                left.append(u"said %1 of %2 things"_s.arg(said).arg(answer.expected.size()));
            if (!m_log->keysHandled(answer.start))
                left.append(u"did not finish handling a key"_s);
            if (answer.typed && !m_log->caretMovedTo(from, answer.keys.size()))
                left.append(u"was not told of the caret after the text"_s);
            if (!m_log->eventsHandled())
                left.append(m_log->eventsState());
            return left;
        };
        if (!QTest::qWaitFor([&] { return pending().isEmpty(); }, speechTimeoutMs)) {
            unfinished = u"!! %1: within %2 s, Orca %3"_s.arg(key(answer))
                             .arg(speechTimeoutMs / 1000)
                             .arg(pending().join(u", "_s));
            break;
        }
    }

    bool allSaid = unfinished.isEmpty();
    QStringList transcript;
    for (qsizetype i = 0; i + 1 < answers.size(); ++i) {
        const Answer &answer = answers[i];
        const qsizetype next = answers[i + 1].start;
        const QStringList spoken
            = answer.start < 0 ? QStringList()
                               : m_log->speech(answer.start, next < 0 ? m_log->size() : next);
        const bool same = spoken == answer.expected;
        allSaid = allSaid && same;
        transcript.append(
            u"%1 %2: %3"_s.arg(same ? u"  "_s : u"!!"_s, key(answer), quoted(spoken)));
        if (!same)
            transcript.append(u"   expected: %1"_s.arg(quoted(answer.expected)));
    }
    if (!unfinished.isEmpty())
        transcript.append(unfinished);
    qInfo("%s", qPrintable(transcript.join(u'\n')));
    return allSaid;
}

// The eight stops, as the window opens and as Tab goes through them: each with its label or
// caption, its role and its value, said once; a list with its current line and the line's place
// in the list, as Orca is set to say it. Nothing is said of the control left.
namespace {

QList<Step> tabStops()
{
    return {
        {{},
         {{u"Form1 frame."_s,
           u"CLIENTS."_s,
           u"List with 6 items."_s,
           u"PHARMACIE DE LA PRAIRIE VERTE."_s,
           u"1 of 6."_s},
          {u"Form1 cadre."_s,
           u"CLIENTS."_s,
           u"Liste à 6 éléments."_s,
           u"PHARMACIE DE LA PRAIRIE VERTE."_s,
           u"1 sur 6."_s}},
         Wording{{u"Form1 frame"_s,
                  u"CLIENTS List with 6 items"_s,
                  u"PHARMACIE DE LA PRAIRIE VERTE."_s,
                  u"1 of 6."_s},
                 {u"Form1 cadre"_s,
                  u"CLIENTS Liste à 6 éléments"_s,
                  u"PHARMACIE DE LA PRAIRIE VERTE."_s,
                  u"1 sur 6."_s}}},
        {u"Tab"_s,
         {{u"FACTURES."_s, u"List with 3 items."_s, u"FA21457 - 329.45 €"_s, u"1 of 3."_s},
          {u"FACTURES."_s, u"Liste à 3 éléments."_s, u"FA21457 - 329.45 €"_s, u"1 sur 3."_s}},
         Wording{{u"FACTURES List with 3 items"_s, u"FA21457 - 329.45 €"_s, u"1 of 3."_s},
                 {u"FACTURES Liste à 3 éléments"_s, u"FA21457 - 329.45 €"_s, u"1 sur 3."_s}}},
        {u"Tab"_s,
         {{u"PAIEMENTS."_s, u"List with 2 items."_s, u"Nouveau Paiement."_s, u"1 of 2."_s},
          {u"PAIEMENTS."_s, u"Liste à 2 éléments."_s, u"Nouveau Paiement."_s, u"1 sur 2."_s}},
         Wording{{u"PAIEMENTS List with 2 items"_s, u"Nouveau Paiement."_s, u"1 of 2."_s},
                 {u"PAIEMENTS Liste à 2 éléments"_s, u"Nouveau Paiement."_s, u"1 sur 2."_s}}},
        {u"Tab"_s,
         {{u"SYNCHRONISER push button."_s}, {u"SYNCHRONISER bouton."_s}},
         Wording{{u"SYNCHRONISER button."_s}, {u"SYNCHRONISER bouton."_s}}},
        {u"Tab"_s, {{u"Date text."_s}, {u"Date texte."_s}}},
        {u"Tab"_s,
         {{u"Montant text."_s, u"Edit1 selected."_s},
          {u"Montant texte."_s, u"Edit1 sélectionné."_s}}},
        {u"Tab"_s,
         {{u"Moyen de Paiement editable combo box."_s, u"ComboBox1."_s},
          {u"Moyen de Paiement liste déroulante modifiable."_s, u"ComboBox1."_s}},
         Wording{{u"Moyen de Paiement editable combo box ComboBox1."_s},
                 {u"Moyen de Paiement liste déroulante modifiable ComboBox1."_s}}},
        {u"Tab"_s,
         {{u"Ajouter Paiement push button."_s}, {u"Ajouter Paiement bouton."_s}},
         Wording{{u"Ajouter Paiement button."_s}, {u"Ajouter Paiement bouton."_s}}},
    };
}

// The calendar as it opens: named, with the month it shows (Orca 48 leaves out the role of the
// grid that shows it), and the day in full.
Step calendarOpens(const QString &keys, const Wording &month, const Wording &day)
{
    return {keys,
            {{u"Calendar dialog"_s, month.english.first() + u" panel."_s, day.english.first()},
             {u"Calendrier boîte de dialogue"_s,
              month.french.first() + u" tableau de bord."_s,
              day.french.first()}},
            Wording{{u"Calendar dialog"_s, month.english.first(), day.english.first()},
                    {u"Calendrier boîte de dialogue"_s, month.french.first(), day.french.first()}},
            false,
            true};
}

// Back from the calendar to the date field, which holds the day chosen.
Step backToTheField(const QString &keys)
{
    return {keys, {{u"Date text."_s, u"16 Mar 2024."_s}, {u"Date texte."_s, u"16/03/2024."_s}}};
}

// The payment method's list as it opens: named as the payment method is, a list, and empty in
// this window (Orca 48 says a list's role only with its size, which an empty list has not).
Step comboBoxListOpens(const QString &keys)
{
    return {keys,
            {{u"Moyen de Paiement."_s, u"list."_s, u"Empty."_s},
             {u"Moyen de Paiement."_s, u"liste."_s, u"Vide."_s}},
            Wording{{u"Moyen de Paiement Empty."_s}, {u"Moyen de Paiement Vide."_s}}};
}

// Back from the list to the payment method, as Tab brings it there.
Step backToTheComboBox(const QString &keys)
{
    Step back = tabStops()[6];
    back.keys = keys;
    return back;
}

} // namespace

// Tab goes to the last stop, and Shift+Tab back to the first.
void tst_E2eOrca::speaksEachTabStopBothWays()
{
    QList<Step> steps = tabStops();
    for (qsizetype i = steps.size() - 2; i >= 0; --i) {
        Step back = steps[i];
        back.keys = u"shift+Tab"_s;
        if (i == 0) { // the window is not opening again
            for (Wording *wording : {&back.orca43, back.orca48 ? &*back.orca48 : nullptr}) {
                if (wording) {
                    wording->english.removeFirst();
                    wording->french.removeFirst();
                }
            }
        }
        steps.append(back);
    }
    QVERIFY2(run(steps), "Orca did not say what each key should be answered with (!! above)");
}

// The calendar from the keyboard on a known day, typed as the user would in the locale's short
// date format, which Orca lets pass in silence (its echo of keys is off): opened with Alt+Down, a
// day on with Right, a month on with Page Down, chosen with Enter, opened again with F4, a week on
// with Down, and closed with Escape.
void tst_E2eOrca::calendarFromTheKeyboard()
{
    QList<Step> steps = tabStops().first(5); // to the date field
    steps += {
        {inFrench() ? u"15/02/2024"_s : u"15 Feb 2024"_s, {}, {}, true},
        calendarOpens(u"alt+Down"_s,
                      {{u"February 2024"_s}, {u"février 2024"_s}},
                      {{u"Thursday, 15 February 2024."_s}, {u"jeudi 15 février 2024."_s}}),
        {u"Right"_s, {{u"Friday, 16 February 2024."_s}, {u"vendredi 16 février 2024."_s}}},
        {u"Page_Down"_s, {{u"Saturday, 16 March 2024."_s}, {u"samedi 16 mars 2024."_s}}},
        backToTheField(u"Return"_s),
        calendarOpens(u"F4"_s,
                      {{u"March 2024"_s}, {u"mars 2024"_s}},
                      {{u"Saturday, 16 March 2024."_s}, {u"samedi 16 mars 2024."_s}}),
        {u"Down"_s, {{u"Saturday, 23 March 2024."_s}, {u"samedi 23 mars 2024."_s}}},
        backToTheField(u"Escape"_s),
    };
    QVERIFY2(run(steps), "Orca did not say what each key should be answered with (!! above)");
}

// The payment method's list from the keyboard: opened with Alt+Down, closed with Escape, opened
// again with F4 and closed with Escape; each opening says the list and that it is empty, each
// closing the payment method again.
void tst_E2eOrca::comboBoxListFromTheKeyboard()
{
    QList<Step> steps = tabStops().first(7); // to the payment method
    steps += {
        comboBoxListOpens(u"alt+Down"_s),
        backToTheComboBox(u"Escape"_s),
        comboBoxListOpens(u"F4"_s),
        backToTheComboBox(u"Escape"_s),
    };
    QVERIFY2(run(steps), "Orca did not say what each key should be answered with (!! above)");
}

QTEST_GUILESS_MAIN(tst_E2eOrca)
#include "tst_e2e_orca.moc"

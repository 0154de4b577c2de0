/*
 * Runs a worksheet window: formLoad reads the answer key named by the window caption and enables
 * only the first answer box, and each Enter in the current box judges it, marks it, rewrites the
 * score and time lines and moves on. The handlers share the expected answers, the current box, the
 * correct count and the elapsed seconds that timer1Timer counts. After the last box, finish locks
 * all boxes, disables the check button and shows the player when a completion sound exists, in the
 * order the options ask for.
 */
#include "WorksheetController.h"
#include "DataPaths.h"
#include "ScoreLines.h"
#include "TextFields.h"
#include "platform/Desktop.h"

#include <QDir>

namespace worksheet {

using forms::FormWindow;

namespace {
// Back colour given to a box whose answer was wrong.
constexpr forms::ColorValue wrongBack{0x00C0C0FFu};
}  // namespace

QString messageTitle() { return QStringLiteral("Lexiwell : Marrowby"); }

// The wrong-answer message shows each answer in full up to this many characters, then cut with an
// ellipsis: a message box holds a few lines, not megabytes. The check itself compares whole answers.
static QString shownAnswer(const QString &answer)
{
    constexpr qsizetype shownLength = 1000;
    if (answer.size() <= shownLength)
        return answer;
    qsizetype cut = shownLength;
    if (answer.at(cut - 1).isHighSurrogate())  // never half a character
        --cut;
    return answer.left(cut) + QChar(0x2026);
}

static QString wrongAnswerMessage(const QString &expected, const QString &typed)
{
    return QStringLiteral("Wrong! answer is \r\n") + shownAnswer(expected) + QStringLiteral("\r\nYou wrote \r\n")
        + shownAnswer(typed);
}

// Counts indices from 0 until the first one the window does not have.
int answerBoxCount(const FormWindow &w)
{
    int n = 0;
    while (w.control(QStringLiteral("Text1"), n))
        ++n;
    return n;
}

static forms::TextBoxControl *box(const FormWindow &w, int i) { return w.get<forms::TextBoxControl>(QStringLiteral("Text1"), i); }

// The score line and the time line after judging box `judged`.
static void writeLines(const FormWindow &w, int correct, int judged, int seconds)
{
    // judged is a zero-based index, so judged + 1 answers have been given: after box 2 with 2
    // correct the line reads Correct Ans = 2, Wrong Ans = 1, and the time is averaged over 3.
    if (auto *score = w.get<forms::LabelControl>(QStringLiteral("Label7")))
        score->setCaption(scoreLine(correct, judged + 1));
    if (auto *time = w.get<forms::LabelControl>(QStringLiteral("Label9")))
        time->setCaption(timeLine(seconds, judged + 1));
}

void WorksheetController::formLoad(FormWindow &w)
{
    m_key = worksheet::worksheetKey(w.caption());
    const QString path = answerKeyPath(m_key);
    const std::optional<QString> text = readDataFile(path);
    if (!text) {
        platform::desktop().messageBox(nullptr,
            QStringLiteral("The worksheet \"%1\" cannot be opened: its answer key file %2 is missing or cannot be read.")
                .arg(w.caption(), QDir::toNativeSeparators(path)),
            m_programTitle);
        // The window is not shown and no answers are stored here.
        w.refuseShow();
        return;
    }

    // m_expected holds at most maxAnswers answers, so the key is read no further than that or the
    // box count.
    const int boxes = std::min(answerBoxCount(w), maxAnswers);
    bool more = false;
    const QStringList fields = readFields(*text, boxes, &more);
    for (int i = 0; i < fields.size(); ++i)
        m_expected[size_t(i)] = fields[i];
    m_answerCount = qint16(fields.size());
    m_currentBox = 0;
    if (more) {
        platform::desktop().messageBox(nullptr,
            QStringLiteral("The answer key file %1 holds more answers than the worksheet \"%2\" has answer boxes (%3). "
                           "Only the first %3 answers are used.")
                .arg(QDir::toNativeSeparators(path), w.caption()).arg(boxes),
            m_programTitle);
    }
    // Boxes with an answer are disabled except the first; boxes past the answer count are left as
    // designed.
    for (int i = 0; i < m_answerCount; ++i)
        if (auto *b = box(w, i))
            b->setEnabled(false);
    if (m_answerCount > 0)
        if (auto *b = box(w, m_currentBox))
            b->setEnabled(true);
    // With no answer at all every box stays as designed: enabled, and nothing is judged.
}

void WorksheetController::keyPress(FormWindow &w, const QString &control, int index, int &keyAscii)
{
    // keyAscii is passed on by value, so the key itself is never changed.
    if (control == QLatin1String("Text1"))
        text1KeyPress(w, index, keyAscii);
}

void WorksheetController::click(FormWindow &w, const QString &control, int)
{
    if (control == QLatin1String("Command1"))
        command1Click(w);
}

void WorksheetController::timer(FormWindow &, const QString &control, int)
{
    if (control == QLatin1String("Timer1"))
        timer1Timer();
}

void WorksheetController::text1KeyPress(FormWindow &w, int, int keyAscii)
{
    // Only Enter (13) judges, and only while unjudged answers remain; presses after the last one
    // are ignored.
    if (keyAscii != 13 || m_currentBox >= m_answerCount)
        return;
    const int judged = m_currentBox;
    forms::TextBoxControl *b = box(w, judged);
    if (!b)
        return;
    b->setLocked(true);
    const QString typed = b->text();
    const QString &expected = m_expected[size_t(judged)];
    auto *slot = w.get<forms::ImageControl>(m_options.markSlots, judged);
    // Exact comparison: case, blanks and every character count.
    if (typed == expected) {
        ++m_correct;
        writeLines(w, m_correct, judged, m_elapsed);
        if (auto *right = w.get<forms::ImageControl>(m_options.rightMark); slot && right)
            slot->setPicture(right->picture(), right->pictureId());
    } else {
        platform::desktop().messageBox(&w, wrongAnswerMessage(expected, typed), messageTitle());
        b->setBackColor(wrongBack);
        // The box then shows the expected answer, with the cursor at its start.
        b->setText(expected);
        b->setCursorPosition(0);
        writeLines(w, m_correct, judged, m_elapsed);
        if (auto *wrong = w.get<forms::ImageControl>(m_options.wrongMark); slot && wrong)
            slot->setPicture(wrong->picture(), wrong->pictureId());
    }
    ++m_currentBox;
    if (m_currentBox == m_answerCount) {
        finish(w);
        return;
    }
    // Only the next box stays enabled, and it takes the focus.
    for (int i = 0; i < m_answerCount; ++i)
        if (auto *other = box(w, i))
            other->setEnabled(false);
    if (auto *next = box(w, m_currentBox)) {
        next->setEnabled(true);
        next->setFocus(Qt::OtherFocusReason);
    }
}

void WorksheetController::lookUpSound(FormWindow &w)
{
    const QString path = completionSoundPath(m_key);
    // When no sound file is found the player is left as it is.
    if (platform::desktop().fileLookup(path).isEmpty())
        return;
    if (auto *player = w.get<forms::MediaPlayerControl>(QStringLiteral("WindowsMediaPlayer1"))) {
        player->setShown(true);
        player->setUrl(path);
    }
}

void WorksheetController::finish(FormWindow &w)
{
    if (m_options.lockBeforeSound) {
        command1Click(w);
        lookUpSound(w);
    } else {
        lookUpSound(w);
        command1Click(w);
    }
}

// Shared by the Click handler and finish; running it again leaves the same state.
void WorksheetController::command1Click(FormWindow &w)
{
    for (int i = 0; i < m_answerCount; ++i)
        if (auto *b = box(w, i))
            b->setLocked(true);
    if (auto *c = w.get<forms::ButtonControl>(QStringLiteral("Command1")))
        c->setEnabled(false);
}

void WorksheetController::timer1Timer()
{
    // The count stops at its limit (about nine hours) instead of overflowing.
    if (m_elapsed < 32767)
        ++m_elapsed;
}

}  // namespace worksheet

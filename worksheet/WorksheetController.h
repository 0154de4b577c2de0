#pragma once
// The handlers shared by every worksheet window: answer key, answer checking, marks, score and time
// lines, the completion sound and the lock.
#include "WorksheetOptions.h"
#include "forms/FormWindow.h"

#include <QString>
#include <array>

namespace worksheet {

// The wrong-answer message's title.
QString messageTitle();

class WorksheetController : public forms::FormController {
public:
    // `programTitle` titles the program's own messages (a missing answer key file and the like).
    WorksheetController(WorksheetOptions options, QString programTitle)
        : m_options(std::move(options)), m_programTitle(std::move(programTitle)) {}

    void formLoad(forms::FormWindow &w) override;
    void keyPress(forms::FormWindow &w, const QString &control, int index, int &keyAscii) override;
    void click(forms::FormWindow &w, const QString &control, int index) override;
    void timer(forms::FormWindow &w, const QString &control, int index) override;

    void command1Click(forms::FormWindow &w);
    void text1KeyPress(forms::FormWindow &w, int index, int keyAscii);
    void timer1Timer();

    // The worksheet window state.
    const QString &worksheetKey() const { return m_key; }
    qint16 currentBox() const { return m_currentBox; }
    qint16 elapsedSeconds() const { return m_elapsed; }
    qint16 correctCount() const { return m_correct; }
    qint16 answerCount() const { return m_answerCount; }
    const QString &expectedAnswer(int i) const { return m_expected.at(size_t(i)); }
    const WorksheetOptions &options() const { return m_options; }

    static constexpr int maxAnswers = 101;

private:
    void finish(forms::FormWindow &w);
    void lookUpSound(forms::FormWindow &w);
    WorksheetOptions m_options;
    QString m_programTitle;
    QString m_key;
    qint16 m_currentBox = 0;
    qint16 m_elapsed = 0;
    qint16 m_correct = 0;
    qint16 m_answerCount = 0;
    std::array<QString, maxAnswers> m_expected;
};

// Number of members of the answer box array of a window: indices 0, 1, ... without a gap.
int answerBoxCount(const forms::FormWindow &w);

}  // namespace worksheet

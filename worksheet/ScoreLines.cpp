/*
 * Builds a worksheet's score and time lines; the wrong count is judged minus correct.
 */
#include "ScoreLines.h"

namespace worksheet {

QString scoreLine(int correct, int judged)
{
    return QStringLiteral("Correct Ans = %1, Wrong Ans = %2").arg(correct).arg(judged - correct);
}

QString formatAverage(int seconds, int answers)
{
    if (answers <= 0)
        return QStringLiteral(".");
    // hundredths = floor(seconds * 100 / answers + 1/2), exactly, in integers
    const qint64 hundredths = (qint64(seconds) * 200 + answers) / (qint64(answers) * 2);
    QString out;
    // Example: 10 seconds over 3 answers gives 2003 / 6 = 333, written "3.33"; 1 over 2 gives 50,
    // written ".5"; 0 seconds gives ".", the same as no answers.
    if (hundredths / 100 > 0)
        out = QString::number(hundredths / 100);
    out += QLatin1Char('.');
    QString frac = QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    return out + frac;
}

QString timeLine(int seconds, int answers) { return QStringLiteral("T/Q ") + formatAverage(seconds, answers) + QStringLiteral(" S"); }

}  // namespace worksheet

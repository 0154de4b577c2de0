#pragma once
// Small helpers shared by the benchmark programs: resident size, medians, figure lines.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

// Resident size of this process in kB (VmRSS of /proc/self/status); -1 where it cannot be read.
inline long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

inline double ms(qint64 ns) { return double(ns) / 1e6; }

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double maximum(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// One figure per line, on standard output.
inline void figure(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// A fault that makes the figures meaningless: said on standard error, and the program fails.
[[noreturn]] inline void fail(const QString &what)
{
    std::fputs(qPrintable(QStringLiteral("bench: ") + what + QLatin1Char('\n')), stderr);
    std::exit(1);
}

// Closes a window (it deletes itself on close) and runs the deferred deletion at once.
inline void closeNow(QWidget *w)
{
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace bench

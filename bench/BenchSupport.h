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

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 where it cannot be read.
inline long statusKb(const QByteArray &field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Resident size of this process in kB, now and at its peak.
inline long residentKb() { return statusKb("VmRSS"); }
inline long peakResidentKb() { return statusKb("VmHWM"); }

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

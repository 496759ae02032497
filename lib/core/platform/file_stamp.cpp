/*
 * Formats file name stamps, splitting the clock's microseconds into the milliseconds QDateTime can
 * hold and a remainder appended as text.
 */
#include "lib/core/platform/file_stamp.h"

#include <chrono>

QString fileTimeStamp(const QDateTime &when, int microsecondsInMilli)
{
    QString stamp = when.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss.zzz"));
    // Padded to three digits: 7 after ".123" gives ".123007", not ".1237".
    if (microsecondsInMilli > 0)
        stamp += QStringLiteral("%1").arg(microsecondsInMilli % 1000, 3, 10, QLatin1Char('0'));
    return stamp;
}

QString fileTimeStampNow()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    return fileTimeStamp(QDateTime::fromMSecsSinceEpoch(micros / 1000), int(micros % 1000));
}

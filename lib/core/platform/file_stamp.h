#pragma once

#include <QDateTime>
#include <QString>

// The time stamp in suggested file names: the local date and time in the ISO 8601 extended form with every
// ":" replaced by "-", with milliseconds and, only when they are not zero, the microseconds within them
// ("2025-03-07T14-05-09.123456").
QString fileTimeStamp(const QDateTime &when, int microsecondsInMilli = 0);
// The stamp of the present moment.
QString fileTimeStampNow();

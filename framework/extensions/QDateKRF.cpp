#include "QDateKRF.h"

#include <QDate>

bool krtIsWeekend(const QDate& date)
{
    // Qt counts Monday as 1 and Sunday as 7.
    return date.isValid() && date.dayOfWeek() >= Qt::Saturday;
}

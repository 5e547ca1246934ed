#pragma once

class QDate;

// Saturday or Sunday.
bool krtIsWeekend(const QDate& date);

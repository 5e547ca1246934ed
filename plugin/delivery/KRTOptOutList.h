#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>

class DLPObjectContext;

// Numbers whose owner replied STOP, kept in the database so every user of it sees them.
// Keyed by E.164; the CRM's stored numbers are matched through the default region.
class KRTOptOutList
{
public:
    struct Entry
    {
        QString number;
        QString service;
        int code = 0;
        QString message;
        QDateTime recordedAt; // UTC
        QString recordedBy;   // the login that sent when the refusal came
    };

    // Reads the list once; later changes through this object keep it current.
    explicit KRTOptOutList(DLPObjectContext* context);

    bool contains(const QString& e164) const { return m_numbers.contains(e164); }
    // True when the stored number, put in E.164 with the region, is on the list.
    // `kept`: its E.164 as the store keeps it for the region (GWPhone::e164ForRegion), read
    // instead; empty: the stored number is read.
    bool containsStoredNumber(const QString& storedNumber, const QString& region, const QString& kept = {}) const;
    QSet<QString> numbers() const { return m_numbers; }
    std::optional<Entry> entry(const QString& e164) const;

    // Records (or renews) the opt-out of a number; at once, outside any unsaved changes.
    void record(const QString& e164, const QString& service, int code, const QString& message);
    // A user lifts it: the number may be texted again.
    void clear(const QString& e164);

private:
    DLPObjectContext* m_context;
    QSet<QString> m_numbers;
};

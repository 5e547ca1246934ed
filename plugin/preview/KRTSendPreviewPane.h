#pragma once

#include "KRTSendPreview.h"

#include <QWidget>

class KRTSendPreviewModel;
class QLabel;
class QTableView;

// The preview of a send: one row per recipient and, below, the totals and the warnings
// in one line each.
class KRTSendPreviewPane : public QWidget
{
    Q_OBJECT
public:
    explicit KRTSendPreviewPane(QWidget* parent = nullptr);

    void showPreview(const QList<KRTPreviewRow>& rows, const KRTPreviewTotals& totals);
    // The message does not merge: the reason instead of rows.
    void showError(const QString& reason);

    QTableView* tableView() const { return m_table; }
    KRTSendPreviewModel* model() const { return m_model; }
    QLabel* totalsLabel() const { return m_totals; }
    QLabel* warningsLabel() const { return m_warnings; }
    // Who shares a number with whom, texted once; empty hides it.
    void setSharedNumbersText(const QString& lines);
    QLabel* sharedNumbersLabel() const { return m_shared; }

    // "30 messages, 31 segments, estimated cost 0.24 USD", for the pane and the command line.
    static QString totalsText(const KRTPreviewTotals& totals);
    // "2 recipients with warnings, 1 will not be sent", or empty.
    static QString warningsText(const KRTPreviewTotals& totals);

private:
    KRTSendPreviewModel* const m_model;
    QTableView* const m_table;
    QLabel* const m_totals;
    QLabel* const m_warnings;
    QLabel* m_shared = nullptr;
};

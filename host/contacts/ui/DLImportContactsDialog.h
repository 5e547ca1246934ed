#pragma once

#include <QDialog>
#include <QPointer>

#include <atomic>
#include <memory>

#include "DLContactImporter.h"

class DLPObjectContext;
class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// File ▸ Import Contacts…: the columns of a CSV file and the fields they fill (guessed from the
// headers, changed at will), a preview of the first records as they will be stored with the
// duplicates a trial run found and what to do with each (skip, update, add anyway), the import
// on a thread of its own with a progress bar and Cancel, and its summary.
class DLImportContactsDialog : public QDialog
{
    Q_OBJECT
public:
    enum Page { ColumnsPage, PreviewPage, ProgressPage, SummaryPage };

    DLImportContactsDialog(DLPObjectContext* context, const QString& path, QWidget* parent = nullptr);
    ~DLImportContactsDialog() override;

    Page page() const;
    // Forward: columns -> preview (after the trial run) -> import.
    void next();
    void back();
    void cancelImport();

    // The column mapping as shown (CSV), and a column's field changed as the user would.
    DLContactFieldMapping mapping() const { return m_mapping; }
    void setField(int column, const QString& field);
    // The choice for duplicates: all at once, or one record's (by its line).
    void setDuplicates(DLImportOptions::Duplicates choice);
    void setDuplicateAction(qint64 line, DLImportOptions::Duplicates choice);
    DLImportSummary trialSummary() const { return m_trial; }
    DLImportSummary summary() const { return m_summary; }
    QString summaryText() const;
    QTableWidget* previewTable() const { return m_preview; }
    QTableWidget* duplicatesTable() const { return m_duplicates; }
    bool isRunning() const { return m_running; }

signals:
    // The import stored its contacts (not for a trial run).
    void imported(qint64 importId);
    void runFinished();

private:
    void showColumns();
    void showPreview();
    void startRun(bool trial);
    void runEnded(bool trial, const DLImportSummary& summary, const QString& error);
    DLImportOptions options() const;
    void updateButtons();

    DLPObjectContext* m_context;
    const QString m_path;
    const QString m_format;
    DLContactFieldMapping m_mapping;
    DLImportSummary m_trial;
    DLImportSummary m_summary;
    QHash<qint64, DLImportOptions::Duplicates> m_byLine;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    bool m_running = false;

    QStackedWidget* m_pages;
    QTableWidget* m_columns;
    QTableWidget* m_preview;
    QTableWidget* m_duplicates;
    QButtonGroup* m_policy;
    QLabel* m_previewNote;
    QProgressBar* m_progress;
    QLabel* m_progressText;
    QPlainTextEdit* m_summaryText;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_cancelButton;
};

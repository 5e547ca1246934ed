#pragma once

#include <QDialog>

class DLPObjectContext;
class QListWidget;

// The contacts in the trash (their notes with them), and Restore to bring the chosen ones back.
class DLTrashedContactsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DLTrashedContactsDialog(DLPObjectContext* context, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    void reload();
    // Takes the selected contacts out of the trash; answers their keys.
    QList<qint64> restoreSelected();

    // Moves contacts to the trash or takes them out of it, in one transaction.
    static void setTrashed(DLPObjectContext& context, const QList<qint64>& ids, bool trashed);

signals:
    void restored(const QList<qint64>& ids);

private:
    DLPObjectContext* m_context;
    QListWidget* m_list;
};

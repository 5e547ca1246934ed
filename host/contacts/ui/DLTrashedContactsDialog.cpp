/*
 * Lists the contacts marked as trashed and clears that mark on the chosen ones. The database is
 * the only record: reload() rebuilds the list from a query, while restoreSelected() takes keys
 * from the selected items, has setTrashed() write them, then reloads and emits restored(). Both
 * show an alert on a DLException instead of letting it out.
 */
#include "DLTrashedContactsDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "DLBundle.h"
#include "DLException.h"
#include "DLPObjectContext.h"
#include "TKAlert.h"

namespace {
QString text(const char* key)
{
    return DLLocalizeString(QStringLiteral("DLMainWindowController"), QString::fromLatin1(key));
}
} // namespace

DLTrashedContactsDialog::DLTrashedContactsDialog(DLPObjectContext* context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("DLTrashedContactsDialog"));
    setWindowTitle(text("Trash.Title"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("trashedContacts"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // An ActionRole button triggers neither accepted() nor rejected(), so the dialog stays open
    // after a restore.
    QPushButton* restore = buttons->addButton(text("Trash.Restore"), QDialogButtonBox::ActionRole);
    restore->setObjectName(QStringLiteral("restore"));
    connect(restore, &QPushButton::clicked, this, [this] { restoreSelected(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(420, 480);
    reload();
}

void DLTrashedContactsDialog::reload()
{
    m_list->clear();
    try {
        for (const QVariantList& row : m_context->executeRawSQLValues(QStringLiteral(
                 "SELECT c.id, c.first_name, c.middle_name, c.last_name, o.name FROM dl_contact c LEFT JOIN "
                 "dl_organization o ON o.id = c.organization_id WHERE c.trashed = 1 ORDER BY c.sort_name, c.id"))) {
            // Columns 1 to 3 are the name parts: "A", " ", "B" shows as "A B". With all three
            // blank the organization's name in column 4 stands in, itself empty when the join
            // found none.
            QStringList parts;
            for (int i = 1; i <= 3; ++i)
                if (!row.value(i).toString().trimmed().isEmpty())
                    parts << row.value(i).toString().trimmed();
            auto* item
                = new QListWidgetItem(parts.isEmpty() ? row.value(4).toString() : parts.join(QLatin1Char(' ')), m_list);
            item->setData(Qt::UserRole, row.value(0).toLongLong());
        }
    } catch (const DLException& e) {
        TKAlert::warn(text("Trash.Title"), e.reason(), this);
    }
}

void DLTrashedContactsDialog::setTrashed(DLPObjectContext& context, const QList<qint64>& ids, bool trashed)
{
    // Nothing is caught here, so a caller has to handle DLException as restoreSelected() does.
    context.saveChanges([&] {
        for (qint64 id : ids)
            context.executeRawSQL(QStringLiteral("UPDATE dl_contact SET trashed = ? WHERE id = ?"),
                                  {trashed ? 1 : 0, id});
    });
}

QList<qint64> DLTrashedContactsDialog::restoreSelected()
{
    // The keys are copied out first, because reload() deletes the list items.
    QList<qint64> ids;
    for (QListWidgetItem* item : m_list->selectedItems())
        ids << item->data(Qt::UserRole).toLongLong();
    if (ids.isEmpty())
        return ids;
    try {
        setTrashed(*m_context, ids, false);
    } catch (const DLException& e) {
        // The list is left as it was, and the empty answer means that nothing was restored.
        TKAlert::warn(text("Trash.Title"), e.reason(), this);
        return {};
    }
    reload();
    emit restored(ids);
    return ids;
}

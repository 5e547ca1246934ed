/*
 * Shows a list of plain values in a one-column table and stores it in the settings. The list lives
 * in the controller; the model asks it for each cell and hands edits back. Edits, additions and
 * removals end in refresh(), which sorts, resets the model, announces canRemove and writes the
 * list. awakeFromNib comes first, as it empties the list; settings, type and sorting come before
 * setUserDefaultsKey, which reads, sorts and writes back at once.
 */
#include "KRTUserDefaultsTableViewController.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>

#include <algorithm>

class KRTUserDefaultsTableViewController::Model : public QAbstractTableModel
{
public:
    explicit Model(KRTUserDefaultsTableViewController* owner)
        : QAbstractTableModel(owner)
        , m_owner(owner)
    { }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : m_owner->numberOfRowsInTableView();
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_owner->tableViewObjectValue(index.row());
        return {};
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        // No dataChanged is emitted: refresh() resets the whole model, because sorting may move
        // the edited entry to another row.
        m_owner->tableViewSetObjectValue(value, index.row());
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    KRTUserDefaultsTableViewController* m_owner;
};

KRTUserDefaultsTableViewController::KRTUserDefaultsTableViewController(QObject* parent)
    : TKViewController(parent)
    , m_model(new Model(this))
{ }

KRTUserDefaultsTableViewController::~KRTUserDefaultsTableViewController() = default;

QWidget* KRTUserDefaultsTableViewController::loadView()
{
    auto* table = new QTableView;
    table->setObjectName(QStringLiteral("userDefaultsTable"));
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::SelectedClicked);
    return table;
}

QTableView* KRTUserDefaultsTableViewController::tableView()
{
    return qobject_cast<QTableView*>(view());
}

void KRTUserDefaultsTableViewController::awakeFromNib()
{
    m_data.clear();
    m_allowRemoveAll = true;
    QTableView* table = tableView();
    // setModel gives the table a new selection model, so the connection has to come after it.
    table->setModel(m_model);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KRTUserDefaultsTableViewController::tableViewSelectionDidChange);
    // reload() and not refresh(), so that the emptied list is not written over a stored one.
    m_model->reload();
}

void KRTUserDefaultsTableViewController::setUserDefaultsKey(const QString& key)
{
    m_key = key;
    QSettings own;
    // The QPointer turns null when the given settings are destroyed, and the application's own are
    // used from then on.
    QSettings& settings = m_settings ? *m_settings : own;
    m_data = settings.value(key).toList();
    refresh();
}

void KRTUserDefaultsTableViewController::setData(const QVariantList& data)
{
    m_data = data;
    refresh();
}

// Sorting is done in place, so going back to 0 keeps the order last shown; the order of entry is
// not restored.
void KRTUserDefaultsTableViewController::setSorting(int sorting)
{
    m_sorting = sorting;
    refresh();
}

void KRTUserDefaultsTableViewController::setAllowRemoveAll(bool allow)
{
    m_allowRemoveAll = allow;
    emit canRemoveChanged(canRemove());
}

int KRTUserDefaultsTableViewController::selectedRow() const
{
    QTableView* table = qobject_cast<QTableView*>(const_cast<KRTUserDefaultsTableViewController*>(this)->view());
    if (!table || !table->selectionModel())
        return -1;
    const QModelIndexList rows = table->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool KRTUserDefaultsTableViewController::canRemove() const
{
    return m_data.size() >= 2 && selectedRow() >= 0;
}

void KRTUserDefaultsTableViewController::tableViewSetObjectValue(const QVariant& value, int row)
{
    if (row < 0 || row >= m_data.size())
        return;
    QVariant entry = value;
    if (m_type == 1) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return; // a list of numbers keeps only numbers
        entry = number;
    } else {
        entry = value.toString();
    }
    m_data[row] = entry;
    refresh();
}

void KRTUserDefaultsTableViewController::tableViewSelectionDidChange()
{
    emit canRemoveChanged(canRemove());
}

void KRTUserDefaultsTableViewController::refresh()
{
    if (m_sorting != 0) {
        const bool ascending = m_sorting == 1;
        const bool numbers = m_type == 1;
        // With type 1, 9 comes before 10; as strings, "10" comes before "9". Descending asks for
        // greater rather than for not less, since std::stable_sort needs a comparison that is
        // false for equal entries.
        std::stable_sort(m_data.begin(), m_data.end(), [&](const QVariant& a, const QVariant& b) {
            const bool less = numbers ? a.toDouble() < b.toDouble() : a.toString().compare(b.toString()) < 0;
            const bool greater = numbers ? a.toDouble() > b.toDouble() : a.toString().compare(b.toString()) > 0;
            return ascending ? less : greater;
        });
    }
    m_model->reload();
    // The reset clears the selection without a selectionChanged signal, so the change is announced
    // here.
    emit canRemoveChanged(canRemove());
    if (m_key.isEmpty())
        return;
    QSettings own;
    QSettings& settings = m_settings ? *m_settings : own;
    settings.setValue(m_key, m_data);
}

namespace {

// The editor a table opened on a cell: it lives in the viewport and has the keyboard.
QWidget* openEditor(QTableView* table)
{
    // Keyboard focus is tried first; a visible child of the viewport is the fallback when the
    // focus is elsewhere, as in an inactive window.
    QWidget* focus = QApplication::focusWidget();
    if (focus && table->viewport()->isAncestorOf(focus))
        return focus;
    for (QWidget* child : table->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            return child;
    return nullptr;
}

} // namespace

// commitData and closeEditor are protected slots of the view, hence the calls by name. Committing
// goes first: closing the editor alone would discard the text.
void KRTUserDefaultsTableViewController::endEditingCells()
{
    QTableView* table = tableView();
    QWidget* editor = table ? openEditor(table) : nullptr;
    if (!editor)
        return;
    // As the window's field editor hands its text to the cell.
    QMetaObject::invokeMethod(table, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(table, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

void KRTUserDefaultsTableViewController::add()
{
    QTableView* table = tableView();
    if (!table)
        return;
    // The model reset caused by adding would close an open editor and lose its text, so the edit
    // is committed first.
    endEditingCells();
    if (QWidget* editor = openEditor(table); editor && editor->isVisible())
        return; // the edit in progress did not end
    table->clearSelection();
    QVariant value = m_defaultInsertValue;
    if (!value.isValid())
        value = m_type == 1 ? QVariant(0) : QVariant(QStringLiteral("..."));
    m_data.append(value);
    refresh();
    // Sorting may have moved the new entry, so it is looked up by value: 0 added to 3 and 7 in
    // ascending order is at row 0, not 2.
    const int row = int(m_data.indexOf(value));
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row, 0);
    table->setCurrentIndex(index);
    table->edit(index);
}

void KRTUserDefaultsTableViewController::remove()
{
    if (!canRemove())
        return;
    // canRemove() has ensured a selected row, and a table row is also the index in m_data, which
    // is kept in the order shown.
    m_data.removeAt(selectedRow());
    refresh();
}

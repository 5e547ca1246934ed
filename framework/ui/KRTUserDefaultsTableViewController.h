#pragma once

#include <TKViewController.h>

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <QSettings>

class QTableView;
class QAbstractTableModel;

// Edits a list of plain values (strings, or numbers with type 1) kept in the machine-local
// settings under one key: one editable row per entry, add and remove, every change written
// back at once, the list kept in the order of entry (sorting 0), ascending (1) or
// descending (any other value). Its view is the table.
class KRTUserDefaultsTableViewController : public TKViewController
{
    Q_OBJECT
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY canRemoveChanged)
public:
    explicit KRTUserDefaultsTableViewController(QObject* parent = nullptr);
    ~KRTUserDefaultsTableViewController() override;

    QTableView* tableView();
    // The settings written to; the application's own unless others are given (not owned).
    void setSettings(QSettings* settings) { m_settings = settings; }

    // Set-up once the view is in place: an empty list, removing allowed.
    void awakeFromNib();

    QString userDefaultsKey() const { return m_key; }
    // Reads the list stored under the key (nothing stored: an empty list) and writes it back.
    void setUserDefaultsKey(const QString& key);
    QVariantList data() const { return m_data; }
    void setData(const QVariantList& data);
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    int sorting() const { return m_sorting; }
    void setSorting(int sorting);
    bool allowRemoveAll() const { return m_allowRemoveAll; }
    void setAllowRemoveAll(bool allow);
    QVariant defaultInsertValue() const { return m_defaultInsertValue; }
    void setDefaultInsertValue(const QVariant& value) { m_defaultInsertValue = value; }

    // At least two entries and a row selected: the last entry always stays.
    bool canRemove() const;

    // The table's data source.
    int numberOfRowsInTableView() const { return int(m_data.size()); }
    QVariant tableViewObjectValue(int row) const { return m_data.value(row); }
    // An edited entry; for a list of numbers a text that is no number leaves it as it was.
    void tableViewSetObjectValue(const QVariant& value, int row);
    void tableViewSelectionDidChange();

    void add();
    void remove();
    // Ends an edit in progress, keeping what was typed.
    void endEditingCells();

signals:
    void canRemoveChanged(bool canRemove);

protected:
    QWidget* loadView() override;

private:
    class Model;
    void refresh();
    int selectedRow() const;

    Model* m_model = nullptr;
    QPointer<QSettings> m_settings;
    QString m_key;
    QVariantList m_data;
    int m_type = 0;
    int m_sorting = 0;
    bool m_allowRemoveAll = true;
    QVariant m_defaultInsertValue;
};

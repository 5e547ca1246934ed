#pragma once

#include "KRTDialogController.h"

#include <QList>
#include <QPointer>
#include <QVariant>

class GWUser;
class KRTFeature;
class QStandardItemModel;
class QTableView;
class QTableWidget;
class QTableWidgetItem;

// The window in which an administrator grants features to the users of the database:
// the features on the left, on the right every active user with a tick box, and first
// the entry "All" that grants the selected feature to everybody. A tick is stored at
// once (KRTFeature::setActive) and the list is read again.
class KRTFeatureEditor : public KRTDialogController
{
    Q_OBJECT
public:
    static KRTFeatureEditor* featureEditor();

    // A plain window without a parent.
    void show();

    QStandardItemModel* featureArrayController() const { return m_featureArrayController; }
    QTableView* featureTableView() const { return m_featureTableView; }
    QTableWidget* userTableView() const { return m_userTableView; }
    // The users row by row; the first entry, none, stands for all users.
    const QList<QPointer<GWUser>>& users() const { return m_users; }
    KRTFeature* selectedFeature() const { return m_selectedFeature; }

    // The user table's data source: rows, cell values by column identifier ("user",
    // "active"), and an edit of a cell.
    int numberOfRowsInUserTable() const;
    QVariant userTableValue(int row, const QString& columnIdentifier) const;
    void setUserTableValue(const QVariant& value, int row, const QString& columnIdentifier);
    void reloadUserTable();

protected:
    QDialog* loadWindow() override;
    void windowDidLoad() override;

private:
    explicit KRTFeatureEditor(QObject* parent = nullptr);
    void featureSelectionDidChange();
    void userItemChanged(QTableWidgetItem* item);
    QString userTitle(int row) const;
    GWUser* userAt(int row) const;

    QStandardItemModel* m_featureArrayController = nullptr;
    QTableView* m_featureTableView = nullptr;
    QTableWidget* m_userTableView = nullptr;
    QList<QPointer<GWUser>> m_users;
    KRTFeature* m_selectedFeature = nullptr;
    bool m_reloading = false;
};

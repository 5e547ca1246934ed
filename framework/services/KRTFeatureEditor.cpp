#include "KRTFeatureEditor.h"

#include "KRTFeature.h"
#include "KRTHelper.h"
#include "KRTPlugin.h"

#include "ui_KRFFeatureEditor.h"

#include <DLPObjectContext.h>
#include <DLPOptionsCache.h>
#include <GWContact.h>
#include <GWEntities.h>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>

namespace {

const QString kUserColumn = QStringLiteral("user");
const QString kActiveColumn = QStringLiteral("active");
constexpr int kUserColumnIndex = 0;
constexpr int kActiveColumnIndex = 1;

} // namespace

KRTFeatureEditor::KRTFeatureEditor(QObject* parent)
    : KRTDialogController(parent)
{ }

KRTFeatureEditor* KRTFeatureEditor::featureEditor()
{
    return new KRTFeatureEditor;
}

void KRTFeatureEditor::show()
{
    runWindow();
}

QDialog* KRTFeatureEditor::loadWindow()
{
    auto* dialog = new QDialog;
    // Only this struct of pointers ends with the function. The widgets belong to the dialog, so
    // the two tables needed later are kept in members, valid as long as the dialog lives.
    Ui::KRFFeatureEditor ui;
    ui.setupUi(dialog);
    dialog->setWindowTitle(KRTHelper::KRFlocalizeString(QStringLiteral("FeatureEditor.Title")));
    ui.explanationLabel->setText(KRTHelper::KRFlocalizeString(QStringLiteral("FeatureEditor.Explanation")));
    m_featureTableView = ui.featureTableView;
    m_userTableView = ui.userTableView;
    connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &KRTDialogController::close);
    // The features with their descriptions get the larger share.
    ui.splitter->setStretchFactor(0, 3);
    ui.splitter->setStretchFactor(1, 2);
    // A starting ratio more than fixed sizes: Qt spreads missing or additional room over both
    // parts.
    ui.splitter->setSizes({460, 300});
    return dialog;
}

void KRTFeatureEditor::windowDidLoad()
{
    KRTDialogController::windowDidLoad();
    m_users = {QPointer<GWUser>()};
    if (DLPObjectContext* context = KRTHelper::objectContext()) {
        const auto active
            = context->optionsCache()->valueForKey(QStringLiteral("activeUsers")).value<QList<DLPObject*>>();
        for (DLPObject* object : active)
            if (auto* user = qobject_cast<GWUser*>(object))
                m_users << user;
    }

    // The features, one row each: identifier and description.
    m_featureArrayController = new QStandardItemModel(0, 2, this);
    m_featureArrayController->setHorizontalHeaderLabels(
        {KRTHelper::KRFlocalizeString(QStringLiteral("FeatureEditor.Feature")),
         KRTHelper::KRFlocalizeString(QStringLiteral("FeatureEditor.Description"))});
    for (KRTFeature* feature : KRTFeature::allFeatures()) {
        auto* name = new QStandardItem(feature->identifier());
        name->setData(QVariant::fromValue<void*>(feature), Qt::UserRole);
        auto* description = new QStandardItem(feature->featureDescription());
        description->setToolTip(feature->featureDescription());
        m_featureArrayController->appendRow({name, description});
    }
    m_featureTableView->setModel(m_featureArrayController);
    m_featureTableView->verticalHeader()->hide();
    m_featureTableView->horizontalHeader()->setStretchLastSection(true);
    m_featureTableView->resizeColumnToContents(0);
    connect(m_featureTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KRTFeatureEditor::featureSelectionDidChange);
    m_featureTableView->resizeRowsToContents();

    m_userTableView->setColumnCount(2);
    auto* userHeader = new QTableWidgetItem(KRTHelper::KRFlocalizeString(QStringLiteral("FeatureEditor.User")));
    userHeader->setData(Qt::UserRole, kUserColumn);
    auto* activeHeader = new QTableWidgetItem(KRTHelper::KRFlocalizeString(QStringLiteral("FeatureEditor.Active")));
    activeHeader->setData(Qt::UserRole, kActiveColumn);
    m_userTableView->setHorizontalHeaderItem(kUserColumnIndex, userHeader);
    m_userTableView->setHorizontalHeaderItem(kActiveColumnIndex, activeHeader);
    // The tick box carries the user's name as its title, so the name column stays out of sight.
    m_userTableView->setColumnHidden(kUserColumnIndex, true);
    m_userTableView->verticalHeader()->hide();
    m_userTableView->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_userTableView->horizontalHeader()->setStretchLastSection(true);
    connect(m_userTableView, &QTableWidget::itemChanged, this, &KRTFeatureEditor::userItemChanged);
    reloadUserTable();
    // Opened on the first feature, so the ticks mean something at once.
    if (m_featureArrayController->rowCount() > 0)
        m_featureTableView->selectRow(0);
}

void KRTFeatureEditor::featureSelectionDidChange()
{
    const QModelIndexList rows = m_featureTableView->selectionModel()->selectedRows();
    m_selectedFeature
        = rows.isEmpty() ? nullptr : static_cast<KRTFeature*>(rows.last().data(Qt::UserRole).value<void*>());
    reloadUserTable();
}

// None can mean row 0, a row out of range or a user object that is gone, so callers must look at
// the row before taking none for all users.
GWUser* KRTFeatureEditor::userAt(int row) const
{
    return row > 0 && row < m_users.size() ? m_users[row].data() : nullptr;
}

QString KRTFeatureEditor::userTitle(int row) const
{
    if (row == 0)
        return KRTHelper::KRFlocalizeString(QStringLiteral("FeatureEditor.AllUsers"));
    const GWUser* user = userAt(row);
    return user ? user->name() : QString();
}

int KRTFeatureEditor::numberOfRowsInUserTable() const
{
    return int(m_users.size());
}

// If a feature has just the all-users record, row 0 is true and so is the row of every user still
// there, because isActiveForUser() counts that record too. A row whose user is gone gives an empty
// value, shown as unticked.
QVariant KRTFeatureEditor::userTableValue(int row, const QString& columnIdentifier) const
{
    if (!m_selectedFeature || row < 0 || row >= m_users.size())
        return {};
    if (columnIdentifier == kUserColumn)
        return userTitle(row);
    if (columnIdentifier == kActiveColumn && row > 0)
        return userAt(row) ? QVariant(m_selectedFeature->isActiveForUser(userAt(row))) : QVariant();
    if (columnIdentifier == kActiveColumn)
        return m_selectedFeature->connectorMapForUser(nullptr) != nullptr;
    return {};
}

void KRTFeatureEditor::setUserTableValue(const QVariant& value, int row, const QString& columnIdentifier)
{
    if (!m_selectedFeature || columnIdentifier != kActiveColumn || row < 0 || row >= m_users.size())
        return;
    // A user gone from the database is nobody; never let it stand for all users.
    if (row > 0 && !userAt(row))
        return;
    try {
        m_selectedFeature->setActive(value.toBool(), userAt(row));
    } catch (const std::exception& e) {
        KRTPlugin::handleException(e);
    }
    // Runs after an exception as well, so the box shows what the database context holds and not
    // the click. Unticking a user who is covered by "All" finds no own record to delete, and the
    // tick comes back here.
    reloadUserTable();
}

void KRTFeatureEditor::reloadUserTable()
{
    if (!m_userTableView)
        return;
    // Putting an item into the table emits itemChanged. Without this flag each rebuilt box would
    // queue a store and with it another rebuild, and users ticked through "All" would get records
    // of their own.
    m_reloading = true;
    const int rows = numberOfRowsInUserTable();
    m_userTableView->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        auto* name = new QTableWidgetItem(userTableValue(row, kUserColumn).toString());
        name->setFlags(Qt::ItemIsEnabled);
        m_userTableView->setItem(row, kUserColumnIndex, name);

        const QVariant active = userTableValue(row, kActiveColumn);
        auto* tick = new QTableWidgetItem(userTitle(row));
        // A grant is kept for the user's own contact; without one only "All" reaches them.
        const GWUser* user = userAt(row);
        const bool grantable = m_selectedFeature && (row == 0 || (user && user->contact()));
        tick->setFlags(grantable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
        tick->setCheckState(active.toBool() ? Qt::Checked : Qt::Unchecked);
        // The first tip explains a disabled box, the second a tick that comes from "All" alone.
        // The second test may use m_selectedFeature because userTableValue() gives a true value
        // only when a feature is selected.
        if (m_selectedFeature && row > 0 && !grantable)
            tick->setToolTip(KRTHelper::KRFlocalizeString(QStringLiteral("FeatureEditor.NoOwnContact")));
        else if (row > 0 && active.toBool() && !m_selectedFeature->connectorMapForUser(userAt(row)))
            tick->setToolTip(KRTHelper::KRFlocalizeString(QStringLiteral("FeatureEditor.GrantedToAll")));
        m_userTableView->setItem(row, kActiveColumnIndex, tick);
    }
    m_reloading = false;
}

void KRTFeatureEditor::userItemChanged(QTableWidgetItem* item)
{
    if (m_reloading || !item || item->column() != kActiveColumnIndex)
        return;
    const int row = item->row();
    const bool checked = item->checkState() == Qt::Checked;
    // Reloading replaces the item; it must not be touched afterwards.
    QMetaObject::invokeMethod(
        this, [this, row, checked] { setUserTableValue(checked, row, kActiveColumn); }, Qt::QueuedConnection);
}

/*
 * Edits the message templates in a working copy, m_dataArray, whose records hold a name and a
 * text. The table model keeps no rows but asks the panel, so names are read from and written to
 * that copy directly. The text goes through the editor: when the selection changes, the editor's
 * text is saved into the record at m_currentRow, then the new record's text is loaded.
 * m_currentRow must therefore name the record the editor shows whenever rows are added or removed.
 * Only a removal writes to the defaults here.
 */
#include "KRTTemplatesPreferencesViewController.h"

#include "KRTDefaults.h"
#include "KRTMergeKeyMenu.h"
#include "KRTSegmentCounterLabel.h"
#include "KRWrenlo.h"
#include "ui_KRTTemplatesPreferencesViewController.h"

#include <KRTToxController.h>
#include <KRTToxTextView.h>
#include <KRTToxToken.h>
#include <KRTToxTokenPool.h>
#include <KRTToxTokenPoolView.h>
#include <QToolButtonKRF.h>
#include <QWidgetKRF.h>

#include <DLBundle.h>

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>

namespace {

const QString kName = QStringLiteral("name");
const QString kText = QStringLiteral("text");

// Hands the table's questions to the panel.
class TemplatesTableModel : public QAbstractTableModel
{
public:
    // The panel is both the model's parent and its data source, so the model doesn't outlive it.
    explicit TemplatesTableModel(KRTTemplatesPreferencesViewController* panel)
        : QAbstractTableModel(panel)
        , m_panel(panel)
    { }

    int rowCount(const QModelIndex& parent) const override
    {
        // A valid parent means a cell, and cells have no children in a flat table; the same holds
        // for the columns.
        return parent.isValid() ? 0 : m_panel->numberOfRowsInTableView(m_panel->tableView());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The edit role returns the name too, so the in-place editor opens with the present name
        // rather than blank.
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return m_panel->tableView(m_panel->tableView(), index.column(), index.row());
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        m_panel->tableView(m_panel->tableView(), value, index.column(), index.row());
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
            return m_title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override
    {
        // The base class stores no header text, so the title is kept here. The edit role must be
        // accepted because it is the default role of setHeaderData, and viewDidLoad passes none.
        if (orientation != Qt::Horizontal || section != 0 || (role != Qt::DisplayRole && role != Qt::EditRole))
            return false;
        m_title = value.toString();
        emit headerDataChanged(orientation, section, section);
        return true;
    }
    // A full reset makes the view ask again for its rows, but it also drops the selection and
    // closes an open name editor, without selectionChanged being emitted. Callers must set the
    // selection, or update the panel, themselves.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    KRTTemplatesPreferencesViewController* m_panel;
    QString m_title;
};

} // namespace

QString KRTTemplatesPreferencesViewController::preferencesPanelTitle()
{
    return DLLocalizeString(QStringLiteral("KRTTemplatesPreferencesViewController"),
                            QStringLiteral("TemplatePreferences"));
}

KRTTemplatesPreferencesViewController* KRTTemplatesPreferencesViewController::createPreferencesPanelController()
{
    return new KRTTemplatesPreferencesViewController;
}

KRTTemplatesPreferencesViewController::KRTTemplatesPreferencesViewController(QObject* parent)
    : TKViewController(parent)
{ }

// Defined where the ui class is complete, which deleting m_ui requires.
KRTTemplatesPreferencesViewController::~KRTTemplatesPreferencesViewController() = default;

QWidget* KRTTemplatesPreferencesViewController::loadView()
{
    m_ui = std::make_unique<Ui::KRTTemplatesPreferencesViewController>();
    m_model = new TemplatesTableModel(this);
    QWidget* view
        = krtViewFromLayout(*m_ui, DLBundle::bundleForClass(QStringLiteral("KRTTemplatesPreferencesViewController")));
    // Setting the model also gives the table its selection model, so this has to come before
    // viewDidLoad connects to selectionChanged.
    m_ui->tableView->setModel(m_model);
    return view;
}

void KRTTemplatesPreferencesViewController::viewDidLoad()
{
    QTableView* table = m_ui->tableView;
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::SelectedClicked);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tableViewSelectionDidChange(); });
    connect(m_ui->addTemplateButton, &QToolButton::clicked, this, [this] { addTemplate(m_ui->addTemplateButton); });
    connect(m_ui->removeTemplateButton, &QToolButton::clicked, this,
            [this] { removeTemplate(m_ui->removeTemplateButton); });
    m_toxController = new KRTToxController(this);
    m_toxController->setEditor(m_ui->textView);
    m_toxController->awakeFromNib();
    m_ui->textView->setTabChangesFocus(true);
    // Characters, encoding and segments of the template as written (no recipients here).
    for (QBoxLayout* box : m_ui->textView->parentWidget()->findChildren<QBoxLayout*>()) {
        // The counter goes right after the editor in whichever box layout holds it, nested or not.
        // If none does, no counter is made.
        if (box->indexOf(m_ui->textView) >= 0) {
            auto* counter = new KRTSegmentCounterLabel(m_ui->textView->parentWidget());
            counter->setEditor(m_ui->textView);
            // The characters that force UCS-2 may make a long line; it wraps in the panel.
            counter->setWordWrap(true);
            box->insertWidget(box->indexOf(m_ui->textView) + 1, counter);
            break;
        }
    }

    m_dataArray = KRTDefaults::sharedDefaults()->templates();
    setPopupMenuWithMergeKeys();
    // The Send SMS window reads and writes the same form with the same pool.
    m_toxController->setTokenPool(KRWrenlo::messageTokenPool());
    // The pool is in place by now, before the selection below puts the first stored text into the
    // editor.
    m_model->setHeaderData(0, Qt::Horizontal, DLLocalizeString(this, QStringLiteral("Template")));

    reloadData();
    // Selecting row 0 emits selectionChanged, which loads the first text. An empty list emits
    // nothing, so the handler is called by hand to disable the controls and clear the editor.
    if (!m_dataArray.isEmpty())
        table->selectRow(0);
    else
        tableViewSelectionDidChange();
}

void KRTTemplatesPreferencesViewController::setPopupMenuWithMergeKeys()
{
    QMenu* menu = KRTMergeKeyMenu::mergeKeyMenu([this](QAction* item) { insertMergeKeySelected(item); });
    // The button becomes the menu's owner. The window flags are passed along because setParent
    // without them would turn the pop-up menu into a plain child widget.
    menu->setParent(m_ui->placeholderPopup, menu->windowFlags());
    krtSetPullDownMenu(m_ui->placeholderPopup, menu);
}

// The menu item's data is a token identifier, which the pool turns into the token to insert.
// Nothing happens while the editor is read-only, which is its state when no template is selected.
void KRTTemplatesPreferencesViewController::insertMergeKeySelected(QAction* item)
{
    KRTToxTokenPool* pool = m_toxController ? m_toxController->tokenPool() : nullptr;
    if (!item || !pool || !m_ui->textView->isEnabled() || m_ui->textView->isReadOnly())
        return;
    m_ui->textView->insertToken(pool->tokenForIdentifier(item->data().toString()));
    m_ui->textView->setFocus();
}

void KRTTemplatesPreferencesViewController::reloadData()
{
    static_cast<TemplatesTableModel*>(m_model)->reload();
}

int KRTTemplatesPreferencesViewController::numberOfRowsInTableView(QTableView*) const
{
    return int(m_dataArray.size());
}

// A row outside the list yields an empty value instead of failing, because value() falls back to a
// default record.
QVariant KRTTemplatesPreferencesViewController::tableView(QTableView*, int, int row) const
{
    return m_dataArray.value(row).toMap().value(kName);
}

// A map inside a QVariant can't be changed in place, so the record is taken out, given its new
// name and put back. Its text is left as it was.
void KRTTemplatesPreferencesViewController::tableView(QTableView*, const QVariant& setObjectValue, int, int row)
{
    if (row < 0 || row >= m_dataArray.size())
        return;
    QVariantList copy = m_dataArray;
    QVariantMap record = copy.at(row).toMap();
    record.insert(kName, setObjectValue.toString());
    copy[row] = record;
    m_dataArray = copy;
}

void KRTTemplatesPreferencesViewController::tableViewSelectionDidChange()
{
    const QModelIndexList rows = m_ui->tableView->selectionModel()->selectedRows();
    const bool selected = !rows.isEmpty();
    m_ui->removeTemplateButton->setEnabled(selected);
    m_ui->textView->setReadOnly(!selected);
    m_ui->placeholderPopup->setEnabled(selected);
    if (!selected) {
        // This still saves the editor's text into the record that was current, so it has to run
        // before the editor is emptied.
        setCurrentTemplateDictionary(-1);
        m_ui->textView->setString(QString());
        return;
    }
    setCurrentTemplateDictionary(rows.first().row());
}

// Reads the working copy, so text typed since the last saveCurrentTemplate isn't in the result.
QVariantMap KRTTemplatesPreferencesViewController::currentTemplateDictionary() const
{
    return m_currentRow >= 0 ? m_dataArray.value(m_currentRow).toMap() : QVariantMap();
}

// The save must come before m_currentRow changes, or the old text would land in the new record.
// Going from row 0 to row 2, the editor's text goes into record 0, m_currentRow becomes 2 and the
// text of record 2 is shown. A row past the end counts as -1 and empties the editor.
void KRTTemplatesPreferencesViewController::setCurrentTemplateDictionary(qsizetype row)
{
    if (m_currentRow >= 0)
        saveCurrentTemplate();
    m_currentRow = row >= 0 && row < m_dataArray.size() ? row : -1;
    m_ui->textView->setString(m_currentRow >= 0 ? currentTemplateDictionary().value(kText).toString() : QString());
}

// Changes only m_dataArray; the defaults are untouched. With no current record it does nothing, so
// it can be called at any time.
void KRTTemplatesPreferencesViewController::saveCurrentTemplate()
{
    if (m_currentRow < 0 || m_currentRow >= m_dataArray.size() || !m_ui)
        return;
    QVariantList copy = m_dataArray;
    QVariantMap record = copy.at(m_currentRow).toMap();
    record.insert(kText, m_ui->textView->string());
    copy[m_currentRow] = record;
    m_dataArray = copy;
}

void KRTTemplatesPreferencesViewController::addTemplate(QObject*)
{
    // The old size is the new record's row: with three templates, the new one gets row 3.
    // Appending shifts no other row, so m_currentRow stays right.
    const qsizetype n = m_dataArray.size();
    QVariantList copy = m_dataArray;
    copy.append(
        QVariantMap{{kName, DLLocalizeString(this, QStringLiteral("Placeholder.NewLabel"))}, {kText, QString()}});
    m_dataArray = copy;
    // The reload drops the selection quietly; the current record is still the one shown.
    reloadData();
    QTableView* table = m_ui->tableView;
    // The selection change saves the open text into the previous record, then shows the new, empty
    // one. The name editor is opened last, since a reload would close it.
    table->selectRow(int(n));
    const QModelIndex index = m_model->index(int(n), 0);
    table->scrollTo(index);
    table->setCurrentIndex(index);
    table->edit(index);
}

void KRTTemplatesPreferencesViewController::removeTemplate(QObject*)
{
    const QModelIndexList rows = m_ui->tableView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The row is read before the reload, which clears the selection.
    const int row = rows.first().row();
    // Drops a name being edited without taking it.
    reloadData();
    // Making no record current matters because later rows move up. If row 1 of three were removed
    // while m_currentRow stayed 1, the next save would write the removed template's text into the
    // record that followed it.
    setCurrentTemplateDictionary(-1);
    QVariantList copy = m_dataArray;
    copy.removeAt(row);
    // The copy holds the other templates' edits too, so removing one also stores those. The list
    // is then read back, so the panel shows what the defaults return.
    KRTDefaults::sharedDefaults()->setTemplates(copy);
    m_dataArray = KRTDefaults::sharedDefaults()->templates();
    reloadData();
    // The reset emitted no selection change, so the handler is called directly. It finds no
    // selected row and disables removal, editing and the merge keys.
    tableViewSelectionDidChange();
}

QTableView* KRTTemplatesPreferencesViewController::tableView() const
{
    return m_ui ? m_ui->tableView : nullptr;
}

KRTToxTextView* KRTTemplatesPreferencesViewController::textView() const
{
    return m_ui ? m_ui->textView : nullptr;
}

QToolButton* KRTTemplatesPreferencesViewController::placeholderPopup() const
{
    return m_ui ? m_ui->placeholderPopup : nullptr;
}

QToolButton* KRTTemplatesPreferencesViewController::addTemplateButton() const
{
    return m_ui ? m_ui->addTemplateButton : nullptr;
}

QToolButton* KRTTemplatesPreferencesViewController::removeTemplateButton() const
{
    return m_ui ? m_ui->removeTemplateButton : nullptr;
}

QVBoxLayout* KRTTemplatesPreferencesViewController::editorFooterLayout() const
{
    return m_ui ? m_ui->editorFooterLayout : nullptr;
}

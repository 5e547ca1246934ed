#pragma once

#include <TKViewController.h>

#include <QVariantList>
#include <QVariantMap>

#include <memory>

class KRTToxController;
class KRTToxTextView;
class QAbstractTableModel;
class QAction;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace Ui {
class KRTTemplatesPreferencesViewController;
}

// The templates panel: the names in a table, the selected template's text in a token editor
// with a merge-key pull-down. Edits stay in dataArray until the dialog saves, except that a
// removal stores the whole list at once.
class KRTTemplatesPreferencesViewController : public TKViewController
{
    Q_OBJECT
public:
    static QString preferencesPanelTitle();
    static KRTTemplatesPreferencesViewController* createPreferencesPanelController();

    explicit KRTTemplatesPreferencesViewController(QObject* parent = nullptr);
    ~KRTTemplatesPreferencesViewController() override;

    // Records {"name", "text"}, text in its stored form.
    QVariantList dataArray() const { return m_dataArray; }
    // The record whose text is in the editor, or an empty map; its row, or -1.
    QVariantMap currentTemplateDictionary() const;
    qsizetype currentTemplateRow() const { return m_currentRow; }
    // Saves the editor's text into the current record first; -1 makes none current.
    void setCurrentTemplateDictionary(qsizetype row);
    void saveCurrentTemplate();

    void addTemplate(QObject* sender);
    void removeTemplate(QObject* sender);
    void insertMergeKeySelected(QAction* item);
    void setPopupMenuWithMergeKeys();

    // The table's data source and delegate.
    int numberOfRowsInTableView(QTableView* tableView) const;
    QVariant tableView(QTableView* tableView, int objectValueForTableColumn, int row) const;
    void tableView(QTableView* tableView, const QVariant& setObjectValue, int forTableColumn, int row);
    void tableViewSelectionDidChange();

    QTableView* tableView() const;
    KRTToxTextView* textView() const;
    KRTToxController* toxController() const { return m_toxController; }
    QToolButton* placeholderPopup() const;
    QToolButton* addTemplateButton() const;
    QToolButton* removeTemplateButton() const;
    // Under the editor, empty: for what later belongs to the message being edited.
    QVBoxLayout* editorFooterLayout() const;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void reloadData();

    std::unique_ptr<Ui::KRTTemplatesPreferencesViewController> m_ui;
    QAbstractTableModel* m_model = nullptr;
    KRTToxController* m_toxController = nullptr;
    QVariantList m_dataArray;
    qsizetype m_currentRow = -1;
};

#pragma once

#include <TKTokenFieldDelegate.h>
#include <TKViewController.h>

#include <memory>

class QLabel;
class TKTokenField;

namespace Ui {
class KRTLabelPreferencesViewController;
}

// The labels panel: the names of the host's phone labels that count as mobile numbers, as
// tokens, completed from the labels of the signed-in database.
class KRTLabelPreferencesViewController : public TKViewController, public TKTokenFieldDelegate
{
    Q_OBJECT
public:
    static QString preferencesPanelTitle();
    static KRTLabelPreferencesViewController* createPreferencesPanelController();

    explicit KRTLabelPreferencesViewController(QObject* parent = nullptr);
    ~KRTLabelPreferencesViewController() override;

    TKTokenField* labelTokenField() const;
    QLabel* labelsLabel() const;
    QLabel* infoLabel() const;

    // The names of the phone labels, in the database's order, fetched anew each time.
    static QStringList labelNames();

    QStringList tokenField(TKTokenField* field, const QString& completionsForSubstring, int indexOfToken,
                           int* indexOfSelectedItem) override;
    std::optional<QStringList> tokenField(TKTokenField* field, const QStringList& shouldAddObjects,
                                          int atIndex) override;
    bool control(QWidget* control, QWidget* textShouldEndEditing) override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    std::unique_ptr<Ui::KRTLabelPreferencesViewController> m_ui;
};

#pragma once

#include <QDialog>
#include <QPointer>

class DLPObjectContext;
#include "GWContact.h"
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// New Contact and Edit Contact: names, organization, e-mail and phones with their labels (a
// pull-down of the labels in use, or any text). A number libphonenumber cannot read is
// kept as typed and flagged beside it; nothing is changed on the user's behalf.
class DLContactEditorDialog : public QDialog
{
    Q_OBJECT
public:
    // `contact` null: a new contact.
    DLContactEditorDialog(DLPObjectContext* context, GWContact* contact, QWidget* parent = nullptr);

    // Writes the contact and saves; false (with the reason shown in the dialog) when it cannot.
    bool save();
    GWContact* contact() const { return m_contact; }

    // For tests and the walk: the fields by name.
    QLineEdit* field(const QString& name) const;
    QTableWidget* phoneTable() const { return m_phones; }
    void addPhoneRow(const QString& label = {}, const QString& number = {});
    // The flag shown beside each phone row ("" when the number reads).
    QStringList phoneFlags() const;
    QString problem() const;

    void accept() override;

private:
    void updateFlags();
    QWidget* labelEditor(const QString& label);

    DLPObjectContext* m_context;
    QPointer<GWContact> m_contact;
    QLineEdit* m_firstName;
    QLineEdit* m_middleName;
    QLineEdit* m_lastName;
    QLineEdit* m_organization;
    QLineEdit* m_jobTitle;
    QLineEdit* m_email;
    QTableWidget* m_phones;
    QLabel* m_flagNote;
    QLabel* m_problem;
    QStringList m_labels;
    QString m_region;
};

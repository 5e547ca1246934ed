/*
 * Edits one contact, or makes a new one, in a form and a table of phone numbers whose cells are
 * widgets. The constructor gathers the label suggestions and the phone region, then fills the
 * fields from the contact. Each edit of a number reruns the flag check, which warns but does not
 * block saving. accept() closes the dialog only if save() has written the fields, organization,
 * labels and phones and saved the context. Until then phone edits live in the table's widgets
 * alone.
 */
#include "DLContactEditorDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "DLBundle.h"
#include "DLException.h"
#include "DLPObjectContext.h"
#include "DLPhoneNumbers.h"
#include "GWContact.h"
#include "GWEntities.h"
#include "GWPhone.h"

namespace {

QString text(const char* key)
{
    return DLLocalizeString(QStringLiteral("DLMainWindowController"), QString::fromLatin1(key));
}

// Column indexes of the phone table. The header labels are given in this order, so the two must
// change together.
enum Column { LabelColumn, NumberColumn, FlagColumn };

} // namespace

DLContactEditorDialog::DLContactEditorDialog(DLPObjectContext* context, GWContact* contact, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_contact(contact)
{
    setObjectName(QStringLiteral("DLContactEditorDialog"));
    setWindowTitle(contact ? text("Contacts.EditTitle").arg(contact->name()) : text("Contacts.NewTitle"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Adds a labelled line edit to the form. `name` becomes the object name by which field() finds
    // it.
    auto line = [&](const char* name, const char* label) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        form->addRow(text(label), edit);
        return edit;
    };
    m_firstName = line("firstName", "Contacts.FirstName");
    m_middleName = line("middleName", "Contacts.MiddleName");
    m_lastName = line("lastName", "Contacts.LastName");
    m_organization = line("organization", "Contacts.OrganizationField");
    m_jobTitle = line("jobTitle", "Contacts.JobTitle");
    m_email = line("email", "Contacts.EmailField");
    layout->addLayout(form);

    layout->addWidget(new QLabel(text("Contacts.Phones"), this));
    m_phones = new QTableWidget(0, 3, this);
    m_phones->setObjectName(QStringLiteral("phones"));
    m_phones->setHorizontalHeaderLabels({text("MainWindow.PhoneLabel"), text("MainWindow.PhoneNumber"), QString()});
    m_phones->horizontalHeader()->setSectionResizeMode(NumberColumn, QHeaderView::Stretch);
    m_phones->horizontalHeader()->setSectionResizeMode(FlagColumn, QHeaderView::Fixed);
    m_phones->setColumnWidth(FlagColumn, 28);
    m_phones->verticalHeader()->hide();
    m_phones->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_phones, 1);
    auto* phoneButtons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("+"), this);
    add->setObjectName(QStringLiteral("addPhone"));
    add->setToolTip(text("Contacts.AddPhone"));
    auto* remove = new QPushButton(QStringLiteral("−"), this);
    remove->setObjectName(QStringLiteral("removePhone"));
    remove->setToolTip(text("Contacts.RemovePhone"));
    phoneButtons->addWidget(add);
    phoneButtons->addWidget(remove);
    phoneButtons->addStretch(1);
    layout->addLayout(phoneButtons);
    connect(add, &QPushButton::clicked, this, [this] {
        // The first label is the one most used in the database, or a usual one when no labels are
        // stored.
        addPhoneRow(m_labels.value(0));
        // Focus is set through the event queue, after the click on the button has been dealt with.
        if (auto* number = qobject_cast<QLineEdit*>(m_phones->cellWidget(m_phones->rowCount() - 1, NumberColumn)))
            QMetaObject::invokeMethod(number, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    });
    // Removes the row's widgets only. The stored phone is not touched until save() finds fewer
    // rows than phones.
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = m_phones->currentRow();
        if (row >= 0)
            m_phones->removeRow(row);
    });

    m_flagNote = new QLabel(this);
    m_flagNote->setObjectName(QStringLiteral("flagNote"));
    m_flagNote->setWordWrap(true);
    layout->addWidget(m_flagNote);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setStyleSheet(QStringLiteral("color: #b00020"));
    m_problem->setWordWrap(true);
    layout->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    // accept() is virtual, so this connection reaches the override below, which saves before it
    // closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 520);

    // The LEFT JOIN keeps labels that no phone uses. COUNT(p.id) gives 0 for them, so they come
    // after the labels in use.
    try {
        // The labels in use, most used first, then the usual ones.
        for (const QVariantList& row : m_context->executeRawSQLValues(QStringLiteral(
                 "SELECT l.name, COUNT(p.id) AS uses FROM dl_label l LEFT JOIN dl_phone p ON p.label_id = l.id "
                 "WHERE l.type_code = 0 AND l.trashed = 0 GROUP BY l.name ORDER BY uses DESC, l.name")))
            if (!row.value(0).toString().isEmpty() && !m_labels.contains(row.value(0).toString()))
                m_labels << row.value(0).toString();
        // Compared without regard to case, so a stored "Work" keeps "work" from being offered as
        // well.
        for (const char* usual : {"mobile", "work", "home", "main"})
            if (!m_labels.contains(QString::fromLatin1(usual), Qt::CaseInsensitive))
                m_labels << QString::fromLatin1(usual);
        // With no stored row both value(0) calls fall back to defaults and `stored` is empty.
        QString stored = m_context
                             ->executeRawSQLValues(QStringLiteral(
                                 "SELECT value FROM dl_defaults WHERE key = 'KRTPhoneRegion' AND owner = 0"))
                             .value(0)
                             .value(0)
                             .toString();
        // The stored value may be wrapped in quotation marks, which are taken off: "GB" with its
        // quotes becomes GB. The region must be set before the first phone row is added, since
        // addPhoneRow() checks the number against it.
        m_region = DLPhoneNumbers::defaultRegion(stored.remove(QLatin1Char('"')));
        if (contact) {
            m_firstName->setText(contact->firstName());
            m_middleName->setText(contact->valueForKey(QStringLiteral("middleName")).toString());
            m_lastName->setText(contact->lastName());
            m_organization->setText(contact->valueForKeyPath(QStringLiteral("organization.name")).toString());
            m_jobTitle->setText(contact->valueForKey(QStringLiteral("jobTitle")).toString());
            m_email->setText(contact->valueForKey(QStringLiteral("email")).toString());
            // A phone without a label gets an empty label box. If it is left empty, save() gives
            // the phone the label "phone".
            for (GWPhone* phone : contact->phones())
                addPhoneRow(phone->label() ? phone->label()->name() : QString(), phone->phoneNumber());
        }
    } catch (const DLException& e) {
        m_problem->setText(e.reason());
    }
    // A new contact starts with one empty row. It does no harm if left alone, because save() skips
    // rows without a number.
    if (!contact)
        addPhoneRow(m_labels.value(0));
}

// Builds the label box for one row. It must be editable before the text is set: on an editable box
// setCurrentText() accepts a label that is not in the list, on a fixed one it would ignore it.
QWidget* DLContactEditorDialog::labelEditor(const QString& label)
{
    auto* combo = new QComboBox(m_phones);
    combo->setEditable(true); // a label of one's own is typed
    combo->addItems(m_labels);
    combo->setCurrentText(label);
    return combo;
}

// Appends a row whose three cells are widgets. The table takes ownership of them, so removing the
// row deletes them as well. All three must be in place before updateFlags() runs, because it
// passes over a row that lacks its number edit or flag.
void DLContactEditorDialog::addPhoneRow(const QString& label, const QString& number)
{
    const int row = m_phones->rowCount();
    m_phones->insertRow(row);
    m_phones->setCellWidget(row, LabelColumn, labelEditor(label));
    auto* edit = new QLineEdit(number, m_phones);
    edit->setFrame(false);
    m_phones->setCellWidget(row, NumberColumn, edit);
    auto* flag = new QLabel(m_phones);
    flag->setStyleSheet(QStringLiteral("color: #b00020; padding: 0 4px"));
    m_phones->setCellWidget(row, FlagColumn, flag);
    connect(edit, &QLineEdit::textChanged, this, &DLContactEditorDialog::updateFlags);
    // The number was put in before textChanged was connected, so the first check has to be called
    // directly.
    updateFlags();
}

// Checks every row after any change, not just the edited one, because the note below the table
// sums up all of them. A number is flagged when it is not blank and e164() returns nothing for it
// in m_region; a blank row is never flagged.
void DLContactEditorDialog::updateFlags()
{
    QStringList notes;
    for (int row = 0; row < m_phones->rowCount(); ++row) {
        auto* edit = qobject_cast<QLineEdit*>(m_phones->cellWidget(row, NumberColumn));
        auto* flag = qobject_cast<QLabel*>(m_phones->cellWidget(row, FlagColumn));
        if (!edit || !flag)
            continue;
        const QString number = edit->text().trimmed();
        const bool unreadable = !number.isEmpty() && DLPhoneNumbers::e164(number, m_region).isEmpty();
        flag->setText(unreadable ? QStringLiteral("⚠") : QString());
        flag->setToolTip(unreadable ? text("Contacts.UnreadableNumberHelp") : QString());
        // The full message is kept as a property, since the label itself shows only the sign.
        // phoneFlags() reads it back from here.
        flag->setProperty("problem", unreadable ? text("Contacts.UnreadableNumber").arg(number) : QString());
        if (unreadable)
            notes << flag->property("problem").toString();
    }
    // The same unreadable number in two rows is reported once. Three flagged rows of which two are
    // alike give two lines, followed by one line of help.
    notes.removeDuplicates();
    m_flagNote->setText(notes.isEmpty() ? QString()
                                        : notes.join(QLatin1Char('\n')) + QLatin1Char('\n')
                                + text("Contacts.UnreadableNumberHelp"));
}

// Rows without a problem add an empty string, so the index in the list matches the row in the
// table.
QStringList DLContactEditorDialog::phoneFlags() const
{
    QStringList flags;
    for (int row = 0; row < m_phones->rowCount(); ++row)
        if (auto* flag = qobject_cast<QLabel*>(m_phones->cellWidget(row, FlagColumn)))
            flags << flag->property("problem").toString();
    return flags;
}

// Looks up the object names given in the constructor, such as "firstName" or "jobTitle". Null when
// no line edit has that name.
QLineEdit* DLContactEditorDialog::field(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

QString DLContactEditorDialog::problem() const
{
    return m_problem->text();
}

void DLContactEditorDialog::accept()
{
    if (save())
        QDialog::accept();
}

// Checks the form first, then writes the contact's fields, its organization and its phones, and
// saves them all with one saveChanges(). A failed check or a DLException gives false with the
// reason in m_problem, and m_contact is set only after the save has succeeded.
bool DLContactEditorDialog::save()
{
    const QString first = m_firstName->text().trimmed(), last = m_lastName->text().trimmed(),
                  organization = m_organization->text().trimmed(), email = m_email->text().trimmed();
    // One of the three is enough. An organization alone passes, but a middle name, e-mail or phone
    // alone does not.
    if (first.isEmpty() && last.isEmpty() && organization.isEmpty()) {
        m_problem->setText(text("Contacts.NeedsName"));
        m_lastName->setFocus();
        return false;
    }
    // A rough check on an optional field: "a@b" passes, while "ab" and "a b@c" are turned down.
    if (!email.isEmpty() && (!email.contains(QLatin1Char('@')) || email.contains(QLatin1Char(' ')))) {
        m_problem->setText(text("Contacts.BadEmail"));
        m_email->setFocus();
        return false;
    }
    try {
        GWContact* contact = m_contact;
        // A new contact is created only now, so cancelling before any save leaves no object
        // behind. After a successful save m_contact is set, and saving again updates that contact
        // instead of adding another.
        if (!contact)
            contact = qobject_cast<GWContact*>(m_context->createObjectForEntityNamed(QStringLiteral("Contact")));
        // An emptied field is stored as a null variant, not as an empty string.
        auto set = [&](const char* key, const QString& value) {
            contact->setValueForKey(value.isEmpty() ? QVariant() : QVariant(value), QLatin1String(key));
        };
        set("firstName", first);
        set("middleName", m_middleName->text().trimmed());
        set("lastName", last);
        set("jobTitle", m_jobTitle->text().trimmed());
        set("email", email);
        DLPObject* org = nullptr;
        if (!organization.isEmpty()) {
            // Organizations are shared by name: the first match is used, and one is created only
            // when there is none.
            org = m_context
                      ->objectsForEntityNamed(QStringLiteral("Organization"), QStringLiteral("name = $n"),
                                              {{QStringLiteral("n"), organization}})
                      .value(0);
            if (!org) {
                org = m_context->createObjectForEntityNamed(QStringLiteral("Organization"));
                org->setValueForKey(organization, QStringLiteral("name"));
            }
        }
        // With the field left empty `org` is null, which clears the relation. The organization
        // object itself is not deleted here.
        contact->setValueForKey(QVariant::fromValue<DLPObject*>(org), QStringLiteral("organization"));

        // Phones: the rows in order; existing phones are reused in place, the rest removed.
        QList<GWPhone*> existing = contact->phones();
        // Counts the phones written, not the table rows. With a blank row between two numbers, the
        // numbers get positions 0 and 1.
        int position = 0;
        for (int row = 0; row < m_phones->rowCount(); ++row) {
            auto* labelBox = qobject_cast<QComboBox*>(m_phones->cellWidget(row, LabelColumn));
            auto* edit = qobject_cast<QLineEdit*>(m_phones->cellWidget(row, NumberColumn));
            const QString number = edit ? edit->text().trimmed() : QString();
            if (number.isEmpty())
                continue;
            const QString labelName = labelBox && !labelBox->currentText().trimmed().isEmpty()
                ? labelBox->currentText().trimmed()
                : QStringLiteral("phone");
            // Limited to typeCode 0, as is the constructor's list, and a new label gets the same
            // code so that it can be offered there later.
            DLPObject* label
                = m_context
                      ->objectsForEntityNamed(QStringLiteral("Label"), QStringLiteral("name = $n AND typeCode = 0"),
                                              {{QStringLiteral("n"), labelName}})
                      .value(0);
            if (!label) {
                label = m_context->createObjectForEntityNamed(QStringLiteral("Label"));
                label->setValueForKey(labelName, QStringLiteral("name"));
                label->setValueForKey(0, QStringLiteral("typeCode"));
            }
            // Phones are reused by order, not by number. If the first of three rows was removed,
            // the first phone object takes the second number, the second takes the third, and the
            // last object is left over for the loop below to delete.
            DLPObject* phone = existing.isEmpty() ? m_context->createObjectForEntityNamed(QStringLiteral("Phone"))
                                                  : existing.takeFirst();
            phone->setValueForKey(number, QStringLiteral("phoneNumber")); // as typed, never rewritten
            phone->setValueForKey(QVariant::fromValue<DLPObject*>(label), QStringLiteral("label"));
            phone->setValueForKey(position++, QStringLiteral("position"));
            // Wrapped as DLPObject* although `contact` is a GWContact*, because a QVariant records
            // the exact pointer type it was given.
            phone->setValueForKey(QVariant::fromValue<DLPObject*>(contact), QStringLiteral("contact"));
        }
        for (GWPhone* phone : existing)
            m_context->deleteObject(phone, true);
        m_context->saveChanges();
        m_contact = contact;
        return true;
    } catch (const DLException& e) {
        m_problem->setText(text("Contacts.NotSaved").arg(e.reason()));
        return false;
    }
}

#pragma once

#include <QString>
#include <QWidget>

class GWContact;
class QLabel;
class QPushButton;

// In the host's contact detail: each of the contact's numbers that is on the opt-out list,
// since when and why, with a button that lets texts go to it again.
class KRTOptOutSection : public QWidget
{
    Q_OBJECT
public:
    // Registers the section with the host's contact detail, once.
    static void install();
    // The section for the contact, or nullptr when none of its numbers opted out.
    static KRTOptOutSection* forContact(GWContact* contact, QWidget* parent);

    QPushButton* clearButton() const { return m_clear; }
    QLabel* label() const { return m_label; }

private:
    KRTOptOutSection(GWContact* contact, const QStringList& numbers, const QString& text, QWidget* parent);
    void clear();

    GWContact* m_contact;
    QStringList m_numbers;
    QLabel* m_label;
    QPushButton* m_clear;
};

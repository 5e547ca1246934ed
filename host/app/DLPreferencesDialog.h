#pragma once

#include <QDialog>

class QComboBox;

// The host's own preferences: the language Wrenlo speaks (the system's unless chosen here).
// A choice is stored at once, machine-local, and takes effect when Wrenlo starts again.
class DLPreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DLPreferencesDialog(QWidget* parent = nullptr);

    QComboBox* languageBox() const { return m_language; }

private:
    QComboBox* const m_language;
};

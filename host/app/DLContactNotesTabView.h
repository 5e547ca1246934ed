#pragma once

#include "DLContactDetailTab.h"

// The contact detail's Notes tab: date, title and text of each note, newest first.
class DLContactNotesTabView : public DLContactDetailTab
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit DLContactNotesTabView(QWidget* parent = nullptr);

    // One "date - title" line per row.
    QStringList shownLines() const { return DLContactDetailTab::shownLines(QStringLiteral(" - ")); }

protected:
    void fillList(GWContact* contact) override;
};

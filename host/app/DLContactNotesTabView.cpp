/*
 * Fills a three-column list with a contact's notes, one row per note, on top of what
 * DLContactDetailTab provides. The constructor passes titles and the list's name to the base
 * class, and fillList() sorts the notes and adds the rows.
 */
#include "DLContactNotesTabView.h"

#include "DLException.h"
#include "GWContact.h"
#include "GWNote.h"

#include <QHeaderView>
#include <QLocale>
#include <QTreeWidget>

#include <algorithm>

DLContactNotesTabView::DLContactNotesTabView(QWidget* parent)
    : DLContactDetailTab(
        windowText("MainWindow.Notes"),
        {windowText("MainWindow.NoteDate"), windowText("MainWindow.NoteTitle"), windowText("MainWindow.NoteText")},
        QStringLiteral("noteList"), parent)
{
    list()->setWordWrap(true);
    list()->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

void DLContactNotesTabView::fillList(GWContact* contact)
{
    try {
        // The sort is stable, so notes with equal dates keep the order the contact gave them.
        QList<GWNote*> notes = contact->notes();
        // Newest first, so the last logged message is on top.
        std::stable_sort(notes.begin(), notes.end(),
                         [](GWNote* a, GWNote* b) { return a->creationDate() > b->creationDate(); });
        for (GWNote* note : notes) {
            const QString body = note->plainTextRepresentation();
            // Constructing the item with the list as parent appends it and gives the list
            // ownership.
            auto* item = new QTreeWidgetItem(
                list(),
                {QLocale().toString(note->creationDate().toLocalTime(), QLocale::ShortFormat), note->title(), body});
            // A tool tip that looks like markup is shown as markup; an escaped one as typed.
            item->setToolTip(2,
                             QStringLiteral("<qt>%1</qt>")
                                 .arg(body.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
        }
    } catch (const DLException& e) {
        // Rows added before the failure stay in the list.
        logReadFailure("notes", e.reason());
    }
}

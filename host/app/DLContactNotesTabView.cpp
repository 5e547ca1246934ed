#include "DLContactNotesTabView.h"

#include "DLBundle.h"
#include "DLException.h"
#include "GWContact.h"
#include "GWNote.h"

#include <QHeaderView>
#include <QLoggingCategory>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcNotesTab, "wrenlo.host.window")

QString text(const char* key)
{
    return DLLocalizeString(QStringLiteral("DLMainWindowController"), QString::fromLatin1(key));
}
} // namespace

DLContactNotesTabView::DLContactNotesTabView(QWidget* parent) : QWidget(parent), m_list(new QTreeWidget(this))
{
    setWindowTitle(text("MainWindow.Notes"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    m_list->setObjectName(QStringLiteral("noteList"));
    m_list->setRootIsDecorated(false);
    m_list->setWordWrap(true);
    m_list->setHeaderLabels({text("MainWindow.NoteDate"), text("MainWindow.NoteTitle"), text("MainWindow.NoteText")});
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(m_list);
}

void DLContactNotesTabView::setModel(DLPObject* model)
{
    m_list->clear();
    auto* contact = qobject_cast<GWContact*>(model);
    if (!contact)
        return;
    try {
        QList<GWNote*> notes = contact->notes();
        // Newest first, so the last logged message is on top.
        std::stable_sort(notes.begin(), notes.end(),
                         [](GWNote* a, GWNote* b) { return a->creationDate() > b->creationDate(); });
        for (GWNote* note : notes) {
            const QString body = note->plainTextRepresentation();
            auto* item = new QTreeWidgetItem(
                m_list, {note->creationDate().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                         note->title(), body});
            item->setToolTip(2, body);
        }
    } catch (const DLException& e) {
        qCWarning(lcNotesTab).noquote() << "Could not read the contact's notes:" << e.reason();
    }
}

QStringList DLContactNotesTabView::shownLines() const
{
    QStringList lines;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        lines << item->text(0) + QStringLiteral(" - ") + item->text(1);
    }
    return lines;
}

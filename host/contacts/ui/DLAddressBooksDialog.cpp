/*
 * Shows the database's address books in a table and lets the user add an account, remove a book or
 * start a sync. Adding, removing and listing use the dialog's own context on the calling thread,
 * while a sync runs on a worker thread with a context opened there, so the two threads share none.
 * The worker posts its results to the application's thread, where they become the status text, the
 * table is read again and synced() is emitted. A DLException ends up as text in the status label.
 */
#include "DLAddressBooksDialog.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include "DLBundle.h"
#include "DLPObjectContext.h"

namespace {
QString text(const char* key)
{
    return DLLocalizeString(QStringLiteral("DLMainWindowController"), QString::fromLatin1(key));
}
} // namespace

void DLSyncAddressBooksInBackground(DLPObjectContext* context, QObject* receiver,
                                    std::function<void(const QList<DLCardDAVSync::Result>&, const QString&)> done)
{
    // Taken on the calling thread, so the worker captures this callable and not `context` itself.
    auto opener = context->opener();
    // The receiver may be destroyed while the sync runs. The guard then reads null and `done`,
    // which may use the receiver, is not called.
    QPointer<QObject> guard(receiver);
    QThread* thread = QThread::create([opener, guard, done = std::move(done)] {
        QList<DLCardDAVSync::Result> results;
        QString error;
        try {
            // Opened inside the thread, so the context is created, used and destroyed there,
            // before the results are posted.
            std::unique_ptr<DLPObjectContext> own = opener();
            results = DLCardDAVSync::syncAll(*own);
        } catch (const DLException& e) {
            // A failure that stops the whole run leaves `results` empty and travels in `error`. A
            // failure of one book comes in that book's Result::error instead.
            error = e.reason();
        }
        // Queued on qApp, so the lambda runs in the application's thread. The guard is tested
        // there and not on the worker, so a receiver living on that thread cannot vanish between
        // the test and the call.
        QMetaObject::invokeMethod(
            qApp,
            [guard, done, results, error] {
                if (guard)
                    done(results, error);
            },
            Qt::QueuedConnection);
    });
    // The thread has no parent and nothing waits for it, so it has to delete itself once it has
    // finished.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

DLAddressBooksDialog::DLAddressBooksDialog(DLPObjectContext* context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("DLAddressBooksDialog"));
    setWindowTitle(text("CardDAV.Title"));
    resize(760, 460);
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(text("CardDAV.ReadOnly"), this);
    note->setObjectName(QStringLiteral("readOnlyNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    m_books = new QTableWidget(0, 4, this);
    m_books->setObjectName(QStringLiteral("books"));
    m_books->setHorizontalHeaderLabels(
        {text("CardDAV.Book"), QStringLiteral("URL"), text("CardDAV.Contacts"), text("CardDAV.LastSync")});
    m_books->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_books->verticalHeader()->hide();
    m_books->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_books->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_books, 1);
    auto* row = new QHBoxLayout;
    m_sync = new QPushButton(text("CardDAV.SyncNow"), this);
    m_sync->setObjectName(QStringLiteral("syncNow"));
    auto* remove = new QPushButton(text("CardDAV.Remove"), this);
    row->addWidget(m_sync);
    row->addWidget(remove);
    row->addStretch(1);
    layout->addLayout(row);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto* form = new QFormLayout;
    m_url = new QLineEdit(this);
    m_url->setPlaceholderText(QStringLiteral("https://contacts.example.com/"));
    m_user = new QLineEdit(this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(text("CardDAV.URL"), m_url);
    form->addRow(text("CardDAV.User"), m_user);
    form->addRow(text("CardDAV.Password"), m_password);
    layout->addLayout(form);
    auto* add = new QPushButton(text("CardDAV.Add"), this);
    add->setObjectName(QStringLiteral("addAccount"));
    layout->addWidget(add, 0, Qt::AlignRight);

    // The password is passed as typed, without trimming, because spaces may belong to it.
    connect(add, &QPushButton::clicked, this,
            [this] { addAccount(m_url->text().trimmed(), m_user->text().trimmed(), m_password->text()); });
    connect(m_sync, &QPushButton::clicked, this, &DLAddressBooksDialog::syncNow);
    connect(remove, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no row is current, as in an empty table.
        const int r = m_books->currentRow();
        if (r < 0)
            return;
        try {
            // reload() stored the book's id in column 0 under Qt::UserRole; the row number is no
            // key to the database.
            DLCardDAVSync::removeBook(*m_context, m_books->item(r, 0)->data(Qt::UserRole).toLongLong());
        } catch (const DLException& e) {
            m_status->setText(e.reason());
        }
        reload();
    });
    reload();
}

void DLAddressBooksDialog::reload()
{
    // Emptied first, so a failed read leaves no outdated rows beside the error.
    m_books->setRowCount(0);
    try {
        for (const DLCardDAVSync::Book& book : DLCardDAVSync::books(*m_context)) {
            const int r = m_books->rowCount();
            m_books->insertRow(r);
            auto* name = new QTableWidgetItem(book.displayName);
            name->setData(Qt::UserRole, book.id);
            m_books->setItem(r, 0, name);
            m_books->setItem(r, 1, new QTableWidgetItem(book.url));
            m_books->setItem(r, 2, new QTableWidgetItem(QString::number(book.contacts)));
            m_books->setItem(r, 3,
                             new QTableWidgetItem(book.lastSyncAt.isEmpty() ? text("CardDAV.Never") : book.lastSyncAt));
            if (!book.lastError.isEmpty())
                m_books->item(r, 3)->setToolTip(book.lastError);
        }
        m_books->resizeColumnToContents(0);
    } catch (const DLException& e) {
        m_status->setText(e.reason());
    }
}

void DLAddressBooksDialog::addAccount(const QString& url, const QString& user, const QString& password)
{
    try {
        DLCardDAVSync::addAccount(*m_context, url, user, password);
        // The password is cleared only once the account has been added. After a failure it stays,
        // so the user can correct another field and try again.
        m_password->clear();
        m_status->clear();
    } catch (const DLException& e) {
        m_status->setText(e.reason());
    }
    reload();
}

void DLAddressBooksDialog::syncNow()
{
    // Set until the callback below runs, so a second call during a sync does nothing.
    if (m_syncing)
        return;
    m_syncing = true;
    m_sync->setEnabled(false);
    m_status->setText(text("CardDAV.Syncing"));
    DLSyncAddressBooksInBackground(
        m_context, this, [this](const QList<DLCardDAVSync::Result>& results, const QString& error) {
            m_syncing = false;
            m_sync->setEnabled(true);
            QStringList lines;
            if (!error.isEmpty())
                lines << error;
            // Results name their book by id alone here, so the names are taken from the rows on
            // show.
            QHash<qint64, QString> names;
            for (int r = 0; r < m_books->rowCount(); ++r)
                names.insert(m_books->item(r, 0)->data(Qt::UserRole).toLongLong(), m_books->item(r, 0)->text());
            // arg() fills the lowest-numbered marker first: %1 to %4 are name, added, updated and
            // removed.
            for (const DLCardDAVSync::Result& result : results)
                lines << (result.error.isEmpty()
                              ? text("CardDAV.Result")
                                    .arg(names.value(result.bookId))
                                    .arg(result.added)
                                    .arg(result.updated)
                                    .arg(result.removed)
                              : text("CardDAV.Failed").arg(names.value(result.bookId), result.error));
            m_status->setText(lines.join(QLatin1Char('\n')));
            // reload() writes to the status label only when it fails, so the summary set above
            // normally stays visible.
            reload();
            // Emitted after a failed run too, so a listener must not take it as a sign of success.
            emit synced();
        });
}

QString DLAddressBooksDialog::status() const
{
    return m_status->text();
}

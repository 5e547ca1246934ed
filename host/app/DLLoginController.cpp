/*
 * Builds the login form and turns its fields into one database string and a user's login, which
 * signInRequested hands to the listener; no session is opened here. The radio buttons decide which
 * field database() reads, and reloadUsers() opens that database briefly to fill the user menu.
 * Choosing another kind, finishing an edit, pausing while typing a path and calling setDatabase()
 * all lead to reloadUsers(), which ends with updateEnabledState() deciding whether signing in is
 * possible. The PostgreSQL password stays in its own field, joins the URL in database() and is
 * masked in error texts.
 */
#include "DLLoginController.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include "DLBundle.h"
#include <QTimer>

#include "DLDemoDatabase.h"
#include "DLException.h"
#include "DLPObject.h"
#include "DLPObjectContext.h"

namespace {

bool isPostgreSQLURL(const QString& database)
{
    return DLPObjectContext::isPostgresURL(database);
}

QString demoPath()
{
    return DLPObjectContext::defaultDemoDatabasePath();
}

} // namespace

DLLoginController::DLLoginController()
    : m_window(new QWidget)
{
    m_window->setObjectName(QStringLiteral("DLLoginWindow"));
    m_window->setWindowTitle(DLLocalizeString(this, QStringLiteral("Login.Title")));
    m_window->setMinimumWidth(520);

    auto* layout = new QVBoxLayout(m_window);
    auto* heading = new QLabel(DLLocalizeString(this, QStringLiteral("Login.Heading")), m_window);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto* databaseBox = new QGroupBox(DLLocalizeString(this, QStringLiteral("Login.Database")), m_window);
    auto* grid = new QGridLayout(databaseBox);
    m_kindGroup = new QButtonGroup(this);
    auto* demo = new QRadioButton(DLLocalizeString(this, QStringLiteral("Login.DemoDatabase")), databaseBox);
    auto* sqlite = new QRadioButton(DLLocalizeString(this, QStringLiteral("Login.SQLiteFile")), databaseBox);
    auto* postgres = new QRadioButton(DLLocalizeString(this, QStringLiteral("Login.PostgreSQL")), databaseBox);
    // The enum values serve as button ids, so databaseKind() can cast the checked id straight
    // back.
    m_kindGroup->addButton(demo, DemoDatabase);
    m_kindGroup->addButton(sqlite, SQLiteFile);
    m_kindGroup->addButton(postgres, PostgreSQLServer);

    m_demoPath = new QLabel(demoPath(), databaseBox);
    m_demoPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Plain text keeps characters in the path from being read as markup.
    m_demoPath->setTextFormat(Qt::PlainText);
    m_sqlitePath = new QLineEdit(databaseBox);
    m_sqlitePath->setObjectName(QStringLiteral("sqlitePath"));
    m_sqlitePath->setPlaceholderText(DLLocalizeString(this, QStringLiteral("Login.SQLitePlaceholder")));
    m_browse = new QPushButton(DLLocalizeString(this, QStringLiteral("Login.Browse")), databaseBox);
    m_postgresURL = new QLineEdit(databaseBox);
    m_postgresURL->setObjectName(QStringLiteral("postgresURL"));
    m_postgresURL->setPlaceholderText(DLLocalizeString(this, QStringLiteral("Login.PostgreSQLPlaceholder")));
    m_postgresPassword = new QLineEdit(databaseBox);
    m_postgresPassword->setObjectName(QStringLiteral("postgresPassword"));
    m_postgresPassword->setEchoMode(QLineEdit::Password);
    m_postgresPassword->setPlaceholderText(DLLocalizeString(this, QStringLiteral("Login.Password")));
    // The hints run longer in some languages: each field shows its own whole.
    for (QLineEdit* field : {m_sqlitePath, m_postgresURL, m_postgresPassword})
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(field->placeholderText()) + 16);

    grid->addWidget(demo, 0, 0);
    grid->addWidget(m_demoPath, 0, 1, 1, 2);
    grid->addWidget(sqlite, 1, 0);
    grid->addWidget(m_sqlitePath, 1, 1);
    grid->addWidget(m_browse, 1, 2);
    grid->addWidget(postgres, 2, 0);
    grid->addWidget(m_postgresURL, 2, 1, 1, 2);
    grid->addWidget(m_postgresPassword, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(databaseBox);

    auto* form = new QFormLayout;
    m_users = new QComboBox(m_window);
    m_users->setObjectName(QStringLiteral("users"));
    m_users->setMinimumContentsLength(20);
    auto* usersRow = new QHBoxLayout;
    usersRow->addWidget(m_users, 1);
    auto* reload = new QPushButton(DLLocalizeString(this, QStringLiteral("Login.ReloadUsers")), m_window);
    usersRow->addWidget(reload);
    form->addRow(DLLocalizeString(this, QStringLiteral("Login.User")), usersRow);
    layout->addLayout(form);

    m_status = new QLabel(m_window);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText); // the database's own messages among them
    layout->addWidget(m_status);

    auto* buttons = new QDialogButtonBox(m_window);
    m_signIn = buttons->addButton(DLLocalizeString(this, QStringLiteral("Login.SignIn")), QDialogButtonBox::AcceptRole);
    m_signIn->setDefault(true);
    QPushButton* quit
        = buttons->addButton(DLLocalizeString(this, QStringLiteral("Login.Quit")), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    connect(m_signIn, &QPushButton::clicked, this, &DLLoginController::signIn);
    connect(quit, &QPushButton::clicked, this, &DLLoginController::quitRequested);
    connect(m_browse, &QPushButton::clicked, this, &DLLoginController::chooseSQLiteFile);
    connect(reload, &QPushButton::clicked, this, &DLLoginController::reloadUsers);
    // idClicked comes from the user's clicks, not from setChecked(), so code that checks a button
    // itself must update the fields and reload the users on its own, as setDatabase() does.
    connect(m_kindGroup, &QButtonGroup::idClicked, this, [this] {
        updateEnabledState();
        reloadUsers();
    });
    connect(m_sqlitePath, &QLineEdit::editingFinished, this, &DLLoginController::reloadUsers);
    // A typed path is checked as soon as the typing pauses, so the reason shows at once.
    auto* typing = new QTimer(this);
    // Each edit restarts the single shot: keys typed at 0 and 300 ms lead to one check at 700 ms,
    // not two. setText() emits no textEdited, so a path set by code does not start the timer.
    typing->setSingleShot(true);
    typing->setInterval(400);
    connect(typing, &QTimer::timeout, this, &DLLoginController::reloadUsers);
    connect(m_sqlitePath, &QLineEdit::textEdited, typing, qOverload<>(&QTimer::start));
    connect(m_postgresURL, &QLineEdit::editingFinished, this, &DLLoginController::reloadUsers);

    // The demo is preselected without reading its users. The user menu stays empty, and signing in
    // disabled, until reloadUsers() runs.
    demo->setChecked(true);
    updateEnabledState();
    announceWhenMain(m_window);
}

DLLoginController::~DLLoginController()
{
    // The window was created without a parent, so the controller owns it, together with the
    // widgets laid out inside it.
    delete m_window;
}

QWidget* DLLoginController::window() const
{
    return m_window;
}

// Sorts the string into one of the three kinds and fills the matching field. Both paths are made
// absolute before they are compared, so a relative path to the demo database selects the demo as
// well. Anything that is neither the demo nor a PostgreSQL URL is taken as a SQLite path, whether
// or not the file exists; reloadUsers() then reports a missing one.
void DLLoginController::setDatabase(const QString& database)
{
    if (database.isEmpty() || QFileInfo(database).absoluteFilePath() == QFileInfo(demoPath()).absoluteFilePath()) {
        m_kindGroup->button(DemoDatabase)->setChecked(true);
    } else if (isPostgreSQLURL(database)) {
        m_kindGroup->button(PostgreSQLServer)->setChecked(true);
        // The password goes to its own, hidden field.
        QUrl url(database);
        // "user:pw@host" is shown as "user@host", with "pw" in the hidden field. A URL without a
        // password leaves that field as it was.
        if (!url.password().isEmpty()) {
            m_postgresPassword->setText(url.password());
            url.setPassword(QString());
        }
        m_postgresURL->setText(url.toString());
    } else {
        m_kindGroup->button(SQLiteFile)->setChecked(true);
        m_sqlitePath->setText(database);
    }
    updateEnabledState();
    reloadUsers();
}

DLLoginController::DatabaseKind DLLoginController::databaseKind() const
{
    // The button group is exclusive and the constructor checks one button, so there is a valid id
    // from then on.
    return DatabaseKind(m_kindGroup->checkedId());
}

QString DLLoginController::database() const
{
    switch (databaseKind()) {
    case DemoDatabase:
        return demoPath();
    case SQLiteFile:
        return m_sqlitePath->text().trimmed();
    case PostgreSQLServer: {
        QString text = m_postgresURL->text().trimmed();
        // With the password field empty the URL is returned as typed, including a password written
        // into it. Otherwise the field's password replaces the one in the URL.
        if (m_postgresPassword->text().isEmpty() || text.isEmpty())
            return text;
        QUrl url(text);
        url.setPassword(m_postgresPassword->text());
        return url.toString();
    }
    }
    return {};
}

void DLLoginController::setPostgreSQLPassword(const QString& password)
{
    m_postgresPassword->setText(password);
}

// Rebuilds the user menu from the chosen database and keeps the selected login if it is still
// there. Each way out calls updateEnabledState(), because the sign-in button depends on the number
// of users found.
void DLLoginController::reloadUsers()
{
    // Read before clear(), which empties the current text.
    const QString previous = userLogin();
    m_users->clear();
    setStatusText({});
    const QString chosen = database();
    if (chosen.isEmpty()) {
        if (databaseKind() == SQLiteFile)
            setStatusText(DLLocalizeString(this, QStringLiteral("Login.NoPath")));
        updateEnabledState();
        return;
    }
    // Checked before opening, so a mistyped path gets its own message instead of a database error.
    if (databaseKind() == SQLiteFile && !QFileInfo::exists(chosen)) {
        setStatusText(DLLocalizeString(this, QStringLiteral("Login.NoSuchFile")));
        updateEnabledState();
        return;
    }
    try {
        // The context lives only inside this block; just the login strings outlast it. The menu is
        // filled after the whole read, so a failure halfway leaves it empty.
        const std::unique_ptr<DLPObjectContext> context = DLDemoDatabase::openExisting(chosen);
        QStringList logins;
        for (DLPObject* user : context->objectsForEntityNamed(QStringLiteral("User"))) {
            if (user->valueForKey(QStringLiteral("active")).toBool())
                logins << user->valueForKey(QStringLiteral("login")).toString();
        }
        logins.sort(Qt::CaseInsensitive);
        m_users->addItems(logins);
        if (logins.isEmpty())
            setStatusText(DLLocalizeString(this, QStringLiteral("Login.NoUsers")));
    } catch (const DLException& e) {
        // The reason may quote the URL, so the typed password is masked before the text is shown.
        setStatusText(DLLocalizeString(this, QStringLiteral("Login.CannotOpen")).arg(withoutSecrets(e.reason())));
    }
    // If the previous login is gone, the first of the sorted logins stays selected.
    setUser(previous);
    updateEnabledState();
}

QStringList DLLoginController::availableUsers() const
{
    QStringList users;
    for (int i = 0; i < m_users->count(); ++i)
        users << m_users->itemText(i);
    return users;
}

void DLLoginController::setUser(const QString& login)
{
    const int index = m_users->findText(login);
    // An unknown login leaves the selection unchanged.
    if (index >= 0)
        m_users->setCurrentIndex(index);
}

QString DLLoginController::userLogin() const
{
    return m_users->currentText();
}

QString DLLoginController::withoutSecrets(QString text) const
{
    const QString password = m_postgresPassword->text();
    // An empty password must be skipped: replacing an empty string would insert the mask between
    // all characters.
    if (!password.isEmpty()) {
        // The encoded form goes first. With the password "%", whose encoded form is "%25",
        // replacing the plain form first would turn "%25" into "****25".
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(password)), QStringLiteral("****"));
        text.replace(password, QStringLiteral("****"));
    }
    return text;
}

void DLLoginController::setStatusText(const QString& text)
{
    m_status->setText(text);
    // An empty label is hidden, so it takes no room in the layout.
    m_status->setVisible(!text.isEmpty());
}

QString DLLoginController::statusText() const
{
    return m_status->text();
}

void DLLoginController::signIn()
{
    // The slot is public and can be called without the button, so the button's conditions are
    // tested again here.
    if (database().isEmpty() || userLogin().isEmpty())
        return;
    emit signInRequested(database(), userLogin());
}

void DLLoginController::updateEnabledState()
{
    const DatabaseKind kind = databaseKind();
    m_demoPath->setEnabled(kind == DemoDatabase);
    m_sqlitePath->setEnabled(kind == SQLiteFile);
    m_browse->setEnabled(kind == SQLiteFile);
    m_postgresURL->setEnabled(kind == PostgreSQLServer);
    m_postgresPassword->setEnabled(kind == PostgreSQLServer);
    // Signing in needs a database and at least one user read from it, so a failed reload disables
    // the button.
    m_signIn->setEnabled(!database().isEmpty() && m_users->count() > 0);
}

void DLLoginController::chooseSQLiteFile()
{
    const QString path
        = QFileDialog::getOpenFileName(m_window, DLLocalizeString(this, QStringLiteral("Login.ChooseFile")),
                                       QFileInfo(m_sqlitePath->text()).absolutePath());
    if (path.isEmpty())
        return;
    // setText() emits neither textEdited nor editingFinished, hence the explicit reload.
    // Cancelling the dialog returns before this and changes nothing.
    m_sqlitePath->setText(path);
    reloadUsers();
}

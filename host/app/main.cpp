#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include "DLContactsCommandLine.h"
#include "DLContactsWindowSupport.h"
#include "DLHostApplication.h"
#include "DLHostCommandLine.h"
#include "DLLocalization.h"
#include "DLPObjectContext.h"
#include "TKAlert.h"

int main(int argc, char** argv)
{
    {
        // Both take the arguments without the program name.
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        // Contacts in and out: import and export.
        if (DLIsContactsCommand(arguments)) {
            QCoreApplication app(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("wrenlo"));
            QCoreApplication::setOrganizationName(QStringLiteral("Wrenlo"));
            DLLocalization::applyPreferredLanguage();
            TKAlert::setAnswerer(TKAlert::standardErrorAnswerer());
            QTextStream out(stdout);
            QTextStream err(stderr);
            return DLRunContactsCommandLine(arguments, out, err);
        }
        // Help needs no display: it is answered before any application object exists.
        if (DLAsksForHelp(arguments)) {
            QTextStream out(stdout);
            QTextStream err(stderr);
            return DLRunHostCommandLine(arguments, out, err);
        }
        if (DLIsHostCommand(arguments)) {
            QCoreApplication app(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("wrenlo"));
            QCoreApplication::setOrganizationName(QStringLiteral("Wrenlo"));
            DLLocalization::applyPreferredLanguage();
            TKAlert::setAnswerer(TKAlert::standardErrorAnswerer());
            QTextStream out(stdout);
            QTextStream err(stderr);
            return DLRunHostCommandLine(arguments, out, err);
        }
    }

    {
        // Said before any window system is asked for, so a mistyped command needs no display.
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const QString problem = DLWindowArgumentsProblem(arguments);
        if (!problem.isEmpty()) {
            QTextStream err(stderr);
            err << "wrenlo-host: " << problem << "\n" << DLHostCommandLineHelp(QString());
            return 2;
        }
    }

    // Plug-ins may show web pages (Qt WebEngine), which share OpenGL contexts: that is set
    // before the application object exists, as the web engine is loaded only with them.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wrenlo"));
    QCoreApplication::setOrganizationName(QStringLiteral("Wrenlo"));
    DLLocalization::applyPreferredLanguage();
    // The desktop entry and icon the installed package brings.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.wrenlo.Wrenlo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Wrenlo host: contacts, plug-ins and text messages."));
    parser.addHelpOption();
    const QCommandLineOption databaseOption(QStringLiteral("database"),
                                            QStringLiteral("SQLite file or postgresql:// URL to open."),
                                            QStringLiteral("database"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("Login of the user to sign in as."),
                                        QStringLiteral("login"));
    const QCommandLineOption passwordFileOption(
        QStringLiteral("password-file"),
        QStringLiteral("libpq password file for a PostgreSQL URL without a password (besides PGPASSWORD, "
                       "~/.pgpass)."),
        QStringLiteral("file"));
    parser.addOption(databaseOption);
    parser.addOption(userOption);
    parser.addOption(passwordFileOption);
    parser.process(app);
    QString passwordError;
    if (!DLPObjectContext::usePasswordFile(parser.value(passwordFileOption), &passwordError)) {
        QTextStream(stderr) << "wrenlo-host: " << passwordError << "\n";
        return 2;
    }

    DLHostApplication host;
    DLContactsWindowSupport::installForApplication(&host);
    host.loadPlugins();
    host.start(parser.value(databaseOption), parser.value(userOption));
    return app.exec();
}

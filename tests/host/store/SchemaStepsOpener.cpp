// Opens a database with the steps of the owner "race" registered, as a second program opening
// it at the same time would: waits until the file named second exists, then opens.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QThread>

#include "DLException.h"
#include "DLPObjectContext.h"
#include "DLSchemaSteps.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString opener = QString::number(QCoreApplication::applicationPid());
    DLSchemaSteps::registerOwner(
        QStringLiteral("race"),
        {[opener](const DLSchemaSteps::Dialect& sql) {
             // No IF NOT EXISTS: a second run of the step fails. The pause keeps the others
             // waiting while the step is under way.
             return QStringList{QStringLiteral("CREATE TABLE race_log (step INTEGER NOT NULL, opener TEXT)"),
                                sql.postgres ? QStringLiteral("SELECT pg_sleep(0.2)")
                                             : QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                                              "FROM c WHERE x < 200000) SELECT COUNT(*) FROM c"),
                                QStringLiteral("INSERT INTO race_log VALUES (1, '%1')").arg(opener)};
         },
         [opener](const DLSchemaSteps::Dialect&) {
             return QStringList{QStringLiteral("INSERT INTO race_log VALUES (2, '%1')").arg(opener)};
         }});
    QTextStream out(stdout);
    out << "ready" << Qt::endl;
    for (int i = 0; i < 20000 && !QFile::exists(args.at(2)); ++i)
        QThread::usleep(500);
    try {
        DLPObjectContext::open(args.at(1));
    } catch (const DLException& error) {
        QTextStream(stderr) << error.reason() << Qt::endl;
        return 1;
    }
    return 0;
}

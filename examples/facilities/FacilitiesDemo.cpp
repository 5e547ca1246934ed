/*
 * Puts several of the framework's widgets into one window: a quick search over a database and,
 * below it, an editable list kept in the settings. The search field and its controller share one
 * object context, and the controller gets a label as delegate to show the outcome. The list's
 * buttons are tied to it by signals alone. Both controllers live on main's stack, so they last as
 * long as the event loop runs.
 */
#include <KRTHorizontalLineSeparatorView.h>
#include <KRTQuickSearchField.h>
#include <KRTQuickSearchFieldController.h>
#include <KRTSeparatorLabel.h>
#include <KRTStackView.h>
#include <KRTUserDefaultsTableViewController.h>
#include <KRTWindowStayOnTopButtonCell.h>
#include <QWidgetTitleBarButtons.h>

#include <DLDemoDatabase.h>
#include <DLPObject.h>
#include <DLPObjectContext.h>
#include <DLQuickSearchView.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableView>

// Reports what the quick search chose in a label.
class ChosenLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
    // Q_INVOKABLE enters the method in the meta-object, where it can be called by name without a
    // delegate base class; name and parameter types are then the contract.
    Q_INVOKABLE void quickSearchFieldController(KRTQuickSearchFieldController*, DLPObject* object)
    {
        setText(QStringLiteral("Chosen: %1").arg(object->name()));
    }
    Q_INVOKABLE void quickSearchFieldControllerDidCancelSearch(KRTQuickSearchFieldController*)
    {
        setText(QStringLiteral("Search cancelled"));
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A default-constructed QSettings takes its location from these two names, so they are set
    // before any widget or controller exists.
    app.setOrganizationName(QStringLiteral("Wrenlo"));
    app.setApplicationName(QStringLiteral("FacilitiesDemo"));
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--database")));
    // The option needs a value after it. With the arguments demo, --database, x.db, at is 1 and 2
    // < 3 holds, so args[2] is opened. Without the option at is -1, and without a value 2 < 2
    // fails; both open the demo database. Declared before the window and the controllers, the
    // context is destroyed after them.
    std::unique_ptr<DLPObjectContext> context
        = at > 0 && at + 1 < args.size() ? DLPObjectContext::open(args[at + 1]) : DLDemoDatabase::open();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Framework facilities"));
    auto* stack = new KRTStackView(&window);
    auto* outer = new QHBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(stack);

    auto* searchCaption = new KRTSeparatorLabel(QStringLiteral("Quick search"));
    searchCaption->setAlignment(Qt::AlignCenter);
    searchCaption->setMinimumSize(320, 22);
    stack->appendView(searchCaption);
    auto* field = new KRTQuickSearchField;
    field->setMinimumWidth(320);
    stack->appendView(field);
    auto* chosen = new ChosenLabel(QStringLiteral("Type a name, an organization or a phone number."));
    stack->appendView(chosen);

    stack->appendView(new KRTHorizontalLineSeparatorView, 12);

    auto* listCaption = new KRTSeparatorLabel(QStringLiteral("Kept in the settings"));
    listCaption->setAlignment(Qt::AlignCenter);
    listCaption->setMinimumSize(320, 22);
    stack->appendView(listCaption, 12);
    KRTUserDefaultsTableViewController list;
    list.awakeFromNib();
    list.setSorting(1);
    list.setUserDefaultsKey(QStringLiteral("KRTDemoList"));
    list.tableView()->setMinimumHeight(140);
    stack->appendView(list.tableView());
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    auto* add = new QPushButton(QStringLiteral("Add"));
    auto* remove = new QPushButton(QStringLiteral("Remove"));
    // The signal connected below tells of changes, so the starting state has to be read here.
    remove->setEnabled(list.canRemove());
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    QObject::connect(add, &QPushButton::clicked, &list, &KRTUserDefaultsTableViewController::add);
    QObject::connect(remove, &QPushButton::clicked, &list, &KRTUserDefaultsTableViewController::remove);
    QObject::connect(&list, &KRTUserDefaultsTableViewController::canRemoveChanged, remove, &QPushButton::setEnabled);
    stack->appendView(buttons);

    KRTQuickSearchFieldController controller;
    controller.setSearchField(field);
    controller.setDelegate(chosen);
    controller.awakeFromNib();
    field->awakeFromNib();
    // Both receive a plain pointer; the unique_ptr in main stays the owner.
    controller.quickSearchView()->setObjectContext(context.get());
    field->setObjectContext(context.get());

    krtAddViewToRightEdgeOfTitleBar(&window, new KRTWindowStayOnTopButtonCell);
    window.show();
    return app.exec();
}

#include "FacilitiesDemo.moc"
